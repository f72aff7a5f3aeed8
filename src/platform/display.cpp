#include "platform/display.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/app.h"
#include "platform/geometry.h"
#include "platform/gl.h"

namespace plat {

Display& Display::Get() {
    static Display display;
    return display;
}

void Display::EnsureContext() {
    if (window_) return;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("Cannot start the video system: ") + SDL_GetError());
    // Without an X server or Wayland, SDL falls back to a driver that shows nothing: the game
    // would run unseen. Only a headless driver asked for by name (as the tests do) is fine.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((!asked || !*asked) && HeadlessDriver())
        throw std::runtime_error(
            "No display was found: the game needs an X or Wayland display to show its window.");
    // SDL unloads the GL library with the last GL window; keep it for the whole run, so a window
    // made anew (between tests) does not load the driver a second time.
    static bool libraryPinned = false;
    if (!libraryPinned) {
        // Mesa's software rasteriser wakes a thread per core for every clear and copy, which on a
        // machine without a GPU costs the idle menu several times the work itself; there the 3D
        // device draws with its own rasteriser anyway, and two threads copy and fill quickly
        // enough. Read only by that driver, and only when the user has not chosen a count.
        unsigned cores = std::thread::hardware_concurrency();
        setenv("LP_NUM_THREADS", std::to_string(cores <= 1 ? 0u : 2u).c_str(), 0);
        if (SDL_GL_LoadLibrary(nullptr) == 0) libraryPinned = true;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_Window* w =
        SDL_CreateWindow(AppTitle().c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 630, 414,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) throw std::runtime_error(std::string("Cannot create the window: ") + SDL_GetError());
    SDL_GLContext c = SDL_GL_CreateContext(w);
    if (!c) {
        std::string err = SDL_GetError();
        SDL_DestroyWindow(w);
        throw std::runtime_error("Cannot create an OpenGL 3.3 context: " + err);
    }
    SDL_GL_MakeCurrent(w, c);
    SDL_GL_SetSwapInterval(0); // the 15 ms timer alone sets the game's speed
    window_ = w;
    context_ = c;
}

void Display::SetMode(int width, int height, int bitsPerPixel) {
    width_ = width;
    height_ = height;
    bpp_ = bitsPerPixel;
}

void Display::SetFullScreen(bool fullScreen) {
    fullScreen_ = fullScreen;
}

void Display::Initialize() {
    EnsureContext();
    Finalize();
    char text[96];
    std::snprintf(text, sizeof text, "Display mode cannot be changed (%dx%d %dbit)", width_, height_, bpp_);
    if (width_ <= 0 || height_ <= 0 || width_ > 8192 || height_ > 8192 || (bpp_ != 16 && bpp_ != 32))
        throw DisplayError(text);
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &colourTex_);
    glGenRenderbuffers(1, &depthRb_);
    // A texture, so that a picture drawn in memory can be written in.
    glBindTexture(GL_TEXTURE_2D, colourTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, bpp_ == 16 ? GL_RGB565 : GL_RGBA8, width_, height_, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTex_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Finalize();
        throw DisplayError(text);
    }
    glViewport(0, 0, width_, height_);
    presentNext_ = true;
    initialized_ = true;
    if (shadow_) shadow_->OnNewBackBuffer();
    if (onInitialize) onInitialize();
    if (onInitializeSurface) onInitializeSurface();
}

void Display::Finalize() {
    if (!window_) return;
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colourTex_) glDeleteTextures(1, &colourTex_);
    if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
    fbo_ = colourTex_ = depthRb_ = 0;
    initialized_ = false;
}

bool Display::CanDraw() const {
    return initialized_ && !minimised_ && fbo_ != 0;
}

void Display::BindBackBuffer() {
    if (shadow_) shadow_->BeforeGLDraws();
    BindTarget();
}

void Display::BindTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

void Display::Clear(int r, int g, int b, float depth) {
    if (shadow_ && shadow_->OnClear((uint32_t(r & 255) << 16) | (uint32_t(g & 255) << 8) | uint32_t(b & 255),
                                    true, depth))
        return;
    BindTarget();
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
    glClearDepth(depth);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Display::FillBackBuffer(uint32_t rgb) {
    if (shadow_ && shadow_->OnClear(rgb & 0xFFFFFF, false, 0)) return;
    BindTarget();
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// A back buffer identical to the picture the window already shows is not sent again: the copy to
// the window and its presentation cost a software renderer far more than reading the back buffer
// and comparing it (an idle menu sends nothing). Anything that may have spoilt the window's
// picture, and every frame with 3D in it, is sent without comparing.
bool Display::SameAsPresented(int drawableW, int drawableH) {
    if (moving_) {
        presented_.clear();
        return false;
    }
    const bool is16 = bpp_ == 16;
    const std::size_t bytes = static_cast<std::size_t>(width_) * height_ * (is16 ? 2 : 4);
    scratch_.resize(bytes);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, is16 ? GL_RGB : GL_RGBA,
                 is16 ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE, scratch_.data());
    if (!presentNext_ && drawableW == presentedW_ && drawableH == presentedH_ && scratch_ == presented_)
        return true;
    presented_.swap(scratch_);
    return false;
}

void Display::Flip() {
    if (!CanDraw()) return;
    auto* w = static_cast<SDL_Window*>(window_);
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    if (shadow_) shadow_->BeforeGLReads();
    if (SameAsPresented(dw, dh)) {
        BindTarget();
        return;
    }
    presentNext_ = false;
    moving_ = false;
    ++presentCount_;
    presentedW_ = dw;
    presentedH_ = dh;
    Rect v = Letterbox(dw, dh, width_, height_);
    int vx = v.x, vy = v.y, vw = v.w, vh = v.h;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, dw, dh);
    if (vx > 0 || vy > 0 || vw < dw || vh < dh) { // black bars; a software renderer pays for every clear
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBlitFramebuffer(0, 0, width_, height_, vx, vy, vx + vw, vy + vh, GL_COLOR_BUFFER_BIT,
                      (vw == width_ && vh == height_) ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(w);
    BindTarget();
}

std::vector<uint32_t> Display::ReadBackBuffer() {
    std::vector<uint32_t> out;
    if (!fbo_) return out;
    if (shadow_) shadow_->BeforeGLReads();
    std::vector<uint8_t> rgba(static_cast<std::size_t>(width_) * height_ * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    out.resize(static_cast<std::size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y) {
        const uint8_t* src = rgba.data() + static_cast<std::size_t>(height_ - 1 - y) * width_ * 4;
        uint32_t* dst = out.data() + static_cast<std::size_t>(y) * width_;
        for (int x = 0; x < width_; ++x)
            dst[x] = (uint32_t(src[x * 4]) << 16) | (uint32_t(src[x * 4 + 1]) << 8) | src[x * 4 + 2];
    }
    return out;
}

void Display::ReadColour(uint32_t* rgba) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void Display::WriteColour(const uint32_t* rgba) {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, colourTex_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
}

void Display::ShowWindow(bool visible) {
    if (!window_) return;
    if (visible)
        SDL_ShowWindow(static_cast<SDL_Window*>(window_));
    else
        SDL_HideWindow(static_cast<SDL_Window*>(window_));
}

void Display::Shutdown() {
    Finalize();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    context_ = nullptr;
    window_ = nullptr;
}

} // namespace plat

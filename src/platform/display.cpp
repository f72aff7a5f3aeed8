#include "platform/display.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

#include "platform/app.h"
#include "platform/device3d.h"
#include "platform/draw2d.h"
#include "platform/geometry.h"
#include "platform/gl.h"
#include "platform/soft_raster.h"

namespace plat {

namespace {

Rasteriser wanted = Rasteriser::Auto;

// A software renderer pays for every pixel it clears, copies or draws on the calling thread (and
// bins every triangle there): the frame is better composed in memory and sent once.
bool MemoryFrameWanted() {
    if (wanted != Rasteriser::Auto) return wanted == Rasteriser::Own;
    if (const char* e = std::getenv("KORVANTH_FRAME")) {
        if (std::strcmp(e, "memory") == 0) return true;
        if (std::strcmp(e, "opengl") == 0) return false;
    }
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return r && (std::strstr(r, "llvmpipe") || std::strstr(r, "softpipe"));
}

// What draws or reads the back buffer finds every draw before it there.
void DrawPending() {
    FlushPending3D();
    SendPendingBackBuffer2D();
}

} // namespace

// Which pixels of the frame in memory were drawn on since its last fill, and which may differ
// from the frame last sent, as one span of each row. A fill in the colour of the last one then
// fills again only what was drawn on since, and only as far as the next draws do not replace it
// whole (that part waits as a pending fill until a draw blends over it, or the frame is read or
// sent); a flip looks only at the spans that may have changed.
class FrameRows final : public RowObserver {
  public:
    struct Span {
        int32_t l, r;
        bool Empty() const { return l >= r; }
        bool Meets(int32_t a, int32_t b) const { return l < b && a < r; }
        void Add(int32_t a, int32_t b) {
            l = std::min(l, a);
            r = std::max(r, b);
        }
    };

    void Reset(SoftRaster* frame, int32_t width, int32_t height) {
        frame_ = frame;
        width_ = width;
        rows_.assign(static_cast<std::size_t>(height), Row{None(), All(), All()});
        pendingRows_ = 0;
    }
    // The whole frame was filled (drawn on: nothing) or handed to another drawer (all of it).
    void Whole(bool drawn) {
        for (Row& row : rows_)
            row = Row{None(), drawn ? All() : None(), All()};
        pendingRows_ = 0;
    }
    // A fill in the last fill's colour: what was drawn on since waits to be filled again.
    void FillAgain(uint32_t rgb) {
        colour_ = rgb;
        pendingRows_ = 0;
        for (Row& row : rows_) {
            if (!row.drawn.Empty()) row.pending.Add(row.drawn.l, row.drawn.r);
            row.drawn = None();
            pendingRows_ += row.pending.Empty() ? 0 : 1;
        }
    }
    // Nothing was drawn on since the last fill, and nothing waits.
    bool Blank() const {
        if (pendingRows_ != 0) return false;
        for (const Row& row : rows_)
            if (!row.drawn.Empty()) return false;
        return true;
    }
    // Fills what waits. True when anything was pending.
    bool Settle() {
        if (pendingRows_ == 0) return false;
        for (std::size_t y = 0; y < rows_.size(); ++y)
            if (!rows_[y].pending.Empty()) FillPending(rows_[y], y);
        return true;
    }
    const Span& ChangedRow(int32_t y) const { return rows_[static_cast<std::size_t>(y)].changed; }
    // The window shows the frame now.
    void Sent() {
        for (Row& row : rows_)
            row.changed = None();
    }

    void Touch(const Rect2D& v) override {
        for (std::size_t y = static_cast<std::size_t>(v.Top); y < static_cast<std::size_t>(v.Bottom); ++y) {
            Row& row = rows_[y];
            if (pendingRows_ != 0 && row.pending.Meets(v.Left, v.Right)) FillPending(row, y);
            row.drawn.Add(v.Left, v.Right);
            row.changed.Add(v.Left, v.Right);
        }
    }
    bool Cover(int32_t y, int32_t x0, int32_t x1) override {
        Row& row = rows_[static_cast<std::size_t>(y)];
        Span& p = row.pending;
        if (p.Meets(x0, x1)) {
            if (x0 <= p.l && x1 >= p.r) {
                p = None();
                --pendingRows_;
            } else if (x0 <= p.l) {
                p.l = x1;
            } else if (x1 >= p.r) {
                p.r = x0;
            } else {
                FillPending(row, static_cast<std::size_t>(y)); // the draw would split what waits
            }
        }
        row.drawn.Add(x0, x1);
        if (!row.changed.Meets(x0, x1)) return true;
        row.changed.Add(x0, x1);
        return false;
    }
    void Changed(int32_t y, int32_t x0, int32_t x1) override {
        rows_[static_cast<std::size_t>(y)].changed.Add(x0, x1);
    }

  private:
    struct Row {
        Span pending, drawn, changed;
    };
    static Span None() { return Span{std::numeric_limits<int32_t>::max(), 0}; }
    Span All() const { return Span{0, width_}; }
    void FillPending(Row& row, std::size_t y) {
        uint32_t* px = frame_->Colour() + y * static_cast<std::size_t>(width_);
        std::fill(px + row.pending.l, px + row.pending.r, colour_);
        row.changed.Add(row.pending.l, row.pending.r);
        row.pending = None();
        --pendingRows_;
    }
    SoftRaster* frame_ = nullptr;
    int32_t width_ = 0;
    uint32_t colour_ = 0;
    std::vector<Row> rows_;
    int32_t pendingRows_ = 0; // rows with a fill pending
};

void SetRasteriser(Rasteriser r) {
    wanted = r;
}

Display::Display() = default;
Display::~Display() = default;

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
    // The window's own pixels (for a frame in memory) must not be drawn through a renderer of
    // SDL's, which would make a GL context of its own on the window.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
    memory_ = MemoryFrameWanted();
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &colourTex_);
    glBindTexture(GL_TEXTURE_2D, colourTex_);
    // Made from pixels laid out as the frame in memory holds them, so that the driver may keep
    // that layout and each flip's upload is a plain copy.
    glTexImage2D(GL_TEXTURE_2D, 0, bpp_ == 16 ? GL_RGB565 : GL_RGBA8, width_, height_, 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTex_, 0);
    if (!memory_) {
        glGenRenderbuffers(1, &depthRb_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Finalize();
        throw DisplayError(text);
    }
    if (memory_) {
        if (!frame_) frame_ = std::make_unique<SoftRaster>();
        frame_->SetSize(width_, height_);
        frame_->Clear(0, true, 1.0f, true);
        if (!rows_) rows_ = std::make_unique<FrameRows>();
        rows_->Reset(frame_.get(), width_, height_);
        filled_ = false;
        depthKnown_ = false;
        changed_ = true;
    }
    glViewport(0, 0, width_, height_);
    presentNext_ = true;
    initialized_ = true;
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
    presented_.clear();
}

bool Display::CanDraw() const {
    return initialized_ && !minimised_ && fbo_ != 0;
}

SoftRaster& Display::Frame() {
    if (!frame_) frame_ = std::make_unique<SoftRaster>();
    if (rows_) {
        rows_->Settle();
        rows_->Whole(true);
    }
    drawnSinceFill_ = changed_ = true;
    depthKnown_ = false;
    return *frame_;
}

uint32_t* Display::FramePixels2D() {
    if (!rows_) return Frame().Colour();
    changed_ = true;
    return frame_->Colour();
}

RowObserver& Display::FrameRowObserver() {
    if (!rows_) {
        rows_ = std::make_unique<FrameRows>();
        rows_->Reset(&Frame(), width_, height_);
    }
    return *rows_;
}

void Display::SettleFrame() {
    if (rows_ && rows_->Settle()) changed_ = true;
}

void Display::FillFrame(uint32_t rgb, bool depthToo, float depth) {
    if (!frame_) frame_ = std::make_unique<SoftRaster>();
    if (depthToo && !(depthKnown_ && depth == depth_)) frame_->Clear(0, false, depth, true);
    if (depthToo) {
        depthKnown_ = true;
        depth_ = depth;
    }
    // Only 2D drew since the last fill in this colour (an idle screen fills every tick): what it
    // drew is filled again, as far as the next draws do not cover it.
    if (rows_ && filled_ && !drawnSinceFill_ && rgb == fillColour_) {
        rows_->FillAgain(rgb);
        return;
    }
    frame_->Clear(rgb, true, depth, false);
    if (rows_) rows_->Whole(false);
    filled_ = true;
    fillColour_ = rgb;
    drawnSinceFill_ = false;
    changed_ = true;
}

bool Display::OnlyCleared(uint32_t& rgb, float& depth) const {
    if (!memory_ || !frame_ || !rows_ || !filled_ || drawnSinceFill_ || !depthKnown_ || !rows_->Blank())
        return false;
    rgb = fillColour_;
    depth = depth_;
    return true;
}

void Display::BindBackBuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

void Display::Clear(int r, int g, int b, float depth) {
    DrawPending();
    const uint32_t rgb = (uint32_t(r & 255) << 16) | (uint32_t(g & 255) << 8) | uint32_t(b & 255);
    if (memory_) {
        FillFrame(rgb, true, depth);
        return;
    }
    BindBackBuffer();
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
    glClearDepth(depth);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Display::FillBackBuffer(uint32_t rgb) {
    DrawPending();
    if (memory_) {
        FillFrame(rgb & 0xFFFFFF, false, 0);
        return;
    }
    BindBackBuffer();
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// A frame in memory identical to the picture the window already shows is not sent again: the
// upload and the draw to the window cost a software renderer far more than comparing in memory
// (an idle menu sends nothing). Anything that may have spoilt the window's picture, and every
// frame with 3D in it, is sent without comparing. A frame in OpenGL is always sent: reading it
// back to compare would stall the GPU for longer than sending it takes.
bool Display::SameAsPresented(int drawableW, int drawableH) {
    if (!memory_) return false;
    const bool changed = changed_;
    changed_ = false;
    if (moving_) {
        presented_.clear();
        return false;
    }
    const std::size_t n = static_cast<std::size_t>(width_) * height_;
    if (presentNext_ || drawableW != presentedW_ || drawableH != presentedH_ || presented_.size() != n) {
        const uint32_t* px = frame_->Colour();
        presented_.assign(px, px + n);
        return false;
    }
    if (!changed) return true;
    const uint32_t* px = frame_->Colour();
    if (std::memcmp(presented_.data(), px, n * sizeof(uint32_t)) == 0) return true;
    presented_.assign(px, px + n);
    return false;
}

void Display::Flip() {
    if (!CanDraw()) return;
    DrawPending();
    SettleFrame();
    auto* w = static_cast<SDL_Window*>(window_);
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    const bool copied = memory_ && CopyToWindow(dw, dh);
    if (!copied && !SameAsPresented(dw, dh)) {
        presentNext_ = false;
        moving_ = false;
        ++presentCount_;
        presentedW_ = dw;
        presentedH_ = dh;
        Present(dw, dh);
    }
    if (memory_ && rows_) rows_->Sent();
}

// A frame in memory goes into the window's own pixels, which the video system puts on the screen:
// on a software renderer far cheaper than an upload and a draw through OpenGL. Where the window is
// just the frame's size the pixels are copied; else (full screen) the frame is scaled into the
// letterbox as OpenGL's linear filter would, with black bars around it. Only what changed since
// the frame last sent is copied or scaled again and shown (a menu whose fly-by moves changes a
// band of the screen). A 16-bit frame goes through OpenGL, whose 5-6-5 texture gives the window
// the colours such a back buffer holds. False when the window's pixels cannot take it.
bool Display::CopyToWindow(int dw, int dh) {
    auto* w = static_cast<SDL_Window*>(window_);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    if (windowPixelsRefused_ || bpp_ != 32 || dw != ww || dh != wh) return false;
    SDL_Surface* surface = SDL_GetWindowSurface(w);
    if (!surface) {
        windowPixelsRefused_ = true;
        return false;
    }
    const SDL_PixelFormat* f = surface->format;
    if (surface->w != dw || surface->h != dh || f->BytesPerPixel != 4 || f->Rmask != 0xFF0000u ||
        f->Gmask != 0xFF00u || f->Bmask != 0xFFu || surface->pitch % 4 != 0)
        return false;
    const bool scaled = dw != width_ || dh != height_;
    const std::size_t n = static_cast<std::size_t>(width_) * height_;
    // A frame with 3D in it is copied whole, and so is the one after it (a moving scene is unlikely
    // to repeat, so its frame is not kept for comparing). Pixels the window system spoilt (exposed)
    // are still in the window's pixels here: they are only shown again whole.
    const bool whole = moving_ || !windowHoldsFrame_ || surface != windowSurface_ || dw != presentedW_ ||
                       dh != presentedH_ || (scaled && presented_.size() != n);
    if (!whole && !presentNext_ && !changed_) return true;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    const uint32_t* src = frame_->Colour();
    bool sent = scaled ? ScaleToWindow(surface, whole) : CopyRowsToWindow(surface, whole);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (presentNext_) {
        bands_.assign(1, SDL_Rect{0, 0, dw, dh});
        sent = true;
    }
    changed_ = false;
    if (!scaled || moving_)
        presented_.clear(); // the window's pixels are compared, or nothing is
    else if (whole)
        presented_.assign(src, src + n);
    if (sent && SDL_UpdateWindowSurfaceRects(w, bands_.data(), static_cast<int>(bands_.size())) != 0) {
        windowHoldsFrame_ = false;
        presented_.clear();
        return false;
    }
    windowSurface_ = surface;
    windowHoldsFrame_ = !moving_;
    presentNext_ = false;
    moving_ = false;
    presentedW_ = dw;
    presentedH_ = dh;
    if (sent) ++presentCount_;
    return true;
}

// The frame's rows into a window of its size: those that differ from the window's (all when
// whole). True when any went.
bool Display::CopyRowsToWindow(SDL_Surface* surface, bool whole) {
    const uint32_t* src = frame_->Colour();
    const std::size_t row = static_cast<std::size_t>(width_) * sizeof(uint32_t);
    bands_.clear(); // runs of rows that differ
    if (whole && static_cast<std::size_t>(surface->pitch) == row) {
        // One copy of the whole frame, which the C library makes with stores that bypass the cache.
        std::memcpy(surface->pixels, src, row * static_cast<std::size_t>(height_));
        bands_.push_back(SDL_Rect{0, 0, width_, height_});
        return true;
    }
    for (int y = 0; y < height_; ++y) {
        // Of a frame sent before, only what may have changed since.
        const FrameRows::Span c = whole ? FrameRows::Span{0, width_} : rows_->ChangedRow(y);
        if (c.Empty()) continue;
        const uint32_t* from = src + static_cast<std::size_t>(y) * width_ + c.l;
        auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                               static_cast<std::size_t>(y) * surface->pitch) +
                   c.l;
        const std::size_t bytes = static_cast<std::size_t>(c.r - c.l) * sizeof(uint32_t);
        if (!whole && std::memcmp(to, from, bytes) == 0) continue;
        std::memcpy(to, from, bytes);
        if (!bands_.empty() && bands_.back().y + bands_.back().h == y) {
            SDL_Rect& b = bands_.back();
            const int l = std::min(b.x, c.l), r = std::max(b.x + b.w, c.r);
            b.x = l;
            b.w = r - l;
            ++b.h;
        } else {
            bands_.push_back(SDL_Rect{c.l, y, c.r - c.l, 1});
        }
    }
    return !bands_.empty();
}

// The frame scaled into the window's letterbox: whole, with the bars, or the window rows that
// read frame rows which differ from the frame last sent. True when any went.
bool Display::ScaleToWindow(SDL_Surface* surface, bool whole) {
    const uint32_t* src = frame_->Colour();
    const Rect v = Letterbox(surface->w, surface->h, width_, height_);
    const int pitch = surface->pitch / 4;
    auto* pixels = static_cast<uint32_t*>(surface->pixels);
    uint32_t* box = pixels + static_cast<std::size_t>(v.y) * pitch + v.x;
    scaler_.SetSizes(width_, height_, v.w, v.h);
    bands_.clear();
    if (whole) {
        for (int y = 0; y < surface->h; ++y) {
            uint32_t* r = pixels + static_cast<std::size_t>(y) * pitch;
            if (y < v.y || y >= v.y + v.h) {
                std::fill(r, r + surface->w, 0u);
            } else {
                std::fill(r, r + v.x, 0u);
                std::fill(r + v.x + v.w, r + surface->w, 0u);
            }
        }
        scaler_.ScaleRows(src, width_, box, pitch, 0, v.h);
        bands_.push_back(SDL_Rect{0, 0, surface->w, surface->h});
        return true;
    }
    for (int y = 0; y < height_;) {
        // Only what may have changed since the frame last sent; that part is kept for the next.
        auto differs = [&](int r) {
            const FrameRows::Span c = rows_->ChangedRow(r);
            if (c.Empty()) return false;
            const std::size_t at = static_cast<std::size_t>(r) * width_ + static_cast<std::size_t>(c.l);
            const std::size_t bytes = static_cast<std::size_t>(c.r - c.l) * sizeof(uint32_t);
            if (std::memcmp(presented_.data() + at, src + at, bytes) == 0) return false;
            std::memcpy(presented_.data() + at, src + at, bytes);
            return true;
        };
        if (!differs(y++)) continue;
        const int a = y - 1;
        while (y < height_ && differs(y))
            ++y;
        int first = 0, last = 0;
        scaler_.RowsReading(a, y, first, last);
        if (first >= last) continue;
        scaler_.ScaleRows(src, width_, box, pitch, first, last);
        if (!bands_.empty() && bands_.back().y + bands_.back().h >= v.y + first) {
            bands_.back().h = std::max(bands_.back().h, v.y + last - bands_.back().y);
        } else {
            bands_.push_back(SDL_Rect{v.x, v.y + first, v.w, last - first});
        }
    }
    return !bands_.empty();
}

void Display::Present(int dw, int dh) {
    auto* w = static_cast<SDL_Window*>(window_);
    windowHoldsFrame_ = false;
    if (memory_) {
        // 0x00RRGGBB in memory is B, G, R, x bytes; the rows go up top-down and are turned over by
        // the draw to the window.
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glBindTexture(GL_TEXTURE_2D, colourTex_);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                        frame_->Colour());
        glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    }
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
    const int y0 = memory_ ? vy + vh : vy, y1 = memory_ ? vy : vy + vh;
    glBlitFramebuffer(0, 0, width_, height_, vx, y0, vx + vw, y1, GL_COLOR_BUFFER_BIT,
                      (vw == width_ && vh == height_) ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(w);
    BindBackBuffer();
}

uint32_t Display::AsStored(uint32_t rgb) const {
    if (bpp_ != 16) return rgb & 0xFFFFFF;
    // 5-6-5 bits, widened again as OpenGL reads such a buffer back.
    auto widen = [](uint32_t v, uint32_t bits) {
        const uint32_t max = (1u << bits) - 1, q = (v * max + 127) / 255;
        return (q * 255 + max / 2) / max;
    };
    return widen((rgb >> 16) & 255, 5) << 16 | widen((rgb >> 8) & 255, 6) << 8 | widen(rgb & 255, 5);
}

std::vector<uint32_t> Display::ReadBackBuffer() {
    std::vector<uint32_t> out;
    if (!fbo_) return out;
    DrawPending();
    SettleFrame();
    const std::size_t n = static_cast<std::size_t>(width_) * height_;
    if (memory_) {
        const uint32_t* px = frame_->Colour();
        out.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            out[i] = AsStored(px[i]);
        return out;
    }
    std::vector<uint8_t> rgba(n * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    out.resize(n);
    for (int y = 0; y < height_; ++y) {
        const uint8_t* src = rgba.data() + static_cast<std::size_t>(height_ - 1 - y) * width_ * 4;
        uint32_t* dst = out.data() + static_cast<std::size_t>(y) * width_;
        for (int x = 0; x < width_; ++x)
            dst[x] = (uint32_t(src[x * 4]) << 16) | (uint32_t(src[x * 4 + 1]) << 8) | src[x * 4 + 2];
    }
    return out;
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
    frame_.reset();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    context_ = nullptr;
    window_ = nullptr;
}

} // namespace plat

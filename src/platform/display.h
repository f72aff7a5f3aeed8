#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace plat {

// A display mode the display refused; the text is the game's own.
class DisplayError : public std::runtime_error {
  public:
    explicit DisplayError(const std::string& what) : std::runtime_error(what) {}
};

// Something that can hold a newer picture of the back buffer than OpenGL does (the 3D device's
// own rasteriser keeps its copy in memory). The display tells it before OpenGL touches the back
// buffer, so that it hands its picture over first.
class BackBufferShadow {
  public:
    virtual ~BackBufferShadow() = default;
    // The back buffer is to be filled with colour 0x00RRGGBB, and its depth with `depth` when
    // depthToo. True when the shadow takes the fill over (OpenGL's picture is then left as it is,
    // out of date, until the shadow hands its own over).
    virtual bool OnClear(uint32_t rgb, bool depthToo, float depth) = 0;
    // OpenGL is about to read the back buffer.
    virtual void BeforeGLReads() = 0;
    // OpenGL is about to draw into the back buffer: what the shadow holds is out of date after.
    virtual void BeforeGLDraws() = 0;
    // The back buffer was made anew.
    virtual void OnNewBackBuffer() = 0;
};

// The game's display: one window and one OpenGL 3.3 core context for the whole run, and a back
// buffer of exactly the game's width x height (an FBO) that every 2D and 3D draw goes into.
// Flip scales it letterboxed into the window. Finalise releases the back buffer; initialise makes
// it anew at the current mode. GL objects of other services live as long as the context.
class Display {
  public:
    static Display& Get();

    // Creates the (hidden) window and the GL context if not done yet. Raises std::runtime_error
    // when no GL 3.3 context can be had.
    void EnsureContext();
    bool HasContext() const { return window_ != nullptr; }

    void SetMode(int width, int height, int bitsPerPixel);
    void SetFullScreen(bool fullScreen);
    bool FullScreen() const { return fullScreen_; }
    // Makes the back buffer at the current mode, then calls onInitialize and onInitializeSurface.
    // Raises DisplayError("Display mode cannot be changed (WxH Bbit)") when refused.
    void Initialize();
    // Releases the back buffer; harmless when not initialised.
    void Finalize();
    bool Initialized() const { return initialized_; }
    bool CanDraw() const;
    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitsPerPixel() const { return bpp_; }

    // Makes the back buffer the draw target with a viewport of width x height.
    void BindBackBuffer();
    // Clears colour and depth of the back buffer (colour channels 0..255).
    void Clear(int r, int g, int b, float depth = 1.0f);
    // Fills the back buffer with 0x00RRGGBB, depth untouched.
    void FillBackBuffer(uint32_t rgb);
    // Shows the back buffer in the window (left out when the window already shows this picture).
    void Flip();
    // The next Flip sends the back buffer whatever it holds: the window's picture may be spoilt
    // (exposed, resized).
    void PresentNextFlip() { presentNext_ = true; }
    // The frame is one that is unlikely to repeat (it has 3D in it): the next Flip sends it without
    // comparing.
    void NoteMovingFrame() { moving_ = true; }
    // How many flips have reached the window.
    unsigned long PresentCount() const { return presentCount_; }

    // The back buffer's pixels, top-down rows of 0x00RRGGBB.
    std::vector<uint32_t> ReadBackBuffer();
    // The back buffer's colour as OpenGL rows (bottom-up) of RGBA bytes, red first: read and written.
    void ReadColour(uint32_t* rgba);
    void WriteColour(const uint32_t* rgba);
    void SetShadow(BackBufferShadow* shadow) { shadow_ = shadow; }

    void ShowWindow(bool visible);
    void SetMinimised(bool minimised) { minimised_ = minimised; }
    void* NativeWindow() const { return window_; } // SDL_Window*, for the platform only

    std::function<void()> onInitialize;
    std::function<void()> onInitializeSurface;

    // Releases everything (at program end and between tests).
    void Shutdown();

  private:
    Display() = default;
    bool SameAsPresented(int drawableW, int drawableH);
    // The back buffer as the draw target, without telling the shadow (the display's own fills
    // and flips, which tell it themselves).
    void BindTarget();
    void* window_ = nullptr;
    void* context_ = nullptr;
    unsigned fbo_ = 0, colourTex_ = 0, depthRb_ = 0;
    BackBufferShadow* shadow_ = nullptr;
    int width_ = 1024, height_ = 768, bpp_ = 32;
    bool fullScreen_ = false;
    bool initialized_ = false;
    bool minimised_ = false;
    unsigned long presentCount_ = 0;
    bool presentNext_ = true, moving_ = false;
    int presentedW_ = 0, presentedH_ = 0;
    std::vector<uint8_t> presented_, scratch_; // the window's picture as read back, and the next
};

} // namespace plat

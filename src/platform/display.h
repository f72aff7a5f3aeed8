#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/draw2d.h"

struct SDL_Rect;
struct SDL_Surface;

namespace plat {

// A display mode the display refused; the text is the game's own.
class DisplayError : public std::runtime_error {
  public:
    explicit DisplayError(const std::string& what) : std::runtime_error(what) {}
};

class SoftRaster;
class FrameRows;

// What holds the frame. Where OpenGL is itself a software renderer (Auto's choice there), the
// back buffer is a picture in memory for the whole frame: fills, the 3D (the device's own
// rasteriser), every 2D draw (the CPU blitter) and read-back go to it, and the flip sends it to
// the window with one upload and one draw. Elsewhere the frame stays in OpenGL. Auto also
// follows KORVANTH_FRAME=memory|opengl in the environment (tests run both). Read at Initialize.
enum class Rasteriser { Auto, OpenGL, Own };
void SetRasteriser(Rasteriser r);

// The game's display: one window and one OpenGL 3.3 core context for the whole run, and a back
// buffer of exactly the game's width x height that every 2D and 3D draw goes into: an FBO, or a
// picture in memory (see Rasteriser). Flip scales it letterboxed into the window. Pending 3D is
// drawn before anything fills, reads or sends the back buffer. Finalise releases the back buffer; initialise
// makes it anew at the current mode. GL objects of other services live as long as the context.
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

    // The frame is a picture in memory (decided at Initialize).
    bool FrameInMemory() const { return memory_; }
    // The frame in memory (colour rows top-down of 0x00RRGGBB, and depth), for its drawers (what
    // they take it for counts as drawn on); only while FrameInMemory().
    SoftRaster& Frame();
    // The frame's pixels for the display's own 2D drawer, which tells the row observer what it
    // draws (so that fills and flips touch only that); only while FrameInMemory().
    uint32_t* FramePixels2D();
    RowObserver& FrameRowObserver();
    // Carries out what a fill left pending, so the frame's pixels can be read.
    void SettleFrame();
    // Makes the OpenGL back buffer the draw target with a viewport of width x height.
    void BindBackBuffer();
    // Clears colour and depth of the back buffer (colour channels 0..255).
    void Clear(int r, int g, int b, float depth = 1.0f);
    // Fills the back buffer with 0x00RRGGBB, depth untouched.
    void FillBackBuffer(uint32_t rgb);
    // Whether the frame in memory holds its last clear and nothing else (nothing drawn on it since),
    // and the colour and depth of that clear.
    bool OnlyCleared(uint32_t& rgb, float& depth) const;
    // Shows the back buffer in the window (left out when the window already shows this picture).
    void Flip();
    // The next Flip sends the back buffer whatever it holds: the window's picture may be spoilt
    // (exposed, resized). Otherwise a frame in memory equal to the last one sent is not sent again.
    void PresentNextFlip() { presentNext_ = true; }
    // The frame is one that is unlikely to repeat (it has 3D in it): the next Flip sends it without
    // comparing.
    void NoteMovingFrame() { moving_ = true; }
    // How many flips have reached the window.
    unsigned long PresentCount() const { return presentCount_; }

    // The back buffer's pixels, top-down rows of 0x00RRGGBB (as a 16-bit back buffer holds them).
    std::vector<uint32_t> ReadBackBuffer();
    // A 0x00RRGGBB pixel of the frame as the back buffer's depth keeps it.
    uint32_t AsStored(uint32_t rgb) const;

    void ShowWindow(bool visible);
    void SetMinimised(bool minimised) { minimised_ = minimised; }
    void* NativeWindow() const { return window_; } // SDL_Window*, for the platform only

    std::function<void()> onInitialize;
    std::function<void()> onInitializeSurface;

    // Releases everything (at program end and between tests).
    void Shutdown();

  private:
    Display();
    ~Display();
    bool SameAsPresented(int drawableW, int drawableH);
    void Present(int drawableW, int drawableH);
    bool CopyToWindow(int drawableW, int drawableH);
    bool CopyRowsToWindow(SDL_Surface* surface, bool whole);
    bool ScaleToWindow(SDL_Surface* surface, bool whole);
    void* window_ = nullptr;
    void* context_ = nullptr;
    // The FBO and its colour texture: OpenGL's back buffer, or what the frame in memory is sent
    // through.
    unsigned fbo_ = 0, colourTex_ = 0, depthRb_ = 0;
    bool memory_ = false;
    bool windowPixelsRefused_ = false; // the video system has no pixels of the window to give
    void* windowSurface_ = nullptr;    // the window's pixels last written
    bool windowHoldsFrame_ = false;    // and they hold a frame to compare with
    std::unique_ptr<SoftRaster> frame_;
    std::unique_ptr<FrameRows> rows_;
    bool depthKnown_ = false; // the frame's depth is all depth_ (no 3D since it was cleared)
    float depth_ = 1.0f;
    void FillFrame(uint32_t rgb, bool depthToo, float depth);
    bool filled_ = false, drawnSinceFill_ = false; // the last fill was fillColour_; 3D drew since
    uint32_t fillColour_ = 0;
    bool changed_ = true; // the frame may differ from the one last sent
    int width_ = 1024, height_ = 768, bpp_ = 32;
    bool fullScreen_ = false;
    bool initialized_ = false;
    bool minimised_ = false;
    unsigned long presentCount_ = 0;
    bool presentNext_ = true, moving_ = false;
    int presentedW_ = 0, presentedH_ = 0;
    std::vector<uint32_t> presented_; // the frame in memory last sent
    std::vector<SDL_Rect> bands_;     // what of the window's pixels the flip changed
    LinearScaler scaler_;
};

} // namespace plat

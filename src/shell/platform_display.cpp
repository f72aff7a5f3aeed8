/*
 * Forwards the IDisplayControl interface to the one plat::Display of the process and keeps no
 * state of its own. Building the adapter also hooks the display's two initialise events to
 * GameWindow, so PlatformDisplay has to be called before Initialize if the window is to hear of
 * them. EndScene and ReleaseTextCanvas have nothing to forward.
 */
#include "shell/platform_display.h"

#include "platform/display.h"

namespace kv {

namespace {

class TPlatformDisplay final : public IDisplayControl {
  public:
    TPlatformDisplay() {
        plat::Display& d = plat::Display::Get();
        d.onInitialize = [] { GameWindow.DXDisplayInitialize(); };
        d.onInitializeSurface = [] { GameWindow.DXDisplayInitializeSurface(); };
    }
    void SetMode(int32_t w, int32_t h, int32_t bits) override { plat::Display::Get().SetMode(w, h, bits); }
    int32_t Width() const override { return plat::Display::Get().Width(); }
    int32_t Height() const override { return plat::Display::Get().Height(); }
    void Finalize() override { plat::Display::Get().Finalize(); }
    void Initialize() override {
        plat::Display& d = plat::Display::Get();
        // Options is read afresh here, before the display starts, so a changed full-screen option
        // reaches the display at the next Initialize.
        d.SetFullScreen((Options & doFullScreen) != 0);
        d.Initialize();
    }
    bool Initialized() const override { return plat::Display::Get().Initialized(); }
    bool CanDraw() const override { return plat::Display::Get().CanDraw(); }
    void BeginScene() override { plat::Display::Get().BindBackBuffer(); }
    void EndScene() override {}
    void FillBackBuffer(uint32_t rgb) override { plat::Display::Get().FillBackBuffer(rgb); }
    void Clear(int32_t r, int32_t g, int32_t b, float depth) override {
        plat::Display::Get().Clear(r, g, b, depth);
    }
    void Flip() override { plat::Display::Get().Flip(); }
    void ReleaseTextCanvas() override {}
};

} // namespace

IDisplayControl& PlatformDisplay() {
    static TPlatformDisplay display;
    return display;
}

} // namespace kv

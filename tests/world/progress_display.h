#pragma once
// A display that shows nothing but notes what reaches it: every fill and, for each frame shown,
// where the "PROGE" bar stood and how many fill segments the GUI drew for it since the frame
// before. While it lives it is the main window's display and the GUI draws onto a CPU canvas.
#include <cstdio>
#include <string>
#include <vector>

#include "gui/gui_objects.h"
#include "gui/pictures.h"
#include "platform/draw2d.h"
#include "shell/game_window.h"

namespace kvtest {

struct ProgressFrame {
    int32_t Position = 0;
    int32_t Segments = 0; // pattern draws of the bar's fill picture
    friend bool operator==(const ProgressFrame&, const ProgressFrame&) = default;
};

class ProgressDisplay final : public kv::IDisplayControl {
  public:
    static constexpr int32_t BarPicture = 101;

    ProgressDisplay(int32_t width = 1024, int32_t height = 768)
        : w(width), h(height), pixels(std::size_t(width) * height), canvas(pixels.data(), width, height),
          previous(kv::GameWindow.DXDisplay) {
        kv::GameWindow.DXDisplay = this;
        kv::SetDrawTarget(&canvas);
        kv::PictureDrawLog = &draws;
    }
    ~ProgressDisplay() override {
        kv::PictureDrawLog = nullptr;
        kv::SetDrawTarget(nullptr);
        kv::GameWindow.DXDisplay = previous;
    }
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;

    // "Fill(rrggbb)" and "Flip", in order.
    std::vector<std::string> Events;
    std::vector<ProgressFrame> Frames;

    void SetMode(int32_t width, int32_t height, int32_t) override { w = width, h = height; }
    int32_t Width() const override { return w; }
    int32_t Height() const override { return h; }
    void Finalize() override {}
    void Initialize() override {}
    bool Initialized() const override { return true; }
    bool CanDraw() const override { return true; }
    void BeginScene() override { Events.push_back("BeginScene"); }
    void EndScene() override { Events.push_back("EndScene"); }
    void FillBackBuffer(uint32_t rgb) override {
        char s[32];
        std::snprintf(s, sizeof s, "Fill(%06x)", rgb);
        Events.push_back(s);
    }
    void Clear(int32_t, int32_t, int32_t, float) override { Events.push_back("Clear"); }
    void Flip() override {
        Events.push_back("Flip");
        int32_t segments = 0;
        for (const kv::TPictureDraw& d : draws)
            segments += d.Image == BarPicture;
        draws.clear();
        Frames.push_back({kv::GetGUIPosition("PROGE"), segments});
    }
    void ReleaseTextCanvas() override {}

  private:
    int32_t w, h;
    std::vector<uint32_t> pixels;
    plat::CpuDraw2D canvas;
    kv::IDisplayControl* previous;
    std::vector<kv::TPictureDraw> draws;
};

} // namespace kvtest

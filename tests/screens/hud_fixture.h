#pragma once
// The head-up display on a CPU canvas with one-pixel pictures and fonts of a fixed advance: what
// is drawn is read back from the picture log, texts included (one glyph draw per character).
#include <memory>
#include <string>
#include <vector>

#include "gui/fonts.h"
#include "gui/picture_collection.h"
#include "gui/pictures.h"
#include "gui/settings_record.h"
#include "platform/draw2d.h"
#include "shell/game_window.h"
#include "world/test_world.h"

namespace kvtest {

// A frame timer that reports a fixed rate.
class FixedRateTimer final : public kv::IFrameTimer {
  public:
    int32_t Rate = 0;
    void SetEnabled(bool) override {}
    bool Enabled() const override { return true; }
    int32_t FrameRate() const override { return Rate; }
};

struct DrawnText {
    int32_t X, Y;
    std::string Text;
};

class HudFixture {
  public:
    static constexpr int32_t kAdvance = 8;

    HudFixture() {
        ResetWorldState();
        kv::ResetGameWindow();
        kv::GameWindow.SystemTimer = &timer;
        kv::SystemGFX.Items.assign(220, OnePixel());
        kv::ResetFonts();
        for (int32_t n = 0; n < 10; ++n)
            for (kv::TFontAdvance& a : kv::FontTable[n].Advance)
                a = kv::TFontAdvance{kAdvance, 0};
        SetWidth(1024, 768);
        // Plain copies, bitmap fonts: the draws read back as the routines made them.
        kv::Settings.Hardware2D = 0;
        kv::Settings.AlphaBlending = 0;
        kv::Settings.SlowFont = 0;
        kv::SetDrawTarget(&target);
        kv::PictureDrawLog = &draws;
    }
    ~HudFixture() {
        kv::PictureDrawLog = nullptr;
        kv::SetDrawTarget(nullptr);
        kv::GameWindow.SystemTimer = nullptr;
        kv::ResetGameWindow();
    }

    static void SetWidth(int32_t w, int32_t h) { kv::GameWindow.DXDisplay->SetMode(w, h, 32); }

    // The texts drawn in a font, each run of glyphs at its first glyph's corner.
    std::vector<DrawnText> Texts(int32_t font) const {
        const int32_t image = kv::GetFontImageIndex(font);
        std::vector<DrawnText> out;
        int32_t nextX = 0, lastY = 0;
        bool inRun = false;
        for (const kv::TPictureDraw& d : draws) {
            if (d.Image != image) {
                inRun = false;
                continue;
            }
            if (!inRun || d.Rect.Left != nextX || d.Rect.Top != lastY)
                out.push_back({d.Rect.Left, d.Rect.Top, ""});
            out.back().Text += static_cast<char>(d.Pattern);
            nextX = d.Rect.Left + kAdvance;
            lastY = d.Rect.Top;
            inRun = true;
        }
        return out;
    }
    // The text drawn at (x, y) in a font, empty when none.
    std::string TextAt(int32_t font, int32_t x, int32_t y) const {
        for (const DrawnText& t : Texts(font))
            if (t.X == x && t.Y == y) return t.Text;
        return "";
    }
    // The picture draws that are not glyphs of the fonts 0 to 9.
    std::vector<kv::TPictureDraw> Pictures() const {
        std::vector<kv::TPictureDraw> out;
        for (const kv::TPictureDraw& d : draws) {
            bool glyph = false;
            for (int32_t f = 0; f < 10; ++f)
                glyph = glyph || d.Image == kv::GetFontImageIndex(f);
            if (!glyph) out.push_back(d);
        }
        return out;
    }

    FixedRateTimer timer;
    std::vector<kv::TPictureDraw> draws;

  private:
    static kv::TPicture OnePixel() {
        kv::TPicture p;
        p.Width = p.Height = p.PatternWidth = p.PatternHeight = 1;
        p.Pixels = {0x808080};
        return p;
    }
    std::vector<uint32_t> pixels = std::vector<uint32_t>(1280 * 1024, 0);
    plat::CpuDraw2D target{pixels.data(), 1280, 1024};
};

} // namespace kvtest

/*
 * Picks NVidiaMode and SlowFont by drawing the same button in both modes and counting the pixels
 * that equal a stored reference. DetectTextRenderMode reads the reference, and RunTextRenderCheck
 * switches Settings, reloads the 3D graphics and captures once per mode. ChooseTextRenderMode then
 * decides from the pixel counts alone, without touching the display.
 */
#include "files/text_render_check.h"

#include <vector>

#include "core/record_file.h"
#include "gui/pictures.h"
#include "gui/settings_record.h"
#include "gui/widgets.h"
#include "platform/draw2d.h"
#include "render/graphics3d.h"
#include "shell/game_window.h"
#include "world/main_state.h"

namespace kv {

bool ReadTextPattern(const std::string& path, TTextPattern& out) {
    uint8_t bytes[kTextPatternPixels * 4];
    if (!ReadRecordBytes(path, bytes, sizeof bytes)) return false;
    for (int32_t i = 0; i < kTextPatternPixels; ++i) {
        // Bytes 11 22 33 00 (hex) become 0x00332211 whatever the byte order of the machine; the
        // unsigned casts keep the shift by 24 out of signed overflow.
        const uint8_t* p = bytes + 4 * i;
        out[i] = static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                      uint32_t(p[3]) << 24);
    }
    return true;
}

TTextRenderChoice ChooseTextRenderMode(const TTextPattern& reference, const TTextPattern& a,
                                       const TTextPattern& b) {
    int32_t ma = 0, xb = 0, mb = 0;
    for (int32_t i = 0; i < kTextPatternPixels; ++i) {
        if (a[i] == reference[i]) ++ma;
        if (b[i] == reference[i])
            ++mb;
        else
            ++xb;
    }
    // With 2525 pixels in all: ma 2525 and mb 2520 give the plain mode; ma 2000 and mb 2520 give
    // mode 1 with SlowFont 0, as only 5 pixels differ; ma 2000 and mb 1900 turn both on with an
    // extra reload. A tie goes to mode 1.
    TTextRenderChoice choice{mb < ma ? uint8_t(0) : uint8_t(1), 1, false};
    if (choice.NVidiaMode == 1) {
        if (xb < 10) choice.SlowFont = 0;
    } else if (ma != kTextPatternPixels) {
        choice = {1, 1, true};
    }
    return choice;
}

TTextPattern CaptureTextPattern() {
    IDisplayControl& display = *GameWindow.DXDisplay;
    display.BeginScene();
    display.FillBackBuffer(0);
    DrawButton(-1, "", "", 0, 0, 0, "QUILLON", 90, 255);
    display.EndScene();
    DrawTarget().Flush();
    TTextPattern out{};
    for (int32_t x = 0; x < kTextPatternWidth; ++x)
        for (int32_t y = 0; y < kTextPatternHeight; ++y)
            out[std::size_t(x) * kTextPatternHeight + y] = static_cast<int32_t>(ReadPixelBGR(x, y));
    display.FillBackBuffer(0);
    return out;
}

void RunTextRenderCheck(const TTextPattern& reference) {
    Settings.NVidiaMode = 0;
    Settings.SlowFont = 1;
    LoadGraphics3D();
    const TTextPattern a = CaptureTextPattern();
    // SlowFont is still 1 here, so capture B is drawn with the pair of settings that UsesTrueType
    // requires.
    Settings.NVidiaMode = 1;
    LoadGraphics3D();
    const TTextPattern b = CaptureTextPattern();

    const TTextRenderChoice choice = ChooseTextRenderMode(reference, a, b);
    // The plain mode is reloaded first even when it then gives way to both settings on.
    Settings.NVidiaMode = choice.ExtraReload ? 0 : choice.NVidiaMode;
    LoadGraphics3D();
    Settings.NVidiaMode = choice.NVidiaMode;
    Settings.SlowFont = choice.SlowFont;
    if (choice.ExtraReload) LoadGraphics3D();

    GameWindow.DXDisplay->EndScene();
    GameWindow.DXDisplay->FillBackBuffer(0);
}

void DetectTextRenderMode() {
    TTextPattern reference{};
    if (!ReadTextPattern(DataFolder + "modelpattern.dat", reference)) return;
    RunTextRenderCheck(reference);
}

} // namespace kv

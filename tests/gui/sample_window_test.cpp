/*
 * Draws one window full of widgets twice, through the display's back buffer and on a CPU canvas,
 * and compares the two pixel by pixel. BuildSampleWindow fills the global GUI list once, and
 * DrawSampleFrame paints that list onto whatever draw target is current, so both pictures come
 * from the same state. The hover needs a GUI frame before the mouse moves and another after it.
 * The back buffer is read before the canvas is made, because the canvas takes over the drawing
 * while it lives.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/record_file.h"
#include "files/settings.h"
#include "gui/fonts.h"
#include "gui/gui_frame.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui/pictures.h"
#include "gui_fixture.h"
#include "platform/display.h"
#include "platform/png_codec.h"
#include "support/paths.h"

using namespace kv;
using namespace kvtest;

namespace {

// Shared by the display mode, the background fill and the canvas, which must agree for the pixel
// comparison to line up.
constexpr int32_t W = 640, H = 480;

// A window with one of every widget; the combo list open, the edit box focused, a button hovered.
void BuildSampleWindow() {
    // The first string is the name by which the later SetGUI calls find an object. Labels here
    // have an empty name and are never looked up.
    CreateGUIObject(KindWindow, "SAMPLE", 40, 20, "SAMPLE WINDOW", "CLOSE", "", "", true, 560, 440);
    CreateGUIObject(KindButton, "PLAY", 20, 40, "PLAY", "", "SAMPLE", "", false, 120, 21);
    CreateGUIObject(KindButton, "HOVERED", 150, 40, "HOVERED", "", "SAMPLE", "", false, 120, 21);
    CreateGUIObject(KindButton, "OFF", 280, 40, "DISABLED", "", "SAMPLE", "", false, 120, 21);
    SetGUIDisabled("OFF", true);
    CreateGUIObject(KindCheckBox, "SHADOWS", 20, 80, "DRAW SHADOWS", "", "SAMPLE", "", false, 0, 0);
    SetGUIChecked("SHADOWS", true);
    CreateGUIObject(KindCheckBox, "RADAR", 20, 100, "DRAW RADAR", "", "SAMPLE", "", false, 0, 0);
    CreateGUIObject(KindCheckBox, "LOCKED", 20, 120, "NOT AVAILABLE", "", "SAMPLE", "", false, 0, 0);
    SetGUIDisabled("LOCKED", true);
    CreateGUIObject(KindRadioButton, "EASY", 200, 80, "EASY", "", "SAMPLE", "LEVEL", false, 0, 0);
    CreateGUIObject(KindRadioButton, "HARD", 200, 100, "HARD", "", "SAMPLE", "LEVEL", false, 0, 0);
    SetGUIChecked("HARD", true);
    CreateGUIObject(KindLabel, "", 20, 160, "TEXTURES", "", "SAMPLE", "", false, 0, 0);
    CreateGUIObject(KindComboBox, "TEXTURES", 20, 176, "", "", "SAMPLE", "", false, 150, 21);
    SetGUIItems("TEXTURES", {"LOW", "MEDIUM", "HIGH", "VERY HIGH DETAIL"});
    SetGUIPosition("TEXTURES", 1);
    // For a combo box the checked flag means that its list is open.
    SetGUIChecked("TEXTURES", true);
    CreateGUIObject(KindVerticalScrollBar, "ROWS", 520, 40, "", "", "SAMPLE", "", false, 16, 200);
    SetGUIMax("ROWS", 99);
    SetGUIPageSize("ROWS", 10);
    SetGUIPosition("ROWS", 30);
    CreateGUIObject(KindHorizontalScrollBar, "SPEED", 300, 250, "", "", "SAMPLE", "", false, 200, 15);
    SetGUIMax("SPEED", 20);
    SetGUIPageSize("SPEED", 4);
    SetGUIPosition("SPEED", 12);
    CreateGUIObject(KindProgressBar, "PROGRESS", 300, 280, "", "", "SAMPLE", "", false, 200, 21);
    SetGUIMax("PROGRESS", 200);
    SetGUIPosition("PROGRESS", 130);
    SetGUIShowText("PROGRESS", true);
    CreateGUIObject(KindEditBox, "NAME", 300, 320, "", "", "SAMPLE", "", false, 200, 21);
    SetGUICaption("NAME", "COMMANDER");
    for (int32_t font = 0; font < 10; ++font) {
        const std::string text = "FONT " + std::to_string(font) + ": The quick brown fox 0123456789";
        // The vertical fonts stand beside the scroll bar: 5 writes down, 4 up.
        const int32_t x = font == 4 || font == 5 ? 480 + 20 * (font - 4) : 20;
        // The other fonts stand in rows 18 apart, from 250 for font 0 to 412 for font 9, with the
        // rows of fonts 4 and 5 left empty. Font 4 starts low, at 220, because its text climbs
        // from there.
        const int32_t y = font == 4 ? 220 : (font == 5 ? 40 : 250 + 18 * font);
        CreateGUIObject(KindLabel, "", x, y, font == 4 || font == 5 ? "VERTICAL" : text, "", "SAMPLE", "",
                        false, 0, 0);
        // The label has no name, so it is reached as the last object, directly after it was
        // created.
        GUIObjects.back().Font = font;
    }
    TGUIObject& edit = GUIObjects[FindFirstGUIObject("NAME")];
    edit.Checked = 1;
    edit.Position = 5;
    // The focus is kept outside the object, as the name of the edit box.
    InputState.FocusedEdit = "NAME";
}

// Fills the whole frame first, so nothing of an earlier frame is left and both targets start from
// the same pixels. The flush at the end makes sure that no drawing is still waiting when the
// caller reads them.
void DrawSampleFrame() {
    FillRect2D(Rect(0, 0, W, H), 0x203040);
    ProcessGUI();
    // The TrueType path, as both text settings would take it.
    // Beside the short lines of fonts 6 and 7, clear of the long ones of fonts 8 and 9.
    DrawTextTrueType(340, 366, "TrueType: Tahoma 8 pt", 0);
    DrawTextTrueType(340, 381, "TrueType: Tahoma 10 pt", 2);
    DrawTextTrueType(340, 398, "TrueType: font 6", 6);
    DrawTarget().Flush();
}

} // namespace

TEST(SampleWindow, DrawsEveryWidgetThroughTheBackBufferAsOnTheCpu) {
    plat::Display& display = plat::Display::Get();
    // Without a usable OpenGL context the test is skipped before it touches the GUI.
    try {
        display.EnsureContext();
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what();
    }
    ResetGuiWorld();
    const bool built = LoadBuiltGuiArt();
    if (!built) ResetGuiWorld();
    // Has to follow the resets, which switch blending and the hardware drawer off.
    SetDefaultSettings(Settings);
    display.SetMode(W, H, 32);
    display.Initialize();
    BuildSampleWindow();
    SetDrawTarget(nullptr);
    ProcessGUI(); // regions for the hover
    const TGUIPoint hovered = GetGUIPos("HOVERED");
    // 30 across and 10 down lies inside the 120 x 21 button. The next GUI frame sees the mouse
    // there.
    MouseMove(hovered.X + 30, hovered.Y + 10);
    ProcessGUI();
    DrawSampleFrame();
    const std::vector<uint32_t> gl = display.ReadBackBuffer();
    const std::string png = kvtest::ReviewPicture("gui_sample_window");
    plat::WritePngFile(png, W, H, gl.data());
    EXPECT_TRUE(FileExists(png));

    // The same frame on the CPU: identical but for blending, which may round one apart.
    Canvas canvas(W, H);
    // The mouse has not moved and the objects are unchanged, so this frame should repeat the one
    // read back.
    DrawSampleFrame();
    int worst = 0;
    // Keeps the largest difference of any colour channel; the top byte is left out. 0x203040
    // against 0x203041 passes, against 0x203042 it does not.
    for (std::size_t i = 0; i < gl.size(); ++i)
        for (int shift : {0, 8, 16})
            worst = std::max(worst,
                             std::abs(int((gl[i] >> shift) & 255) - int((canvas.Pixels[i] >> shift) & 255)));
    EXPECT_LE(worst, 1);
    // The open list lies above everything: its background shows at its rows.
    if (!built) {
        // The colour belongs to the test art, so it is checked only without the built one. The
        // point is 22 down, past the box of 21, then two rows of 14 and 6 more, which is inside
        // the third row of the list.
        const TGUIPoint combo = GetGUIPos("TEXTURES");
        EXPECT_EQ(gl[std::size_t(combo.Y + 22 + 14 * 2 + 6) * W + combo.X + 100], 0xDCE4F0u);
    }
    // Four GUI frames have run by now, and none of them may have closed the list.
    EXPECT_EQ(GetGUIChecked("TEXTURES"), true);
    // Reached even after a failed comparison, since the EXPECT checks do not end the test.
    display.Finalize();
}

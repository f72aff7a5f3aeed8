// The busy GUI window the benchmarks draw: 61 objects, about 1,500 characters, on pictures of
// the sizes the widgets use.
#pragma once
#include <string>

#include "files/settings.h"
#include "gui/fonts.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui/picture_collection.h"

namespace kvbench {

using namespace kv;

// Builds a one-colour picture of w x h pixels cut into cells of pw x ph. Magenta, 0xFF00FF, is its
// transparent colour, so a sheet filled with it starts out blank.
inline TPicture Flat(int32_t w, int32_t h, int32_t pw, int32_t ph, uint32_t colour) {
    TPicture p;
    p.Width = w;
    p.Height = h;
    p.PatternWidth = pw;
    p.PatternHeight = ph;
    p.Transparent = 1;
    p.TransparentColor = 0xFF00FF;
    p.Pixels.assign(std::size_t(w) * h, colour);
    return p;
}

// Pictures of the sizes the widgets use, and fonts of 8 x 12 cells with a box glyph.
inline void BuildArt() {
    // Fills every index up to 219 first, so that a slot not replaced below still holds a small
    // grey picture. The references taken afterwards stay valid because the list is not resized
    // again.
    SystemGFX.Items.assign(220, Flat(4, 4, 4, 4, 0x808080));
    auto& g = SystemGFX.Items;
    for (int32_t font = 0; font < 10; ++font) {
        TPicture& f = g[GetFontImageIndex(font)];
        // 128 / 8 by 192 / 12 gives 16 x 16 cells, one for each of 256 character codes.
        f = Flat(128, 192, 8, 12, 0xFF00FF);
        // The glyph covers columns 1 to 5 and rows 2 to 10 of a cell, less the pixels where x + y
        // divides by 3. That lights 30 of its 45 pixels, with gaps so that it is not one solid
        // block.
        for (int32_t y = 0; y < 192; ++y)
            for (int32_t x = 0; x < 128; ++x)
                if (x % 8 >= 1 && x % 8 <= 5 && y % 12 >= 2 && y % 12 <= 10 && (x + y) % 3)
                    f.Pixel(x, y) = 0xFFFFFF;
        FontTable[font] = TFontRecord{};
        FontTable[font].CellWidth = 8;
        FontTable[font].CellHeight = 12;
        for (auto& a : FontTable[font].Advance)
            a = TFontAdvance{7, 12};
    }
    g[6] = Flat(128, 144, 32, 24, 0x3C5A80);
    g[7] = g[10] = Flat(2, 24, 1, 24, 0x3C5A80);
    g[8] = g[9] = Flat(64, 1, 32, 1, 0x101C30);
    g[11] = Flat(8, 8, 8, 8, 0x142440);
    g[12] = Flat(96, 84, 32, 21, 0xB4C4DC);
    for (int32_t s = 13; s <= 16; ++s)
        g[s] = Flat(2, 21, 1, 21, 0xB4C4DC);
    g[19] = Flat(8, 6, 8, 6, 0x101C30);
    g[20] = Flat(8, 8, 8, 8, 0xDCE4F0);
    g[21] = g[24] = Flat(16, 1, 16, 1, 0x3C5A80);
    g[22] = g[23] = Flat(1, 16, 1, 16, 0x3C5A80);
    g[25] = Flat(16, 14, 16, 14, 0x3E6A98);
    g[26] = Flat(2, 13, 2, 13, 0x101010);
    g[27] = Flat(104, 13, 13, 13, 0xE8EEF6);
    g[28] = Flat(60, 60, 15, 15, 0x6E8CB4);
    g[29] = Flat(15, 16, 15, 16, 0x26364E);
    g[30] = Flat(16, 15, 16, 15, 0x26364E);
    g[31] = Flat(45, 6, 15, 2, 0x6E8CB4);
    g[33] = Flat(6, 45, 2, 15, 0x6E8CB4);
    g[101] = Flat(3, 17, 1, 17, 0x38B0E0);
}

inline void BuildWindow() {
    // Starts from an empty list, so repeated set-ups keep the count at 61 objects.
    ClearGUI();
    CreateGUIObject(KindWindow, "BUSY", 40, 30, "A BUSY WINDOW", "CLOSE", "", "", true, 940, 700);
    int32_t chars = 0;
    for (int32_t i = 0; i < 20; ++i) {
        const std::string caption = "BUTTON " + std::to_string(i);
        chars += static_cast<int32_t>(caption.size());
        // Five columns 180 apart and four rows 30 apart: button 7 lands at x = 20 + 2 * 180 = 380,
        // y = 40 + 30 = 70.
        CreateGUIObject(KindButton, "B" + std::to_string(i), 20 + (i % 5) * 180, 40 + (i / 5) * 30, caption,
                        "", "BUSY", "", false, 160, 21);
    }
    for (int32_t i = 0; i < 10; ++i)
        CreateGUIObject(KindCheckBox, "C" + std::to_string(i), 20 + (i % 2) * 200, 170 + (i / 2) * 20,
                        "CHECK BOX " + std::to_string(i), "", "BUSY", "", false, 0, 0);
    for (int32_t i = 0; i < 5; ++i)
        CreateGUIObject(KindRadioButton, "R" + std::to_string(i), 450, 170 + i * 20,
                        "RADIO " + std::to_string(i), "", "BUSY", "G", false, 0, 0);
    for (int32_t i = 0; i < 2; ++i) {
        const std::string name = "COMBO" + std::to_string(i);
        CreateGUIObject(KindComboBox, name, 620, 170 + i * 30, "", "", "BUSY", "", false, 200, 21);
        // Items are attached by object name, so the combo box has to be created first.
        SetGUIItems(name, {"LOW", "MEDIUM", "HIGH"});
    }
    CreateGUIObject(KindVerticalScrollBar, "ROWS", 900, 40, "", "", "BUSY", "", false, 16, 600);
    SetGUIMax("ROWS", 99);
    SetGUIPageSize("ROWS", 10);
    CreateGUIObject(KindProgressBar, "P", 620, 240, "", "", "BUSY", "", false, 200, 21);
    SetGUIMax("P", 100);
    SetGUIPosition("P", 40);
    SetGUIShowText("P", true);
    CreateGUIObject(KindEditBox, "E", 620, 270, "", "", "BUSY", "", false, 200, 21);
    SetGUICaption("E", "SOME TEXT");
    const std::string line = "This label line holds just about sixty-six characters of text.";
    // These labels carry most of the text: 20 lines of 62 characters make 1,240.
    for (int32_t i = 0; i < 20; ++i) {
        CreateGUIObject(KindLabel, "", 20, 290 + i * 18, line, "", "BUSY", "", false, 0, 0);
        chars += static_cast<int32_t>(line.size());
    }
}

// Overwrites the global settings, input state, pictures, fonts and GUI list, so anything a caller
// loaded there before is replaced.
inline void SetUpBusyWindow() {
    SetDefaultSettings(Settings);
    InitInputState();
    BuildArt();
    BuildWindow();
    // Set after InitInputState so the reset cannot undo it. The fixed point lies inside the
    // window, which spans x 40 to 980 and y 30 to 730.
    InputState.MouseX = 300;
    InputState.MouseY = 80;
}

} // namespace kvbench

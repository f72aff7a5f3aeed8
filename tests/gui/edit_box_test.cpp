/*
 * Tests the edit box both by calling its caret and drawing functions directly and by sending key
 * and mouse events that ProcessGUI then acts on. A box keeps its text in Caption, the caret in
 * Position, the first shown character in Min and its focus in Checked, while
 * InputState.FocusedEdit names the focused box. Key presses stay marked in KeyTable until a frame
 * uses them, so a test sets the focus, presses, and then runs ProcessGUI.
 */
#include <gtest/gtest.h>

#include <string>

#include "gui/edit_box.h"
#include "gui/gui_frame.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui_fixture.h"

using namespace kv;
using namespace kvtest;

namespace {

// Gives each test a fresh GUI with one edit box, "NAME", and glyphs all 10 pixels wide, so caret
// and scroll positions can be worked out by hand.
class EditBox : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGuiWorld();
        SetUniformAdvances(10);
        // Names are overwritten for codes 0 to 500 first, then letters and space get theirs; a
        // code left at this name is shown by its number, as "KEY:200" is below.
        for (int32_t k = 0; k <= 500; ++k)
            KeyTable.Keys[k].KeyName = "[NOT DEFINED]";
        for (int32_t k = 65; k <= 90; ++k) {
            KeyTable.Keys[k].KeyChar = std::string(1, char(k));
            KeyTable.Keys[k].KeyName = std::string(1, char(k));
        }
        KeyTable.Keys[32].KeyChar = " ";
        KeyTable.Keys[32].KeyName = "[SPACE]";
        // 100 wide at (50, 50): 9 characters fit the drawer's 94 pixels.
        CreateGUIObject(KindEditBox, "NAME", 50, 50, "", "", "", "", false, 100, 21);
    }
    // Index 0 holds only while the box exists; a test that destroys it must not call this
    // afterwards.
    TGUIObject& Box() { return GUIObjects[0]; }
    // Sets both halves of the focus, the box's own flag and the global name. Min is taken as given
    // and not fitted to the caret, so a test can start from any scroll position.
    void Focus(const std::string& text, int32_t caret, int32_t min = 0) {
        Box().Caption = text;
        Box().Position = caret;
        Box().Min = min;
        Box().Checked = 1;
        InputState.FocusedEdit = "NAME";
    }
    // No key-up follows, so a Down flag that is cleared later was cleared by ProcessGUI.
    static void Press(int32_t key) { KeyDown(key); }
    Canvas canvas{640, 480};
};

} // namespace

TEST_F(EditBox, KeysEditTheFocusedBoxOncePerKeyDown) {
    struct Case {
        const char* text;
        int32_t caret;
        std::vector<int32_t> keys;
        const char* after;
        int32_t caretAfter;
    };
    const Case cases[] = {
        {"ABC", 0, {8}, "ABC", 0},        // backspace at the start
        {"ABC", 3, {46}, "ABC", 3},       // delete at the end
        {"ABC", 1, {46}, "AC", 1},        // delete after the caret
        {"ABC", 2, {8}, "AC", 1},         // backspace before it
        {"ABC", 1, {37}, "ABC", 0},       // left, not below 0
        {"ABC", 3, {39}, "ABC", 3},       // right, not past the end
        {"ABCDEF", 4, {36}, "ABCDEF", 0}, // home
        {"ABC", 0, {35}, "ABC", 3},       // end
        {"AC", 1, {66}, "ABC", 2},        // typed at the caret
    };
    for (const Case& c : cases) {
        Focus(c.text, c.caret);
        for (int32_t k : c.keys)
            Press(k);
        ProcessGUI();
        EXPECT_EQ(Box().Caption, c.after) << c.text << " " << c.keys[0];
        EXPECT_EQ(Box().Position, c.caretAfter) << c.text << " " << c.keys[0];
        // Using a key clears its Down flag, which is why the second frame below changes nothing.
        for (int32_t k : c.keys)
            EXPECT_FALSE(KeyTable.Keys[k].Down);
        ProcessGUI(); // the key acted once
        EXPECT_EQ(Box().Caption, c.after);
    }
}

TEST_F(EditBox, AFullTextKeeps255CharactersAndTwoKeysTypeOnePerFrame) {
    Focus(std::string(255, 'X'), 10);
    // The insert makes 256 characters and the last X drops off; A lands at place 11, counted from
    // 1, and the caret follows it.
    InsertEditText("NAME", "A");
    EXPECT_EQ(Box().Caption.Length(), 255);
    EXPECT_EQ(Box().Caption.CharAt1(11), 'A');
    EXPECT_EQ(Box().Position, 11);
    Focus(std::string(255, 'X'), 255);
    InsertEditText("NAME", "A");
    // At the very end the new character would be the 256th, so it is the one dropped and the caret
    // stays.
    EXPECT_EQ(Box().Position, 255);

    Focus("", 0);
    Press(75);
    Press(70);
    // K was pressed first, yet F, the lower code, is typed first. K stays down and waits for the
    // next frame.
    ProcessGUI();
    EXPECT_EQ(Box().Caption, "F");
    EXPECT_TRUE(KeyTable.Keys[75].Down);
    ProcessGUI();
    EXPECT_EQ(Box().Caption, "FK");
}

TEST_F(EditBox, CaretMovesScrollTheShownStart) {
    Focus("ABCDEFGHIJ", 0);
    // Ten characters need 100 pixels and only 94 are there, so the start moves to 4 before the
    // caret: 10 - 4 = 6. For "ABC" the same sum is below 0 and stops at 0.
    MoveCaretEnd("NAME");
    EXPECT_EQ(Box().Position, 10);
    EXPECT_EQ(Box().Min, 6);
    Focus("ABC", 0);
    MoveCaretEnd("NAME");
    EXPECT_EQ(Box().Min, 0);
    // Left onto the first shown character scrolls four back.
    Focus("ABCDEFGHIJ", 7, 6);
    MoveCaretLeft("NAME");
    EXPECT_EQ(Box().Position, 6);
    EXPECT_EQ(Box().Min, 2);
    // Right past the visible end scrolls four on: 20 characters, 9 fit font 7 in 94 pixels.
    Focus("ABCDEFGHIJKLMNOPQRST", 9, 0);
    EXPECT_EQ(GetVisibleEnd("NAME"), 9);
    // The caret goes from 9 to 10, past the visible end at 9, so Min goes from 0 to 4. From 3 to 4
    // it stays in view and Min is kept.
    MoveCaretRight("NAME");
    EXPECT_EQ(Box().Position, 10);
    EXPECT_EQ(Box().Min, 4);
    Focus("ABCDEFGHIJKLMNOPQRST", 3, 0);
    MoveCaretRight("NAME");
    EXPECT_EQ(Box().Min, 0);
}

TEST_F(EditBox, DrawingShowsTheCaretsPartOfTheText) {
    DrawLog log;
    const std::string text = "ABCDEFGHIJKLMNOPQRST";
    // The caret at 15 with 9 characters of room: the text shows from 6.
    DrawEditBox(0, "NAME", "", 50, 50, 0, text, 0, 15, 100, 255);
    // The start comes from the caret, 15 - 9 = 6, which is G, although Min is passed as 0. Text
    // begins 4 pixels right of and 3 below the box corner, and the caret follows nine glyphs of 10
    // pixels.
    const auto glyphs = log.Of(17);
    ASSERT_EQ(glyphs.size(), 9u);
    EXPECT_EQ(glyphs[0].Pattern, 'G');
    EXPECT_EQ(glyphs[0].Rect.Left, 54);
    EXPECT_EQ(glyphs[0].Rect.Top, 53);
    EXPECT_EQ(log.Of(26).at(0).Rect.Left, 54 + 90);
    EXPECT_EQ(log.Of(26).at(0).Rect.Top, 53);
    EXPECT_EQ(HitRegions.at(0).Rect, Rect(50, 50, 150, 71));
    // Unfocused: no caret, text from Min in font 7 when disabled.
    log.Draws.clear();
    DrawEditBox(0, "NAME", "", 50, 50, 3, text, 2, -1, 100, 255);
    EXPECT_TRUE(log.Of(26).empty());
    EXPECT_EQ(log.Of(18).at(0).Pattern, 'C');
}

TEST_F(EditBox, AClickFocusesAtTheMouseAndEnterLetsGo) {
    Box().Caption = "ABCDEF";
    // 25 pixels into the text is two whole characters and a half, and the half is not counted.
    EXPECT_EQ(GetCaretFromMouseX("NAME", 50 + 4 + 25), 2);
    EXPECT_EQ(GetCaretFromMouseX("NAME", 50), 0);
    EXPECT_EQ(GetCaretFromMouseX("NAME", 600), 6); // right of the text: its end
    // This frame draws the box and so registers its hit region, which the mouse needs to find it.
    ProcessGUI();
    MouseMove(50 + 4 + 25, 60);
    ProcessGUI();
    MouseDown(79, 60);
    ProcessGUI();
    MouseUp(79, 60);
    EXPECT_TRUE(Box().Checked);
    EXPECT_EQ(Box().Position, 2);
    EXPECT_EQ(InputState.FocusedEdit, "NAME");
    Press(13);
    ProcessGUI();
    EXPECT_FALSE(Box().Checked);
    EXPECT_EQ(Box().Position, -1);
    EXPECT_EQ(Box().Min, 0);
    EXPECT_TRUE(InputState.FocusedEdit.Empty());
}

TEST_F(EditBox, AFocusWithoutItsBoxEatsNoGameKeys) {
    Focus("ABC", 1);
    DestroyGUIObject("NAME");
    EXPECT_TRUE(InputState.FocusedEdit.Empty());
    // Names a box that does not exist; the keys must stay down for the game instead of being used
    // up as edit keys.
    InputState.FocusedEdit = "GONE"; // however it came to be
    for (int32_t k : {37, 39, 84, 13})
        Press(k);
    ProcessGUI();
    for (int32_t k : {37, 39, 84, 13})
        EXPECT_TRUE(KeyTable.Keys[k].Down) << k;
}

TEST_F(EditBox, KeyNamesAndTypedCharacters) {
    EXPECT_EQ(GetKeyName(65), "A");
    EXPECT_EQ(GetKeyName(32), "[SPACE]");
    EXPECT_EQ(GetKeyName(200), "KEY:200");
    EXPECT_EQ(GetKeyChar(66), "B");
    EXPECT_EQ(GetKeyChar(200), "");
    EXPECT_FALSE(IsCharKeyPressed());
    EXPECT_EQ(GetPressedCharKey(), 0);
    Press(37); // types nothing
    Press(90);
    Press(32);
    EXPECT_TRUE(IsCharKeyPressed());
    // Z went down before space, but the lowest code that types a character is reported; 37 is
    // lower than 90 and types none.
    EXPECT_EQ(GetPressedCharKey(), 32);
}

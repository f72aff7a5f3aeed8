/*
 * Feeds mouse, key and wheel events straight to the window's handlers, without the real loop, and
 * checks what they leave in the globals KeyTable, InputState and AwaitedKeySlot. The handlers add
 * up or hold their input until a tick that flips the picture uses it, so several events in a row
 * can be checked before any tick runs. FakeGame supplies the host cursor, the display and a log of
 * outgoing calls. As the input globals outlive a test, the tests set the fields they depend on
 * first.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "game_window_fakes.h"

using namespace kv;
using kvtest::FakeGame;
using kvtest::Log;

namespace {

// The table is indexed by key code and holds two texts a key, which can differ: code 32 has a
// blank as its character but [SPACE] as its name. Keys without a character keep it empty, and
// unnamed codes read [NOT DEFINED]. Codes 96 and 105 carry their own number as text, not a digit.
TEST(KeyTable, InitialNamesAndTexts) {
    InitKeyTable();
    struct Case {
        int code;
        const char* keyChar;
        const char* keyName;
    };
    const Case cases[] = {
        {0, "", "[NOT DEFINED]"},
        {8, "", "[BACKSPACE]"},
        {13, "", "[ENTER]"},
        {16, "", "[SHIFT]"},
        {17, "", "[CTRL]"},
        {18, "", "[ALT]"},
        {19, "", "[PAUSE/BREAK]"},
        {20, "", "[CAPSLOCK]"},
        {27, "", "[ESCAPE]"},
        {32, " ", "[SPACE]"},
        {33, "", "[PAGE UP]"},
        {34, "", "[PAGE DOWN]"},
        {35, "", "[END]"},
        {36, "", "[HOME]"},
        {37, "", "[LEFT]"},
        {38, "", "[UP]"},
        {39, "", "[RIGHT]"},
        {40, "", "[DOWN]"},
        {45, "", "[INSERT]"},
        {46, "", "[DELETE]"},
        {48, "0", "0"},
        {57, "9", "9"},
        {65, "A", "A"},
        {90, "Z", "Z"},
        {91, "", "[WINDOWS]"},
        {93, "", "[NOT DEFINED]"},
        {96, "96", "96"},
        {105, "105", "105"},
        {106, "*", "*"},
        {107, "+", "+"},
        {108, "", "[NOT DEFINED]"},
        {109, "-", "-"},
        {110, ",", ","},
        {111, "/", "/"},
        {112, "", "[F1]"},
        {123, "", "[F12]"},
        {124, "", "[F13]"},
        {125, "", "[NOT DEFINED]"},
        {144, "", "[NUM LOCK]"},
        {145, "", "[SCROLL LOCK]"},
        {186, "", "[NOT DEFINED]"},
        {187, "+", "+"},
        {188, ",", ","},
        {189, "-", "-"},
        {190, ".", "."},
        {191, "", "[NOT DEFINED]"},
        {192, "\xD6", "\xD6"},
        {219, "'", "'"},
        {220, "\xA7", "\xA7"},
        {221, "\xC5", "\xC5"},
        {222, "\xC4", "\xC4"},
        {500, "", "[NOT DEFINED]"},
    };
    for (const Case& c : cases) {
        const TKeyState& k = KeyTable.Keys[c.code];
        EXPECT_EQ(k.KeyChar, c.keyChar) << c.code;
        EXPECT_EQ(k.KeyName, c.keyName) << c.code;
        EXPECT_EQ(k.Down, 0) << c.code;
    }
    // The cast matters where char is signed: the byte 0xD6 would then read as -42 and never equal
    // 214.
    EXPECT_EQ(static_cast<uint8_t>(KeyTable.Keys[192].KeyName.ch[0]), 214);
    // One byte, so the name is in a single-byte character set; in UTF-8 the same letter would take
    // two.
    EXPECT_EQ(KeyTable.Keys[192].KeyName.Length(), 1);
}

TEST(InputState, StartValues) {
    // Values that differ from the start values, so that an InitInputState that left these fields
    // alone would fail.
    InputState.MouseX = 5;
    InputState.Released = 0;
    InputState.GUIEventName = "X";
    InitInputState();
    const TInputState& s = InputState;
    // -1 stands for no position, since 0 is a real pixel column.
    EXPECT_EQ(s.MouseX, -1);
    EXPECT_EQ(s.MouseY, -1);
    EXPECT_EQ(s.PressX, -1);
    EXPECT_EQ(s.PressY, -1);
    EXPECT_EQ(s.HoverRegion, -1);
    EXPECT_EQ(s.Released, 1);
    EXPECT_EQ(s.Captured, 0);
    EXPECT_TRUE(s.GUIEventName.Empty());
}

// Mouse moves with capture on the 1024 x 768 display, centre (512, 384), the screen cursor
// centred by the capture at the window's origin (40, 30) plus the centre.
TEST(MouseMove, CaptureSetBackAndFirstMoveRule) {
    struct Move {
        int32_t x, y;
        int32_t deltaX, deltaY; // accumulated since the last flipped tick
        // Set only by the move that caused a set-back; the next move inside the box clears it
        // again.
        uint8_t warped;
        int32_t warpX, warpY;
        int32_t cursorX, cursorY; // screen cursor after the move
    };
    struct Case {
        const char* name;
        bool capture; // CaptureMouse first, else ReleaseMouse
        std::vector<Move> moves;
    };
    // The box reaches 128 pixels from the centre on each axis. A move to x 712 is 200 right of
    // 512, so the cursor goes back by 128, from 552 to 424 on the screen, and the kept position
    // becomes 584. The event that then arrives at 584 adds 0, and 594 adds 10, giving 210. The
    // set-back is a fixed step, not a return to the centre, and 640, exactly 128 off, still counts
    // as inside.
    const Case cases[] = {
        {"far right: set back 128, the set-back event adds nothing",
         true,
         {{512, 384, 0, 0, 0, 0, 0, 552, 414},
          {712, 384, 200, 0, 1, 128, 0, 424, 414},
          {584, 384, 200, 0, 0, 0, 0, 424, 414},
          {594, 390, 210, 6, 0, 0, 0, 424, 414}}},
        {"above and left of the box: both axes set back",
         true,
         {{512, 384, 0, 0, 0, 0, 0, 552, 414}, {300, 200, -212, -184, 1, -128, -128, 680, 542}}},
        {"below: set back upward",
         true,
         {{512, 384, 0, 0, 0, 0, 0, 552, 414}, {512, 600, 0, 216, 1, 0, 128, 552, 286}}},
        {"inside the box nothing is set back",
         true,
         {{512, 384, 0, 0, 0, 0, 0, 552, 414}, {640, 512, 128, 128, 0, 0, 0, 552, 414}}},
        {"released: no set-back, first move only records",
         false,
         {{900, 700, 0, 0, 0, 0, 0, 0, 0}, {1000, 750, 100, 50, 0, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture or release that follows clears the position and the deltas, so no row
        // inherits the sums of the row before.
        FakeGame g;
        if (c.capture)
            CaptureMouse();
        else
            ReleaseMouse();
        // Only the game moves the cursor here: the capture centres it, set-backs move it back.
        if (c.capture) {
            EXPECT_EQ(g.host.cursorX, 40 + 512);
            EXPECT_EQ(g.host.cursorY, 30 + 384);
        }
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            const Move& m = c.moves[i];
            SCOPED_TRACE(i);
            GameWindow.DXDisplayMouseMove(m.x, m.y);
            EXPECT_EQ(InputState.DeltaX, m.deltaX);
            EXPECT_EQ(InputState.DeltaY, m.deltaY);
            EXPECT_EQ(InputState.Warped, m.warped);
            EXPECT_EQ(InputState.WarpX, m.warpX);
            EXPECT_EQ(InputState.WarpY, m.warpY);
            // The cursor columns of the released row are placeholders and are not compared.
            if (c.capture) {
                EXPECT_EQ(g.host.cursorX, m.cursorX);
                EXPECT_EQ(g.host.cursorY, m.cursorY);
            }
        }
    }
}

TEST(MouseMove, CaptureAndReleaseResetPositionDeltasAndMailbox) {
    FakeGame g;
    for (bool capture : {true, false}) {
        InputState.MouseX = 100;
        InputState.DeltaX = 9;
        InputState.GUIEventName = "START";
        // Emptied so that the exact comparison below sees the calls of this pass alone.
        g.log.clear();
        if (capture)
            CaptureMouse();
        else
            ReleaseMouse();
        EXPECT_EQ(InputState.MouseX, -1);
        EXPECT_EQ(InputState.MouseY, -1);
        EXPECT_EQ(InputState.DeltaX, 0);
        EXPECT_TRUE(InputState.GUIEventName.Empty());
        EXPECT_EQ(InputState.Captured, capture ? 1 : 0);
        // The order counts too: the cursor is centred before it is hidden and relative motion
        // starts, and a release undoes the last two in reverse.
        if (capture)
            EXPECT_EQ(g.log, (Log{"SetCursorPos(552,414)", "CursorVisible(0)", "Relative(1)"}));
        else
            EXPECT_EQ(g.log, (Log{"Relative(0)", "CursorVisible(1)"}));
        // After the reset there is no earlier position to subtract, so this move adds nothing;
        // measured from -1 it would add 701.
        GameWindow.DXDisplayMouseMove(700, 500);
        EXPECT_EQ(InputState.DeltaX, 0);
        EXPECT_EQ(InputState.DeltaY, 0);
    }
}

TEST(MouseMove, MouseLookOnRelativeMotionAccumulates) {
    FakeGame g;
    CaptureMouse();
    GameWindow.MouseLookMove(512, 384, 3, 4); // first move: position only
    GameWindow.MouseLookMove(520, 380, 8, -4);
    GameWindow.MouseLookMove(530, 380, 10, 0);
    // The sums come from the motion arguments, 8 + 10 and -4 + 0; the 3 and 4 of the first move
    // are dropped.
    EXPECT_EQ(InputState.DeltaX, 18);
    EXPECT_EQ(InputState.DeltaY, -4);
    EXPECT_EQ(InputState.MouseX, 530);

    // However far the reported position runs, the kept one is set back towards the centre as
    // a captured cursor is, and the deltas still carry the whole movement.
    for (int i = 1; i <= 40; ++i) GameWindow.MouseLookMove(530 + 20 * i, 380 + 20 * i, 20, 20);
    // Forty steps of 20 add 800, although the reported x ends at 1330, beyond the 1024 pixels of
    // the display.
    EXPECT_EQ(InputState.DeltaX, 18 + 800);
    EXPECT_EQ(InputState.DeltaY, -4 + 800);
    // One step of 20 may carry the position past the edge of the box before it is set back, hence
    // the allowance over 128.
    EXPECT_LE(std::abs(InputState.MouseX - 512), 128 + 20);
    EXPECT_LE(std::abs(InputState.MouseY - 384), 128 + 20);
}

TEST(MouseButtons, PressAndReleaseRecordState) {
    FakeGame g;
    // HoverRegion is an index into this list, so 1 makes the press below record STARTBUTTON.
    HitRegions = {{0, "MAINWINDOW", ""}, {1, "STARTBUTTON", "MAINWINDOW"}};
    InputState.HoverRegion = 1;
    InputState.Released = 0;
    GameWindow.DXDisplayMouseDown(TMouseButton::Left, 30, 40);
    EXPECT_EQ(InputState.PressX, 30);
    EXPECT_EQ(InputState.PressY, 40);
    EXPECT_EQ(InputState.LeftDown, 1);
    EXPECT_EQ(InputState.PressedPart, "STARTBUTTON");
    GameWindow.DXDisplayMouseDown(TMouseButton::Right, 31, 41);
    EXPECT_EQ(InputState.RightDown, 1);

    // The middle button is ignored both ways: its release must not end the press that the left
    // button still holds.
    GameWindow.DXDisplayMouseDown(TMouseButton::Middle, 32, 42);
    GameWindow.DXDisplayMouseUp(TMouseButton::Middle, 32, 42);
    EXPECT_EQ(InputState.LeftDown, 1);
    EXPECT_EQ(InputState.PressedPart, "STARTBUTTON");

    // A drag under way, so that the release has something to clear.
    InputState.DragPart = "LIST_SCROLLBARTHUMB";
    InputState.HeldFrames = 12;
    // Releasing either of the two buttons ends the whole press, with its part, drag and held
    // frames, even while the other is down: LeftDown stays 1 here.
    GameWindow.DXDisplayMouseUp(TMouseButton::Right, 31, 41);
    EXPECT_EQ(InputState.RightDown, 0);
    EXPECT_EQ(InputState.LeftDown, 1);
    EXPECT_EQ(InputState.PressX, -1);
    EXPECT_TRUE(InputState.PressedPart.Empty());
    EXPECT_TRUE(InputState.DragPart.Empty());
    EXPECT_EQ(InputState.HeldFrames, 0);
    EXPECT_EQ(InputState.Released, 1);

    // A region list that shrank since the last GUI pass holds nothing under the mouse.
    InputState.HoverRegion = 5;
    // Index 5 lies past the two regions of the list, so the handler has to check the range before
    // it looks up a name.
    GameWindow.DXDisplayMouseDown(TMouseButton::Left, 1, 1);
    EXPECT_TRUE(InputState.PressedPart.Empty());
    // The list is global; later tests must not find these regions in it.
    HitRegions.clear();
}

TEST(Keys, DownUpAwaitedSlotAndFocusLoss) {
    FakeGame g;
    GameWindow.FormKeyDown(84);
    EXPECT_EQ(KeyTable.Keys[84].Down, 1);
    GameWindow.FormKeyUp(84);
    EXPECT_EQ(KeyTable.Keys[84].Down, 0);

    // A slot from 0 up waits for a key: the next key pressed is assigned to it, and the slot falls
    // back to -1. That key still counts as down.
    AwaitedKeySlot = 5;
    g.log.clear();
    GameWindow.FormKeyDown(65);
    EXPECT_EQ(g.log, (Log{"AssignFunctionKey(5,65)"}));
    EXPECT_EQ(AwaitedKeySlot, -1);
    EXPECT_EQ(KeyTable.Keys[65].Down, 1);
    GameWindow.FormKeyDown(66);
    // Still the one call from before: key 66 found no slot waiting.
    EXPECT_EQ(g.log.size(), 1u);

    // Codes outside the table are not keys of ours.
    GameWindow.FormKeyDown(501);
    GameWindow.FormKeyDown(-1);

    GameWindow.FormKeyDown(32);
    InputState.LeftDown = 1;
    InputState.RightDown = 1;
    // Keys 65, 66 and 32 are still down here. Once the focus is gone their releases may never
    // reach this window, so losing it has to lift every key and both buttons.
    GameWindow.FormDeactivate();
    for (const TKeyState& k : KeyTable.Keys)
        EXPECT_EQ(k.Down, 0);
    EXPECT_EQ(InputState.LeftDown, 0);
    EXPECT_EQ(InputState.RightDown, 0);
}

TEST(Wheel, NotchesHoldUntilAFlippedTick) {
    struct Case {
        std::vector<int> notches; // +1 up, -1 down
        int32_t expected;
    };
    // The last notch wins and notches do not add up: up twice gives 1, not 2, and down then up
    // gives 1, not 0.
    const Case cases[] = {{{-1, -1}, -1}, {{-1, 1}, 1}, {{1, 1}, 1}, {{1, -1}, -1}, {{}, 0}};
    for (const Case& c : cases) {
        FakeGame g;
        // A display that cannot draw keeps the tick from flipping, and so from using up the wheel.
        g.display.canDraw = false;
        for (int n : c.notches) {
            if (n > 0)
                GameWindow.FormMouseWheelUp();
            else
                GameWindow.FormMouseWheelDown();
        }
        GameWindow.SystemTimerTimer(0); // not flipped: kept
        EXPECT_EQ(InputState.Wheel, c.expected);
        g.display.canDraw = true;
        GameWindow.SystemTimerTimer(0);
        // The flipped tick uses the notch once, which also leaves 0 for the next row to start
        // from.
        EXPECT_EQ(InputState.Wheel, 0);
    }
}

TEST(MousePos, StoreAndRestoreTheScreenCursor) {
    FakeGame g;
    g.host.cursorX = 300;
    g.host.cursorY = 200;
    StoreMousePos();
    // Moved away, so that only a real restore brings back 300.
    g.host.cursorX = 5;
    RestoreMousePos();
    EXPECT_EQ(g.host.cursorX, 300);
    EXPECT_EQ(g.host.cursorY, 200);
}

} // namespace

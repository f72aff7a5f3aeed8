/*
 * Drives the GUI with simulated mouse input and checks what the frames make of it. The helpers
 * pass the mouse to the main window's handlers, and the GUI reacts when Frames runs, so a press or
 * move needs a frame before its effect can be checked. Results are read from InputState,
 * GUIObjects and HitRegions. Objects are indexed in creation order, so GUIObjects[0] is the first
 * one a test makes.
 */
#include <gtest/gtest.h>

#include "gui/gui_frame.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui_fixture.h"

using namespace kv;
using namespace kvtest;

namespace {

class GuiFrame : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGuiWorld();
        SetUniformAdvances(10);
    }
    Canvas canvas{1024, 768};

    // Moves the mouse and lets one frame find what lies under it.
    static void HoverAt(int32_t x, int32_t y) {
        MouseMove(x, y);
        Frames(1);
    }
    static std::string TakeEvent() {
        std::string e = InputState.GUIEventName.Str();
        // Clearing after reading lets a later empty result prove that no second event was raised.
        InputState.GUIEventName = "";
        return e;
    }
};

void Button(const char* name, int32_t x, int32_t y, const char* parent = "") {
    CreateGUIObject(KindButton, name, x, y, name, "", parent, "", false, 100, 21);
}

} // namespace

TEST_F(GuiFrame, AClickFiresOnceAfterTheReleaseAndNotWhenReleasedOffTheButton) {
    Button("GO", 100, 100);
    Frames(1);
    HoverAt(120, 110);
    MouseDown(120, 110);
    Frames(1);
    EXPECT_EQ(GUIObjects[0].PartStates[0], 2);
    EXPECT_EQ(TakeEvent(), "");
    MouseUp(120, 110);
    Frames(1);
    EXPECT_EQ(TakeEvent(), "GO");
    Frames(3);
    EXPECT_EQ(TakeEvent(), "");

    // A press that began on the button comes to nothing when the mouse is let go elsewhere.
    MouseDown(120, 110);
    Frames(1);
    HoverAt(500, 500);
    MouseUp(500, 500);
    Frames(3);
    EXPECT_EQ(TakeEvent(), "");
}

TEST_F(GuiFrame, APressDraggedOntoAButtonFiresThereAndADisabledButtonNeverDoes) {
    Button("GO", 100, 100);
    Button("OFF", 300, 100);
    SetGUIDisabled("OFF", true);
    for (auto [x, fires] : {std::pair{120, "GO"}, std::pair{320, ""}}) {
        HoverAt(10, 10);
        MouseDown(10, 10); // beside every object: no pressed part limits what reacts
        Frames(1);
        HoverAt(x, 110);
        Frames(1);
        MouseUp(x, 110);
        Frames(2);
        EXPECT_EQ(TakeEvent(), fires) << x;
    }
    EXPECT_EQ(GUIObjects[1].PartStates[0], 3);
}

TEST_F(GuiFrame, HoldingThePlusArrowStepsOnTheFirstFrameAndFromThe21st) {
    struct Case {
        int32_t start, max, expected;
    };
    // 0..99 page 10: six steps; 0..12 page 4 from 5: stopped at 12 - 4 + 1.
    for (const Case& c : {Case{0, 99, 6}, Case{5, 12, 9}}) {
        // The second case needs an empty GUI; otherwise BAR would exist twice and SetGUIPosition
        // would reach the older one.
        ResetGuiWorld();
        CreateGUIObject(KindHorizontalScrollBar, "BAR", 100, 300, "", "", "", "", false, 200, 15);
        SetGUIMax("BAR", c.max);
        SetGUIPageSize("BAR", c.max == 99 ? 10 : 4);
        SetGUIPosition("BAR", c.start);
        Frames(1);
        HoverAt(100 + 200 - 7, 307);
        MouseDown(293, 307);
        std::vector<int32_t> seen;
        for (int i = 0; i < 25; ++i) {
            // One step on the first frame, none up to the 20th, then one on each of frames 21 to
            // 25: 1 + 5 = 6. In the second case 5 + 6 = 11 is cut to 9.
            Frames(1);
            seen.push_back(GetGUIPosition("BAR"));
        }
        EXPECT_EQ(seen.back(), c.expected);
        if (c.max == 99) {
            EXPECT_EQ(seen[0], 1);
            EXPECT_EQ(seen[19], 1);
            EXPECT_EQ(seen[20], 2);
        }
        EXPECT_EQ(GUIObjects[0].PartStates[1], 2);
        MouseUp(293, 307);
    }
}

TEST_F(GuiFrame, ACheckBoxTogglesOncePerPressStartingWithTheFirst) {
    CreateGUIObject(KindCheckBox, "SHADOWS", 100, 100, "SHADOWS", "", "", "", false, 0, 0);
    Frames(1);
    HoverAt(105, 105);
    for (bool expected : {true, false, true}) {
        MouseDown(105, 105);
        // Five frames with the mouse button held still give one toggle; the release and its frame
        // make way for the next.
        Frames(5);
        EXPECT_EQ(GetGUIChecked("SHADOWS"), expected);
        MouseUp(105, 105);
        Frames(1);
    }
}

TEST_F(GuiFrame, AModalWindowBlocksWhatLiesUnderIt) {
    CreateGUIObject(KindWindow, "BACK", 0, 0, "BACK", "", "", "", false, 600, 400);
    Button("UNDER", 20, 40, "BACK");
    CreateGUIObject(KindWindow, "QUERY", 300, 300, "QUERY", "", "", "", true, 300, 200);
    Button("YES", 20, 40, "QUERY");
    Frames(1);
    // The point lies on UNDER and well outside QUERY, yet nothing is hovered: a modal window also
    // blocks what it does not cover.
    HoverAt(30, 50);
    EXPECT_EQ(InputState.HoverRegion, -1);
    MouseDown(30, 50);
    Frames(1);
    MouseUp(30, 50);
    Frames(2);
    EXPECT_EQ(TakeEvent(), "");
    EXPECT_EQ(GUIObjects[1].PartStates[0], 0);
    // YES was offset by QUERY to (320, 340), so this point lies on it.
    HoverAt(330, 350);
    ASSERT_NE(InputState.HoverRegion, -1);
    EXPECT_EQ(HitRegions[InputState.HoverRegion].PartName, "YES");
    // Hidden, the modal window no longer takes the mouse.
    SetGUIVisible("QUERY", false);
    SetGUIVisible("YES", false);
    Frames(1);
    HoverAt(30, 50);
    ASSERT_NE(InputState.HoverRegion, -1);
    EXPECT_EQ(HitRegions[InputState.HoverRegion].PartName, "UNDER");
}

TEST_F(GuiFrame, ChoosingAComboRowSelectsItWithoutPressingTheButtonBeneath) {
    CreateGUIObject(KindComboBox, "LEVEL", 100, 100, "", "", "", "", false, 100, 21);
    SetGUIItems("LEVEL", {"EASY", "NORMAL", "HARD"});
    Button("BENEATH", 100, 136);
    Frames(1);
    HoverAt(150, 110);
    MouseDown(150, 110);
    Frames(1);
    EXPECT_TRUE(GetGUIChecked("LEVEL"));
    MouseUp(150, 110);
    Frames(1);
    // The list opens below the box at 121 with rows 14 high, so row 1 spans 135 to 148 and y 143
    // hits both it and the button, which starts at 136.
    HoverAt(150, 143); // row 1 lies over the button
    Frames(1);
    // Hovering moves Position to the row under the mouse; the selection changes only with the
    // press.
    EXPECT_EQ(GUIObjects[0].Position, 1);
    EXPECT_EQ(GetGUISelectedIndex("LEVEL"), 0);
    MouseDown(150, 143);
    Frames(1);
    EXPECT_FALSE(GetGUIChecked("LEVEL"));
    EXPECT_EQ(GetGUISelectedIndex("LEVEL"), 1);
    EXPECT_EQ(GUIObjects[0].Caption, "NORMAL");
    // The list closed on the press while the mouse button is still down, so these frames find
    // BENEATH under a held mouse button. It must not take that press as its own.
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        EXPECT_NE(GUIObjects[1].PartStates[0], 2);
    }
    MouseUp(150, 143);
    Frames(2);
    EXPECT_EQ(TakeEvent(), "");
}

TEST_F(GuiFrame, AListNearTheBottomRightOpensUpwardAndWidens) {
    CreateGUIObject(KindComboBox, "WIDE", 924, 700, "", "", "", "", false, 100, 21);
    SetGUIItems("WIDE", {"A", "B", "ABCDEFGHIJKLMNO", "D", "E"}); // 150 pixels wide
    Frames(1);
    HoverAt(950, 710);
    MouseDown(950, 710);
    Frames(1);
    MouseUp(950, 710);
    Frames(1);
    const THitRegion* list = nullptr;
    for (const THitRegion& r : HitRegions)
        if (r.PartName == "WIDE" && r.Rect.Top != 700) list = &r;
    ASSERT_NE(list, nullptr);
    // Five rows of 14 need 70 pixels; below the box, from 721, they would end at 791, past the 768
    // high screen. So the list sits above it, from 700 - 70 = 630. It is 158 wide, the text's 150
    // plus 8, and grows leftwards to keep its right edge at 1024.
    EXPECT_EQ(list->Rect, Rect(866, 630, 1024, 700));
}

TEST_F(GuiFrame, DraggingAThumbGivesThePositionAndFreezesEveryOtherObject) {
    CreateGUIObject(KindVerticalScrollBar, "ROWS", 470, 30, "", "", "", "", false, 16, 200);
    SetGUIMax("ROWS", 99);
    SetGUIPageSize("ROWS", 10);
    Button("NEAR", 600, 60);
    Frames(1);
    // A page of 10 out of 100 positions gives a thumb of a tenth of the track: 200 less two 15
    // pixel arrows is 170, so 17.
    HoverAt(477, 50); // the thumb spans 45..62
    MouseDown(477, 50);
    Frames(1);
    EXPECT_EQ(InputState.DragPart, "ROWS_SCROLLBARSELECTOR");
    MouseMove(477, 30 + 52);
    Frames(1);
    EXPECT_EQ(GetGUIPosition("ROWS"), 17);
    EXPECT_EQ(GUIObjects[0].PartStates[2], 2);
    // This point lies on NEAR, but the running drag keeps its state at 0. After the release it
    // shows the hover state 1 and raises no event.
    HoverAt(620, 70);
    Frames(2);
    EXPECT_EQ(GUIObjects[1].PartStates[0], 0);
    MouseUp(620, 70);
    Frames(2);
    EXPECT_EQ(TakeEvent(), "");
    EXPECT_EQ(GUIObjects[1].PartStates[0], 1);
}

TEST_F(GuiFrame, WindowCornerButtonReportsTheWindowsNameUnlessRemoved) {
    CreateGUIObject(KindWindow, "INFO", 100, 100, "INFO", "CLOSE", "", "", false, 400, 300);
    Frames(1);
    const int32_t cx = 100 + 400 - 27, cy = 108;
    for (int32_t state : {0, -1}) {
        HoverAt(0, 0);
        // State 0 keeps the corner button and -1 removes it, after which the same point belongs to
        // the window itself.
        SetGUIState("INFO", state);
        Frames(1);
        HoverAt(cx, cy);
        MouseDown(cx, cy);
        Frames(1);
        MouseUp(cx, cy);
        Frames(1);
        EXPECT_EQ(TakeEvent(), state == 0 ? "INFO" : "") << state;
        ASSERT_NE(InputState.HoverRegion, -1);
        EXPECT_EQ(HitRegions[InputState.HoverRegion].PartName, state == 0 ? "INFO_WINDOWBORDERICON" : "INFO");
    }
}

TEST_F(GuiFrame, RegionsWithoutAnObjectAreHarmless) {
    Button("GO", 100, 100);
    Frames(1);
    // Index -1 ties the region to no entry of GUIObjects, so press and release have to be handled
    // without looking one up.
    AddHitRegion("TRANSPORTCOMPLETE", "", -1, Rect(0, 0, 1023, 767));
    HitTestGUI();
    MouseDown(5, 5);
    Frames(2);
    MouseUp(5, 5);
    Frames(1);
    EXPECT_EQ(TakeEvent(), "");
}

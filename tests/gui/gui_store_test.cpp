/*
 * Exercises the store of GUI objects: creation, the setters and getters that find objects by name,
 * clamping, closing and destroying. Names need not be unique, so much rests on which bearer of a
 * name a call picks. Objects stay in creation order, and the indexes into GUIObjects follow it. No
 * frames run here, so hit regions are added by hand where a test needs them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/game_error.h"
#include "gui/gui_frame.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui_fixture.h"

using namespace kv;

namespace {

class GuiStore : public ::testing::Test {
  protected:
    void SetUp() override { kvtest::ResetGuiWorld(); }
};

void Window(const char* name, int32_t x, int32_t y, bool modal = false) {
    CreateGUIObject(KindWindow, name, x, y, "TITLE", "", "", "", modal, 200, 100);
}
void Child(int32_t kind, const char* name, const char* parent, int32_t x = 10, int32_t y = 10) {
    CreateGUIObject(kind, name, x, y, "CAPTION", "", parent, "", false, 100, 21);
}

} // namespace

TEST_F(GuiStore, CreationSetsFieldsAndOffsetsChildrenOnceByTheFirstParent) {
    Window("W", 300, 200);
    Window("W", 900, 900); // a later bearer of the name does not place children
    Child(KindButton, "B", "W", 20, 90);
    Child(KindButton, "ORPHAN", "NOBODY", 20, 90);
    CreateGUIObject(KindComboBox, "C", 1, 2, "IGNORED", "", "", "", false, 80, 21);
    CreateGUIObject(KindEditBox, "E", 1, 2, "TEXT", "", "", "", false, 80, 21);
    const TGUIObject& b = GUIObjects[2];
    // The first W gives 300 + 20 = 320 and 200 + 90 = 290, where the second would give 920 and
    // 990. ORPHAN names a parent that does not exist and keeps its own 20 and 90.
    EXPECT_EQ(b.X, 320);
    EXPECT_EQ(b.Y, 290);
    EXPECT_EQ(GUIObjects[3].X, 20);
    EXPECT_EQ(GUIObjects[3].Y, 90);
    // A combo box drops the caption it is given, since its items supply one later.
    EXPECT_EQ(GUIObjects[4].Caption, "");
    EXPECT_EQ(GUIObjects[5].Position, -1);
    EXPECT_EQ(b.Position, 0);
    EXPECT_EQ(b.PageSize, 1);
    EXPECT_TRUE(b.Visible);
    EXPECT_EQ(b.PartStates[0] | b.PartStates[1] | b.PartStates[2], 0);
    // Moving the window later leaves its children where they are.
    SetGUIPos("W", {0, 0});
    EXPECT_EQ(GetGUIPos("B"), (TGUIPoint{320, 290}));
    // An unknown name gives (0, 0), which a caller cannot tell from an object placed there.
    EXPECT_EQ(GetGUIPos("NOBODY"), (TGUIPoint{0, 0}));
}

TEST_F(GuiStore, TheNamedFormMakesTheSameObjects) {
    Window("W", 300, 200);
    CreateGUIObject(KindRadioButton, "R", 20, 90, "CAPTION", "X", "W", "G1", true, 100, 13);
    CreateGUIObject({.Kind = KindRadioButton,
                     .Name = "R",
                     .X = 20,
                     .Y = 90,
                     .Caption = "CAPTION",
                     .BorderIconText = "X",
                     .Parent = "W",
                     .Group = "G1",
                     .Modal = true,
                     .Width = 100,
                     .Height = 13});
    // Left out, an argument takes the positional form's empty value.
    CreateGUIObject({.Kind = KindButton, .Name = "B", .X = 5, .Y = 6});
    CreateGUIObject(KindButton, "B", 5, 6, "", "", "", "", false, 0, 0);
    ASSERT_EQ(GUIObjects.size(), 5u);
    // Object 0 is W; 1 and 2 are the two forms of R, 3 and 4 those of B, so each index is compared
    // with its successor.
    for (std::size_t i : {1u, 3u}) {
        const TGUIObject& a = GUIObjects[i];
        const TGUIObject& b = GUIObjects[i + 1];
        SCOPED_TRACE(std::string(a.Name.View()));
        EXPECT_EQ(a.Name, b.Name);
        EXPECT_EQ(a.Parent, b.Parent);
        EXPECT_EQ(a.Kind, b.Kind);
        EXPECT_EQ(a.Caption, b.Caption);
        EXPECT_EQ(a.BorderIconText, b.BorderIconText);
        EXPECT_EQ(a.Group, b.Group);
        EXPECT_EQ(a.Modal, b.Modal);
        EXPECT_EQ(a.Visible, b.Visible);
        EXPECT_EQ(a.Position, b.Position);
        EXPECT_EQ(a.PageSize, b.PageSize);
        EXPECT_EQ((TGUIPoint{a.X, a.Y}), (TGUIPoint{b.X, b.Y}));
        EXPECT_EQ((TGUIPoint{a.Width, a.Height}), (TGUIPoint{b.Width, b.Height}));
    }
    EXPECT_EQ(GUIObjects[1].X, 320);
}

TEST_F(GuiStore, FirstSettersChangeTheOlderObjectEverySettersBothDestroyTheNewer) {
    Child(KindButton, "SAME", "");
    Child(KindButton, "SAME", "");
    GUIObjects[1].Caption = "NEWER";
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<bool(const TGUIObject&)> changed;
        bool older, newer;
    };
    // Each row applies one setter by name and tells whether the older and the newer bearer
    // changed. The effects pile up from row to row, so each row looks at a different field.
    const Case cases[] = {
        {"SetGUIDisabled", [] { SetGUIDisabled("SAME", true); },
         [](const TGUIObject& o) { return o.Disabled == 1; }, true, false},
        {"SetGUIChecked", [] { SetGUIChecked("SAME", true); },
         [](const TGUIObject& o) { return o.Checked == 1; }, true, false},
        {"SetGUIState", [] { SetGUIState("SAME", 3); },
         [](const TGUIObject& o) { return o.PartStates[0] == 3; }, true, false},
        {"SetGUIPosition", [] { SetGUIPosition("SAME", 9); },
         [](const TGUIObject& o) { return o.Position == 9; }, true, false},
        {"SetGUIWidth", [] { SetGUIWidth("SAME", 77); }, [](const TGUIObject& o) { return o.Width == 77; },
         true, true},
        {"SetGUIVisible", [] { SetGUIVisible("SAME", false); },
         [](const TGUIObject& o) { return !o.Visible; }, true, true},
        {"SetGUICaption", [] { SetGUICaption("SAME", "X"); },
         [](const TGUIObject& o) { return o.Caption == "X"; }, true, true},
        {"SetGUIFont", [] { SetGUIFont("SAME", 8); }, [](const TGUIObject& o) { return o.Font == 8; }, true,
         true},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(c.changed(GUIObjects[0]), c.older) << c.what;
        EXPECT_EQ(c.changed(GUIObjects[1]), c.newer) << c.what;
    }
    EXPECT_TRUE(GetGUIChecked("SAME"));
    EXPECT_FALSE(GetGUIChecked("MISSING"));
    EXPECT_EQ(GetGUIPosition("MISSING"), 0);
    DestroyGUIObject("SAME");
    ASSERT_EQ(GUIObjects.size(), 1u);
    // Only the older object got Position 9 above, so the value marks which of the two survived.
    EXPECT_EQ(GUIObjects[0].Position, 9); // the older one stays
}

TEST_F(GuiStore, ScrollBarAndRangeClamps) {
    CreateGUIObject(KindVerticalScrollBar, "S", 0, 0, "", "", "", "", false, 15, 200);
    struct Case {
        int32_t max, page, value, expected;
    };
    // The highest position is max - page + 1: 10 - 4 + 1 = 7. When the page exceeds the range this
    // becomes 2 - 4 + 1 = -1, and that upper limit wins over the minimum of 0, so both 50 and -50
    // end at -1.
    const Case cases[] = {{10, 4, 9, 7}, {10, 4, -3, 0}, {10, 4, 5, 5}, {2, 4, 50, -1}, {2, 4, -50, -1}};
    for (const Case& c : cases) {
        // The limits are set first because SetGUIPosition clamps to those in force at the call.
        SetGUIMin("S", 0);
        SetGUIMax("S", c.max);
        SetGUIPageSize("S", c.page);
        SetGUIPosition("S", c.value);
        EXPECT_EQ(GetGUIPosition("S"), c.expected) << c.max << " " << c.page << " " << c.value;
    }
    CreateGUIObject(KindProgressBar, "P", 0, 0, "", "", "", "", false, 100, 21);
    SetGUIPosition("P", 5);
    // Changing a limit also pulls in the position already held: 5 drops to the new maximum 3, and
    // further down 0 rises to the new minimum 2.
    SetGUIMax("P", 3);
    EXPECT_EQ(GetGUIPosition("P"), 3);
    SetGUIPosition("P", 0);
    SetGUIMin("P", 2);
    EXPECT_EQ(GetGUIPosition("P"), 2);
}

TEST_F(GuiStore, ComboValueIsTheSelectedIndexAndOutOfRangeValuesAreClamped) {
    CreateGUIObject(KindComboBox, "C", 0, 0, "X", "", "", "", false, 100, 21);
    // An empty list is refused, so index 0 is valid once items have been set.
    EXPECT_THROW(SetGUIItems("C", {}), GameError);
    SetGUIItems("C", {"LOW", "MEDIUM", "HIGH"});
    EXPECT_EQ(GUIObjects[0].Caption, "LOW");
    struct Case {
        int32_t value, index;
        const char* caption;
    };
    // A damaged settings file may hold any number: the window must still be built.
    const Case cases[] = {{1, 1, "MEDIUM"}, {2, 2, "HIGH"}, {7, 2, "HIGH"}, {-4, 0, "LOW"}};
    // 7 is cut to the last index 2 and -4 raised to 0; the caption follows the clamped index.
    for (const Case& c : cases) {
        SetGUIPosition("C", c.value);
        EXPECT_EQ(GetGUISelectedIndex("C"), c.index) << c.value;
        EXPECT_EQ(GetGUIPosition("C"), c.index) << c.value;
        EXPECT_EQ(GUIObjects[0].Caption, c.caption) << c.value;
    }
}

TEST_F(GuiStore, CloseWaitsForTheNewerModalWindowThenTakesTheChildren) {
    Window("OPTIONS", 0, 0);
    Child(KindButton, "OPT1", "OPTIONS");
    // Two labels without a name: closing has to find the children by Parent, as a name would not
    // tell them apart.
    Child(KindLabel, "", "OPTIONS");
    Child(KindLabel, "", "OPTIONS");
    Window("QUERY", 50, 50, true);
    Child(KindButton, "YES", "QUERY");
    Child(KindButton, "OTHER", "");

    // QUERY is modal and newer, so the call returns false and leaves all seven objects in place;
    // it succeeds once QUERY is gone.
    EXPECT_FALSE(CloseGUIWindow("OPTIONS"));
    EXPECT_EQ(GUIObjects.size(), 7u);
    EXPECT_TRUE(CloseGUIWindow("QUERY"));
    EXPECT_FALSE(GUIObjectExists("QUERY"));
    EXPECT_FALSE(GUIObjectExists("YES"));
    EXPECT_TRUE(CloseGUIWindow("OPTIONS"));
    // Closing QUERY took YES with it, and closing OPTIONS took its three children; OTHER has no
    // parent and remains.
    ASSERT_EQ(GUIObjects.size(), 1u);
    EXPECT_EQ(GUIObjects[0].Name, "OTHER");
    EXPECT_TRUE(CloseGUIWindow("NEVER")); // no window of that name, no modal window
    EXPECT_EQ(InputState.HoverRegion, -1);
}

TEST_F(GuiStore, WindowQueriesRadioGroupsAndClearing) {
    Child(KindButton, "B", "");
    Child(KindLabel, "L", "");
    // An empty name asks whether there is any window at all; buttons and labels do not count, but
    // a hidden window does.
    EXPECT_FALSE(IsWindowOpen(""));
    Window("HIDDEN", 0, 0);
    SetGUIVisible("HIDDEN", false);
    EXPECT_TRUE(IsWindowOpen(""));
    EXPECT_TRUE(IsWindowOpen("HIDDEN"));
    EXPECT_FALSE(IsWindowOpen("B"));
    EXPECT_TRUE(GUIObjectExists("L"));

    for (const char* name : {"R1", "R2", "R3"})
        Child(KindRadioButton, name, "");
    CreateGUIObject(KindRadioButton, "G1", 0, 0, "", "", "", "OTHER", false, 0, 0);
    CreateGUIObject(KindCheckBox, "CB", 0, 0, "", "", "", "", false, 0, 0);
    // With everything checked, whatever the call clears stands out: the radio buttons of the given
    // group, here the empty one, except R2. G1 is in another group, and CB is no radio button.
    for (TGUIObject& o : GUIObjects)
        o.Checked = 1;
    UncheckRadioGroup("R2", "");
    EXPECT_FALSE(GetGUIChecked("R1"));
    EXPECT_TRUE(GetGUIChecked("R2"));
    EXPECT_FALSE(GetGUIChecked("R3"));
    EXPECT_TRUE(GetGUIChecked("G1"));
    EXPECT_TRUE(GetGUIChecked("CB"));

    // With one region in the list, 3 is a stale index; clearing has to reset it along with the
    // list it points into.
    InputState.HoverRegion = 3;
    AddHitRegion("B", "", 0, Rect(0, 0, 1, 1));
    ClearGUI();
    EXPECT_TRUE(GUIObjects.empty());
    EXPECT_TRUE(HitRegions.empty());
    EXPECT_EQ(InputState.HoverRegion, -1);
}

TEST_F(GuiStore, DestroyRemovesOnlyTheExactRegionsAndAFocusedBoxLosesTheFocus) {
    CreateGUIObject(KindEditBox, "E", 0, 0, "", "", "", "", false, 100, 21);
    AddHitRegion("E", "", 0, Rect(0, 0, 1, 1));
    // A part's region carries its owner's name plus a suffix. It stays, because only an exact
    // match of the name is removed.
    AddHitRegion("E_LISTROW0", "", 0, Rect(0, 0, 1, 1));
    AddHitRegion("F", "", 0, Rect(0, 0, 1, 1));
    InputState.FocusedEdit = "E";
    InputState.HoverRegion = 0;
    DestroyGUIObject("E");
    ASSERT_EQ(HitRegions.size(), 2u);
    EXPECT_EQ(HitRegions[0].PartName, "E_LISTROW0");
    // Removing a region shifts the ones behind it, so a kept HoverRegion of 0 would now mean
    // E_LISTROW0.
    EXPECT_EQ(InputState.HoverRegion, -1);
    EXPECT_TRUE(InputState.FocusedEdit.Empty());
}

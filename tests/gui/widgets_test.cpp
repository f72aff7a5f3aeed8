/*
 * Checks the GUI's drawing functions by comparing the pictures they draw and the hit regions they
 * register with pixel positions worked out by hand. The fixture resets the GUI state and makes
 * each character 10 wide, so text positions follow from counting letters. Some tests call a Draw
 * function directly; others create an object and run ProcessGUI, which draws it and applies the
 * mouse. Pictures collect in the fixture's log and regions in the global HitRegions, so a test
 * that draws again clears what it measures next or counts the sum.
 */
#include <gtest/gtest.h>

#include <string>

#include "files/settings.h"
#include "gui/fonts.h"
#include "gui/gui_frame.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui/lists.h"
#include "gui/widgets.h"
#include "gui_fixture.h"

using namespace kv;
using namespace kvtest;

namespace {

class Widgets : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGuiWorld();
        SetUniformAdvances(10);
        // Blending is on because expected draws with an alpha below 255, such as the window frame
        // at 230, name the Blend path.
        Settings.AlphaBlending = 1;
    }
    Canvas canvas{1024, 768};
    DrawLog log;
};

// Turns a size into right and bottom edges: At(6, 4, 10, 20, 32, 24, 230) is Rect(10, 20, 42, 44)
// on the Blend path. Without an alpha it expects 255 and the Plain path.
TPictureDraw At(int32_t image, int32_t pattern, int32_t x, int32_t y, int32_t w, int32_t h,
                int32_t alpha = 255) {
    return TPictureDraw{image, pattern, Rect(x, y, x + w, y + h), alpha,
                        alpha == 255 ? TDrawPath::Plain : TDrawPath::Blend};
}

// The characters a font drew, in order.
std::string TextOf(const std::vector<TPictureDraw>& draws) {
    std::string s;
    // A glyph's pattern number is its character code, so the cast gives the text back; pass only
    // draws of font images.
    for (const TPictureDraw& d : draws)
        s += static_cast<char>(d.Pattern);
    return s;
}

} // namespace

// The whole vector is compared, so the order of drawing counts as well as the positions: title
// row, sides, bottom row, then the inner picture.
TEST_F(Widgets, Window400By300TilesItsFrameExactly) {
    const int32_t X = 10, Y = 20;
    DrawWindow(4, "W", "P", X, Y, 400, 300, "TITLE", 1, "", 230);
    // cols 9, remX 16, rows 10, remY 12.
    std::vector<TPictureDraw> expected = {At(6, 4, X, Y, 32, 24, 230)};
    // The title row has three fixed pieces of 32, so 400 - 96 = 304 leaves 9 whole tiles and 16
    // single columns.
    for (int i = 0; i < 9; ++i)
        expected.push_back(At(6, 5, X + 32 + 32 * i, Y, 32, 24, 230));
    for (int j = 0; j < 16; ++j)
        expected.push_back(At(7, 1, X + 320 + j, Y, 1, 24, 230));
    expected.push_back(At(6, 6, X + 336, Y, 32, 24, 230)); // hover halves
    expected.push_back(At(6, 7, X + 368, Y, 32, 24, 230));
    // Title and bottom rows take 24 each: 300 - 48 = 252 is 10 rows of 24 and 12 single lines,
    // which bring the sides down to Y + 276.
    for (int r = 0; r < 10; ++r) {
        expected.push_back(At(6, 16, X, Y + 24 + 24 * r, 32, 24, 230));
        expected.push_back(At(6, 19, X + 368, Y + 24 + 24 * r, 32, 24, 230));
    }
    for (int j = 0; j < 12; ++j) {
        expected.push_back(At(8, 1, X, Y + 264 + j, 32, 1, 230));
        expected.push_back(At(9, 1, X + 368, Y + 264 + j, 32, 1, 230));
    }
    expected.push_back(At(6, 20, X, Y + 276, 32, 24, 230));
    // The bottom row has just two fixed corners, so it takes one tile more than the title row: 400
    // - 64 = 10 * 32 + 16.
    for (int i = 0; i < 10; ++i)
        expected.push_back(At(6, 21, X + 32 + 32 * i, Y + 276, 32, 24, 230));
    for (int j = 0; j < 16; ++j)
        expected.push_back(At(10, 1, X + 352 + j, Y + 276, 1, 24, 230));
    expected.push_back(At(6, 23, X + 368, Y + 276, 32, 24, 230));
    // The inner picture is expected opaque, although the frame around it is drawn at 230.
    expected.push_back(TPictureDraw{11, 0, Rect(X + 7, Y + 24, X + 394, Y + 292), 255, TDrawPath::Plain});
    EXPECT_EQ(log.WithoutText(), expected);
    // The title and the corner button's caption share image 0; the empty caption argument comes
    // out as "OK".
    EXPECT_EQ(TextOf(log.Of(0)), "TITLEOK");
    ASSERT_EQ(HitRegions.size(), 2u);
    EXPECT_EQ(HitRegions[0].Rect, Rect(X, Y, X + 400, Y + 300));
    EXPECT_EQ(HitRegions[0].ParentName, "P");
    EXPECT_EQ(HitRegions[1].PartName, "W_WINDOWBORDERICON");
    EXPECT_EQ(HitRegions[1].ParentName, "W");
    EXPECT_EQ(HitRegions[1].Rect, Rect(X + 351, Y, X + 394, Y + 18));
    EXPECT_EQ(HitRegions[1].Object, 4);
}

TEST_F(Widgets, AWindowWithoutCornerButtonKeepsThePlainTitleEnd) {
    DrawWindow(0, "W", "", 0, 0, 96, 48, "", -1, "CLOSE", 230);
    // 96 x 48 is just the fixed pieces with no tiles between them, so entries 1 and 2 are the two
    // halves of the title end.
    const auto frame = log.Of(6);
    EXPECT_EQ(frame[1].Pattern, 14);
    EXPECT_EQ(frame[2].Pattern, 15);
    EXPECT_TRUE(log.Of(0).empty()); // no title, no corner text
    // With -1 for the corner button, only the window's own region is registered.
    ASSERT_EQ(HitRegions.size(), 1u);
    // A too small window draws no runaway tiles.
    log.Draws.clear();
    // Both 40 - 96 and 20 - 48 are negative, so the tile and filler counts have to end up as no
    // draws.
    DrawWindow(0, "W", "", 0, 0, 40, 20, "", 0, "", 255);
    EXPECT_LT(log.Draws.size(), 12u);
}

TEST_F(Widgets, Button100WideAndIts21PixelRegion) {
    CreateGUIObject(KindButton, "B", 50, 60, "PLAY", "", "", "", false, 100, 90);
    ProcessGUI();
    // Two ends and one whole tile make 96, so four single columns of image 13 lead up to the right
    // end at 118.
    const std::vector<TPictureDraw> expected = {At(12, 0, 50, 60, 32, 21), At(12, 1, 82, 60, 32, 21),
                                                At(13, 1, 114, 60, 1, 21), At(13, 1, 115, 60, 1, 21),
                                                At(13, 1, 116, 60, 1, 21), At(13, 1, 117, 60, 1, 21),
                                                At(12, 2, 118, 60, 32, 21)};
    EXPECT_EQ(log.WithoutText(), expected);
    ASSERT_EQ(HitRegions.size(), 1u);
    // The height of 90 given at creation has no effect: the region is as tall as the skin, 60 + 21
    // = 81.
    EXPECT_EQ(HitRegions[0].Rect, Rect(50, 60, 150, 81));
    // Centred by font 0 at X + 50: "PLAY" is 40 wide, so it starts 20 left of the centre.
    const auto text = log.Of(17);
    ASSERT_EQ(TextOf(text), "PLAY");
    EXPECT_EQ(text[0].Rect.Left, 80);
    EXPECT_EQ(text[0].Rect.Top, 63);
    // Disabled: the skin's state 3 and font 7.
    log.Draws.clear();
    SetGUIDisabled("B", true);
    ProcessGUI();
    // The log was cleared before both passes, so it holds the button twice: 2 * 4 filler columns
    // are the 8 draws of image 16 expected below.
    ProcessGUI();
    EXPECT_EQ(log.Draws.back().Image, 18);
    // The skin has three patterns per state, so the right end in state 3 is 3 * 3 + 2 = 11.
    EXPECT_EQ(log.Of(12).back().Pattern, 11);
    EXPECT_EQ(log.Of(16).size(), 8u);
}

TEST_F(Widgets, ProgressBarFillAndPercentage) {
    struct Case {
        int32_t pos, min, max;
        int32_t columns;
        const char* text;
    };
    // A bar 104 wide has 100 inner columns, so the filled columns equal the percentage: 50 of 0 to
    // 200 gives 25. Positions outside the range are clamped, and an empty or reversed range gives
    // 0 instead of a division by zero.
    const Case cases[] = {{50, 0, 200, 25, "25 %"}, {250, 0, 200, 100, "100 %"}, {5, 5, 5, 0, "0 %"},
                          {-9, 0, 200, 0, "0 %"},   {1, 0, 100, 1, "1 %"},       {3, 9, 2, 0, "0 %"}};
    for (const Case& c : cases) {
        log.Draws.clear();
        HitRegions.clear();
        DrawProgressBar(-1, "TRANSPORTCOMPLETE", "", 10, 10, 0, c.pos, c.min, c.max, true, 104);
        const auto fill = log.Of(101);
        // ASSERT rather than EXPECT, since the loop below indexes fill up to c.columns.
        ASSERT_EQ(static_cast<int32_t>(fill.size()), c.columns) << c.text;
        for (int32_t i = 0; i < c.columns; ++i) {
            EXPECT_EQ(fill[i].Rect.Left, 12 + i);
            EXPECT_EQ(fill[i].Rect.Top, 12);
            // The first column is tested before the last, so a fill of a single column gets
            // pattern 0 and not 2.
            EXPECT_EQ(fill[i].Pattern, i == 0 ? 0 : (i == c.columns - 1 ? 2 : 1));
        }
        EXPECT_EQ(TextOf(log.Of(17)), c.text);
        EXPECT_EQ(HitRegions.at(0).Rect, Rect(10, 10, 114, 31));
    }
}

TEST_F(Widgets, CheckBoxesAndRadioButtonsByStateAndTheirCaptionWideRegion) {
    struct Case {
        bool radio, checked;
        int32_t state, pattern, font;
    };
    // The pattern is 4 for a radio button, plus 2 in state 3, plus 1 when checked: a checked radio
    // button in state 3 gives 7. States 1 and 2 look like state 0.
    const Case cases[] = {{false, false, 0, 0, 0}, {false, true, 1, 1, 0}, {false, false, 3, 2, 18},
                          {false, true, 3, 3, 18}, {true, false, 2, 4, 0}, {true, true, 0, 5, 0},
                          {true, false, 3, 6, 18}, {true, true, 3, 7, 18}};
    for (const Case& c : cases) {
        log.Draws.clear();
        HitRegions.clear();
        if (c.radio)
            DrawRadioButton(2, "R", "P", 30, 40, c.checked, c.state, "ABCD");
        else
            DrawCheckBox(2, "R", "P", 30, 40, c.checked, c.state, "ABCD");
        ASSERT_GE(log.Draws.size(), 2u);
        EXPECT_EQ(log.Draws[0], (TPictureDraw{27, c.pattern, Rect(30, 40, 43, 53), 255, TDrawPath::Plain}));
        EXPECT_EQ(log.Draws[1].Image, c.font);
        // The caption starts 3 pixels after the 13 wide box: 30 + 13 + 3.
        EXPECT_EQ(log.Draws[1].Rect.Left, 46);
        EXPECT_EQ(log.Draws[1].Rect.Top, 39);
        // "ABCD" is 40 wide in font 7: clickable from X to X + 56.
        EXPECT_EQ(HitRegions.at(0).Rect, Rect(30, 40, 86, 53));
    }
}

TEST_F(Widgets, ComboBoxAndItsListGeometry) {
    const std::vector<std::string> items = {"ONE", "TWO", "THREE"};
    DrawComboBox(0, "C", "P", 100, 200, 0, "TWO", items, true, 1, 100, 255);
    // The arrow starts 12 pixels in from the right edge: 100 + 100 - 12 = 188.
    EXPECT_EQ(log.Of(19).at(0), At(19, 0, 188, 208, 8, 6));
    EXPECT_EQ(TextOf(log.Of(17)), "TWO");
    EXPECT_EQ(log.Of(17)[0].Rect.Left, 104);
    log.Draws.clear();
    HitRegions.clear();
    DrawComboList(0, "C", "P", 100, 200, 0, "TWO", items, true, 1, 100, 255);
    // h = 42 below the box at Y + 22.
    ASSERT_EQ(HitRegions.size(), 4u);
    EXPECT_EQ(HitRegions[0].PartName, "C");
    EXPECT_EQ(HitRegions[0].Rect, Rect(100, 222, 200, 264));
    EXPECT_EQ(HitRegions[3].PartName, "C_LISTROW2");
    EXPECT_EQ(HitRegions[3].ParentName, "P");
    // The list's own region comes first, so row k is HitRegions[k + 1]; row 2 starts at 222 + 2 *
    // 14 = 250.
    EXPECT_EQ(HitRegions[3].Rect, Rect(104, 250, 204, 264));
    EXPECT_EQ(log.Of(20).at(0).Rect, Rect(100, 222, 200, 264));
    // Borders: 2 tiles plus the last ending at the bottom; 6 + 1 along the top.
    EXPECT_EQ(log.Of(22).size(), 3u);
    EXPECT_EQ(log.Of(22).back().Rect.Top, 264 - 16);
    EXPECT_EQ(log.Of(23).front().Rect.Left, 199);
    EXPECT_EQ(log.Of(21).size(), 7u);
    // The last tile is aligned to the right edge, 200 - 16 = 184, and so overlaps the sixth one.
    EXPECT_EQ(log.Of(21).back().Rect.Left, 184);
    EXPECT_EQ(log.Of(24).front().Rect.Top, 263);
    const auto highlight = log.Of(25);
    ASSERT_EQ(highlight.size(), 7u);
    // Row 1 is the highlighted one: 222 + 14.
    EXPECT_EQ(highlight[0].Rect.Top, 236);
    // The highlighted row in font 0, the others in font 6.
    EXPECT_EQ(TextOf(log.Of(0)), "TWO");
    EXPECT_EQ(TextOf(log.Of(17)), "ONETHREE");
    log.Draws.clear();
    // A closed list and an open one without items are checked together: neither may draw.
    DrawComboList(0, "C", "P", 100, 200, 0, "TWO", items, false, 1, 100, 255);
    DrawComboList(0, "C", "P", 100, 200, 0, "", {}, true, 1, 100, 255);
    EXPECT_TRUE(log.Draws.empty());
}

TEST_F(Widgets, ScrollBarGeometryAndItsDegenerateBars) {
    // Arrows of 15 at both ends leave a track of 170. A page of 10 out of the 100 values 0 to 99
    // makes the thumb 170 * 10 / 100 = 17 long, from 45 to 62.
    DrawScrollBar(1, "ROWS", "P", 470, 30, 200, true, 0, 0, 99, 10, 1, 2, 0);
    ASSERT_EQ(HitRegions.size(), 5u);
    // At Min the thumb touches the first arrow, so the page-up region is still registered but
    // empty, 45 to 45.
    const std::pair<const char*, TRect> regions[] = {{"ROWS_SCROLLBARNEGATIVE", Rect(470, 30, 485, 45)},
                                                     {"ROWS_SCROLLBARPOSITIVE", Rect(470, 215, 485, 230)},
                                                     {"ROWS_SCROLLBARSELECTOR", Rect(470, 45, 485, 62)},
                                                     {"ROWS_PAGEUP", Rect(470, 45, 485, 45)},
                                                     {"ROWS_PAGEDOWN", Rect(470, 62, 485, 215)}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(HitRegions[i].PartName, regions[i].first);
        EXPECT_EQ(HitRegions[i].Rect, regions[i].second) << regions[i].first;
        EXPECT_EQ(HitRegions[i].ParentName, "P");
    }
    const auto arrows = log.Of(28);
    // Arrow patterns come in fours per state; the vertical bar uses offsets 2 and 3, here with
    // states 1 and 2.
    EXPECT_EQ(arrows[0], At(28, 4 * 1 + 2, 470, 30, 15, 15));
    EXPECT_EQ(arrows[1], At(28, 4 * 2 + 3, 470, 215, 15, 15));
    const auto track = log.Of(29); // 170 div 16 = 10 tiles, plus one ending at 185
    ASSERT_EQ(track.size(), 11u);
    EXPECT_EQ(track.back().Rect, Rect(470, 199, 485, 215));
    const auto thumb = log.Of(31); // 17 long: start, 7 middles, end
    ASSERT_EQ(thumb.size(), 9u);
    EXPECT_EQ(thumb[0], At(31, 0, 470, 45, 15, 2));
    EXPECT_EQ(thumb[1].Rect.Top, 47);
    // The middles step by 2 from 47, so the seventh lies at 59, one pixel before the end piece
    // that is drawn after it.
    EXPECT_EQ(thumb[7].Rect.Top, 59);
    EXPECT_EQ(thumb[8], At(31, 2, 470, 60, 15, 2));

    // Pressed and disabled thumbs; a horizontal bar uses the other pictures.
    log.Draws.clear();
    DrawScrollBar(1, "H", "", 0, 0, 100, false, 0, 0, 9, 5, 0, 0, 2);
    EXPECT_EQ(log.Of(33).front().Pattern, 3);
    EXPECT_EQ(log.Of(28).front().Pattern, 0);
    EXPECT_FALSE(log.Of(30).empty());

    // 30 pixels or less: arrows only, no thumb or page regions.
    for (int32_t length : {30, 20}) {
        HitRegions.clear();
        log.Draws.clear();
        DrawScrollBar(1, "S", "", 0, 0, length, true, 0, 0, 99, 10, 0, 0, 0);
        EXPECT_EQ(HitRegions.size(), 2u) << length;
        EXPECT_TRUE(log.Of(31).empty());
    }
}

TEST_F(Widgets, DragScrollThumbFollowsTheThumbCentre) {
    CreateGUIObject(KindVerticalScrollBar, "ROWS", 470, 30, "", "", "", "", false, 16, 200);
    struct Case {
        int32_t min, max, page, length, mouse, expected;
    };
    // In the first case the mouse is 52 below the bar's top; less the arrow (15) and half the
    // thumb (17 div 2 = 8) that is 29, at 170 / 100 = 1.7 pixels per value. The highest position
    // is Max - PageSize + 1 = 90, which keeps the last page full.
    const Case cases[] = {
        {0, 99, 10, 200, 30 + 52, 17}, // Trunc(29 / 1.7)
        {0, 99, 10, 200, 0, 0},          {0, 99, 10, 200, 5000, 90},
        {5, 2, 1, 200, 150, 5},  // Max below Min: always Min
        {3, 99, 10, 30, 150, 3}, // no room for a thumb
        {-10, 10, 1, 200, 30 + 15, -10},
    };
    for (const Case& c : cases) {
        // One object serves all cases, so its fields are set directly and each drag has to
        // overwrite the Position left by the case before.
        GUIObjects[0].Min = c.min;
        GUIObjects[0].Max = c.max;
        GUIObjects[0].PageSize = c.page;
        GUIObjects[0].Height = c.length;
        DragScrollThumb("ROWS", c.mouse);
        EXPECT_EQ(GUIObjects[0].Position, c.expected)
            << c.min << " " << c.max << " " << c.length << " " << c.mouse;
    }
    const TScrollGeometry g = ScrollGeometry(200, 0, 0, 99, 10);
    EXPECT_EQ(g.ThumbLength, 17);
    // Counted from the start of the bar, so 15 is just past the first arrow.
    EXPECT_EQ(g.ThumbStart, 15);
}

TEST_F(Widgets, SixtyItemListDrawsEveryRowButOnlyTheFirst51React) {
    CreateGUIObject(KindComboBox, "MANY", 0, 0, "", "", "", "", false, 100, 21);
    std::vector<std::string> items;
    for (int i = 0; i < 60; ++i)
        items.push_back("I" + std::to_string(i));
    SetGUIItems("MANY", items);
    SetGUIChecked("MANY", true);
    ProcessGUI();
    int rows = 0;
    // The prefix counts the rows but not the list's own region, which carries the bare name.
    for (const THitRegion& r : HitRegions)
        rows += r.PartName.View().starts_with("MANY_LISTROW");
    EXPECT_EQ(rows, 60);
    // The list opens upward (840 > 768); row k lies at -840 + 14 k.
    for (auto [row, reacts] : {std::pair{50, true}, std::pair{55, false}}) {
        // Aims at the middle of the row: row 50 gives -840 + 700 + 7 = -133.
        MouseMove(20, -840 + 14 * row + 7);
        ProcessGUI();
        // Clears the position left by earlier passes, so that 0 after the next pass means the row
        // did not react.
        GUIObjects[0].Position = 0;
        ProcessGUI();
        EXPECT_EQ(GUIObjects[0].Position, reacts ? row : 0) << row;
    }
}

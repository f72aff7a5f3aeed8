/*
 * Covers the message ticker, which types, holds and erases one message at a time from a queue, and
 * the mission information list, which wraps texts and pictures into rows and shows them through
 * labels. Ticker tests feed AddMessage and advance time with DrawMessages, where one call is one
 * tick, then read MessageTicker. Mission tests go from WrapMissionInfoText alone, through
 * AddMissionInfo with its new marks and scrolling, to the rows drawn in the window.
 */
#include "screens_fixture.h"
#include "world/game_records.h"

using namespace kv;

namespace kvtest {
namespace {

// Runs the ticker for n ticks.
void Ticks(int n) {
    for (int i = 0; i < n; ++i)
        DrawMessages();
}

// Five ticks type HELLO, 79 more complete the hold and begin erasing, and three finish it: Start
// goes 2, 3, 4, and on reaching 5 the ticker resets. That is 87 ticks for five characters.
TEST_F(ScreensTest, TickerTypesHoldsEightyTicksAndErases) {
    const TMessageTicker& t = MessageTicker;
    AddMessage("HELLO", false);
    Ticks(5);
    EXPECT_EQ(t.Text, "HELLO");
    EXPECT_EQ(t.Shown, 5) << "one character a tick";
    EXPECT_EQ(t.Hold, 1) << "the tick that typed the last one starts the hold";
    Ticks(79);
    EXPECT_EQ(t.Hold, 80);
    EXPECT_EQ(t.Start, 2) << "erasing began on the tick the hold ended";
    Ticks(2);
    EXPECT_EQ(t.Start, 4);
    Ticks(1);
    EXPECT_TRUE(t.Text.Empty()) << "ends when Start reaches Shown";
    EXPECT_EQ(t.Start, 1);
    EXPECT_EQ(t.Shown, 0);
    EXPECT_EQ(t.Hold, 0);
}

// The 200 ticks under the open window must add nothing to Hold; after ClearGUI it goes on from 1.
// With two characters, Start reaches Shown on the very tick erasing begins.
TEST_F(ScreensTest, TickerHoldStandsStillWhileAWindowIsOpen) {
    AddMessage("AB", false);
    Ticks(2);
    ShowGameOptions();
    Ticks(200);
    EXPECT_EQ(MessageTicker.Hold, 1);
    EXPECT_EQ(MessageTicker.Text, "AB");
    ClearGUI();
    Ticks(78);
    EXPECT_EQ(MessageTicker.Hold, 79);
    Ticks(1);
    EXPECT_TRUE(MessageTicker.Text.Empty())
        << "held 80 ticks in all, then a two-character text erases at once";
}

// Erasing starts with Start at 2, already past the single character shown, so a test for equality
// alone would never end the message. The next text is taken up on the following tick.
TEST_F(ScreensTest, OneCharacterMessageDoesNotStall) {
    AddMessage("X", false);
    AddMessage("NEXT", false);
    Ticks(80);
    EXPECT_TRUE(MessageTicker.Text.Empty());
    Ticks(1);
    EXPECT_EQ(MessageTicker.Text, "NEXT");
}

// Duplicates are looked for among the waiting messages, not in the one on show, and an empty text
// is ignored.
TEST_F(ScreensTest, TickerQueueDedupesDropsTheFiftySecondAndAfterTheEnd) {
    AddMessage("SAME", false);
    AddMessage("SAME", false);
    AddMessage("", false);
    EXPECT_EQ(MessageTicker.Queue[0], "SAME");
    EXPECT_TRUE(MessageTicker.Queue[1].Empty());
    Ticks(1); // being shown now: the same text queues again
    AddMessage("SAME", false);
    EXPECT_EQ(MessageTicker.Queue[0], "SAME");
    // SAME takes slot 0, so M1 to M50 fill slots 1 to 50 and the rest are dropped without pushing
    // out older ones.
    for (int i = 1; i < 60; ++i)
        AddMessage("M" + std::to_string(i), false);
    EXPECT_EQ(MessageTicker.Queue[50], "M50");
    for (const ShortString& q : MessageTicker.Queue)
        EXPECT_NE(q, "M51");
    ClearMessages(false);
    // After the game has ended, a message passed with true is refused, while one passed with false
    // still gets in.
    GameEndState.Defeat = 1;
    AddMessage("LATE", true);
    AddMessage("KEPT", false);
    GameEndState = TGameEndState{};
    EXPECT_EQ(MessageTicker.Queue[0], "KEPT");
    EXPECT_TRUE(MessageTicker.Queue[1].Empty());
}

// With true the current message is typed to its end and the hold jumps to 80, where it would
// otherwise stand at 1; with false it vanishes at once.
TEST_F(ScreensTest, ClearMessagesFinishesOrDropsTheCurrentOne) {
    AddMessage("TYPING", false);
    Ticks(3);
    ClearMessages(true);
    Ticks(3);
    EXPECT_EQ(MessageTicker.Shown, 6) << "typed to its end";
    EXPECT_EQ(MessageTicker.Hold, 80) << "then the hold is cut";
    ClearMessages(false);
    EXPECT_TRUE(MessageTicker.Text.Empty());
}

TEST_F(ScreensTest, TickerLineAndFontByViewAndWidth) {
    struct Case {
        int32_t W, H, State, Y, Font;
    };
    const Case cases[] = {
        {1024, 768, 2, 40, 8}, {1024, 768, 3, 588, 8}, {800, 600, 3, 420, 9}, {640, 480, 3, 40, 9}};
    for (const Case& c : cases) {
        // Each case needs an empty ticker, otherwise the ABCD of the case before would still be on
        // show.
        ResetMessageTicker();
        SetDisplay(c.W, c.H);
        GameState = c.State;
        std::vector<TPictureDraw> draws;
        PictureDrawLog = &draws;
        AddMessage("ABCD", false);
        Ticks(3); // "ABC" typed, drawn left of the centre by half the whole text
        PictureDrawLog = nullptr;
        ASSERT_FALSE(draws.empty());
        // The third tick draws three glyphs, so this is its first one, the A. Four glyphs of 6
        // pixels are 24 wide and half of that is 12; centring on the typed part would give 9 and
        // make the text shift as it grows.
        const TPictureDraw& first = draws[draws.size() - 3];
        EXPECT_EQ(first.Image, GetFontImageIndex(c.Font)) << c.W;
        EXPECT_EQ(first.Rect.Left, c.W / 2 - 12);
    }
    (void)cases;
}

TEST_F(ScreensTest, ParseImageIdTable) {
    struct Case {
        const char* Text;
        int32_t Id;
    };
    // An empty number counts as 0, but a number too large to hold, a missing closing bracket or a
    // missing id gives -1. The name of the tag does not matter, and of two ids the last one wins.
    const Case cases[] = {{"<img id=194>", 194},
                          {"<img id=194 >", 194},
                          {"id=5>", -1},
                          {"<img id=>", 0},
                          {"<img id=12", -1},
                          {"<img src=1>", -1},
                          {"<img id=99999999999>", -1},
                          {"<a id=1 id=7>", 7}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseImageId(c.Text), c.Id) << c.Text;
}

TEST_F(ScreensTest, WrapCases) {
    SetUniformAdvances(10);                  // 43 characters to a row of 430
    SystemGFX.Items[194].PatternHeight = 60; // (60 - 12) / 12 + 0.5 = 4.5: four rows, halves to even
    struct Case {
        const char* What;
        std::string Text;
        std::vector<std::string> Rows;
    };
    // A picture keeps its tag in its own row and reserves empty rows below it; number 300 has no
    // picture and reserves none. In the last case the text up to "eta " is 40 characters, and
    // "theta" would need 45 of the 43 available. A word longer than a row is cut at the row's
    // width.
    const Case cases[] = {
        {"break", "<br>word", {"", "word"}},
        {"picture between texts",
         "text <img id=194> more",
         {"text ", "<img id=194>", "", "", "", "", "more"}},
        {"picture beyond the list", "<img id=300>after", {"<img id=300>", "after"}},
        {"long word cut", std::string(50, 'a'), {std::string(43, 'a'), std::string(7, 'a')}},
        {"split at the last blank",
         "alpha beta gamma delta epsilon zeta eta theta iota",
         {"alpha beta gamma delta epsilon zeta eta ", "theta iota"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        MissionInfo = TMissionInfo{};
        WrapMissionInfoText(0, c.Text, 430);
        ASSERT_EQ(MissionInfo.RowCount, static_cast<int32_t>(c.Rows.size()));
        for (std::size_t r = 0; r < c.Rows.size(); ++r) {
            EXPECT_EQ(MissionInfo.Rows[r].Str(), c.Rows[r]) << r;
            EXPECT_EQ(MissionInfo.RowNew[r], 1);
        }
    }
    // A full store rewrites its last row.
    MissionInfo = TMissionInfo{};
    // The first argument is the row to start at. Both "one" and "two" land in row 500, so the
    // later text remains and RowCount stays at its limit.
    MissionInfo.RowCount = 500;
    WrapMissionInfoText(500, "one<br>two", 430);
    EXPECT_EQ(MissionInfo.RowCount, 500);
    EXPECT_EQ(MissionInfo.Rows[500], "two");
    // A glyph wider than the row still moves on.
    FontTable[0].Advance['W'].X = 500;
    MissionInfo = TMissionInfo{};
    // Each W is 500 pixels wide, more than the 430 of a row. A row must accept at least one glyph,
    // or wrapping would never advance.
    WrapMissionInfoText(0, "WW", 430);
    EXPECT_EQ(MissionInfo.RowCount, 2);
}

// All 30 older rows start out marked as new, so the test can see that adding clears the old marks.
// The first new row has index 30, the old row count, and ScrollPos points there.
TEST_F(ScreensTest, AddMissionInfoMarksOnlyTheNewRowsAndScrollsToThem) {
    MissionInfo.RowCount = 30;
    std::fill(std::begin(MissionInfo.RowNew), std::end(MissionInfo.RowNew), 1);
    GameState = 2;
    ShowMissionInfo();
    AddMissionInfo({"first", "second"}, false, true);
    EXPECT_EQ(MissionInfo.RowCount, 32);
    EXPECT_EQ(MissionInfo.RowNew[29], 0);
    EXPECT_EQ(MissionInfo.RowNew[30], 1);
    EXPECT_EQ(MissionInfo.ScrollPos, 30);
    EXPECT_EQ(Find("MISSIONROW")->Max, 31);
    EXPECT_EQ(Find("MISSIONROW")->PageSize, 25);
    EXPECT_EQ(Find("MISSIONROW")->Position, 7) << "clamped by the page before the page size changed";
    // A damaged row count is taken back into the store.
    MissionInfo.RowCount = 9000;
    AddMissionInfo({"x"}, true, false);
    EXPECT_EQ(MissionInfo.RowCount, 500);
}

// Rows that are no longer new use font 7 and new ones font 0, so the second AddMissionInfo turns
// "old" into font 7.
TEST_F(ScreensTest, MissionRowsTakeTheirTextsAndPicturesFollowTheEarlierScroll) {
    // At 30 pixels the picture reserves (30 - 12) / 12 + 0.5 = 2 empty rows below its tag.
    SystemGFX.Items[187].PatternHeight = 30;
    SystemGFX.Items[187].PatternWidth = 600; // squeezed to 430
    GameState = 2;
    ClearMissionInfo();
    AddMissionInfo({"old"}, false, true);
    AddMissionInfo({"new<img id=187>"}, true, true);
    ASSERT_TRUE(IsWindowOpen("MISSIONINFO"));
    // Goes back to the top, since adding had scrolled towards the new rows; label 0 then shows row
    // 0.
    SetGUIPosition("MISSIONROW", 0);
    std::vector<TPictureDraw> draws;
    PictureDrawLog = &draws;
    DrawMissionInfoRows(0);
    PictureDrawLog = nullptr;
    EXPECT_EQ(Caption("MISSIONROW0"), "old");
    EXPECT_EQ(Find("MISSIONROW0")->Font, 7);
    EXPECT_EQ(Caption("MISSIONROW1"), "new");
    EXPECT_EQ(Find("MISSIONROW1")->Font, 0);
    EXPECT_EQ(Caption("MISSIONROW2"), "") << "a picture row's label stays empty";
    const TGUIPoint origin = GetGUIPos("MISSIONROW0");
    std::vector<TPictureDraw> pictures;
    for (const TPictureDraw& d : draws)
        if (d.Image == 187) pictures.push_back(d);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].Rect.Left, origin.X);
    // The picture's tag is in row 2, and two rows of 12 pixels put it 24 below the first label.
    EXPECT_EQ(pictures[0].Rect.Top, origin.Y + 24);
    EXPECT_LE(pictures[0].Rect.Right - pictures[0].Rect.Left, 430);
}

} // namespace
} // namespace kvtest

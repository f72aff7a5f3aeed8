/*
 * Checks how text is measured, fitted and drawn and how font files are loaded, all against the
 * global FontTable and SystemGFX. The fixture resets that state before each of its tests and makes
 * characters 10 wide, so expected positions can be worked out by hand; a test then changes single
 * advances where it needs them uneven. Picture text is checked through the rectangles in DrawLog,
 * TrueType text through the canvas pixels, because it leaves no log entries. The load tests write
 * ten files to a temporary folder first. The last test stands outside the fixture and needs the
 * built game data.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/game_error.h"
#include "core/record_file.h"
#include "files/settings.h"
#include "gui/fonts.h"
#include "gui_fixture.h"
#include "platform/truetype.h"
#include "support/paths.h"

using namespace kv;
using namespace kvtest;

namespace {

class Fonts : public ::testing::Test {
  protected:
    // The reset brings back the test art with its own advances, so the uniform ones have to be set
    // after it.
    void SetUp() override {
        ResetGuiWorld();
        SetUniformAdvances(10, 12);
    }
    // Takes the GUI's drawing for the length of one test. The fill is the colour that the pixel
    // count below takes as untouched.
    Canvas canvas{320, 200, 0x404040};
};

} // namespace

TEST_F(Fonts, GlyphsFollowTheAdvancesAndCentringMeasuresFontZero) {
    // Only font 0 changes here; the other fonts keep 10 per character. The pen starts at 100, so
    // the second glyph lands at 100 + 7 = 107, and the text measures 7 + 8 = 15.
    FontTable[0].Advance['a'].X = 7;
    FontTable[0].Advance['b'].X = 8;
    DrawLog log;
    DrawText(100, 30, "ab", 0);
    ASSERT_EQ(log.Draws.size(), 2u);
    EXPECT_EQ(log.Draws[0].Rect, Rect(100, 30, 112, 44)); // the fixture's 12 x 14 cells
    EXPECT_EQ(log.Draws[1].Rect.Left, 107);
    EXPECT_EQ(log.Draws[0].Pattern, 'a');
    EXPECT_EQ(GetTextWidth("ab", 0), 15);
    EXPECT_EQ(GetTextWidth("", 0), 0);

    // 41 pixels in font 0 start 20 left of the centre, whatever the drawing font measures.
    FontTable[0].Advance['c'].X = 26;
    // Makes the two fonts disagree: "abc" is 7 + 8 + 26 = 41 in font 0 but 50 + 10 + 10 = 70 in
    // font 6. Measured in font 6 the text would start at 165 instead of 180.
    FontTable[6].Advance['a'].X = 50;
    log.Draws.clear();
    DrawTextCentered(200, 0, "abc", 6);
    EXPECT_EQ(log.Draws.at(0).Rect.Left, 180);
    EXPECT_EQ(log.Draws.at(0).Image, 17);
    log.Draws.clear();
    DrawTextPlain(3, 4, "x");
    EXPECT_EQ(log.Draws.at(0).Image, 0);

    // Vertical fonts move the pen down (5) or up (4); upward glyphs of different advances abut,
    // each in the box its advance opens above the pen.
    log.Draws.clear();
    // Both calls share one log, so entries 0 and 1 are font 5 and entries 2 and 3 are font 4.
    // Downward, the second glyph is at 100 + 12 = 112. Upward, each glyph's own advance is taken
    // off before it is drawn: 100 - 7 = 93, then 93 - 3 = 90.
    DrawText(10, 100, "ab", 5);
    FontTable[4].Advance['a'].Y = 7;
    FontTable[4].Advance['b'].Y = 3;
    DrawText(10, 100, "ab", 4);
    EXPECT_EQ(log.Draws.at(1).Rect.Top, 112);
    EXPECT_EQ(log.Draws.at(1).Rect.Left, 10);
    EXPECT_EQ(log.Draws.at(2).Rect.Top, 93);
    EXPECT_EQ(log.Draws.at(3).Rect.Top, 90);
    EXPECT_EQ(log.Draws.at(3).Rect.Left, 10);
}

// Ellipsis and blank can work together: "ABC DEFGH" is 90 wide, so at 80 there is room for 50
// beside the dots, which gives "ABC D...", and the cut after the last blank leaves "ABC ".
TEST_F(Fonts, FitTextAndCountCharsThatFit) {
    struct Case {
        const char* text;
        int32_t width;
        bool ellipsis, blank;
        const char* expected;
    };
    // Every character 10 wide; "..." is 30.
    const Case cases[] = {
        {"ABC DEF", 70, true, false, "ABC DEF"}, // fits whole: no "..."
        {"ABC DEF", 60, false, false, "ABC DE"}, // the head ends mid-word
        {"ABC DEF", 60, false, true, "ABC "},    // cut after the blank
        {"ABC DEF", 60, true, false, "ABC..."},  // the longest head that fits with "..."
        {"ABC DEFGH", 80, true, true, "ABC "},   // "..." behind the blank goes too
        {"ABCDEFG", 60, false, true, "ABCDEF"},  // no blank: unchanged
        {"ABCDEFG", 20, true, false, ""},        // even "..." is wider: ends at an empty head
        {"", 5, true, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitText(c.text, c.width, c.ellipsis, 0, c.blank), c.expected)
            << c.text << " " << c.width << " " << c.ellipsis << c.blank;
    // A character counts only when its whole advance fits: 9 is too narrow for one, 30 holds
    // exactly three, and 29 loses the third.
    EXPECT_EQ(CountCharsThatFit("ABC", 9, 0), 0);
    EXPECT_EQ(CountCharsThatFit("ABC", 30, 0), 3);
    EXPECT_EQ(CountCharsThatFit("ABC", 29, 0), 2);
    // Fonts 10 to 20 have no advances; beyond 20 is an error.
    EXPECT_EQ(GetTextWidth("ABC", 20), 0);
    EXPECT_THROW(GetTextWidth("ABC", 21), GameError);
    EXPECT_THROW(DrawText(0, 0, "A", 21), GameError);
}

// Each row sets both settings itself, so no row depends on the one before. The last two rows turn
// one of them off and expect font 0 to go back to pictures.
TEST_F(Fonts, BothTextSettingsSendFontsZeroToSevenExceptFourAndFiveToTrueType) {
    struct Case {
        uint8_t nvidia, slow;
        int32_t font;
        bool trueType;
    };
    const Case cases[] = {{1, 1, 0, true},  {1, 1, 1, true},  {1, 1, 2, true},  {1, 1, 3, true},
                          {1, 1, 6, true},  {1, 1, 7, true},  {1, 1, 4, false}, {1, 1, 5, false},
                          {1, 1, 8, false}, {1, 1, 9, false}, {1, 0, 0, false}, {0, 1, 0, false}};
    for (const Case& c : cases) {
        Settings.NVidiaMode = c.nvidia;
        Settings.SlowFont = c.slow;
        DrawLog log;
        // Wipes the previous row's text, which would otherwise count as changed pixels.
        std::fill(canvas.Pixels.begin(), canvas.Pixels.end(), 0x404040);
        DrawText(10, 10, "QUILLON", c.font);
        EXPECT_EQ(UsesTrueType(c.font), c.trueType) << c.font;
        // The log must be empty exactly when the text went to TrueType, which does not pass
        // through the picture drawer.
        EXPECT_EQ(log.Draws.empty(), c.trueType) << c.font;
        int changed = 0;
        for (uint32_t p : canvas.Pixels)
            changed += p != 0x404040;
        // An empty log alone would also fit text that was never drawn, so some pixels must have
        // changed on either path.
        EXPECT_GT(changed, 20) << c.font;
    }
}

TEST_F(Fonts, TrueTypeTextHasItsColourAndShadow) {
    EXPECT_FALSE(plat::ResolveFontFile("Tahoma").empty());
    struct Case {
        int32_t font;
        uint32_t text;
        bool shadow;
        uint32_t shadowColour;
    };
    const Case cases[] = {
        {0, 0xFFFFFF, true, 0x000000}, {6, 0x222222, true, 0xFFFFFF}, {7, 0x666666, false, 0}};
    for (const Case& c : cases) {
        // The grey has to lie outside the tolerance of the colours looked for. The closest is 0x66
        // of font 7, which is 26 steps from 0x80, while near accepts 16.
        std::fill(canvas.Pixels.begin(), canvas.Pixels.end(), 0x808080);
        DrawTextTrueType(10, 10, "HHHH", c.font);
        // The stand-in face's stems cover a little less than a whole pixel, so its colours arrive
        // blended by a few steps with the grey below.
        const auto near = [](uint32_t p, uint32_t q) {
            // Compares channel by channel, so 0x666666 accepts 0x56 to 0x76 in each of the three;
            // the top byte is ignored.
            for (int shift : {0, 8, 16})
                if (std::abs(int((p >> shift) & 255) - int((q >> shift) & 255)) > 16) return false;
            return true;
        };
        int text = 0, shadow = 0;
        for (uint32_t p : canvas.Pixels) {
            text += near(p, c.text);
            shadow += c.shadow && near(p, c.shadowColour);
        }
        EXPECT_GT(text, 10) << c.font;
        EXPECT_EQ(shadow > 0, c.shadow) << c.font;
    }
    // 10 points is taller than 8.
    plat::Coverage small, large;
    ASSERT_TRUE(plat::RenderTrueType("Tahoma", 8, "H", small));
    ASSERT_TRUE(plat::RenderTrueType("Tahoma", 10, "H", large));
    EXPECT_GT(large.Height, small.Height);
    EXPECT_GE(small.Top, 0);
}

TEST_F(Fonts, LoadSystemFontsReadsTenRecordsAndSetsTheCellSizes) {
    const std::string dir = MakeTempDir("fonts");
    // Each record carries its own number, so a file loaded into the wrong slot shows: font 9 must
    // come out 19 wide and font 6 must be 26 high.
    for (int32_t n = 0; n < 10; ++n) {
        TFontRecord rec{};
        rec.CellWidth = 10 + n;
        rec.CellHeight = 20 + n;
        rec.Advance['A'].X = n;
        std::vector<uint8_t> bytes(sizeof rec + 7, 0xEE); // a longer file is fine
        std::memcpy(bytes.data(), &rec, sizeof rec);
        WriteFileAtomic(dir + "systemfont" + std::to_string(n) + ".dat", bytes.data(), bytes.size());
    }
    LoadSystemFonts(dir);
    EXPECT_EQ(FontTable[9].Advance['A'].X, 9);
    // Loading also sets the pattern size of the picture a font draws from, here 122 for font 9 and
    // 17 for font 6.
    EXPECT_EQ(SystemGFX.Item(122).PatternWidth, 19);
    EXPECT_EQ(SystemGFX.Item(17).PatternHeight, 26);
    EXPECT_EQ(FontTable[10].CellWidth, 0);

    // A short file stops the load, naming the file, and changes nothing.
    TFontRecord shortRec{};
    // Replaces one file of the good set, so the other nine still load and the error can only come
    // from font 4.
    WriteFileAtomic(dir + "systemfont4.dat", &shortRec, 2059);
    // A marker that no file holds; font 4 had 14 from the load above, so a partly stored record
    // would show.
    FontTable[4].CellWidth = 77;
    try {
        LoadSystemFonts(dir);
        FAIL();
    } catch (const GameError& e) {
        EXPECT_NE(std::string(e.what()).find("systemfont4.dat"), std::string::npos);
    }
    EXPECT_EQ(FontTable[4].CellWidth, 77);
    EXPECT_THROW(LoadSystemFonts(MakeTempDir("fonts_none")), GameError);
}

// One file of ten is spoilt in one field per case, and the load must name that file and leave the
// table as it was.
TEST_F(Fonts, AFontFileWithMetricsOutOfRangeIsRefusedWhole) {
    struct Case {
        const char* what;
        void (*spoil)(TFontRecord&);
    };
    const Case cases[] = {
        {"cell width 0", [](TFontRecord& r) { r.CellWidth = 0; }},
        {"cell height negative", [](TFontRecord& r) { r.CellHeight = -3; }},
        {"cell width huge", [](TFontRecord& r) { r.CellWidth = 0x7FFFFFFF; }},
        {"advance huge", [](TFontRecord& r) { r.Advance[200].X = 0x40000000; }},
        {"advance negative", [](TFontRecord& r) { r.Advance['a'].X = -1; }},
        {"vertical advance huge", [](TFontRecord& r) { r.Advance[0].Y = 257; }},
    };
    for (const Case& c : cases) {
        const std::string dir = MakeTempDir("fonts_range");
        for (int32_t n = 0; n < 10; ++n) {
            TFontRecord rec{};
            rec.CellWidth = 12;
            rec.CellHeight = 16;
            // An advance of 256 has to be accepted, since every file carries it; otherwise the
            // error could name a file other than systemfont6. The last case goes one beyond, to
            // 257.
            rec.Advance['A'].X = 256;
            if (n == 6) c.spoil(rec);
            WriteFileAtomic(dir + "systemfont" + std::to_string(n) + ".dat", &rec, sizeof rec);
        }
        // Font 0 comes before the spoilt font 6 and its file is good. A loader that stored each
        // record as it read it would have put 12 here before failing.
        FontTable[0].CellWidth = 55;
        try {
            LoadSystemFonts(dir);
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << c.what;
        } catch (const GameError& e) {
            EXPECT_NE(std::string(e.what()).find("systemfont6.dat"), std::string::npos) << c.what;
        }
        EXPECT_EQ(FontTable[0].CellWidth, 55) << c.what << ": nothing changes";
    }
}

// Centring measures in font 0 whatever font draws, so text in a font with other advances would sit
// off centre.
TEST(BuiltFonts, CentredAndMeasuredFontsShareTheirAdvances) {
    ResetGuiWorld();
    if (!LoadBuiltGuiArt()) GTEST_SKIP() << "no built font files yet";
    for (int32_t font : {1, 4, 5, 6, 7})
        for (int32_t c = 0; c < 256; ++c)
            EXPECT_EQ(FontTable[font].Advance[c].X, FontTable[0].Advance[c].X)
                << "font " << font << " char " << c;
    // The pattern number of a glyph is its character code, so a font picture needs a pattern for
    // each of the 256 codes.
    for (int32_t n = 0; n < 10; ++n) {
        const TPicture& pic = SystemGFX.Item(GetFontImageIndex(n));
        EXPECT_GE(pic.PatternCount(), 256) << n;
    }
}

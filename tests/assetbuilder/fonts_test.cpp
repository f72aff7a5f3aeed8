#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "art/fonts.h"
#include "art/text_fit.h"
#include "core/record_file.h"
#include "gui/picture_collection.h"
#include "platform/truetype.h"
#include "support/paths.h"

namespace {

const int kFontPictures[10] = {0, 1, 2, 3, 4, 5, 17, 18, 121, 122};

struct LoadedFonts {
    ab::FontMetrics Metrics[10];
    kv::TPictureList Pictures;
};

const LoadedFonts& Fonts() {
    static LoadedFonts f = [] {
        LoadedFonts l;
        for (int n = 0; n < 10; ++n) {
            std::vector<uint8_t> bytes;
            std::string path = kvtest::SystemDir() + "/Data/systemfont" + std::to_string(n) + ".dat";
            if (!kv::ReadWholeFile(path, bytes) || bytes.size() != sizeof(ab::FontMetrics))
                throw std::runtime_error("bad font file " + path);
            std::memcpy(&l.Metrics[n], bytes.data(), bytes.size());
        }
        l.Pictures.LoadFromFile(kvtest::SystemDir() + "/GFX/SystemGFX.dat");
        return l;
    }();
    return f;
}

TEST(BuiltFonts, PicturesAreSixteenBySixteenCellsOfTheMetricCellSize) {
    const LoadedFonts& f = Fonts();
    for (int n = 0; n < 10; ++n) {
        const ab::FontMetrics& m = f.Metrics[n];
        const kv::TPicture& p = f.Pictures.Item(kFontPictures[n]);
        SCOPED_TRACE("font " + std::to_string(n));
        EXPECT_EQ(p.PatternWidth, m.CellWidth);
        EXPECT_EQ(p.PatternHeight, m.CellHeight);
        EXPECT_EQ(p.Width, 16 * m.CellWidth);
        EXPECT_EQ(p.Height, 16 * m.CellHeight);
        EXPECT_EQ(p.Transparent, 1);
        EXPECT_GT(m.Advances['-'].X, 0) << "dash underlines need a width";
        EXPECT_GT(m.Advances['W'].X, m.Advances['i'].X) << "proportional face";
        for (int c : {0, 10, 31, 127, 159})
            EXPECT_EQ(m.Advances[c].X, 0) << "control code " << c;
    }
    // The head-up fonts step their lines by 20 and 14 pixels.
    EXPECT_EQ(f.Metrics[8].CellHeight, 20);
    EXPECT_EQ(f.Metrics[9].CellHeight, 15);
}

// Centred captions are measured with font 0 whatever font draws them, so these fonts must agree
// with it; the vertical fonts step by the same amount along their direction.
TEST(BuiltFonts, FontsMeasuredWithFontZeroShareItsAdvances) {
    const LoadedFonts& f = Fonts();
    for (int n : {1, 4, 5, 6, 7})
        for (int c = 0; c < 256; ++c) {
            EXPECT_EQ(f.Metrics[n].Advances[c].X, f.Metrics[0].Advances[c].X)
                << "font " << n << " code " << c;
            if (n == 4 || n == 5) {
                EXPECT_EQ(f.Metrics[n].Advances[c].Y, f.Metrics[0].Advances[c].X);
            }
        }
}

int CountColour(const kv::TPicture& p, int c, uint32_t colour, bool anyButKey) {
    int x0 = (c % 16) * p.PatternWidth, y0 = (c / 16) * p.PatternHeight, n = 0;
    for (int y = 0; y < p.PatternHeight; ++y)
        for (int x = 0; x < p.PatternWidth; ++x) {
            uint32_t v = p.Pixel(x0 + x, y0 + y);
            n += anyButKey ? v != p.TransparentColor : v == colour;
        }
    return n;
}

// A glyph that does not fit its cell loses pixels: each cell must hold exactly the ink of the
// character rendered on its own.
TEST(BuiltFonts, NoGlyphIsCutByItsCell) {
    const LoadedFonts& f = Fonts();
    struct Case {
        int Font;
        ab::Face Face;
        int Size;
        uint32_t Colour;
    };
    const Case upright[] = {{0, ab::Face::Condensed, 11, 0xFFFFFF},
                            {2, ab::Face::Condensed, 13, 0xFF2222},
                            {6, ab::Face::Condensed, 11, 0x222222},
                            {7, ab::Face::Condensed, 11, 0x666666}};
    for (const Case& k : upright) {
        const kv::TPicture& p = f.Pictures.Item(kFontPictures[k.Font]);
        for (int c = 33; c < 256; ++c) {
            if (c >= 127 && c < 160) continue;
            ab::TextBitmap t = ab::RenderText(std::string(1, char(c)), k.Face, k.Size, false);
            int ink = 0;
            for (uint8_t v : t.Coverage)
                ink += v != 0;
            EXPECT_EQ(CountColour(p, c, k.Colour, false), ink) << "font " << k.Font << " code " << c;
        }
    }
    // The turned fonts keep every pixel of font 0.
    const kv::TPicture& p0 = f.Pictures.Item(0);
    for (int n : {4, 5})
        for (int c = 0; c < 256; ++c)
            EXPECT_EQ(CountColour(f.Pictures.Item(n), c, 0, true), CountColour(p0, c, 0, true))
                << n << ":" << c;
    // Outlined fonts: the outline ring leaves the cell's border free of ink for the widest glyphs.
    for (int n : {8, 9}) {
        const kv::TPicture& p = f.Pictures.Item(kFontPictures[n]);
        for (int c = 33; c < 256; ++c) {
            if (c >= 127 && c < 160) continue;
            int x0 = (c % 16) * p.PatternWidth, y0 = (c / 16) * p.PatternHeight;
            for (int y = 0; y < p.PatternHeight; ++y)
                for (int x = 0; x < p.PatternWidth; ++x) {
                    bool edge = x == 0 || y == 0 || x == p.PatternWidth - 1 || y == p.PatternHeight - 1;
                    uint32_t v = p.Pixel(x0 + x, y0 + y);
                    // On the cell's edge only the black outline may lie.
                    if (edge && v != p.TransparentColor) {
                        ASSERT_EQ(v, 0u) << "font " << n << " code " << c << " at " << x << "," << y;
                    }
                }
        }
    }
}

// Round capitals leave the top-left corner of their ink open; a squared S reads as a 5 in every
// caption and title of the small fonts.
TEST(BuiltFonts, RoundCapitalsKeepTheirCorners) {
    const LoadedFonts& f = Fonts();
    const std::pair<int, uint32_t> fonts[] = {{0, 0xFFFFFF}, {6, 0x222222}, {7, 0x666666}};
    for (auto [font, colour] : fonts) {
        const kv::TPicture& p = f.Pictures.Item(kFontPictures[font]);
        for (int c : {'C', 'G', 'O', 'S'}) {
            int x0 = (c % 16) * p.PatternWidth, y0 = (c / 16) * p.PatternHeight;
            int left = p.PatternWidth, top = p.PatternHeight;
            for (int y = 0; y < p.PatternHeight; ++y)
                for (int x = 0; x < p.PatternWidth; ++x)
                    if (p.Pixel(x0 + x, y0 + y) == colour) {
                        left = std::min(left, x);
                        top = std::min(top, y);
                    }
            ASSERT_LT(top, p.PatternHeight) << "font " << font << " has no " << char(c);
            EXPECT_NE(p.Pixel(x0 + left, y0 + top), colour) << "font " << font << " squares " << char(c);
        }
    }
}

// A key name reads "[F1]", not "|F1]": the opening bracket keeps the bars at its top and bottom.
TEST(BuiltFonts, OpeningBracketKeepsItsBars) {
    const LoadedFonts& f = Fonts();
    const std::pair<int, uint32_t> fonts[] = {{0, 0xFFFFFF}, {6, 0x222222}, {7, 0x666666}};
    for (auto [font, colour] : fonts) {
        const kv::TPicture& p = f.Pictures.Item(kFontPictures[font]);
        const int x0 = ('[' % 16) * p.PatternWidth, y0 = ('[' / 16) * p.PatternHeight;
        std::vector<int> inkPerRow;
        for (int y = 0; y < p.PatternHeight; ++y) {
            int ink = 0;
            for (int x = 0; x < p.PatternWidth; ++x)
                ink += p.Pixel(x0 + x, y0 + y) == colour;
            if (ink > 0) inkPerRow.push_back(ink);
        }
        ASSERT_GE(inkPerRow.size(), 3u) << "font " << font;
        EXPECT_GE(inkPerRow.front(), 2) << "font " << font << ": [ has no top bar";
        EXPECT_GE(inkPerRow.back(), 2) << "font " << font << ": [ has no bottom bar";
        EXPECT_EQ(inkPerRow[1], 1) << "font " << font;
    }
}

// The game's fixed texts fit the room their widgets give them, measured as the game measures.
TEST(BuiltFonts, FixedTextsFitTheirWidgets) {
    const LoadedFonts& f = Fonts();
    ASSERT_FALSE(ab::FixedTexts().empty());
    for (const ab::FixedText& t : ab::FixedTexts())
        EXPECT_LE(ab::MeasureText(f.Metrics[t.Font], t.Text), t.MaxWidth) << t.Text;
    // The check itself reports a text that is too wide.
    std::vector<ab::FontMetrics> narrow(std::begin(f.Metrics), std::end(f.Metrics));
    for (auto& a : narrow[0].Advances)
        a.X *= 2;
    EXPECT_FALSE(ab::TextFitProblems(narrow).empty());
}

// With both text settings on, fonts 0 to 7 draw in "Tahoma" (8 points, 10 for fonts 2 and 3) but
// are still measured with the bitmap metrics: where the face is missing its stand-in must draw no
// wider than the room the widgets give, or labels run into their combo boxes.
TEST(BuiltFonts, FixedTextsFitTheirWidgetsInTheTrueTypeFace) {
    for (const ab::FixedText& t : ab::FixedTexts()) {
        if (t.Font > 7 || t.Font == 4 || t.Font == 5) continue;
        plat::Coverage mask;
        int advance = 0;
        ASSERT_TRUE(
            plat::RenderTrueType("Tahoma", t.Font == 2 || t.Font == 3 ? 10 : 8, t.Text, mask, &advance));
        EXPECT_LE(advance, t.MaxWidth) << t.Text;
    }
}

} // namespace

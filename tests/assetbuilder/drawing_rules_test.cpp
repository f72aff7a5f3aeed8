#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "art/art.h"
#include "gui/picture_collection.h"
#include "support/paths.h"

namespace {

const kv::TPictureList& Pictures() {
    static kv::TPictureList list = [] {
        kv::TPictureList l;
        l.LoadFromFile(kvtest::SystemDir() + "/GFX/SystemGFX.dat");
        return l;
    }();
    return list;
}

// The fillers continue the tiles they sit between, column for column.
TEST(Skin, FillersAreCutFromTheTilesTheyContinue) {
    const kv::TPictureList& l = Pictures();
    struct Case {
        int Filler, Tiles, Pattern;
        bool Column; // a one-pixel column of the tile (else a row)
    };
    const Case cases[] = {{7, 6, 5, true},   {10, 6, 21, true}, {8, 6, 16, false}, {9, 6, 19, false},
                          {13, 12, 1, true}, {14, 12, 4, true}, {15, 12, 7, true}, {16, 12, 10, true}};
    for (const Case& k : cases) {
        const kv::TPicture& f = l.Item(k.Filler);
        const kv::TPicture& t = l.Item(k.Tiles);
        int tx = (k.Pattern % t.PatternsPerRow()) * t.PatternWidth,
            ty = (k.Pattern / t.PatternsPerRow()) * t.PatternHeight;
        int n = k.Column ? t.PatternHeight : t.PatternWidth;
        for (int i = 0; i < n; ++i) {
            uint32_t want = k.Column ? t.Pixel(tx + 3, ty + i) : t.Pixel(tx + i, ty + 3);
            uint32_t got = k.Column ? f.Pixel(1, i) : f.Pixel(i, 1);
            ASSERT_EQ(got, want) << "filler " << k.Filler << " at " << i;
        }
        // The tile itself does not change along the filler's direction.
        for (int j = 0; j < (k.Column ? t.PatternWidth : t.PatternHeight); ++j)
            for (int i = 0; i < n; ++i) {
                uint32_t a = k.Column ? t.Pixel(tx + j, ty + i) : t.Pixel(tx + i, ty + j);
                uint32_t b = k.Column ? t.Pixel(tx, ty + i) : t.Pixel(tx + i, ty);
                ASSERT_EQ(a, b) << "tile pattern " << k.Pattern << " of picture " << k.Tiles
                                << " is not tileable";
            }
    }
}

// Under the corner button, in each of its states, the title row ends in the same accent and inner
// line as the top edge it continues: a window shows one unbroken line beneath its title.
TEST(Skin, TitleRowLinesRunUnbrokenUnderTheCornerButton) {
    const kv::TPicture& frame = Pictures().Item(6);
    for (int pair = 0; pair < 4; ++pair)
        for (int line : {22, 23})
            for (int x = 64; x < 127; ++x)
                ASSERT_EQ(frame.Pixel(x, 24 * pair + line), frame.Pixel(40, 24 + line))
                    << "corner button pair " << pair << " row " << line << " x " << x;
}

// The dark outline closes the frame round its bottom corners: seen from outside, every column and
// row of the corner tiles starts with it, and no lighter ring of a side pokes through.
TEST(Skin, OutlineWrapsTheBottomCorners) {
    const kv::TPicture& frame = Pictures().Item(6);
    const uint32_t outline = frame.Pixel(64, 143), key = frame.TransparentColor;
    auto firstDrawn = [&](int x, int y, int dx, int dy) {
        while (frame.Pixel(x, y) == key) {
            x += dx;
            y += dy;
        }
        return frame.Pixel(x, y);
    };
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(firstDrawn(i, 143, 0, -1), outline) << "bottom-left column " << i;
        EXPECT_EQ(firstDrawn(96 + i, 143, 0, -1), outline) << "bottom-right column " << i;
    }
    for (int y = 120; y < 144; ++y) {
        EXPECT_EQ(firstDrawn(0, y, 1, 0), outline) << "left end of row " << y;
        EXPECT_EQ(firstDrawn(127, y, -1, 0), outline) << "right end of row " << y;
    }
}

TEST(Menu, TitleBandsMeetTheMenuFillAndFlyByIsSymmetric) {
    const kv::TPictureList& l = Pictures();
    for (int i = 156; i <= 160; ++i)
        for (int x = 0; x < 1024; x += 7)
            ASSERT_EQ(l.Item(i).Pixel(x, 0), 0x1E1EB4u) << "title band " << i;
    // The fly-by crosses both ways without being mirrored.
    for (int i = 151; i <= 155; ++i) {
        const kv::TPicture& p = l.Item(i);
        int differing = 0;
        for (int y = 0; y < p.Height; ++y)
            for (int x = 0; x < p.Width / 2; ++x) {
                uint32_t a = p.Pixel(x, y), b = p.Pixel(p.Width - 1 - x, y);
                bool keyA = a == p.TransparentColor, keyB = b == p.TransparentColor;
                if (keyA != keyB) ++differing;
            }
        EXPECT_LE(differing, p.Width * p.Height / 100) << "fly-by " << i << " is not symmetric";
        // Nothing of the craft or its plumes is cut off by the picture's edge.
        for (int x = 0; x < p.Width; ++x)
            for (int y : {0, p.Height - 1})
                ASSERT_EQ(p.Pixel(x, y), p.TransparentColor) << "fly-by " << i << " cut at " << x << "," << y;
        for (int y = 0; y < p.Height; ++y)
            for (int x : {0, p.Width - 1})
                ASSERT_EQ(p.Pixel(x, y), p.TransparentColor) << "fly-by " << i << " cut at " << x << "," << y;
    }
}

TEST(Pictures, KeyedPicturesLeaveTheirDrawnAreasFree) {
    const kv::TPictureList& l = Pictures();
    // The check boxes are stretched over their whole box: no key pixel may show.
    for (uint32_t v : l.Item(27).Pixels)
        ASSERT_NE(v, l.Item(27).TransparentColor);
    // The combo arrow sits 20 pixels into the bar's right end, in whichever of the four states the
    // box is: around its triangle the bar shows through, and the triangle stands out dark on it.
    const kv::TPicture& arrow = l.Item(19);
    const kv::TPicture& bar = l.Item(12);
    auto luma = [](uint32_t v) { return int((v >> 16) & 255) + int((v >> 8) & 255) + int(v & 255); };
    int showsBar = 0;
    for (int state = 0; state < 4; ++state)
        for (int y = 0; y < arrow.Height; ++y)
            for (int x = 0; x < arrow.Width; ++x) {
                uint32_t v = arrow.Pixel(x, y);
                if (v == arrow.TransparentColor) {
                    ++showsBar;
                    continue;
                }
                uint32_t under = bar.Pixel(2 * bar.PatternWidth + 20 + x, state * bar.PatternHeight + 8 + y);
                EXPECT_GT(luma(under) - luma(v), 240) << "arrow at " << x << "," << y << " state " << state;
            }
    EXPECT_GT(showsBar, 0);
    // Slot frames are drawn over the slot's texts: only their outline may cover.
    for (int i : {168, 169})
        EXPECT_EQ(l.Item(i).Pixel(220, 39), l.Item(i).TransparentColor) << i;
    // Rounded corner buttons show the scene at their corners.
    for (int i : {107, 112, 115, 118, 127, 129, 173, 195})
        EXPECT_EQ(l.Item(i).Pixel(0, 0), l.Item(i).TransparentColor) << i;
    // The shadow is stamped with black as its key; its own pixels stay clear of black.
    const kv::TPicture& shadow = l.Item(53);
    int drawn = 0;
    for (uint32_t v : shadow.Pixels) {
        if (v == 0) continue;
        ++drawn;
        for (int s = 0; s < 24; s += 8)
            ASSERT_GE(int((v >> s) & 255), 24);
    }
    EXPECT_GT(drawn, 128 * 128 / 5);
}

// Our container writer is the game's own format, byte for byte.
TEST(Pictures, FastWriterMatchesTheCollectionFormat) {
    kv::TPictureList sample;
    for (int i : {0, 6, 12, 38, 53, 100, 107, 163})
        sample.Items.push_back(Pictures().Item(i));
    sample.Items[1].Transparent = 1;
    EXPECT_EQ(ab::SerializePictures(sample), sample.Serialize());
}

} // namespace

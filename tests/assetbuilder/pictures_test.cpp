/*
 * Checks the built picture collection against what the drawing code expects, and checks that
 * building it is repeatable. One test loads the finished SystemGFX.dat and holds every picture to
 * general pattern rules, then to a table of sizes and colour keys, then to the pattern counts and
 * the limits for inline images. The other test calls the picture builder in two fresh folders,
 * compares the results byte for byte, and compares the first run with the file that the build
 * itself produced.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art/art.h"
#include "core/record_file.h"
#include "gui/picture_collection.h"
#include "support/paths.h"

namespace {

kv::TPictureList& BuiltPictures() {
    // The lambda runs on the first call only, so the file is read once and later callers share the
    // same list. The reference is not const, so a change made through it would be seen by later
    // callers.
    static kv::TPictureList list = [] {
        kv::TPictureList l;
        l.LoadFromFile(kvtest::SystemDir() + "/GFX/SystemGFX.dat");
        return l;
    }();
    return list;
}

// The sizes the drawing code relies on (0 = our choice, not checked). Keyed: 1 drawn with the
// colour key, 0 opaque, -1 not checked.
struct Bound {
    // An inclusive range of picture indexes that share one rule, so {8, 9, ...} covers pictures 8
    // and 9.
    int First, Last;
    // Whole picture size, then the size of one pattern in it. Picture 6 is 128 x 144 with 32 x 24
    // patterns, which gives 128 / 32 = 4 across and 144 / 24 = 6 down.
    int W, H, PW, PH;
    int Keyed;
};

// Indexes without a row here still have to pass the general pattern rules. In the row for picture
// 7 the zero leaves the width free, while the height must be 24, the pattern 1 x 24 and the
// picture opaque.
const Bound kBounds[] = {
    {6, 6, 128, 144, 32, 24, 1}, // window frame: 4 x 6 tiles
    {7, 7, 0, 24, 1, 24, 0},           {10, 10, 0, 24, 1, 24, 0},
    {8, 9, 32, 0, 32, 1, 0},           {12, 12, 96, 84, 32, 21, 1}, // bar skin: 3 x 4 tiles
    {13, 16, 0, 21, 1, 21, 0},         {21, 21, 16, 1, 16, 1, 0},
    {24, 24, 16, 1, 16, 1, 0},         {22, 23, 1, 16, 1, 16, 0},
    {25, 25, 16, 14, 16, 14, 0},       {27, 27, 0, 0, 13, 13, 1},
    {28, 28, 0, 0, 15, 15, 0},         {29, 29, 15, 16, 15, 16, 0},
    {30, 30, 16, 15, 16, 15, 0},       {31, 31, 0, 0, 15, 2, 0},
    {33, 33, 0, 0, 2, 15, 0},          {38, 52, 256, 256, 256, 256, 0},
    {53, 53, 0, 0, 0, 0, 1},           {54, 99, 256, 256, 256, 256, 0},
    {100, 100, 255, 255, 255, 255, 0}, {101, 101, 3, 17, 1, 17, 0},
    {102, 103, 0, 0, 0, 0, 1},         {104, 104, 0, 0, 0, 0, 0},
    {105, 105, 256, 256, 256, 256, 0}, {106, 106, 1024, 768, 1024, 768, 0},
    {107, 109, 90, 90, 90, 90, 1},     {110, 111, 256, 256, 256, 256, 0},
    {112, 120, 90, 90, 90, 90, 1},     {123, 126, 256, 256, 256, 256, 0},
    {127, 132, 90, 90, 90, 90, 1},     {133, 138, 256, 256, 256, 256, 0},
    {139, 141, 0, 0, 0, 0, 1},         {142, 143, 256, 256, 256, 256, 0},
    {144, 145, 9, 9, 9, 9, 1},         {146, 146, 64, 64, 64, 64, 1},
    {147, 149, 256, 256, 256, 256, 0}, {150, 150, 9, 9, 9, 9, 1},
    {151, 155, 150, 64, 150, 64, 1},   {156, 160, 1024, 387, 1024, 387, 0},
    {161, 162, 256, 256, 256, 256, 0}, {163, 163, 314, 123, 314, 123, 1},
    {164, 167, 90, 72, 90, 72, 0},     {168, 169, 440, 78, 440, 78, 1},
    {170, 170, 90, 72, 90, 72, 0},     {173, 175, 90, 90, 90, 90, 1},
    {176, 177, 15, 15, 15, 15, 1},     {192, 192, 64, 40, 64, 40, 1},
    {195, 197, 90, 90, 90, 90, 1},     {200, 203, 90, 90, 90, 90, 0},
    {204, 212, 64, 40, 64, 40, 1},     {219, 219, 64, 64, 64, 64, 1},
};

// Pictures shown by "<img id=N>" in the mission texts: at most 430 wide, and a height of 12 times
// an odd number so that they fill the rows reserved for them.
const int kInlineImages[] = {178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189,
                             190, 191, 193, 194, 198, 199, 214, 215, 216, 217, 218};

TEST(BuiltPictures, EveryIndexHasTheSizePatternAndKeyTheGameDrawsWith) {
    const kv::TPictureList& list = BuiltPictures();
    // Fatal on purpose: the loops and tables below use indexes up to 219.
    ASSERT_EQ(list.Count(), 220);
    for (int i = 0; i < 220; ++i) {
        const kv::TPicture& p = list.Item(i);
        SCOPED_TRACE("picture " + std::to_string(i));
        // These two must stop the test, because a zero pattern size would make the remainders
        // below divide by zero.
        ASSERT_GT(p.PatternWidth, 0);
        ASSERT_GT(p.PatternHeight, 0);
        // A picture must hold a whole number of patterns in each direction, with no partial one at
        // the edge.
        EXPECT_EQ(p.Width % p.PatternWidth, 0);
        EXPECT_EQ(p.Height % p.PatternHeight, 0);
    }
    for (const Bound& b : kBounds)
        for (int i = b.First; i <= b.Last; ++i) {
            const kv::TPicture& p = list.Item(i);
            SCOPED_TRACE("picture " + std::to_string(i));
            if (b.W) {
                EXPECT_EQ(p.Width, b.W);
            }
            if (b.H) {
                EXPECT_EQ(p.Height, b.H);
            }
            if (b.PW) {
                EXPECT_EQ(p.PatternWidth, b.PW);
            }
            if (b.PH) {
                EXPECT_EQ(p.PatternHeight, b.PH);
            }
            if (b.Keyed >= 0) {
                EXPECT_EQ(p.Transparent, b.Keyed);
            }
        }
    // Pattern counts the widgets index into.
    const std::pair<int, int> counts[] = {{6, 24}, {12, 12}, {27, 8}, {28, 16}, {31, 9}, {33, 9}, {101, 3}};
    // These are lower bounds, so a picture may gain patterns without failing. Picture 12 has 3 x 4
    // = 12 and meets its bound exactly.
    for (auto [pic, n] : counts)
        EXPECT_GE(list.Item(pic).PatternCount(), n) << "picture " << pic;
    EXPECT_EQ(list.Item(53).TransparentColor, 0u) << "the shadow sprite is keyed on black";
    for (int i : kInlineImages) {
        const kv::TPicture& p = list.Item(i);
        EXPECT_LE(p.PatternWidth, 430) << "picture " << i;
        // The remainder 12 picks out the odd multiples of 12: 36 % 24 is 12 and passes, 48 % 24 is
        // 0 and fails. Together with the limit of 288 below, the tallest height that passes is
        // 276.
        EXPECT_EQ(p.PatternHeight % 24, 12) << "picture " << i;
        EXPECT_LE(p.PatternHeight, 288) << "picture " << i;
    }
}

TEST(BuiltPictures, TwoRunsWriteTheSameBytes) {
    std::vector<std::vector<uint8_t>> runs;
    std::string firstDir;
    for (const char* name : {"art-run-a", "art-run-b"}) {
        std::string dir = kvtest::MakeTempDir(name);
        // Keeps the first run's folder for the comparison with the build's own output at the end.
        if (firstDir.empty()) firstDir = dir;
        ab::BuildPictures(dir);
        std::vector<uint8_t> all, part;
        for (std::string f : {"GFX/SystemGFX.dat", "Data/systemfont0.dat", "Data/systemfont8.dat"}) {
            ASSERT_TRUE(kv::ReadWholeFile(dir + f, part)) << f;
            // The three files are joined in a fixed order, so one comparison per run covers them
            // all.
            all.insert(all.end(), part.begin(), part.end());
        }
        runs.push_back(all);
    }
    EXPECT_EQ(runs[0], runs[1]);
    std::vector<uint8_t> built;
    ASSERT_TRUE(kv::ReadWholeFile(kvtest::SystemDir() + "/GFX/SystemGFX.dat", built));
    std::vector<uint8_t> fresh;
    ASSERT_TRUE(kv::ReadWholeFile(firstDir + "GFX/SystemGFX.dat", fresh));
    EXPECT_EQ(built, fresh) << "the build's own output differs from a fresh run";
}

} // namespace

/*
 * Pins down the core helpers that the rest of the game builds on: checked arithmetic, rounding,
 * bounds-checked access, short strings, the random generator and record files. Each test feeds in
 * values at or just past a limit and expects either an exact result or a GameError. The random
 * test depends on the global RandSeed, so its calls must stay in order.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/checked.h"
#include "core/random.h"
#include "core/record_file.h"
#include "core/short_string.h"
#include "support/paths.h"

using namespace kv;

TEST(Checked, ArithmeticRaisesOnOverflow) {
    EXPECT_EQ(CheckedAdd<int32_t>(2147483646, 1), 2147483647);
    EXPECT_THROW(CheckedAdd<int32_t>(2147483647, 1), GameError);
    // The lowest int32_t is written as -2147483647 - 1 because 2147483648 does not fit an int
    // before the minus is applied.
    EXPECT_THROW(CheckedSub<int32_t>(-2147483647 - 1, 1), GameError);
    EXPECT_THROW(CheckedMul<int32_t>(65536, 65536), GameError);
    EXPECT_THROW(CheckedDiv<int32_t>(1, 0), GameError);
    // The quotient would be 2147483648, one more than an int32_t can hold.
    EXPECT_THROW(CheckedDiv<int32_t>(-2147483647 - 1, -1), GameError);
    // Division truncates toward zero, and the remainder takes the sign of the dividend: -3 * 2 +
    // -1 = -7.
    EXPECT_EQ(CheckedDiv<int32_t>(-7, 2), -3);
    EXPECT_EQ(CheckedMod<int32_t>(-7, 2), -1);
}

TEST(Checked, TruncAndRound) {
    struct Case {
        // Round sends exact halves to the even neighbour, so 2.5 gives 2 but 3.5 gives 4.
        double v;
        int32_t trunc, round;
    } cases[] = {{2.5, 2, 2},
                 {3.5, 3, 4},
                 {-2.5, -2, -2},
                 {-3.5, -3, -4},
                 {0.49, 0, 0},
                 {-0.7, 0, -1},
                 {9.999999999999998, 9, 10}};
    for (const Case& c : cases) {
        EXPECT_EQ(Trunc(c.v), c.trunc) << c.v;
        EXPECT_EQ(Round(c.v), c.round) << c.v;
    }
    EXPECT_THROW(Trunc(3e9), GameError);
    EXPECT_THROW(Trunc(std::nan("")), GameError);
    EXPECT_THROW(Round(-3e9), GameError);
}

TEST(Checked, AtRaisesOutsideBounds) {
    int a[3] = {1, 2, 3};
    std::vector<int> v = {4, 5};
    EXPECT_EQ(At(a, 2), 3);
    EXPECT_THROW(At(a, 3), GameError);
    EXPECT_THROW(At(a, -1), GameError);
    EXPECT_THROW(At(v, 2), GameError);
}

TEST(ShortStringTest, TruncatesAndZeroFillsTail) {
    ShortString s(std::string(300, 'x'));
    EXPECT_EQ(s.Length(), 255);
    s = "abc";
    EXPECT_EQ(s.Length(), 3);
    // The 255 characters from before must be gone: index 3 is the first one after the text, 254
    // the last.
    EXPECT_EQ(s.ch[3], 0);
    EXPECT_EQ(s.ch[254], 0);
    // 3 + 260 = 263 characters, cut to 255.
    s += std::string(260, 'y');
    EXPECT_EQ(s.Length(), 255);
    EXPECT_TRUE(ShortString("A") + "B" == "AB");
    // An empty view with no pointer behind it (a defaulted field) empties the text.
    s = std::string_view();
    EXPECT_EQ(s.Length(), 0);
    EXPECT_EQ(s.ch[0], 0);
}

TEST(RandomTest, SequenceFollowsTheGenerator) {
    SetRandSeed(1);
    // seed 1 -> 134775814; high bits of 134775814 * 100
    EXPECT_EQ(Random(100), static_cast<int32_t>((134775814ull * 100) >> 32));
    EXPECT_EQ(RandSeed, 134775814u);
    uint32_t before = RandSeed;
    // Even a range of zero advances the seed, so such a call shifts every later number.
    EXPECT_EQ(Random(0), 0);
    EXPECT_NE(RandSeed, before);
    EXPECT_THROW(Random(-1), GameError);
}

TEST(RecordFile, ReadsAllOrNothingAndWritesAtomically) {
    std::string dir = kvtest::MakeTempDir("record_file");
    struct Rec {
        int32_t a, b;
    } rec{7, 9}, back{1, 2};
    WriteRecord(dir + "r.dat", rec);
    EXPECT_FALSE(FileExists(dir + "r.dat.tmp"));
    ASSERT_TRUE(ReadRecord(dir + "r.dat", back));
    EXPECT_EQ(back.b, 9);
    int32_t one = 5;
    // Four bytes, half of a Rec, so neither reader below may accept the file.
    WriteRecord(dir + "short.dat", one);
    Rec untouched{1, 2};
    EXPECT_FALSE(ReadRecord(dir + "short.dat", untouched));
    // A failed read must leave the caller's record as it was.
    EXPECT_EQ(untouched.a, 1);
    EXPECT_FALSE(ReadRecord(dir + "missing.dat", untouched));
    std::vector<Rec> recs;
    EXPECT_FALSE(ReadRecordsToEnd(dir + "short.dat", recs));
    EXPECT_TRUE(ReadRecordsToEnd(dir + "r.dat", recs));
    // The file holds exactly one 8-byte Rec.
    EXPECT_EQ(recs.size(), 1u);
    EXPECT_THROW(WriteRecord(dir + "no/such/dir.dat", rec), GameError);
}

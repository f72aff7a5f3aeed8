#include <gtest/gtest.h>

#include "support/game_state.h"
#include "world/ground_height.h"

using namespace kv;

namespace {

class GroundHeight : public ::testing::Test {
  protected:
    void SetUp() override {
        kvtest::ResetAllGameState();
        Planets[0].Size = 150;
    }
    static void SetCorners(i32 x, i32 z, i32 a, i32 b, i32 c, i32 d) {
        TPlanetCell& cell = CellAt(0, x, z);
        cell.CornerA = a;
        cell.CornerB = b;
        cell.CornerC = c;
        cell.CornerD = d;
    }
};

} // namespace

TEST(WorldUnits, CellsAndSubPositions) {
    struct Case {
        double c;
        i32 cell;
    } cells[] = {{-10, 0},
                 {-25, 0},
                 {-30, -1},
                 {0, 0},
                 {9.99, 0},
                 {10, 1},
                 {20 * 150 - 11, 149},
                 {20 * 150 - 10, 150},
                 {20 * 100 - 11, 99},
                 {20 * 250 - 11, 249}};
    for (const Case& k : cells)
        EXPECT_EQ(CellOf(k.c), k.cell) << k.c;

    // (coordinate, cell) -> SubX, SubZ: SubX grows toward +X, SubZ toward -Z; the fraction is
    // taken from the truncated coordinate.
    struct Sub {
        double c;
        i32 cell, subX, subZ;
    } subs[] = {{0, 0, 128, 128}, {9, 0, 243, 13},     {9.99, 0, 243, 13},  {-10, 0, 0, 256},
                {10, 1, 0, 256},  {25, 1, 192, 64},    {-25, 0, -192, 448}, {3, 0, 166, 90},
                {-3, 0, 90, 166}, {2989, 149, 243, 13}};
    for (const Sub& k : subs) {
        EXPECT_EQ(SubXOf(k.c, k.cell), k.subX) << k.c;
        EXPECT_EQ(SubZOf(k.c, k.cell), k.subZ) << k.c;
    }
}

TEST_F(GroundHeight, FlatCellReadsItsHeightAtEverySubPosition) {
    SetCorners(5, 7, 10, 10, 10, 10);
    SetCorners(6, 7, 10, 10, 10, 10);
    CellAt(0, 6, 7).BaseStructure = 1;
    for (i32 s = 0; s < 256; ++s) {
        for (i32 t = 0; t < 256; ++t) {
            ASSERT_EQ(GetCellGroundHeight(0, 5, 7, s, t), 10.0) << s << "," << t;
            ASSERT_EQ(GetCellGroundHeight(0, 6, 7, s, t), 10.0 + 1.15) << s << "," << t;
        }
    }
}

TEST_F(GroundHeight, TwoTrianglesOverTheCorners) {
    struct Case {
        i32 a, b, c, d, s, t;
        double expected;
    } cases[] = {
        // B + C larger: split along B-C.
        {0, 10, 10, 0, 0, 0, 0},
        {0, 10, 10, 0, 255, 255, 0},
        {0, 10, 10, 0, 255, 0, 10},
        {0, 10, 10, 0, 0, 255, 10},
        {0, 10, 10, 0, 128, 127, 10}, // on the diagonal
        {0, 10, 10, 0, 64, 64, 5},    // (64 * 10 + 64 * 10) / 255 = 5.02
        {0, 10, 10, 0, 192, 192, 4},  // far triangle: (630 + 630) / 255 = 4.94
        // A + D larger: split along A-D.
        {10, 0, 0, 10, 0, 0, 10},
        {10, 0, 0, 10, 255, 255, 10},
        {10, 0, 0, 10, 255, 0, 0},
        {10, 0, 0, 10, 200, 100, 6}, // t < s: (2550 - 2000 + 1000) / 255 = 6.08
        {20, 0, 0, 0, 100, 200, 4},  // t >= s: 20 * 55 / 255 = 4.31
        {20, 0, 0, 0, 200, 100, 4},  // t < s: (5100 - 4000) / 255 = 4.31
        // Planes: the value never rounds up; negative values truncate toward zero.
        {0, 8, 0, 8, 254, 0, 7}, // 7.968
        {0, 8, 0, 8, 255, 0, 8},
        {0, -8, 0, -8, 254, 0, -7},
        {-10, -10, -10, -10, 77, 201, -10},
        // Sub-positions outside 0..255 are clamped.
        {0, 10, 10, 0, -5, -5, 0},
        {0, 10, 10, 0, 300, -5, 10},
        {0, 10, 10, 0, 300, 300, 0},
        {0, 10, 10, 0, -5, 300, 10},
    };
    for (const Case& k : cases) {
        SetCorners(3, 4, k.a, k.b, k.c, k.d);
        EXPECT_EQ(GetCellGroundHeight(0, 3, 4, k.s, k.t), k.expected)
            << "corners " << k.a << " " << k.b << " " << k.c << " " << k.d << " at " << k.s << "," << k.t;
    }
}

TEST_F(GroundHeight, OutsideThePlanetIsZero) {
    for (i32 x = 0; x < kGridSize; ++x)
        for (i32 z = 0; z < kGridSize; ++z)
            SetCorners(x, z, 50, 50, 50, 50);
    struct Case {
        i32 x, z;
        double expected;
    } cases[] = {{0, 0, 50}, {149, 149, 50}, {150, 0, 0}, {0, 150, 0},
                 {-1, 0, 0}, {0, -1, 0},     {249, 3, 0}, {100000, 3, 0}};
    for (const Case& k : cases)
        EXPECT_EQ(GetCellGroundHeight(0, k.x, k.z, 128, 128), k.expected) << k.x << "," << k.z;
}

TEST_F(GroundHeight, GroundUnderAWorldPoint) {
    // Cell 0: a ridge along its -X edge (A = C = 20), falling to 0 at +X.
    SetCorners(0, 0, 20, 0, 20, 0);
    SetCorners(1, 0, 30, 30, 30, 30);
    struct Case {
        i32 x, z;
        double expected;
    } cases[] = {
        {-25, 0, 20},              // cell 0 (Trunc(-0.75) = 0), SubX clamped to 0: the -X edge
        {-10, 0, 20}, {-30, 0, 0}, // cell -1: outside
        {0, 0, 9},                 // SubX 128: 20 * 127 / 255 = 9.96
        {9, 0, 0},                 // SubX 243: 20 * 12 / 255 = 0.94
        {10, 0, 30},               // cell 1
        {0, -30, 0},
    };
    for (const Case& k : cases)
        EXPECT_EQ(GetGroundHeight(0, k.x, k.z), k.expected) << k.x << "," << k.z;

    // The world point goes through the unit rules: cell and sub-position of each coordinate.
    for (i32 x = 0; x < 150; ++x)
        for (i32 z = 0; z < 150; ++z)
            SetCorners(x, z, 3 * x + z, 7 * z, 2 * x, x + z);
    for (i32 c = -40; c < 3040; ++c) {
        const i32 x = c, z = (c * 7) % 3000;
        const i32 cx = CellOf(x), cz = CellOf(z);
        ASSERT_EQ(GetGroundHeight(0, x, z), GetCellGroundHeight(0, cx, cz, SubXOf(x, cx), SubZOf(z, cz)))
            << x << "," << z;
    }
    EXPECT_EQ(GetGroundHeight(0, 2147483647 - 10, 0), 0.0);
    EXPECT_EQ(GetGroundHeight(0, 0, -2147483647 - 1), 0.0);
    // X + 10 overflowing is an error like every integer overflow.
    EXPECT_THROW(GetGroundHeight(0, 2147483647, 0), GameError);
    EXPECT_THROW(GetGroundHeight(0, 0, 2147483640), GameError);
}

TEST_F(GroundHeight, CornersTakeTheHighestSharingCentre) {
    // Centre heights around cell (1, 1); Z grows downward in this picture.
    const i32 h[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}; // h[z][x]
    for (i32 z = 0; z < 3; ++z)
        for (i32 x = 0; x < 3; ++x)
            CellAt(0, x, z).Height = h[z][x];
    EXPECT_EQ(GetCornerHeightA(0, 1, 1), 8); // (0,1)=4, (0,2)=7, (1,2)=8
    EXPECT_EQ(GetCornerHeightB(0, 1, 1), 9); // (2,1)=6, (2,2)=9, (1,2)=8
    EXPECT_EQ(GetCornerHeightC(0, 1, 1), 5); // (0,1)=4, (0,0)=1, (1,0)=2: the centre stays
    EXPECT_EQ(GetCornerHeightD(0, 1, 1), 6); // (2,1)=6, (2,0)=3, (1,0)=2

    // At the grid's edge the missing neighbours are skipped; cells outside the planet are unset
    // and never win.
    EXPECT_EQ(GetCornerHeightC(0, 0, 0), 1);
    Planets[1].Size = 2;
    for (i32 x = 0; x < kGridSize; ++x)
        for (i32 z = 0; z < kGridSize; ++z)
            CellAt(1, x, z).Height = kUnsetHeight;
    CellAt(1, 1, 1).Height = -4;
    EXPECT_EQ(GetCornerHeightB(1, 1, 1), -4);
    EXPECT_EQ(GetCornerHeightD(1, 249, 0), kUnsetHeight);
}

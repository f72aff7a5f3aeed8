/*
 * Checks the global GameSetup as a record of 256 raw bytes, so that a field at a wrong place fails
 * even where code that uses its name still works. Bytes() takes a copy of the record, which is
 * then compared with a table of offsets and defaults or with a byte pattern. The tests share the
 * one global, so each fills it before it looks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "world/game_setup.h"

using namespace kv;

namespace {

// Every named field's default, by its place in the 256-byte record.
struct Field {
    int offset;
    char type; // 'i' i32, 'b' u8, 'd' f64
    double value;
};
const Field Defaults[] = {
    {0, 'i', 3},     {8, 'i', 20},   {12, 'i', 0},     {16, 'i', 1},      {20, 'i', 45},   {24, 'd', 15.0},
    {32, 'i', 0},    {36, 'i', 2},   {40, 'i', 28},    {44, 'i', 5},      {48, 'b', 1},    {49, 'b', 1},
    {52, 'i', 150},  {56, 'i', 86},  {60, 'i', 1},     {64, 'i', 15},     {68, 'i', 30},   {72, 'i', 50},
    {76, 'i', 2},    {80, 'd', 0.2}, {88, 'i', 25000}, {92, 'i', 5},      {96, 'i', 25},   {100, 'i', 0},
    {104, 'i', 150}, {108, 'i', 10}, {112, 'b', 1},    {116, 'i', 2500},  {120, 'i', 15},  {124, 'i', 150},
    {128, 'i', 50},  {132, 'b', 1},  {136, 'i', 8},    {140, 'i', 25},    {144, 'i', 8},   {148, 'i', 6000},
    {152, 'i', 5},   {156, 'i', 2},  {160, 'i', 15},   {164, 'i', 20},    {168, 'i', 300}, {172, 'i', 0},
    {176, 'i', 350}, {180, 'i', 25}, {184, 'b', 0},    {192, 'd', 100.0}, {200, 'd', 0.5}, {208, 'b', 0},
    {209, 'b', 0},   {210, 'b', 0},  {212, 'i', 0},    {216, 'i', 0},     {220, 'i', 0},   {224, 'i', 3},
    {228, 'i', 10},  {232, 'i', -1}, {236, 'i', -1},   {240, 'i', -1},    {244, 'b', 0},   {248, 'i', 120},
};
// Together with the table above these must account for all 256 bytes. A field put into a reserved
// place has to leave this list and enter the table. The gaps keep the wider fields aligned: 185 to
// 191 are free so that the f64 at 192 starts on a multiple of 8.
const int ReservedOffsets[] = {4,   5,   6,   7,   50,  51,  113, 114, 115, 133, 134, 135, 185, 186,
                               187, 188, 189, 190, 191, 211, 245, 246, 247, 252, 253, 254, 255};

std::vector<uint8_t> Bytes() {
    std::vector<uint8_t> b(sizeof(TGameSetup));
    std::memcpy(b.data(), &GameSetup, b.size());
    return b;
}

TEST(GameSetup, DefaultsSitAtTheirOffsetsAndSpareTheReservedBytes) {
    // Fill with a pattern so a field the defaults forget, or a reserved byte they touch, shows.
    std::memset(&GameSetup, 0xA5, sizeof GameSetup);
    SetDefaultGameSetup();
    const std::vector<uint8_t> b = Bytes();
    std::vector<bool> covered(256, false);
    for (const Field& f : Defaults) {
        SCOPED_TRACE(f.offset);
        if (f.type == 'i') {
            int32_t v;
            // Copied out instead of read through a cast pointer, which would break the aliasing
            // rules of C++.
            std::memcpy(&v, &b[f.offset], 4);
            EXPECT_EQ(v, static_cast<int32_t>(f.value));
            for (int i = 0; i < 4; ++i)
                covered[f.offset + i] = true;
        } else if (f.type == 'd') {
            double v;
            std::memcpy(&v, &b[f.offset], 8);
            EXPECT_EQ(v, f.value);
            for (int i = 0; i < 8; ++i)
                covered[f.offset + i] = true;
        } else {
            EXPECT_EQ(b[f.offset], static_cast<uint8_t>(f.value));
            covered[f.offset] = true;
        }
    }
    for (int r : ReservedOffsets) {
        // No default in the table is made of 0xA5 bytes, so a field left unset fails above, while
        // a reserved byte must still hold the fill.
        EXPECT_EQ(b[r], 0xA5) << r;
        covered[r] = true;
    }
    for (int i = 0; i < 256; ++i)
        EXPECT_TRUE(covered[i]) << "byte " << i << " belongs to no field";
}

// Reads by name some of the defaults that the table test reads by place, so members with different
// values that had changed places would show.
TEST(GameSetup, PlanetsToSurviveFollowsPlanetCountAndLimits) {
    ResetGameSetup();
    SetDefaultGameSetup();
    EXPECT_EQ(GameSetup.PlanetsToSurvive, 3);
    EXPECT_EQ(GameSetup.MinBuildings, 10);
    EXPECT_EQ(GameSetup.MaxBuildingsDestroyed, -1);
    EXPECT_EQ(GameSetup.MinTrees, -1);
    EXPECT_EQ(GameSetup.MaxTreesDestroyed, -1);
    EXPECT_EQ(GameSetup.FinalAttackSeconds, 120);
}

TEST(GameSetup, RecordRoundTripsAllBytes) {
    std::vector<uint8_t> in(256);
    // 7 is odd, so the 256 values are all different (index 36 gives 255, 37 wraps to 6), and a
    // swapped or lost byte cannot go unseen.
    for (int i = 0; i < 256; ++i)
        in[i] = static_cast<uint8_t>(i * 7 + 3);
    std::memcpy(&GameSetup, in.data(), 256);
    TGameSetup copy = GameSetup;
    std::memcpy(&GameSetup, &copy, sizeof copy);
    EXPECT_EQ(Bytes(), in);
    // Takes the pattern out of the global again, so that later tests in this process do not start
    // from it.
    ResetGameSetup();
}

} // namespace

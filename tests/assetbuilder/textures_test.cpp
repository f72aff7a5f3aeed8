#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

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

int Diff(uint32_t a, uint32_t b) {
    int d = 0;
    for (int s = 0; s < 24; s += 8)
        d += std::abs(int((a >> s) & 255) - int((b >> s) & 255));
    return d;
}

// Terrain repeats the whole texture on every cell, so the step across the wrap edges must look
// like any step inside the picture.
TEST(WorldTextures, TileWithoutSeams) {
    std::vector<int> tiled;
    for (int i = 38; i <= 52; ++i)
        tiled.push_back(i);
    for (int i = 54; i <= 89; ++i)
        tiled.push_back(i);
    for (int i : {105, 111, 123, 124, 125, 133, 134, 135, 136, 137, 138, 142, 143})
        tiled.push_back(i);
    for (int i : tiled) {
        const kv::TPicture& p = Pictures().Item(i);
        ASSERT_EQ(p.Width, 256);
        double inside = 0, across = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 255; ++x)
                inside += Diff(p.Pixel(x, y), p.Pixel(x + 1, y)) + Diff(p.Pixel(y, x), p.Pixel(y, x + 1));
        for (int k = 0; k < 256; ++k)
            across += Diff(p.Pixel(255, k), p.Pixel(0, k)) + Diff(p.Pixel(k, 255), p.Pixel(k, 0));
        inside /= 2.0 * 256 * 255;
        across /= 2.0 * 256;
        EXPECT_LE(across, 1.5 * inside + 3.0)
            << "picture " << i << " has a seam: " << across << " across, " << inside << " inside";
    }
}

// The 3D view, the radar and the globes show the same ground, so each clean ground texture
// averages to the colour the maps paint it with.
TEST(WorldTextures, GroundMeansMatchTheirMapColours) {
    const std::pair<int, uint32_t> grounds[] = {{38, 0x5050FF}, {39, 0xA58C6A}, {40, 0x79B547},
                                                {41, 0x7C5449}, {42, 0xA1A697}, {43, 0xEBDDD3},
                                                {44, 0x464646}, {45, 0xB4B446}};
    for (auto [pic, colour] : grounds) {
        const kv::TPicture& p = Pictures().Item(pic);
        double sum[3] = {0, 0, 0};
        for (uint32_t v : p.Pixels)
            for (int c = 0; c < 3; ++c)
                sum[c] += (v >> (16 - 8 * c)) & 255;
        for (int c = 0; c < 3; ++c) {
            double mean = sum[c] / double(p.Pixels.size()), want = (colour >> (16 - 8 * c)) & 255;
            EXPECT_NEAR(mean, want, 8.0) << "picture " << pic << " channel " << c;
        }
    }
}

// Contamination darkens toward crimson level by level on every ground type.
TEST(WorldTextures, ContaminationGrowsRedderWithEachLevel) {
    for (int type = 0; type < 7; ++type) {
        double previous = -1e9;
        for (int level = 0; level < 5; ++level) {
            const kv::TPicture& p = Pictures().Item(54 + type * 5 + level);
            double redness = 0;
            for (uint32_t v : p.Pixels)
                redness += double((v >> 16) & 255) - double(std::max((v >> 8) & 255, v & 255));
            redness /= double(p.Pixels.size());
            EXPECT_GT(redness, previous) << "picture " << 54 + type * 5 + level;
            previous = redness;
        }
    }
}

// The 3D device keeps five bits a channel and drops the rest. The space background comes already
// dithered to those steps, so its faint nebula reaches the screen as drawn, without contour bands.
TEST(WorldTextures, SpaceBackgroundIsDitheredToFiveBitSteps) {
    const kv::TPicture& p = Pictures().Item(106);
    for (uint32_t v : p.Pixels)
        ASSERT_EQ(v & 0x070707u, 0u) << std::hex << v;
}

} // namespace

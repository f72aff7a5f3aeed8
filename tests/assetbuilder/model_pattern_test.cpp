#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/record_file.h"
#include "files/settings.h"
#include "gui/fonts.h"
#include "gui/gui_objects.h"
#include "gui/picture_collection.h"
#include "gui/pictures.h"
#include "platform/display.h"
#include "support/paths.h"
#include "textcheck/model_pattern.h"

namespace {

constexpr int kPixels = ab::kModelPatternWidth * ab::kModelPatternHeight;

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!kv::ReadWholeFile(path, bytes)) bytes.clear();
    return bytes;
}

std::string BuiltFile() {
    return kvtest::SystemDir() + "/Data/modelpattern.dat";
}

// The file's values, decoded on their own (little-endian, column by column).
ab::ModelPattern Decode(const std::vector<uint8_t>& bytes) {
    ab::ModelPattern out{};
    for (int i = 0; i < kPixels; ++i)
        out[i] = int32_t(uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 |
                         uint32_t(bytes[4 * i + 2]) << 16 | uint32_t(bytes[4 * i + 3]) << 24);
    return out;
}

int Mismatches(const ab::ModelPattern& capture, const ab::ModelPattern& reference) {
    int n = 0;
    for (int i = 0; i < kPixels; ++i)
        if (capture[i] != reference[i]) ++n;
    return n;
}

} // namespace

// Rebuilt from the same pictures and fonts it is the same file, and the builder leaves the GUI's
// globals as it found them.
TEST(ModelPattern, IsRebuiltIdenticallyAndRestoresTheGui) {
    const std::vector<uint8_t> built = ReadBytes(BuiltFile());
    ASSERT_EQ(built.size(), 10100u);

    const std::string dir = kvtest::MakeTempDir("model_pattern");
    std::filesystem::create_directories(dir + "/GFX");
    std::filesystem::create_directories(dir + "/Data");
    std::filesystem::copy_file(kvtest::SystemDir() + "/GFX/SystemGFX.dat", dir + "/GFX/SystemGFX.dat");
    for (int n = 0; n < 10; ++n) {
        const std::string name = "/Data/systemfont" + std::to_string(n) + ".dat";
        std::filesystem::copy_file(kvtest::SystemDir() + name, dir + name);
    }

    kv::SystemGFX = kv::TPictureList{};
    kv::ResetFonts();
    kv::FontTable[0].Advance['Q'].X = 77;
    kv::SetDefaultSettings(kv::Settings);
    kv::Settings.NVidiaMode = 1;
    kv::Settings.SlowFont = 0;
    kv::HitRegions.clear();
    std::vector<uint32_t> pixels(4, 0x123456);
    plat::CpuDraw2D canvas(pixels.data(), 2, 2);
    kv::SetDrawTarget(&canvas);

    ab::BuildModelPattern(dir);

    EXPECT_EQ(ReadBytes(dir + "/Data/modelpattern.dat"), built);
    EXPECT_EQ(kv::SystemGFX.Count(), 0);
    EXPECT_EQ(kv::FontTable[0].Advance['Q'].X, 77);
    EXPECT_EQ(kv::FontTable[6].CellWidth, 0);
    EXPECT_EQ(kv::Settings.NVidiaMode, 1);
    EXPECT_EQ(kv::Settings.SlowFont, 0);
    EXPECT_TRUE(kv::HitRegions.empty());
    EXPECT_EQ(&kv::DrawTarget(), &canvas);
    EXPECT_EQ(pixels, std::vector<uint32_t>(4, 0x123456));
    kv::SetDrawTarget(nullptr);
    kv::ResetFonts();
    kv::SetDefaultSettings(kv::Settings);
}

// The game's own OpenGL back buffer reproduces the file in every pixel, so the start-up check
// keeps the bitmap fonts; a reference one pixel off is told apart.
TEST(ModelPattern, TheBackBufferDrawsTheReferenceExactly) {
    const std::vector<uint8_t> bytes = ReadBytes(BuiltFile());
    ASSERT_EQ(bytes.size(), 10100u);
    const ab::ModelPattern reference = Decode(bytes);

    plat::Display& display = plat::Display::Get();
    try {
        display.EnsureContext();
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what();
    }
    display.SetMode(1024, 768, 32);
    display.Initialize();
    kv::SystemGFX.LoadFromFile(kvtest::SystemDir() + "/GFX/SystemGFX.dat");
    kv::LoadSystemFonts(kvtest::SystemDir() + "/Data/");
    kv::SetDrawTarget(nullptr);

    auto capture = [&](uint8_t nvidia, uint8_t slowFont) {
        kv::SetDefaultSettings(kv::Settings);
        kv::Settings.NVidiaMode = nvidia;
        kv::Settings.SlowFont = slowFont;
        display.Clear(0, 0, 0);
        ab::DrawModelButton();
        kv::HitRegions.clear();
        return ab::ReadModelPattern();
    };

    // The check's first capture (the defaults, bitmap fonts) matching in every pixel keeps the
    // bitmap fonts whatever its second capture gives; the optimised mode with bitmap fonts matches
    // too, so that drawer's texel rule moves nothing either.
    const ab::ModelPattern plain = capture(0, 1);
    EXPECT_EQ(Mismatches(plain, reference), 0);
    EXPECT_EQ(Mismatches(capture(1, 0), reference), 0);

    // Something is drawn: the caption and the skin are not plain black.
    int black = 0;
    for (int32_t v : plain)
        if (v == 0) ++black;
    EXPECT_LT(black, kPixels / 2);

    for (int i : {0, 25 * 45 + 12, kPixels - 1}) {
        ab::ModelPattern damaged = reference;
        damaged[i] ^= 0x000100;
        EXPECT_EQ(Mismatches(plain, damaged), 1) << "pixel " << i;
    }

    kv::SystemGFX = kv::TPictureList{};
    kv::ResetFonts();
    kv::SetDefaultSettings(kv::Settings);
    display.Finalize();
}

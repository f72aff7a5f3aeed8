/*
 * Checks how a TPictureList is written to a file, read back, and refused when it is broken. Each
 * test builds small pictures in memory, serializes them and compares what the loader leaves in the
 * list. The last test goes through LoadPictureCollection, which fills the global SystemGFX, so
 * that list is emptied before each round.
 */
#include <gtest/gtest.h>

#include "core/game_error.h"
#include "gui/picture_collection.h"
#include "gui/picture_numbers.h"
#include "support/paths.h"

using namespace kv;

TEST(PictureCollection, RoundTripKeepsPixelsPatternsAndKey) {
    TPictureList list;
    TPicture p;
    p.Width = 6;
    p.Height = 4;
    p.PatternWidth = 3;
    p.PatternHeight = 2;
    p.Transparent = 1;
    p.TransparentColor = 0xFF00FF;
    // The 24 texels all differ (the last is 0x010203 * 23 = 0x172E45), so a swapped or shifted
    // texel shows in the comparison.
    for (int i = 0; i < 24; ++i)
        p.Pixels.push_back(0x010203u * i);
    list.Items.push_back(p);
    std::string dir = kvtest::MakeTempDir("pictures");
    list.SaveToFile(dir + "gfx.dat");
    TPictureList back;
    back.LoadFromFile(dir + "gfx.dat");
    ASSERT_EQ(back.Count(), 1);
    const TPicture& q = back.Item(0);
    EXPECT_EQ(q.Pixels, p.Pixels);
    EXPECT_EQ(q.PatternCount(), 4);
    EXPECT_EQ(q.PatternsPerRow(), 2);
    EXPECT_EQ(q.TransparentColor, 0xFF00FFu);
    EXPECT_THROW(back.Item(1), GameError);
}

TEST(PictureCollection, DamagedOrMissingFileRaisesAndKeepsTheList) {
    TPictureList list;
    TPicture p;
    p.Width = p.Height = p.PatternWidth = p.PatternHeight = 2;
    p.Pixels = {1, 2, 3, 4};
    list.Items.push_back(p);
    std::vector<uint8_t> bytes = list.Serialize();
    TPictureList target;
    target.Items.push_back(p);
    // The last cut drops a single byte, so even the smallest loss has to be noticed. The picture
    // already in target must survive each throw.
    for (std::size_t cut : {std::size_t(3), std::size_t(20), bytes.size() - 1}) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + cut);
        EXPECT_THROW(target.Deserialize(part, "x"), GameError) << cut;
        EXPECT_EQ(target.Count(), 1);
    }
    EXPECT_THROW(target.LoadFromFile(kvtest::MakeTempDir("pictures_missing") + "none.dat"), GameError);
}

TEST(PictureCollection, TheGameRefusesACollectionShortOfPictures) {
    TPicture p;
    p.Width = p.Height = p.PatternWidth = p.PatternHeight = 1;
    p.Pixels = {7};
    const std::string dir = kvtest::MakeTempDir("pictures_count");
    for (int32_t count : {kPictureCount - 1, kPictureCount}) {
        SCOPED_TRACE(count);
        TPictureList list;
        list.Items.assign(static_cast<std::size_t>(count), p);
        list.SaveToFile(dir + "gfx.dat");
        SystemGFX = TPictureList{};
        if (count < kPictureCount) {
            try {
                LoadPictureCollection(dir + "gfx.dat");
                ADD_FAILURE() << "no error";
            } catch (const GameError& e) {
                EXPECT_EQ(std::string(e.what()),
                          "Damaged picture file " + dir + "gfx.dat: 219 pictures, 220 needed");
            }
        } else {
            LoadPictureCollection(dir + "gfx.dat");
        }
        // Holds for both rounds: the short collection of 219 is already in SystemGFX when the
        // error is thrown.
        EXPECT_EQ(SystemGFX.Count(), count);
    }
}

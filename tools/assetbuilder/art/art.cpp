/*
 * Builds the picture collection and the font metrics and writes them below the given system
 * folder. BuildFonts runs first, because its result feeds both the metrics files and the picture
 * slots that FontPicture assigns to fonts. MakeAll fills the remaining slots from the recipe
 * functions or, when none of them accepts an index, with a labelled placeholder. SerializePictures
 * then turns the list into one block of bytes, which BuildPictures writes in a single call.
 */
#include "art/art.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "art/fonts.h"
#include "art/manifest.h"
#include "art/recipes.h"
#include "core/record_file.h"
#include "gui/picture_collection.h"
#include "platform/png_codec.h"

namespace ab {

namespace {

// 3 x 5 digits for the labels of unused pictures, one row per 3-bit group, top first.
constexpr uint16_t kDigits[10] = {0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9, 0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};

// The value must not be negative, since a minus sign would index outside kDigits. Digits advance
// four pixels, three of ink and one of space, and pixels outside the picture are dropped, so small
// placeholders may show a cut label.
void PutDigits(kv::TPicture& p, int value, int x0, int y0, uint32_t colour) {
    std::string s = std::to_string(value);
    for (std::size_t i = 0; i < s.size(); ++i) {
        uint16_t bits = kDigits[s[i] - '0'];
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 3; ++x)
                if (bits >> (14 - (y * 3 + x)) & 1) {
                    int px = x0 + int(i) * 4 + x, py = y0 + y;
                    if (px >= 0 && py >= 0 && px < p.Width && py < p.Height) p.Pixel(px, py) = colour;
                }
    }
}

// The pictures no code draws: a flat dark colour with a frame and the index.
kv::TPicture Placeholder(int index, const PictureSpec& s) {
    kv::TPicture p;
    p.Width = s.Width;
    p.Height = s.Height;
    p.PatternWidth = s.PatternWidth;
    p.PatternHeight = s.PatternHeight;
    p.Transparent = s.Transparent ? 1 : 0;
    p.TransparentColor = s.Transparent ? s.Key : 0;
    p.Pixels.assign(std::size_t(p.Width) * p.Height, 0x18243C);
    for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x)
            if (x == 0 || y == 0 || x == p.Width - 1 || y == p.Height - 1) p.Pixel(x, y) = 0x46648C;
    PutDigits(p, index, 2, 2, 0x78A0C8);
    return p;
}

kv::TPicture MakePicture(int index) {
    kv::TPicture p;
    // The recipes are tried from left to right and the first to return true wins, so their order
    // matters if two accept the same index.
    if (MakeSkin(index, p) || MakeTexture(index, p) || MakeIcon(index, p) || MakeScene(index, p)) return p;
    return Placeholder(index, SpecOf(index));
}

kv::TPictureList MakeAll(const std::vector<BuiltFont>& fonts) {
    kv::TPictureList list;
    // The slots exist before the parallel work starts; growing the vector from the workers would
    // move items that others are writing.
    list.Items.resize(kPictureCount);
    // Pictures are independent and each lands in its own slot, so the order of work cannot
    // change the result.
    ParallelFor(kPictureCount, [&](int i) {
        for (int n = 0; n < 10; ++n)
            if (FontPicture(n) == i) {
                list.Items[i] = fonts[n].Picture;
                return;
            }
        list.Items[i] = MakePicture(i);
    });
    return list;
}

} // namespace

kv::TPictureList MakeAllPictures() { return MakeAll(BuildFonts()); }

// The collection's container, written exactly as TPictureList::Serialize writes it, with the PNG
// streams compressed in parallel: compression is nearly all of the builder's time.
std::vector<uint8_t> SerializePictures(const kv::TPictureList& list) {
    std::vector<std::vector<uint8_t>> png(list.Items.size());
    ParallelFor(int(list.Items.size()), [&](int i) {
        const kv::TPicture& p = list.Items[i];
        // A mismatch between size and pixel count must stop here, because the encoder gets a bare
        // pointer.
        if (p.Width <= 0 || p.Height <= 0 || p.Pixels.size() != std::size_t(p.Width) * p.Height)
            throw std::runtime_error("picture " + std::to_string(i) + " has no or inconsistent pixels");
        png[i] = plat::EncodePng(p.Width, p.Height, p.Pixels.data());
    });
    std::vector<uint8_t> out = {'K', 'G', 'F', 'X'};
    auto u32 = [&](uint32_t v) {
        // Low byte first on any host: 220 is written as DC 00 00 00.
        for (int k = 0; k < 4; ++k) out.push_back(uint8_t(v >> (8 * k)));
    };
    u32(1);
    u32(uint32_t(list.Items.size()));
    for (std::size_t i = 0; i < list.Items.size(); ++i) {
        const kv::TPicture& p = list.Items[i];
        u32(uint32_t(p.Width));
        u32(uint32_t(p.Height));
        u32(uint32_t(p.PatternWidth));
        u32(uint32_t(p.PatternHeight));
        out.push_back(p.Transparent);
        // Three zero bytes pad the one-byte flag to four, so the fields before each PNG stream
        // take 28 bytes.
        out.insert(out.end(), 3, 0);
        u32(p.TransparentColor & 0xFFFFFFu);
        u32(uint32_t(png[i].size()));
        out.insert(out.end(), png[i].begin(), png[i].end());
    }
    return out;
}

void BuildPictures(const std::string& systemDir) {
    kv::MakeDir(systemDir + "/GFX");
    kv::MakeDir(systemDir + "/Data");
    // The fonts are built once and shared, so the cell sizes in the metrics agree with the glyph
    // grids in the pictures.
    std::vector<BuiltFont> fonts = BuildFonts();
    for (const BuiltFont& f : fonts) WriteFontMetrics(systemDir, f.Metrics);
    std::vector<uint8_t> bytes = SerializePictures(MakeAll(fonts));
    kv::WriteFileAtomic(systemDir + "/GFX/SystemGFX.dat", bytes.data(), bytes.size());
}

} // namespace ab

#include "art/art.h"

#include <cstdint>
#include <string>

#include "art/fonts.h"
#include "art/manifest.h"
#include "core/record_file.h"
#include "gui/picture_collection.h"

namespace ab {

namespace {

// 3 x 5 digits for the placeholder labels, one row per 3-bit group, top first.
constexpr uint16_t kDigits[10] = {0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9, 0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};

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

// A flat colour with a one-pixel frame and its index; keyed pictures keep a key border.
kv::TPicture Placeholder(int index, const PictureSpec& s) {
    kv::TPicture p;
    p.Width = s.Width;
    p.Height = s.Height;
    p.PatternWidth = s.PatternWidth;
    p.PatternHeight = s.PatternHeight;
    p.Transparent = s.Transparent ? 1 : 0;
    p.TransparentColor = s.Transparent ? s.Key : 0;
    uint32_t h = uint32_t(index) * 2654435761u;
    uint32_t fill = (0x30 + ((h >> 8) & 0x3F)) << 16 | (0x30 + ((h >> 16) & 0x3F)) << 8 | (0x50 + ((h >> 24) & 0x3F));
    p.Pixels.assign(std::size_t(p.Width) * p.Height, fill);
    int inset = s.Transparent && p.Width > 4 && p.Height > 4 ? 1 : 0;
    for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x) {
            int edge = std::min(std::min(x, y), std::min(p.Width - 1 - x, p.Height - 1 - y));
            if (edge < inset) p.Pixel(x, y) = s.Key;
            else if (edge == inset) p.Pixel(x, y) = 0xC8D2E6;
        }
    PutDigits(p, index, inset + 2, inset + 2, 0xFFFFFF);
    return p;
}

} // namespace

void BuildPictures(const std::string& systemDir) {
    kv::MakeDir(systemDir + "/GFX");
    kv::MakeDir(systemDir + "/Data");
    std::vector<BuiltFont> fonts = BuildFonts();
    kv::TPictureList list;
    list.Items.resize(kPictureCount);
    for (int i = 0; i < kPictureCount; ++i) list.Items[i] = Placeholder(i, SpecOf(i));
    for (int n = 0; n < 10; ++n) {
        list.Items[FontPicture(n)] = fonts[n].Picture;
        WriteFontMetrics(systemDir, fonts[n].Metrics);
    }
    list.SaveToFile(systemDir + "/GFX/SystemGFX.dat");
}

} // namespace ab

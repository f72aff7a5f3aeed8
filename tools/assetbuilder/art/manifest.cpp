#include "art/manifest.h"

#include <array>
#include <stdexcept>

namespace ab {

namespace {

struct Range {
    int First, Last;
    PictureSpec Spec;
};

constexpr PictureSpec Opaque(int w, int h) { return {w, h, w, h, false, 0}; }
constexpr PictureSpec Keyed(int w, int h) { return {w, h, w, h, true, kKeyMagenta}; }
constexpr PictureSpec Tiles(int w, int h, int pw, int ph, bool keyed) {
    return {w, h, pw, ph, keyed, keyed ? kKeyMagenta : 0};
}

// Later rows win, so the general ranges come first.
constexpr Range kRanges[] = {
    {0, 219, Opaque(16, 16)},                   // never referenced: small placeholders
    {0, 1, Tiles(192, 256, 12, 16, true)},      // fonts 0, 1
    {2, 3, Tiles(224, 304, 14, 19, true)},      // fonts 2, 3
    {4, 5, Tiles(256, 192, 16, 12, true)},      // fonts 4, 5 (vertical)
    {6, 6, Tiles(128, 144, 32, 24, true)},      // window frame tiles
    {7, 7, Tiles(2, 24, 1, 24, false)},         // top-edge filler
    {8, 9, Tiles(32, 2, 32, 1, false)},         // side fillers
    {10, 10, Tiles(2, 24, 1, 24, false)},       // bottom-edge filler
    {11, 11, Opaque(512, 384)},                 // window background
    {12, 12, Tiles(96, 84, 32, 21, true)},      // bar skin
    {13, 16, Tiles(2, 21, 1, 21, false)},       // bar fillers
    {17, 18, Tiles(192, 256, 12, 16, true)},    // fonts 6, 7
    {19, 19, Keyed(8, 6)},                      // combo arrow
    {20, 20, Opaque(16, 16)},                   // list background
    {21, 21, Opaque(16, 1)},                    // list borders
    {22, 23, Opaque(1, 16)},
    {24, 24, Opaque(16, 1)},
    {25, 25, Opaque(16, 14)},                   // list highlight
    {26, 26, Opaque(2, 14)},                    // caret
    {27, 27, Tiles(52, 26, 13, 13, true)},      // check box and radio button
    {28, 28, Tiles(60, 60, 15, 15, false)},     // scroll arrows
    {29, 29, Opaque(15, 16)},                   // tracks
    {30, 30, Opaque(16, 15)},
    {31, 31, Tiles(15, 18, 15, 2, false)},      // thumbs
    {33, 33, Tiles(18, 15, 2, 15, false)},
    {38, 52, Opaque(256, 256)},                 // world textures
    {53, 53, {128, 128, 128, 128, true, kKeyBlack}}, // ground shadow
    {54, 99, Opaque(256, 256)},
    {100, 100, Opaque(255, 255)},               // radar map
    {101, 101, Tiles(3, 17, 1, 17, false)},     // progress fill
    {102, 103, Keyed(16, 16)},                  // radar symbols
    {104, 104, Opaque(40, 40)},
    {105, 105, Opaque(256, 256)},
    {106, 106, Opaque(1024, 768)},              // space-map background
    {107, 109, Keyed(90, 90)},                  // corner buttons
    {110, 111, Opaque(256, 256)},
    {112, 120, Keyed(90, 90)},
    {121, 121, Tiles(272, 320, 17, 20, true)},  // font 8
    {122, 122, Tiles(224, 240, 14, 15, true)},  // font 9
    {123, 126, Opaque(256, 256)},
    {127, 132, Keyed(90, 90)},
    {133, 138, Opaque(256, 256)},
    {139, 141, Keyed(16, 16)},
    {142, 143, Opaque(256, 256)},
    {144, 145, Keyed(9, 9)},
    {146, 146, Keyed(64, 64)},                  // approach warning
    {147, 149, Opaque(256, 256)},
    {150, 150, Keyed(9, 9)},
    {151, 155, Keyed(150, 64)},                 // fly-by
    {156, 160, Opaque(1024, 387)},              // title bands
    {161, 162, Opaque(256, 256)},
    {163, 163, Keyed(314, 123)},                // logo
    {164, 167, Opaque(90, 72)},                 // save-slot pictures
    {168, 169, Keyed(440, 78)},                 // slot frames
    {170, 170, Opaque(90, 72)},
    {171, 172, Keyed(20, 20)},                  // head-up counters
    {173, 175, Keyed(90, 90)},
    {176, 177, Keyed(15, 15)},                  // objective markers
    {178, 183, Opaque(200, 60)},                // briefing images
    {184, 185, Opaque(120, 60)},
    {186, 191, Opaque(240, 108)},
    {192, 192, Keyed(64, 40)},                  // new information
    {193, 194, Opaque(360, 132)},
    {195, 197, Keyed(90, 90)},
    {198, 199, Opaque(240, 108)},
    {200, 203, Opaque(90, 90)},                 // weapon pictures
    {204, 212, Keyed(64, 40)},                  // countdown plates
    {213, 213, Opaque(64, 40)},                 // never referenced
    {214, 218, Opaque(360, 132)},
    {219, 219, Keyed(64, 64)},                  // fuel warning
};

std::array<PictureSpec, kPictureCount> MakeTable() {
    std::array<PictureSpec, kPictureCount> t{};
    for (const Range& r : kRanges)
        for (int i = r.First; i <= r.Last; ++i) t[i] = r.Spec;
    return t;
}

const std::array<PictureSpec, kPictureCount> kTable = MakeTable();

} // namespace

const PictureSpec& SpecOf(int index) {
    if (index < 0 || index >= kPictureCount) throw std::out_of_range("picture index out of range");
    return kTable[index];
}

int FontPicture(int font) {
    static constexpr int kPics[10] = {0, 1, 2, 3, 4, 5, 17, 18, 121, 122};
    if (font < 0 || font > 9) throw std::out_of_range("font number out of range");
    return kPics[font];
}

} // namespace ab

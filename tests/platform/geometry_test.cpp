/*
 * Checks the pure geometry between the game's back buffer, the window and the desktop, with tables
 * of sizes and expected results. Letterbox gives the centred picture area inside the drawable; the
 * two mouse mappings go through that area in opposite directions, with window points and drawable
 * pixels kept apart for HiDPI. ClampToDisplays corrects a stored window position against a list of
 * display rectangles. No window is opened.
 */
#include <climits>
#include <gtest/gtest.h>

#include "platform/geometry.h"

namespace {

using plat::Rect;

TEST(Letterbox, FitsTheBackBufferCentredWithBars) {
    struct Case {
        int drawW, drawH, backW, backH;
        Rect expected;
    };
    // The smaller of the two ratios sets the scale: 1920 x 1080 gives min(1.875, 1.40625), so the
    // picture is 1440 wide and starts at (1920 - 1440) / 2 = 240.
    const Case cases[] = {
        {1024, 768, 1024, 768, {0, 0, 1024, 768}},     // windowed at the game's size
        {1920, 1080, 1024, 768, {240, 0, 1440, 1080}}, // bars left and right
        {1280, 1024, 1024, 768, {0, 32, 1280, 960}},   // bars top and bottom
        {2048, 1536, 1024, 768, {0, 0, 2048, 1536}},   // HiDPI at twice the size
        {1000, 600, 800, 600, {100, 0, 800, 600}},     // odd bars split evenly
    };
    for (const Case& c : cases) {
        Rect r = plat::Letterbox(c.drawW, c.drawH, c.backW, c.backH);
        EXPECT_EQ(r.x, c.expected.x) << c.drawW << "x" << c.drawH;
        EXPECT_EQ(r.y, c.expected.y) << c.drawW << "x" << c.drawH;
        EXPECT_EQ(r.w, c.expected.w) << c.drawW << "x" << c.drawH;
        EXPECT_EQ(r.h, c.expected.h) << c.drawW << "x" << c.drawH;
    }
}

TEST(MouseMapping, WindowPointsBecomeBackBufferPixelsThroughTheLetterbox) {
    struct Case {
        const char* what;
        int wx, wy, winW, winH, drawW, drawH, backW, backH;
        int bx, by;
    };
    // A point is scaled to drawable pixels, moved by the letterbox origin and divided by the
    // scale, rounding down: 1679 gives 1439 * 1024 / 1440 = 1023. Points over a bar are not
    // clamped. Rounding down matters there: 31 lies one pixel above the picture and gives -0.8,
    // which has to become -1 and not row 0.
    const Case cases[] = {
        {"same size", 517, 300, 1024, 768, 1024, 768, 1024, 768, 517, 300},
        {"full HD, left edge of the picture", 240, 0, 1920, 1080, 1920, 1080, 1024, 768, 0, 0},
        {"full HD, centre", 960, 540, 1920, 1080, 1920, 1080, 1024, 768, 512, 384},
        {"full HD, last pixel", 1679, 1079, 1920, 1080, 1920, 1080, 1024, 768, 1023, 767},
        {"full HD, over the left bar", 100, 540, 1920, 1080, 1920, 1080, 1024, 768, -100, 384},
        {"full HD, over the right bar", 1800, 540, 1920, 1080, 1920, 1080, 1024, 768, 1109, 384},
        {"bars top and bottom", 640, 31, 1280, 1024, 1280, 1024, 1024, 768, 512, -1},
        {"HiDPI: points are half the pixels", 512, 384, 1024, 768, 2048, 1536, 1024, 768, 512, 384},
        {"HiDPI with bars", 480, 270, 960, 540, 1920, 1080, 1024, 768, 512, 384},
        {"smaller window", 320, 240, 640, 480, 640, 480, 1024, 768, 512, 384},
    };
    for (const Case& c : cases) {
        int bx = 0, by = 0;
        plat::WindowToBackBuffer(c.wx, c.wy, c.winW, c.winH, c.drawW, c.drawH, c.backW, c.backH, bx, by);
        EXPECT_EQ(bx, c.bx) << c.what;
        EXPECT_EQ(by, c.by) << c.what;
    }
}

// The round trip needs at least one window point per back-buffer pixel; in a smaller window
// several pixels share a point and cannot all come back.
TEST(MouseMapping, BackBufferPixelsMapBackWhenTheWindowIsAtLeastAsLarge) {
    struct Sizes {
        int winW, winH, drawW, drawH;
    };
    const Sizes sizes[] = {
        {1024, 768, 1024, 768}, {1920, 1080, 1920, 1080}, {1280, 1024, 1280, 1024}, {1024, 768, 2048, 1536}};
    for (const Sizes& s : sizes) {
        for (int bx : {0, 1, 511, 1023}) {
            for (int by : {0, 383, 767}) {
                int wx = 0, wy = 0, rx = 0, ry = 0;
                // The mapping to the window has to round up. At 1920 x 1080 pixel 1 begins 1.40625
                // into the picture, so point 241 would map back to pixel 0, while 242 maps back to
                // 1.
                plat::BackBufferToWindow(bx, by, s.winW, s.winH, s.drawW, s.drawH, 1024, 768, wx, wy);
                plat::WindowToBackBuffer(wx, wy, s.winW, s.winH, s.drawW, s.drawH, 1024, 768, rx, ry);
                EXPECT_EQ(rx, bx) << s.winW << "x" << s.winH << " at " << bx << "," << by;
                EXPECT_EQ(ry, by) << s.winW << "x" << s.winH << " at " << bx << "," << by;
            }
        }
    }
}

TEST(WindowPlacement, ClampKeepsGrabbableWindowsAndMovesLostOnes) {
    const std::vector<Rect> one = {{0, 0, 1920, 1080}};
    const std::vector<Rect> two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case {
        const char* what;
        const std::vector<Rect>* displays;
        int left, top, w, h;
        int expLeft, expTop;
    };
    // A window with enough of it on a display stays put, even when it hangs over the edge.
    // Otherwise it is moved fully inside: 1920 - 1024 = 896 and 1080 - 768 = 312. One larger than
    // the display goes to the top left corner, which keeps its title bar in view. With two
    // displays the one overlapped most is chosen, or else the nearest: at left 1800 the window
    // covers 120 columns of the first and 904 of the second, so it moves to 1920. The INT_MAX rows
    // would overflow an int if the window's size were simply added.
    const Case cases[] = {
        {"fully visible", &one, 100, 50, 1024, 768, 100, 50},
        {"hanging off the right, 100 px still on", &one, 1820, 50, 1024, 768, 1820, 50},
        {"only 20 px on: pulled in", &one, 1900, 50, 1024, 768, 896, 50},
        {"title bar above the display", &one, 100, -30, 1024, 768, 100, 0},
        {"far off (monitor removed)", &one, 4000, 3000, 1024, 768, 896, 312},
        {"on the second display", &two, 2000, 100, 1024, 768, 2000, 100},
        {"below the second display: onto the nearest", &two, 2000, 1100, 1024, 768, 2000, 256},
        {"title bar hidden, overlapping the second display most", &two, 1800, -100, 1024, 768, 1920, 0},
        {"larger than the display", &one, -50, -50, 2500, 1200, 0, 0},
        {"stored at the largest integers", &one, INT_MAX, INT_MAX, 1024, 768, 896, 312},
        {"stored at the smallest integers", &one, INT_MIN, INT_MIN, 1024, 768, 0, 0},
        {"mixed limits", &two, INT_MAX, INT_MIN, 1024, 768, 2176, 0},
    };
    for (const Case& c : cases) {
        // The position is passed by reference and changed in place, so each case works on its own
        // copy.
        int left = c.left, top = c.top;
        plat::ClampToDisplays(left, top, c.w, c.h, *c.displays);
        EXPECT_EQ(left, c.expLeft) << c.what;
        EXPECT_EQ(top, c.expTop) << c.what;
    }
}

} // namespace

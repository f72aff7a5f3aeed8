/*
 * Exercises drawing from single pixels up to whole pictures: the depth routines behind PixelCore,
 * the CPU blitter, and the DrawImage family that takes patterns out of SystemGFX. The low-level
 * tests compare stored bytes, fixed values or a slow reference blit. The Pictures tests draw onto
 * a Canvas, which becomes the draw target when it is created. The last test repeats one scene on
 * the OpenGL back buffer, selected by SetDrawTarget(nullptr), and compares it with the CPU result.
 * PixelCore, Settings, SystemGFX and the draw target are shared state, so what is set or locked
 * last decides where and how the next call draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "core/game_error.h"
#include "files/settings.h"
#include "gui/fonts.h"
#include "gui/pictures.h"
#include "gui/pixel_core.h"
#include "gui_fixture.h"
#include "platform/display.h"

using namespace kv;
using namespace kvtest;

namespace {

// The 0xAB fill makes touched bytes stand out from untouched ones, row padding included. The 3
// spare bytes per row expose offsets computed from the width instead of Pitch: at 24 bits and
// width 4, row 1 starts at byte 15, not 12.
TPixelSurface Surface(int32_t w, int32_t h, int32_t bits) {
    TPixelSurface s;
    s.Width = w;
    s.Height = h;
    s.BitCount = bits;
    s.Pitch = w * (bits / 8) + 3; // rows need not be packed
    s.Mem.assign(std::size_t(s.Pitch) * h, 0xAB);
    return s;
}

// A 4 x 2 picture of two 2 x 2 patterns; pattern 1 holds one key pixel.
TPicture Checker() {
    TPicture p;
    p.Width = 4;
    p.Height = 2;
    p.PatternWidth = 2;
    p.PatternHeight = 2;
    p.Transparent = 1;
    p.TransparentColor = 0xFF00FF;
    // Rows run across both patterns: pattern 0 is 0x102030, 0x405060 over 0x708090, 0xA0B0C0, and
    // pattern 1 is the key, 0x00FF00 over 0x0000FF, 0xFFFFFF.
    p.Pixels = {0x102030, 0x405060, 0xFF00FF, 0x00FF00, 0x708090, 0xA0B0C0, 0x0000FF, 0xFFFFFF};
    return p;
}

class Pictures : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGuiWorld();
        SystemGFX.Items[40] = Checker();
    }
};

} // namespace

TEST(PixelCoreTest, PutPixelClipsAndWritesTheValueUnconverted) {
    ResetPixelCore();
    struct Case {
        int32_t bits, x, y;
        bool writes;
        uint32_t stored;
    };
    // x = 5 and y = 4 are one past the 5 x 4 surface, while (4, 3) is its last pixel. Red 200
    // becomes 200 * 65536 = 13107200; at 16 and 8 bits just the low bits are kept, here 0, which
    // still differs from the 0xAB fill.
    const Case cases[] = {{32, -1, 0, false, 0},      {32, 5, 0, false, 0}, {32, 0, 4, false, 0},
                          {32, 4, 3, true, 13107200}, {16, 2, 1, true, 0},  {8, 1, 1, true, 0}};
    for (const Case& c : cases) {
        TPixelSurface s = Surface(5, 4, c.bits);
        const std::vector<uint8_t> before = s.Mem;
        BeginPixelAccess(s);
        PutPixelRGB(s, c.x, c.y, 200, 0, 0);
        EndPixelAccess(s);
        const bool changed = s.Mem != before;
        EXPECT_EQ(changed, c.writes) << c.bits << " " << c.x << "," << c.y;
        if (c.writes) {
            // The access was ended above, so the surface is locked again before reading through
            // the GetPixel slot of this depth.
            LockSurface(s, c.bits);
            EXPECT_EQ(uint32_t(PixelCore.GetPixel(c.x, c.y)), c.stored);
        }
    }
    // A lock of memory that cannot hold the surface fails, and nothing is written after it.
    TPixelSurface bad = Surface(5, 4, 32);
    // Four rows of 5 * 4 + 3 = 23 bytes take 92, so 10 cannot hold them. PutPixel32 and DrawLine32
    // below are given no surface and depend on what the last lock left behind.
    bad.Mem.resize(10);
    const std::vector<uint8_t> before = bad.Mem;
    EXPECT_FALSE(LockSurface(bad, 32));
    PutPixelValue(bad, 0, 0, 0x123456);
    PutPixel32(0, 0, 1);
    DrawLine32(0, 0, 3, 3, 1);
    EXPECT_EQ(bad.Mem, before);
}

TEST(PixelCoreTest, DepthsWriteTheirBytesOnly) {
    TPixelSurface s = Surface(4, 2, 24);
    LockSurface(s, 24);
    // Pixel 1 starts at byte 3 and is stored low byte first. The top byte 0x11 is dropped, so byte
    // 6, the start of pixel 2, keeps its fill.
    PutPixel24(1, 0, 0x11223344);
    EXPECT_EQ(s.Mem[3], 0x44);
    EXPECT_EQ(s.Mem[4], 0x33);
    EXPECT_EQ(s.Mem[5], 0x22);
    EXPECT_EQ(s.Mem[6], 0xAB);
    EXPECT_EQ(GetPixel24(1, 0), 0x223344);
    // The lock is still the 24-bit one: each routine applies its own pixel size to the locked
    // memory and pitch. With a pitch of 15 this write takes bytes 15 and 16 and the 8-bit one
    // below takes byte 18, so they do not overlap.
    PutPixel16(0, 1, 0xFFFF1234);
    EXPECT_EQ(GetPixel16(0, 1), 0x1234);
    PutPixel8(3, 1, 0x1FE);
    EXPECT_EQ(GetPixel8(3, 1), 0xFE);
    // Slots: known depths fill all three, others leave them.
    SelectPixelRoutines(16);
    EXPECT_EQ(PixelCore.PutPixel, &PutPixel16);
    SelectPixelRoutines(12);
    EXPECT_EQ(PixelCore.DrawLine, &DrawLine16);
    EXPECT_EQ(PixelCore.GetPixel, &GetPixel16);
}

TEST(PixelCoreTest, LinesPlotFromTheLeftEnd) {
    TPixelSurface s = Surface(12, 12, 16);
    for (uint8_t& b : s.Mem)
        b = 0;
    LockSurface(s, 16);
    // The ends are given right to left, yet plotting must start at (0, 5). The direction matters
    // because of rounding: the same steps taken from (10, 10) would put x = 9 at y = 9, where 10
    // is expected. The longer axis spans 10, which gives 11 pixels.
    DrawLine16(10, 10, 0, 5, 7);
    std::vector<std::pair<int, int>> plotted;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (GetPixel16(x, y) == 7) plotted.emplace_back(x, y);
    ASSERT_EQ(plotted.size(), 11u);
    // y steps on iterations 1, 3, 5, 7 and 9.
    const int ys[11] = {5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10};
    for (int x = 0; x <= 10; ++x)
        EXPECT_EQ(GetPixel16(x, ys[x]), 7) << x;
    for (uint8_t& b : s.Mem)
        b = 0;
    // The bytes were cleared in place, so the lock still points at valid memory. A line with equal
    // ends must plot its one pixel.
    DrawLine16(3, 3, 3, 3, 9);
    int count = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            count += GetPixel16(x, y) == 9;
    EXPECT_EQ(count, 1);
    // The y span of 11 gives 12 pixels. No clearing is needed first, as the count looks for the
    // value 5 alone.
    DrawLine16(2, 0, 4, 11, 5); // steep: y is the major axis
    count = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            count += GetPixel16(x, y) == 5;
    EXPECT_EQ(count, 12);
}

TEST(Blitter, SamplingRulesAndBlendFormula) {
    struct Case {
        int32_t i, src, dst;
        plat::TexRule rule;
        int32_t expected;
    };
    // The expected values match (i + 0.5) * src / dst rounded down. Stretching 4 to 8, pixel 3
    // gives 1.75 and so texel 1; shrinking 8 to 4, pixel 0 gives 1.0 and so texel 1, not 0.
    const Case cases[] = {{0, 4, 8, plat::TexRule::Corner, 0}, {1, 4, 8, plat::TexRule::Corner, 0},
                          {2, 4, 8, plat::TexRule::Corner, 1}, {7, 4, 8, plat::TexRule::Corner, 3},
                          {0, 8, 4, plat::TexRule::Corner, 1}, {3, 8, 4, plat::TexRule::Corner, 7},
                          {5, 9, 9, plat::TexRule::Centre, 5}, {0, 4, 8, plat::TexRule::Centre, 0},
                          {7, 4, 8, plat::TexRule::Centre, 3}, {3, 4, 8, plat::TexRule::Centre, 1},
                          {0, 5, 1, plat::TexRule::Centre, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(plat::SampleIndex(c.i, c.src, c.dst, c.rule), c.expected)
            << c.i << " " << c.src << " " << c.dst;
    // The weights alpha and 255 - alpha add up to 255: 255 * 128 / 255 is 128 and 255 * 127 / 255
    // is 127. Alpha 255 must return the source exactly and alpha 0 the destination.
    EXPECT_EQ(plat::BlendChannel(255, 0, 128), 128u);
    EXPECT_EQ(plat::BlendChannel(0, 255, 128), 127u);
    EXPECT_EQ(plat::BlendChannel(200, 100, 255), 200u);
    EXPECT_EQ(plat::BlendChannel(200, 100, 0), 100u);
}

// The blitter's rule pixel by pixel: nearest texel, key skipped, blend per channel, clipped.
void BlitByTheRule(std::vector<uint32_t>& px, int32_t w, int32_t h, const plat::Rect2D& clip,
                   const plat::Picture2D& pic, const plat::Rect2D& src, const plat::Rect2D& dst,
                   int32_t alpha, plat::TexRule rule) {
    // The loops cover the overlap of destination, clip and target, so the write below needs no
    // bounds check. An empty overlap runs no iteration.
    for (int32_t y = std::max({dst.Top, clip.Top, 0}); y < std::min({dst.Bottom, clip.Bottom, h}); ++y)
        for (int32_t x = std::max({dst.Left, clip.Left, 0}); x < std::min({dst.Right, clip.Right, w}); ++x) {
            // The index counts from the unclipped edge of dst, so clipping hides texels without
            // shifting the rest. For an unscaled draw with dst.Left = -7 and src.Left = 2, column
            // 0 shows texel 9.
            const int32_t sx = src.Left + plat::SampleIndex(x - dst.Left, src.Width(), dst.Width(), rule);
            const int32_t sy = src.Top + plat::SampleIndex(y - dst.Top, src.Height(), dst.Height(), rule);
            const uint32_t s = pic.Pixels[std::size_t(sy) * pic.Width + sx] & 0xFFFFFF;
            // The key is compared with the top byte masked off on both sides, and before blending,
            // so a key texel leaves the destination untouched at every alpha.
            if (pic.Transparent && s == (pic.TransparentColor & 0xFFFFFF)) continue;
            uint32_t& d = px[std::size_t(y) * w + x];
            if (alpha >= 255) {
                d = s;
                continue;
            }
            // Each channel is cut out before it is blended and then shifted back, so no carry can
            // reach its neighbour. The top byte of the result stays 0.
            uint32_t out = 0;
            for (int shift : {0, 8, 16})
                out |= plat::BlendChannel(s >> shift & 255, d >> shift & 255, uint32_t(alpha)) << shift;
            d = out;
        }
}

// Unscaled, stretched and shrunk draws, opaque and blended, keyed or not, over rows with and
// without key texels, clipped and partly off the target: every pixel as the rule gives it.
TEST(Blitter, EveryDrawGivesThePixelsOfThePerPixelRule) {
    const int32_t W = 61, H = 47;
    // 23 x 19 texels with a top byte that must not reach the target; rows 3 to 6 hold no key.
    std::vector<uint32_t> texels;
    // Outside rows 3 to 6 every fifth texel is a key. Its top byte 0xAA differs from that of
    // TransparentColor, so a key test on all 32 bits would miss it.
    for (uint32_t i = 0; i < 23 * 19; ++i) {
        const uint32_t row = i / 23;
        const bool key = (row < 3 || row > 6) && (i * 7) % 5 == 0;
        texels.push_back(key ? 0xAA00FF00u : (i * 0x9E3779B1u) | 0x5B000000u);
    }
    plat::Picture2D pic;
    pic.Id = &texels;
    // The picture points into texels and holds no copy here, so the vector must not grow or go
    // away while pic is in use.
    pic.Pixels = texels.data();
    pic.Width = 23;
    pic.Height = 19;
    pic.TransparentColor = 0x00FF00;
    struct Case {
        plat::Rect2D src, dst;
        int32_t alpha;
        plat::TexRule rule;
    };
    const plat::Rect2D whole{0, 0, 23, 19}, part{2, 1, 17, 12}, keyless{4, 3, 20, 7};
    const Case cases[] = {
        {whole, {5, 4, 28, 23}, 255, plat::TexRule::Corner},        // unscaled
        {part, {-7, -3, 8, 8}, 255, plat::TexRule::Corner},         // unscaled, off the top left
        {whole, {3, 2, 58, 45}, 255, plat::TexRule::Corner},        // stretched
        {part, {1, 30, 60, 52}, 255, plat::TexRule::Centre},        // stretched, off the bottom
        {keyless, {0, 0, 61, 40}, 255, plat::TexRule::Corner},      // stretched rows without key
        {whole, {10, 10, 21, 17}, 255, plat::TexRule::Centre},      // shrunk
        {part, {6, 8, 21, 19}, 230, plat::TexRule::Corner},         // blended, unscaled
        {whole, {-5, 5, 70, 40}, 128, plat::TexRule::Centre},       // blended, stretched
        {keyless, {2, 2, 19, 6}, 1, plat::TexRule::Corner},         // faintly blended, no key
        {part, {40, 20, 47, 31}, 77, plat::TexRule::Corner},        // blended, 7 wide
        {whole, {55, 40, 78, 59}, 200, plat::TexRule::Corner},      // blended, off the bottom right
        {{3, 3, 4, 4}, {0, 0, 61, 47}, 255, plat::TexRule::Corner}, // one texel over the target
    };
    // The second clip lies inside the target on all four sides, so draws are also cut where the
    // target itself goes on.
    const plat::Rect2D clips[] = {{0, 0, W, H}, {4, 6, 39, 33}};
    for (const bool keyed : {false, true})
        for (const plat::Rect2D& clip : clips)
            for (std::size_t n = 0; n < std::size(cases); ++n) {
                const Case& c = cases[n];
                pic.Transparent = keyed;
                std::vector<uint32_t> got(std::size_t(W) * H), want;
                // The background varies from pixel to pixel, so a blend that reads the wrong
                // destination pixel gives a wrong result.
                for (std::size_t i = 0; i < got.size(); ++i)
                    got[i] = uint32_t(i) * 0x01030507u & 0xFFFFFF;
                want = got;
                plat::CpuDraw2D target(got.data(), W, H);
                target.SetClip(&clip);
                target.Blit(pic, c.src, c.dst, c.alpha, c.rule);
                BlitByTheRule(want, W, H, clip, pic, c.src, c.dst, c.alpha, c.rule);
                // Mismatches are counted so that a broken case reports once instead of up to 61 *
                // 47 = 2867 times.
                int32_t wrong = 0;
                for (std::size_t i = 0; i < got.size(); ++i)
                    wrong += got[i] != want[i];
                EXPECT_EQ(wrong, 0) << "case " << n << (keyed ? " keyed" : "") << " clip " << clip.Left;
            }
}

TEST_F(Pictures, EveryPathSkipsTheKeyAndClipsToTheTarget) {
    struct Case {
        const char* what;
        uint8_t blending, hardware;
        int32_t alpha;
        bool stretched;
    };
    const Case cases[] = {{"plain", 0, 0, 255, false},
                          {"hardware", 0, 1, 255, false},
                          {"blend", 1, 0, 128, false},
                          {"stretched", 0, 0, 255, true},
                          {"blend off", 0, 0, 128, false}};
    for (const Case& c : cases) {
        Settings.AlphaBlending = c.blending;
        Settings.Hardware2D = c.hardware;
        Canvas canvas(6, 4, 0x000000);
        // Doubling the width puts the key in columns 1 and 2 and the green texel in columns 3 and
        // 4, hence the different column checked below.
        if (c.stretched)
            DrawImageRect(Rect(1, 1, 5, 3), 40, 1, c.alpha); // 2 x 2 into 4 x 2
        else
            DrawImage(1, 1, 40, 1, c.alpha);
        const uint32_t keyPixel = canvas.Pixels[1 * 6 + 1];
        EXPECT_EQ(keyPixel, 0u) << c.what;
        const uint32_t green = canvas.Pixels[1 * 6 + (c.stretched ? 3 : 2)];
        // Alpha counts when AlphaBlending is on: 255 * 128 / 255 = 128 = 0x80 over black. With it
        // off, alpha 128 draws the full colour.
        EXPECT_EQ(green, c.alpha == 255 || !c.blending ? 0x00FF00u : 0x008000u) << c.what;
    }
    // Partly outside on every side, and wholly outside: only the visible part is written.
    struct Clip {
        int32_t x, y;
        std::size_t index;
        uint32_t pixel;
    };
    // Pattern 0 is stretched from 2 x 2 to 200 x 3. At x = -150 canvas column 0 is offset 150, and
    // 150.5 * 2 / 200 = 1.505 picks texel column 1. At y = -1 row 0 is offset 1, and 1.5 * 2 / 3 =
    // 1 picks texel row 1.
    for (const Clip& c : {Clip{-150, 0, 0, 0x405060}, Clip{-1, -1, 0, 0x708090},
                          Clip{5, 3, 3 * 6 + 5, 0x102030}, Clip{4000, 2, 2 * 6, 0}}) {
        Canvas canvas(6, 4, 0);
        DrawImageRect(Rect(c.x, c.y, c.x + 200, c.y + 3), 40, 0, 255);
        EXPECT_EQ(canvas.Pixels[c.index], c.pixel) << c.x << "," << c.y;
    }
}

TEST_F(Pictures, PatternsOutsideThePictureDrawNothingAndABadPictureRaises) {
    Canvas canvas(6, 4, 0x123456);
    // Picture 40 has patterns 0 and 1, so 2 is the first number past the end. Such a number is
    // skipped quietly, while a bad picture number below throws.
    for (int32_t pattern : {-1, 2, 99})
        DrawImage(0, 0, 40, pattern, 255);
    for (uint32_t p : canvas.Pixels)
        EXPECT_EQ(p, 0x123456u);
    EXPECT_THROW(DrawImage(0, 0, 220, 0, 255), GameError);
    EXPECT_THROW(DrawImage(0, 0, -1, 0, 255), GameError);
    plat::Rect2D r;
    ASSERT_TRUE(PatternRect(SystemGFX.Item(40), 1, r));
    EXPECT_EQ(r.Left, 2);
    EXPECT_EQ(r.Top, 0);
}

TEST_F(Pictures, RotatedDrawsAndPicturesPaintedFromPictures) {
    Canvas canvas(16, 16, 0);
    SystemGFX.Items[41] = TPicture{};
    TPicture& arrow = SystemGFX.Items[41];
    arrow.Width = arrow.Height = arrow.PatternWidth = arrow.PatternHeight = 8;
    arrow.Transparent = 1;
    arrow.TransparentColor = 0;
    arrow.Pixels.assign(64, 0);
    for (int x = 0; x < 8; ++x)
        arrow.Pixel(x, 0) = 0xFF0000; // the top row
    // Unturned, an 8 x 8 box centred on (8, 8) covers 4..11; a quarter turn clockwise puts the top
    // row on the right.
    DrawImageRotated(8, 8, 41, 0, 8, 8, 0);
    EXPECT_EQ(canvas.Pixels[4 * 16 + 6], 0xFF0000u);
    EXPECT_EQ(canvas.Pixels[5 * 16 + 6], 0u);
    std::fill(canvas.Pixels.begin(), canvas.Pixels.end(), 0);
    // An angle of 64 is a quarter turn, so 256 makes a full one. Pixel (6, 4) lies (-1.5, -3.5)
    // from the centre; turned clockwise that becomes (3.5, -1.5), which is pixel (11, 6).
    DrawImageRotated(8, 8, 41, 0, 8, 8, 64);
    EXPECT_EQ(canvas.Pixels[6 * 16 + 11], 0xFF0000u);
    EXPECT_EQ(canvas.Pixels[4 * 16 + 6], 0u);

    TPicture target;
    target.Width = target.Height = target.PatternWidth = target.PatternHeight = 4;
    target.Pixels.assign(16, 0x111111);
    const uint32_t revision = target.Revision;
    // The rectangle is 2 x 2 and hangs one column off the left edge, so column 0 receives texel
    // column 1, and column 1 lies outside the exclusive right edge.
    DrawPictureOnto(target, Rect(-1, 0, 1, 2), SystemGFX.Item(40), 0);
    EXPECT_EQ(target.Pixel(0, 0), 0x405060u);
    EXPECT_EQ(target.Pixel(1, 0), 0x111111u);
    EXPECT_NE(target.Revision, revision);
}

// The OpenGL back buffer and the CPU blitter give the same pixels.
TEST_F(Pictures, BackBufferAndCpuBlitterAgree) {
    plat::Display& display = plat::Display::Get();
    try {
        // A machine that cannot provide an OpenGL context throws here, and the test is skipped
        // rather than failed.
        display.EnsureContext();
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what();
    }
    const int32_t W = 64, H = 48;
    display.SetMode(W, H, 32);
    display.Initialize();
    // A larger picture so that stretches sample many texels.
    TPicture& pic = SystemGFX.Items[42];
    pic = TPicture{};
    pic.Width = 12;
    pic.Height = 10;
    pic.PatternWidth = 6;
    pic.PatternHeight = 5;
    pic.Transparent = 1;
    pic.TransparentColor = 0x00FF00;
    // Every seventh texel is the key. The others run from 0x010305 * 3 up to 0x010305 * 237 =
    // 15715233, which is above the key value 0x00FF00 and below 2^24, so none is a key by accident
    // or spills into the top byte.
    for (int i = 0; i < 120; ++i)
        pic.Pixels.push_back(i % 7 == 0 ? 0x00FF00u : 0x010305u * uint32_t(i * 2 + 1));
    struct Draw {
        TRect rect;
        int32_t pattern, alpha;
        uint8_t hardware, nvidia;
    };
    // A 6 x 5 pattern is drawn at its own size, stretched (13 x 15), shrunk (3 x 3) and partly off
    // the left edge. The flags go into Settings before each draw and must not make the two targets
    // differ.
    const Draw draws[] = {{Rect(1, 1, 7, 6), 0, 255, 0, 0},     {Rect(10, 2, 23, 17), 1, 255, 0, 0},
                          {Rect(30, 1, 33, 4), 2, 255, 0, 0},   {Rect(40, 5, 61, 46), 3, 255, 1, 0},
                          {Rect(2, 20, 20, 31), 3, 255, 1, 1},  {Rect(-3, 35, 9, 47), 1, 255, 0, 0},
                          {Rect(20, 30, 38, 47), 0, 100, 0, 0}, {Rect(25, 20, 31, 25), 2, 200, 0, 0}};
    for (TFontAdvance& a : FontTable[0].Advance)
        a.X = 4;
    Canvas canvas(W, H, 0x202020);
    // Both targets run this same lambda, and it sets the settings and repaints the background
    // itself, so the second run does not depend on what the first left behind.
    auto drawAll = [&] {
        Settings.AlphaBlending = 1;
        FillRect2D(Rect(0, 0, W, H), 0x202020);
        for (const Draw& d : draws) {
            Settings.Hardware2D = d.hardware;
            Settings.NVidiaMode = d.nvidia;
            DrawImageRect(d.rect, 42, d.pattern, d.alpha);
        }
        FillRect2D(Rect(60, 0, 64, 3), 0xABCDEF);
        DrawImageRotated(50, 40, 42, 0, 8, 8, 0); // unturned: the same texels on both
        // Text whose cells overlap: the later glyph wins wherever its texel is not the key.
        Settings.Hardware2D = 0;
        DrawText(30, 28, "WMW", 0);
        DrawText(-5, 8, "AW", 0);
        DrawTarget().Flush();
    };
    drawAll();
    const std::vector<uint32_t> cpu = canvas.Pixels;
    SetDrawTarget(nullptr);
    drawAll();
    const std::vector<uint32_t> gl = display.ReadBackBuffer();
    ASSERT_EQ(gl.size(), cpu.size());
    int worst = 0, exactMismatches = 0;
    for (std::size_t i = 0; i < cpu.size(); ++i) {
        for (int shift : {0, 8, 16}) {
            const int d = std::abs(int((cpu[i] >> shift) & 255) - int((gl[i] >> shift) & 255));
            worst = std::max(worst, d);
        }
        // Outside the blended rectangles the pixels must be identical.
        const int x = int(i % W), y = int(i / W);
        // These are the rectangles of the two draws with alpha 100 and 200, right and bottom
        // exclusive. They must be changed together with the draws table, or rounding differences
        // would count as exact mismatches.
        const bool blended =
            (x >= 20 && x < 38 && y >= 30 && y < 47) || (x >= 25 && x < 31 && y >= 20 && y < 25);
        if (!blended && cpu[i] != gl[i]) ++exactMismatches;
    }
    EXPECT_EQ(exactMismatches, 0);
    EXPECT_LE(worst, 1);
    // The red and blue bytes come back swapped: 0xABCDEF was filled there, and 0xEFCDAB is read.
    EXPECT_EQ(ReadPixelBGR(61, 1), 0xEFCDABu);

    // A changed picture is uploaded again.
    SetDrawTarget(&canvas.Target);
    // Pixels is written directly, so Changed() has to announce it. The draw after it must show
    // 0x445566 and not the texels used by drawAll.
    pic.Pixels.assign(120, 0x445566);
    pic.Changed();
    SetDrawTarget(nullptr);
    DrawImageRect(Rect(0, 0, 6, 5), 42, 0, 255);
    EXPECT_EQ(display.ReadBackBuffer()[0], 0x445566u);
    display.Finalize();
}

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "linear_scale_rule.h"
#include "platform/draw2d.h"

namespace {

// Enlarged by the full-screen ratios and by odd ones, shrunk, and from one texel: every pixel as
// the rule gives it, whole and row band by row band (as a flip sends what changed).
TEST(LinearScaler, EveryPixelIsTheLinearRulesAndBandsMatchTheWhole) {
    struct Case {
        int32_t sw, sh, dw, dh;
    };
    const Case cases[] = {
        {64, 48, 80, 60},  // 1.25, 1024 x 768 on 1280 x 960
        {50, 30, 80, 48},  // 1.6
        {32, 24, 64, 48},  // 2
        {37, 23, 101, 61}, // no small ratio
        {40, 30, 25, 17},  // shrunk
        {1, 1, 7, 5},      // one texel
        {9, 1, 13, 3},     // one row
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> src(static_cast<std::size_t>(c.sw) * c.sh);
        for (std::size_t i = 0; i < src.size(); ++i)
            src[i] = (static_cast<uint32_t>(i) * 0x9E3779B1u) | 0xA5000000u; // a top byte that must go
        std::vector<uint32_t> masked = src;
        for (uint32_t& p : masked)
            p &= 0xFFFFFF;
        const std::vector<uint32_t> want = kvtest::ScaleByTheLinearRule(masked, c.sw, c.sh, c.dw, c.dh);
        plat::LinearScaler scaler;
        scaler.SetSizes(c.sw, c.sh, c.dw, c.dh);
        const int32_t pitch = c.dw + 3;
        std::vector<uint32_t> got(static_cast<std::size_t>(pitch) * c.dh, 0xDEADBEEF);
        scaler.ScaleRows(src.data(), c.sw, got.data(), pitch, 0, c.dh);
        std::vector<uint32_t> banded(got.size(), 0xDEADBEEF);
        for (int32_t a = 0; a < c.sh; a += 3) {
            int32_t first = 0, last = 0;
            scaler.RowsReading(a, a + 3, first, last);
            scaler.ScaleRows(src.data(), c.sw, banded.data(), pitch, first, last);
        }
        int32_t wrong = 0, wrongBanded = 0;
        for (int32_t y = 0; y < c.dh; ++y)
            for (int32_t x = 0; x < c.dw; ++x) {
                const uint32_t w = want[static_cast<std::size_t>(y) * c.dw + x];
                wrong += got[static_cast<std::size_t>(y) * pitch + x] != w;
                wrongBanded += banded[static_cast<std::size_t>(y) * pitch + x] != w;
            }
        EXPECT_EQ(wrong, 0) << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh;
        EXPECT_EQ(wrongBanded, 0) << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh << " by bands";
        EXPECT_EQ(got[static_cast<std::size_t>(c.dw)], 0xDEADBEEF) << "beyond the row's width";
    }
}

} // namespace

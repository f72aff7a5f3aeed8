/*
 * Feeds plat::FrameRateMeter made-up tick times in milliseconds, without a real clock, and checks
 * the rate it reports during and after each measured interval.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/app.h"

namespace {

// Counts ticks at the given times and returns the rate after each.
std::vector<int> RatesAt(const std::vector<uint64_t>& times) {
    plat::FrameRateMeter meter;
    std::vector<int> rates;
    for (uint64_t t : times) {
        meter.Count(t);
        rates.push_back(meter.Rate());
    }
    return rates;
}

// The first tick only opens an interval, so count ticks span count - 1 steps: Every(0, 15, 68)
// ends at 67 * 15 = 1005.
std::vector<uint64_t> Every(uint64_t start, uint64_t step, int count) {
    std::vector<uint64_t> t;
    for (int i = 0; i < count; ++i)
        t.push_back(start + step * static_cast<uint64_t>(i));
    return t;
}

TEST(FrameRateMeter, CountsTheTicksOfTheLastIntervalOfAtLeastOneSecond) {
    struct Case {
        const char* what;
        std::vector<uint64_t> times;
        int rateAfter;
    };
    // The tick at 1005 closes the first interval; the one at 3005 closes the next, with itself as
    // the only tick in it.
    std::vector<uint64_t> pause = Every(0, 15, 68); // one interval at 15 ms, then a 2 s stall
    pause.push_back(pause.back() + 2000);
    // These ticks end at exactly 2000, a full second after the first, so the 100 fast ones fill an
    // interval of their own up to 3000.
    std::vector<uint64_t> slowThenFast = Every(1000, 20, 51); // 50 per second ...
    for (uint64_t t : Every(slowThenFast.back() + 10, 10, 100))
        slowThenFast.push_back(t); // ... then 100
    const Case cases[] = {
        {"15 ms ticks: 67 in 1005 ms", Every(0, 15, 68), 67}, {"20 ms ticks", Every(500, 20, 51), 50},
        {"16 ms ticks: 63 in 1008 ms", Every(0, 16, 64), 63}, {"one tick after a 2 s stall", pause, 1},
        {"the latest interval counts", slowThenFast, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RatesAt(c.times).back(), c.rateAfter) << c.what;
}

TEST(FrameRateMeter, IsZeroUntilTheFirstIntervalHasEnded) {
    std::vector<int> rates = RatesAt(Every(0, 15, 68));
    // Leaves out the last tick: the one before it, at 990 ms, is still short of a second.
    for (std::size_t i = 0; i + 1 < rates.size(); ++i)
        EXPECT_EQ(rates[i], 0) << "tick " << i;
    EXPECT_EQ(rates.back(), 67);
    // It holds its value until the next interval ends.
    plat::FrameRateMeter meter;
    for (uint64_t t : Every(0, 15, 68))
        meter.Count(t);
    // Only 95 ms into the second interval, which began at 1005.
    meter.Count(1100);
    EXPECT_EQ(meter.Rate(), 67);
    meter.Reset();
    EXPECT_EQ(meter.Rate(), 0);
}

} // namespace

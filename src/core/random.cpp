/*
 * Steps one global 32-bit seed and scales it to an integer range or a fraction, so a given seed
 * fixes the whole sequence of draws.
 */
#include "core/random.h"

#include <chrono>

#include "core/game_error.h"

namespace kv {

uint32_t RandSeed = 0;

int32_t Random(int32_t n) {
    if (n < 0) throw GameError("Random range below zero");
    RandSeed = RandSeed * 134775813u + 1u;
    // Widened to 64 bits to keep the high half of the product: seed 0x80000000 with n = 10 gives
    // 5.
    return static_cast<int32_t>((static_cast<uint64_t>(RandSeed) * static_cast<uint32_t>(n)) >> 32);
}

double RandomFloat() {
    RandSeed = RandSeed * 134775813u + 1u;
    return static_cast<double>(RandSeed) * (1.0 / 4294967296.0);
}

void SetRandSeed(uint32_t seed) { RandSeed = seed; }

void Randomize() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    RandSeed = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

} // namespace kv

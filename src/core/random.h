#pragma once
#include <cstdint>

namespace kv {

// The one random generator of the program: seed := seed * 134775813 + 1 (mod 2^32).
// Never draw twice in one expression: C++ leaves the order open and the game's rules fix it.
extern uint32_t RandSeed;

// The high 32 bits of seed * n after advancing; Random(0) advances and gives 0; n < 0 raises.
int32_t Random(int32_t n);
// A double in [0, 1): seed * 2^-32 after advancing.
double RandomFloat();
void SetRandSeed(uint32_t seed);
// Seeds from the clock.
void Randomize();

} // namespace kv

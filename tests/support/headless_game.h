#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kvtest {

// The rules of a new game as the game's own defaults give them, and as the IMPOSSIBLE level of
// the new-game window writes them.
void ApplyDefaultRules();
void ApplyImpossibleRules();

// Whole game ticks without a window: a new game on the generated world from a seed, then per
// tick the simulated step, the clocks and what the frame path simulates (the planet orbits of
// the space map, the particles) in the tick's fixed order. The player's craft is not flown.
// After every tick the invariants are checked; messages are taken off the ticker into Messages.
//
//   kvtest::HeadlessGame game(7, kvtest::ApplyDefaultRules);
//   game.Run(20000);
//   EXPECT_TRUE(game.Violations.empty());
class HeadlessGame {
  public:
    HeadlessGame(uint32_t seed, void (*rules)());
    // One tick; a GameError is recorded (an error box in the real game) and the run goes on.
    void Tick();
    // n ticks; the script runs before each one with the number of the tick (0 first) and may set
    // keys, the game state or the current planet.
    void Run(int ticks, const std::function<void(int tick)>& script = {});
    // What is wrong with the state now, one line each; empty when the invariants hold.
    std::vector<std::string> CheckInvariants() const;
    // allLists also searches every cell list for entries away from the ships' cells.
    std::vector<std::string> CheckInvariants(bool allLists) const;
    // Ships, particles, missiles, counters, city, planet headers and cells, generator.
    uint64_t Hash() const;
    bool HasMessage(const std::string& prefix) const;

    int Ticks = 0;
    std::vector<std::string> Errors;     // texts of the GameErrors raised
    std::vector<std::string> Violations; // "tick N: ..." for every broken invariant
    std::vector<std::string> Messages;   // every text queued for the ticker, in order
    size_t MostParticles = 0;
    bool CheckEveryTick = true;
};

} // namespace kvtest

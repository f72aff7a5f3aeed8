// The soak: a long game under random player input (keys held and let go, the mouse, windows
// opening and closing, the view switching between the planets and the space map), with the
// invariants after every tick. KORVANTH_SOAK_TICKS sets the length (scripts/soak runs a million).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "support/headless_game.h"
#include "world/game_records.h"
#include "world/main_state.h"
#include "world/planet.h"

using namespace kv;

namespace {

int SoakTicks() {
    const char* env = std::getenv("KORVANTH_SOAK_TICKS");
    return env && *env ? std::atoi(env) : 50000;
}

std::string FirstLines(const std::vector<std::string>& lines) {
    std::string all;
    for (size_t i = 0; i < lines.size() && i < 10; ++i)
        all += lines[i] + "\n";
    return all;
}

TEST(Soak, ALongGameUnderRandomInputKeepsItsInvariants) {
    const int ticks = SoakTicks();
    kvtest::HeadlessGame game(20261219, kvtest::ApplyImpossibleRules);
    // The input's own generator: the game's one must see only the game's draws.
    std::mt19937 input(12345);
    auto chance = [&](int perMille) { return int(input() % 1000) < perMille; };
    const int32_t keys[] = {KeyRotateAnticlockwise,
                            KeyRotateClockwise,
                            KeyRotateDown,
                            KeyRotateUp,
                            KeyLockTarget,
                            KeyThrust,
                            KeyFire,
                            KeyLaunchMissile,
                            KeyTransport,
                            KeyInfo};
    bool windowOpen = false;
    game.Run(ticks, [&](int) {
        for (int32_t k : keys)
            if (chance(20)) KeyTable.Keys[size_t(k)].Down ^= 1;
        InputState.DeltaX = int32_t(input() % 41) - 20;
        InputState.DeltaY = int32_t(input() % 41) - 20;
        InputState.Wheel = chance(10) ? (chance(500) ? 1 : -1) : 0;
        if (chance(2)) {
            // A window pauses the game while it is open.
            if (windowOpen)
                CloseGUIWindow("SOAKWINDOW");
            else
                CreateGUIObject(0, "SOAKWINDOW", 100, 100, "SOAK", "", "", "", true, 300, 200);
            windowOpen = !windowOpen;
        }
        if (chance(1)) {
            if (GameState == kGameStatePlanetView) {
                GameState = kGameStateSpaceMap;
            } else {
                GameState = kGameStatePlanetView;
                CurrentPlanet = int32_t(input() % kPlanetCount);
            }
        }
    });
    EXPECT_TRUE(game.Errors.empty()) << FirstLines(game.Errors);
    EXPECT_TRUE(game.Violations.empty()) << FirstLines(game.Violations);
    std::printf("soak: %d ticks, hash %016llx, at most %zu particles\n", game.Ticks,
                static_cast<unsigned long long>(game.Hash()), game.MostParticles);
}

} // namespace

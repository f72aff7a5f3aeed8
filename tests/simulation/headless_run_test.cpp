#include <gtest/gtest.h>

#include <algorithm>

#include "gui/input_state.h"
#include "support/headless_game.h"
#include "world/game_records.h"
#include "world/main_state.h"
#include "world/ship_records.h"

using namespace kv;

namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (size_t i = 0; i < lines.size() && i < 10; ++i)
        all += lines[i] + "\n";
    return all;
}

} // namespace

// The generated world with the default rules: aliens leave the alien world, cross the space map
// and land on the home planets, and nothing breaks on the way.
TEST(HeadlessRun, TwentyThousandTicksOfTheDefaultGame) {
    kvtest::HeadlessGame game(7, kvtest::ApplyDefaultRules);
    EXPECT_TRUE(game.CheckInvariants(true).empty()) << Joined(game.CheckInvariants(true));
    const i32 ships = static_cast<i32>(Ships.size());
    i32 launched = 0;
    game.Run(20000, [&](int) {
        for (const TShip& s : Ships)
            if (s.IsCraft == 0 && s.Planet == -1 && s.SpaceCountdown == 500) ++launched;
    });
    EXPECT_TRUE(game.Errors.empty()) << Joined(game.Errors);
    EXPECT_TRUE(game.Violations.empty()) << Joined(game.Violations);
    EXPECT_GT(launched, 0);
    EXPECT_TRUE(game.HasMessage("Enemy has arrived to ")) << Joined(game.Messages);
    EXPECT_EQ(static_cast<i32>(Ships.size()), ships);
    const uint64_t hash = game.Hash();

    kvtest::HeadlessGame again(7, kvtest::ApplyDefaultRules);
    again.CheckEveryTick = false;
    again.Run(20000);
    EXPECT_EQ(again.Hash(), hash);
    EXPECT_EQ(again.Messages, game.Messages);

    kvtest::HeadlessGame other(8, kvtest::ApplyDefaultRules);
    other.CheckEveryTick = false;
    other.Run(2000);
    EXPECT_NE(other.Hash(), hash);
}

// Scripted input: the planet view of a home planet with the lock key held on and off, then back
// to the space map. The pass then also runs the lock, the shots at the player's craft and the
// particles of the shown planet.
TEST(HeadlessRun, ScriptedPlanetView) {
    kvtest::HeadlessGame game(7, kvtest::ApplyImpossibleRules);
    const i32 lockKey = 76;
    KeyLockTarget = lockKey;
    ASSERT_NE(PlayerShip, -1);
    const i32 home = std::clamp(Ships[PlayerShip].Planet, 0, 3);
    game.Run(6000, [&](int tick) {
        if (tick == 1000) {
            GameState = kGameStatePlanetView;
            CurrentPlanet = home;
        }
        if (tick == 5000) GameState = kGameStateSpaceMap;
        KeyTable.Keys[lockKey].Down = (tick / 100) % 2;
    });
    EXPECT_TRUE(game.Errors.empty()) << Joined(game.Errors);
    EXPECT_TRUE(game.Violations.empty()) << Joined(game.Violations);
}

#include <gtest/gtest.h>

#include "support/headless_game.h"
#include "world/game_records.h"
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

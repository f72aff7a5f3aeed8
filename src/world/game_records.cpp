/*
 * Holds the shared state of the game in progress and decides when the end button is available. The
 * start values stand both at the definitions and in ResetGameRecords, so a change to one belongs
 * in the other too.
 */
#include "world/game_records.h"

#include "world/game_setup.h"
#include "world/main_state.h"
#include "world/ship_records.h"

namespace kv {

i32 CurrentPlanet = 0;
TGameEndState GameEndState = {};
TDefenceMissile DefenceMissiles[4][3] = {};
// Target needs its explicit -1, since a zeroed record would name target 0.
TMissileLock MissileLock = {-1, {}, 0.0};
TAlienCity AlienCity = {};
i32 AliensCaptured = 0;
i32 AliensOnBoard = 0;

bool IsEndButtonActive() {
    if (GameState != 2 && GameState != 3) return false;
    if (GameEndState.Victory != 0 || GameEndState.Defeat != 0) return true;
    // The range check comes before Ships is indexed, so an unset player craft gives false.
    if (GameSetup.Training == 0 || PlayerShip < 0 || PlayerShip >= static_cast<i32>(Ships.size()))
        return false;
    const TShip& craft = Ships[static_cast<size_t>(PlayerShip)];
    return craft.Landed != 0 || craft.Destroyed != 0;
}

void ResetGameRecords() {
    CurrentPlanet = 0;
    GameEndState = {};
    for (auto& slots : DefenceMissiles)
        for (TDefenceMissile& m : slots)
            m = {};
    MissileLock = {-1, {}, 0.0};
    AlienCity = {};
    AliensCaptured = 0;
    AliensOnBoard = 0;
}

} // namespace kv

#include "world/game_records.h"

namespace kv {

i32 CurrentPlanet = 0;
TGameEndState GameEndState = {};
TDefenceMissile DefenceMissiles[4][3] = {};
TMissileLock MissileLock = {-1, {}, 0.0};
TAlienCity AlienCity = {};
i32 AliensCaptured = 0;
i32 AliensOnBoard = 0;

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

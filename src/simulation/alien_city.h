#pragma once
#include "core/checked.h"

namespace kv {

// The city's animation frame 0..11, advanced while the city stands.
extern i32 AlienCityFrame;

// Throws the player's craft back from the city's shield (filled by a later issue).
void RepelFromAlienCity(i32 ship);
// Runs and draws the alien city, once per planet-view frame on the alien world.
void UpdateAlienCity();
void ResetAlienCity();

} // namespace kv

#pragma once
#include "core/checked.h"

namespace kv {

// The city's animation frame 0..11, advanced while the city stands.
extern i32 AlienCityFrame;

// Draws and runs the city, its power units and the mother alien, once per drawn frame of the
// alien world's planet view.
void UpdateAlienCity();
// Throws a ship within 150 of the city centre straight back at its own speed.
void RepelFromAlienCity(i32 ship);
// Eleven alien shots from the city toward the player's craft: a vertical fan turned sideways by
// 0.075 step, or a horizontal fan raised by 0.075 step.
void FireVerticalSalvo(i32 step);
void FireHorizontalSalvo(i32 step);
// The salvos of one step of a pattern 0..6; other patterns fire nothing.
void FireSalvoPattern(i32 pattern, i32 step);
void StartSalvoPattern(i32 pattern);
// Every live, standing alien on the alien world chooses a new target cell.
void RetargetAlienWorldShips();
// The city's timer event; it does nothing.
void AlienCityTimerEvent();
// The animation frame back to 0 (the record itself lives with the game records).
void ResetAlienCity();

} // namespace kv

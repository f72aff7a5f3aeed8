#pragma once
#include <string>
#include <string_view>

#include "core/checked.h"

namespace kv {

// The text part of the head-up display: the space map's three selection panels, revealed from
// the left like a scan, and the one-line readouts of the planet view and the space map.

// Width in pixels up to which the panels' lines show; the space map sets it to 0 (planet) or -1
// (ship or missile) on a new selection, and each drawn panel frame adds 10 while it is below W.
extern i32 PanelRevealWidth;

// The shortest run of "-" wider than Text in Font; at least one, at most 255.
std::string MakeDashUnderline(std::string_view text, i32 font);

void DrawPlanetInfoPanel(i32 planet);
void DrawMissileInfoPanel(i32 planet, i32 slot);
void DrawShipInfoPanel(i32 ship);

// The player's craft: energy and altitude, then fuel and the alien counters.
void DrawEnergyAndAltitude(i32 x, i32 y);
void DrawFuelAndCounters(i32 x, i32 y);
// Aliens captured of those needed, on the space map.
void DrawCaptureCounter(i32 x, i32 y);

void ResetInfoPanels();

} // namespace kv

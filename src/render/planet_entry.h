#pragma once

namespace kv {

// Entering and leaving a planet: the only ways between the planet view and the space map.

// Switches to the space map. The map camera and the repaint of the maps come with the space map.
void LeaveToSpaceMap();

} // namespace kv

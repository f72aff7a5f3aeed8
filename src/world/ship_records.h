#pragma once
#include <vector>

#include "core/checked.h"

namespace kv {

// One ship of either side. The full field layout comes with spawning; until then the record
// keeps its size so that files and lists already have their final shape.
struct TShip {
    i32 Kind;
    i32 Planet;
    u8 Rest[360];
};
static_assert(sizeof(TShip) == 368);

// Every ship of the game; indexes are the ships' identities and stay stable during a game.
extern std::vector<TShip> Ships;

} // namespace kv

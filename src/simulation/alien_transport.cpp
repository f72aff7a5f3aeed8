/*
 * Looks for a downed, landed alien in the cells around the player's craft and takes it on board by
 * destroying its ship. The search reads the planet's list of ships for each cell, and its take
 * flag decides between a mere test and a real pick-up. TransportAlienToShip runs it with take set
 * and counts the alien in AliensOnBoard. GetResearchText stands apart and looks up a report text
 * by number.
 */
#include "simulation/alien_transport.h"

#include "screens/message_ticker.h"
#include "simulation/ship_destruction.h"
#include "world/game_records.h"
#include "world/planet.h"
#include "world/ship_locators.h"
#include "world/ship_records.h"

namespace kv {

bool FindTransportableAlienInCell(i32 planet, i32 cellX, i32 cellZ, bool take) {
    const i32 size = PlanetAt(planet).Size;
    // Cells off the map hold no alien, which lets the caller search around a cell at the edge
    // without checks of its own. A Size of 64 allows 0 to 63.
    if (cellX < 0 || cellX > size - 1 || cellZ < 0 || cellZ > size - 1) return false;
    for (i32 ship : LocationAt(planet, cellX, cellZ).Ships) {
        const TShip& s = ShipAt(ship);
        if (s.IsCraft != 0 || s.Downed == 0 || s.Destroyed != 0 || s.Landed == 0) continue;
        // Destroying takes the ship off this very list: nothing more is read from it.
        if (take) DestroyShip(ship, false);
        return true;
    }
    return false;
}

bool FindTransportableAlien(i32 planet, i32 cellX, i32 cellZ, bool take) {
    // Searches the three by three block row by row and stops at the first find, so one call takes
    // at most one alien even if several lie close together.
    for (i32 dz = -1; dz <= 1; ++dz)
        for (i32 dx = -1; dx <= 1; ++dx)
            if (FindTransportableAlienInCell(planet, cellX + dx, cellZ + dz, take)) return true;
    return false;
}

bool TransportAlienToShip() {
    AddMessage("Alien transported to ship", true);
    const TShip& craft = ShipAt(PlayerShip);
    // Counted only when an alien was really taken on board.
    const bool taken = FindTransportableAlien(CurrentPlanet, craft.CellX, craft.CellZ, true);
    if (taken) AliensOnBoard = CheckedAdd(AliensOnBoard, 1);
    return taken;
}

void GetResearchText(i32 index, std::string& text) {
    // The position in the table is the index callers pass, so the order must stay as it is.
    static const char* const kTexts[8] = {
        "<br>Reserch report<br>We have received enough Alien technology to build antimatter drive for hover "
        "craft and new enhanced weapons.",
        "<br>Reserch report<br>We have received enough Alien technology to build either antimatter drive for "
        "hover craft or new enhanced weapons. See research details below.",
        "<br>Reserch report<br>We have received enough Alien technology to build new enhanced weapons. You "
        "can "
        "change your ship weapon when you are landed to base.",
        "<br>Reserch report<br>We have received enough Alien technology to build antimatter drive for hover "
        "craft. The Antimatter drive is installed right away to all Hover Crafts.",
        "<br><img id=198>Antimatter drive does not require fuel and thus Hover Craft can be in operation "
        "unlimited time.",
        "<br><img id=199>New enchanced weapons, 4 new weapons can be installed into Hover Craft. You can "
        "change "
        "your ships weapons when you are landed to Home Base.",
        " The Antimatter drive is installed right away to all Hover Crafts, you can change your ship weapon "
        "when "
        "you are landed to base. ",
        "<br>Click BUILD button below to select Hover Craft enhancement.",
    };
    // Cleared first, so an index outside 0 to 7 gives an empty text instead of leaving the
    // caller's old one.
    text.clear();
    if (index >= 0 && index < 8) text = kTexts[index];
}

} // namespace kv

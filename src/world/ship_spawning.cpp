/*
 * Creates ships, fills the starting fleet and keeps the values derived from a ship's position up
 * to date. SpawnStartingShips calls SpawnShip for every ship, and each spawn ends in
 * UpdateShipDerivedValues. The planets must be generated beforehand, since spawning reads their
 * size and ground heights. Random draws are taken in a fixed order, so moving one changes
 * everything drawn after it.
 */
#include "world/ship_spawning.h"
#include "world/game_setup.h"

#include <cmath>

#include "core/random.h"
#include "render/shadows.h"
#include "shell/new_game.h"
#include "world/camera_records.h"
#include "world/ground_height.h"
#include "world/target_cells.h"

namespace kv {

// Appends a zeroed record, sets its common fields and returns its index. Only ships on the alien
// world get a position here; on other planets X, Y and Z stay 0 and the ship derives to cell (0,
// 0).
i32 SpawnShip(i32 kind, i32 planet, bool isCraft) {
    const TGameSetup& gs = GameSetup;
    Ships.push_back(TShip{});
    const i32 index = static_cast<i32>(Ships.size()) - 1;
    {
        TShip& s = Ships[index];
        s.Kind = kind;
        s.Planet = planet;
        s.IsCraft = isCraft ? 1 : 0;
        s.TargetPlanet = -1;
        s.SpaceSpeed = 1.0;
        s.Relocate = 1;
        s.WantedPitch = -M_PI / 2;
        s.Pitch = -M_PI / 2;
        s.BurstShots = gs.BurstShots;
        s.DownedCountdown = gs.DownedTicks;
        s.CellX = -1;
        s.CellZ = -1;
        if (kind == kKindInfiltrator) s.HitPoints = gs.InfiltratorHP;
        if (kind == kKindDrone) s.HitPoints = gs.DroneHP;
        if (kind == kKindDestroyer) s.HitPoints = gs.DestroyerHP;
        // Comes last so that a craft gets its own hit points whatever its kind.
        if (isCraft) s.HitPoints = gs.CraftHP;
        // With 100 hit points this draws Random(50): a draw of 30 gives 26, while a draw of 3
        // gives -1 and is raised to 1.
        const i32 threshold = Random(s.HitPoints / 2) - 4;
        s.DownThreshold = threshold < 1 ? 1 : threshold;
        const i32 side = Random(100);
        s.PassSide = side < 50 ? 1 : 0;
    }
    if (planet == kAlienWorld) {
        const i32 size = Planets[kAlienWorld].Size;
        // Cell centres lie 20 units apart from 0, so a size of 250 gives a range of 4980, the
        // centre of the last cell.
        const i32 range = CheckedMul(CheckedSub(size, 1), 20);
        const i32 x = Random(range);
        const i32 z = Random(range);
        TShip& s = Ships[index];
        s.X = x;
        s.Z = z;
        s.Y = GetGroundHeight(kAlienWorld, x, z) + 200;
        s.HoverHeight = s.Y;
        const i32 around[4][2] = {{x, z + 12}, {x, z - 12}, {x + 12, z}, {x - 12, z}};
        f64 landing = GetGroundHeight(kAlienWorld, around[0][0], around[0][1]);
        // Keeps the highest of the four points 12 units away, so the landing height suits the
        // tallest ground around the ship.
        for (int k = 1; k < 4; ++k) {
            const f64 h = GetGroundHeight(kAlienWorld, around[k][0], around[k][1]);
            if (h > landing) landing = h;
        }
        s.LandingHeight = landing;
        ChooseTargetCell(index);
    }
    UpdateShipDerivedValues(index);
    return index;
}

// The ship must be on a planet: the altitude needs a checked cell, so callers skip ships whose
// Planet is -1.
void UpdateShipDerivedValues(i32 ship) {
    TShip& s = ShipAt(ship);
    s.CellX = CellOf(s.X);
    s.CellZ = CellOf(s.Z);
    // Needs the cells set just above. X = 47 gives cell 2 and sub-position 128 + Trunc(89.6) =
    // 217.
    s.SubCellX = SubXOf(s.X, s.CellX);
    s.SubCellZ = SubZOf(s.Z, s.CellZ);
    s.Altitude = s.Y - CellAt(s.Planet, s.CellX, s.CellZ).Height;
    const f64 eyeX = Camera.EyeX, eyeZ = Camera.EyeZ;
    s.CameraDistance = std::sqrt((s.X - eyeX) * (s.X - eyeX) + (s.Z - eyeZ) * (s.Z - eyeZ));
    if (ship == PlayerShip) s.Speed = std::sqrt(s.VelX * s.VelX + s.VelY * s.VelY + s.VelZ * s.VelZ);
    if (PlayerShip == -1) {
        s.PlayerDistance = 999999999.0;
    } else {
        const TShip& p = ShipAt(PlayerShip);
        const f64 dx = s.X - p.X, dz = s.Z - p.Z, dy = s.Y - p.Y;
        s.PlayerDistance = std::sqrt(dx * dx + dz * dz + dy * dy);
    }
}

void CountAliens() {
    AlienCounts.AliensAway = 0;
    AlienCounts.AliensAtHome = 0;
    for (const TShip& s : Ships) {
        if (s.IsCraft != 0 || s.Downed != 0 || s.Destroyed != 0) continue;
        // Everything else counts as away, including ships in space with Planet -1.
        if (s.Planet == kAlienWorld)
            ++AlienCounts.AliensAtHome;
        else
            ++AlienCounts.AliensAway;
    }
}

void SpawnStartingShips(bool showProgress) {
    const TGameSetup& gs = GameSetup;
    for (i32 p = 0; p < 4; ++p) {
        if (Planets[p].NotInGame != 0) continue;
        for (i32 i = 0; i < gs.CraftsPerPlanet; ++i)
            SpawnShip(kKindCraft, p, true);
    }
    SpawnShip(kKindCraft, kAlienWorld, true);
    // At AlienSpeed 15 with 30 starting aliens, the first 20 are destroyers and the rest are
    // drones or infiltrators by an even draw. At speeds other than 15 and 25 there are no
    // destroyers.
    i32 destroyers = 0;
    if (gs.AlienSpeed == 15) destroyers = std::min(20, gs.StartAliens);
    if (gs.AlienSpeed == 25) destroyers = std::min(50, gs.StartAliens);
    const i32 aliens = CheckedAdd(gs.StartAliens, gs.HomeDefenders);
    for (i32 i = 0; i < aliens; ++i) {
        i32 kind = kKindDestroyer;
        if (i >= destroyers) {
            const i32 draw = Random(100);
            kind = draw < 50 ? kKindDrone : kKindInfiltrator;
        }
        SpawnShip(kind, kAlienWorld, false);
        if (showProgress) ShowProgressStep(CheckedAdd(i, 6));
    }
    CreateShadowTextures();
}

// Picks one of four strips along the sides, 10 cells in from the edge. With a size of 250, side 0
// takes X from 10 + Random(30) and Z from 10 + Random(230); side 2 mirrors X as 240 - Random(30).
void PickAlienWorldEdgeCell(i32& cellX, i32& cellZ) {
    const i32 n = Planets[kAlienWorld].Size;
    cellX = 0;
    cellZ = 0;
    const i32 side = Random(4);
    // Two draws each, X before Z.
    if (side == 0) {
        cellX = CheckedAdd(10, Random(30));
        cellZ = CheckedAdd(10, Random(CheckedSub(n, 20)));
    } else if (side == 1) {
        cellX = CheckedAdd(10, Random(CheckedSub(n, 20)));
        cellZ = CheckedAdd(10, Random(30));
    } else if (side == 2) {
        cellX = CheckedSub(CheckedSub(n, 10), Random(30));
        cellZ = CheckedAdd(10, Random(CheckedSub(n, 20)));
    } else {
        cellX = CheckedAdd(10, Random(CheckedSub(n, 20)));
        cellZ = CheckedSub(CheckedSub(n, 10), Random(30));
    }
}

void ResetShips() {
    Ships.clear();
    // An index into the old list would mean nothing once it is emptied.
    PlayerShip = -1;
    AlienCounts = {};
}

} // namespace kv

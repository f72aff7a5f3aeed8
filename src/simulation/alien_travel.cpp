/*
 * Carries aliens from the alien world to the home planets and back down onto the ground.
 * LaunchDraw picks a target through ChooseAttackPlanet and calls LaunchShipToSpace;
 * FlyThroughSpace then steers and moves the ship each tick until it burns in a star or comes
 * within 100 units of the target, where ArriveAtPlanet takes over. A ship in space has Planet -1
 * and its position in SpaceX and SpaceY, and SpaceY serves as the Z axis in the angle and distance
 * sums. Steering writes only the wanted angles, while motion follows the current Yaw and Pitch.
 */
#include "simulation/alien_travel.h"

#include <cmath>

#include "core/random.h"
#include "render/space_map.h"
#include "screens/message_ticker.h"
#include "simulation/contamination.h"
#include "simulation/ship_movement.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/ground_height.h"
#include "world/main_state.h"
#include "world/planet.h"
#include "world/ship_locators.h"
#include "world/ship_records.h"
#include "world/ship_spawning.h"
#include "world/target_cells.h"

namespace kv {

namespace {

constexpr f64 kSolX = 1200, kSolZ = 1200;
constexpr f64 kAlienSunX = 4000, kAlienSunZ = 2200;

f64 Distance(f64 x, f64 z, f64 tx, f64 tz) {
    return std::sqrt((x - tx) * (x - tx) + (z - tz) * (z - tz));
}

// Takes over the sideways heading and brings the yaw into 0 to 2 pi with one turn at most: -pi/2
// becomes 3 pi/2.
void FaceAround(TShip& s, i32 ship, i32 mode) {
    TAngles a;
    SteerAroundStar(ship, mode, a);
    s.WantedYaw = a.Yaw;
    s.WantedPitch = 0;
    s.WantedRoll = 0;
    if (s.WantedYaw < 0)
        s.WantedYaw += 2 * M_PI;
    else if (s.WantedYaw > 2 * M_PI)
        s.WantedYaw -= 2 * M_PI;
}

} // namespace

// Refuses while enough aliens are away or no more than HomeDefenders are left at home. Otherwise
// it draws evenly among the planets in play and not lost: with 1 and 3 open the list is {1, 3} and
// the draw is over two entries.
i32 ChooseAttackPlanet() {
    const TGameSetup& gs = GameSetup;
    if (AlienCounts.AliensAway >= gs.MaxAliensAway || AlienCounts.AliensAtHome <= gs.HomeDefenders) return -1;
    i32 open[4];
    i32 count = 0;
    for (i32 p = 0; p < 4; ++p)
        if (Planets[p].NotInGame == 0 && Planets[p].Lost == 0) open[count++] = p;
    if (count == 0) return -1;
    return At(open, Random(count));
}

void LaunchShipToSpace(i32 ship, i32 targetPlanet) {
    TShip& s = ShipAt(ship);
    f64 x, z;
    GetPlanetSpacePosition(s.Planet, x, z);
    // Needs the old planet and cell, so it must run before they are set to -1 below.
    RemoveShipFromLocator(ship, s.Planet, s.CellX, s.CellZ);
    s.CellX = -1;
    s.CellZ = -1;
    s.Planet = -1;
    s.TargetPlanet = targetPlanet;
    s.SpaceX = x;
    s.SpaceY = z;
    s.VelX = s.VelY = s.VelZ = 0;
    s.Downed = 0;
    // Until this reaches 0, FlyThroughSpace does not aim at the target and the ship keeps the
    // random heading set below.
    s.SpaceCountdown = 500;
    const i32 speed = Random(2000);
    // Shifts the ship's present speed by -0.1 to just under 0.1: a draw of 0 gives -0.1, a draw of
    // 1500 gives 0.05.
    s.SpaceSpeed += (speed - 1000) / 10000.0;
    s.WantedPitch = 0;
    const i32 heading = Random(360);
    s.WantedYaw = DegToRad(heading);
    s.WantedRoll = 0;
    ++AlienCounts.AliensAway;
    if (AlienCounts.AliensAtHome > 0) --AlienCounts.AliensAtHome;
}

void AimShipAtPlanet(i32 ship, i32 planet, TAngles& angles) {
    const TShip& s = ShipAt(ship);
    f64 x, z;
    GetPlanetSpacePosition(planet, x, z);
    ComputeAnglesTo({s.SpaceX, 0, s.SpaceY}, {x, 0, z}, angles.Pitch, angles.Yaw, angles.Roll);
}

void SteerAroundStar(i32 ship, i32 mode, TAngles& angles) {
    const TShip& s = ShipAt(ship);
    const f64 sx = mode == 0 ? kSolX : kAlienSunX, sz = mode == 0 ? kSolZ : kAlienSunZ;
    const f64 dx = s.SpaceX - sx, dz = s.SpaceY - sz;
    // The offset from the star turned by 90 degrees. A ship 200 units from the star along SpaceX
    // has dx 200 and dz 0, so it aims 200 up SpaceY with PassSide set and 200 down without.
    const TPoint3 aim =
        s.PassSide != 0 ? TPoint3{s.SpaceX - dz, 0, s.SpaceY + dx} : TPoint3{s.SpaceX + dz, 0, s.SpaceY - dx};
    ComputeAnglesTo({s.SpaceX, 0, s.SpaceY}, aim, angles.Pitch, angles.Yaw, angles.Roll);
}

void ArriveAtPlanet(i32 ship, i32 planet) {
    // A ship selected on the space map leaves it here, so the selection passes to the planet.
    if (GameState == 3 && SpaceMapSelectionActive != 0 && SpaceMapSelection.Ship == ship) {
        SpaceMapSelection.Ship = -1;
        SpaceMapSelection.Planet = planet;
        for (f64& a : PlanetAt(planet).SpinWanted)
            a = 0;
        UpdatePanelPlanetStats(planet);
    }
    {
        TShip& s = ShipAt(ship);
        s.Planet = planet;
        s.TargetPlanet = -1;
        s.VelX = s.VelY = s.VelZ = 0;
        s.GroundTicks = 0;
        s.Landed = 0;
        s.Contaminating = 0;
        s.HoverCounter = 0;
        s.ContaminationCounter = 0;
        s.WantedPitch = -M_PI / 2;
        s.Pitch = -M_PI / 2;
        s.WantedYaw = s.Yaw = s.WantedRoll = s.Roll = 0;
        s.TargetDistance = 0;
        const TPlanet& p = PlanetAt(planet);
        const i32 range = CheckedMul(CheckedSub(p.Size, 1), 20);
        // LandingTries positions are tested for water and one more is taken untested: with 3, the
        // fourth draw stands whatever it hits. This bounds the loop on a planet that is mostly
        // water.
        for (i32 tries = 1;; ++tries) {
            const i32 x = Random(range);
            s.X = x;
            const i32 z = Random(range);
            s.Z = z;
            s.Y = 500;
            s.HoverHeight = 500;
            // The last try is taken even on water.
            if (tries > GameSetup.LandingTries) break;
            if (CellAt(p, CellOf(s.X), CellOf(s.Z)).Water == 0) break;
        }
        // The ship comes to rest at the highest of four ground points 12 units from its centre, so
        // on a slope the uphill side decides.
        const i32 tx = Trunc(s.X), tz = Trunc(s.Z);
        const i32 around[4][2] = {{tx, tz + 12}, {tx, tz - 12}, {tx + 12, tz}, {tx - 12, tz}};
        f64 landing = GetGroundHeight(planet, around[0][0], around[0][1]);
        for (int k = 1; k < 4; ++k) {
            const f64 h = GetGroundHeight(planet, around[k][0], around[k][1]);
            if (h > landing) landing = h;
        }
        s.LandingHeight = landing;
    }
    // Only X, Y and Z are set above. The locator entry below is filed under CellX and CellZ, so
    // these must be brought up to date first.
    UpdateShipDerivedValues(ship);
    const TShip& s = ShipAt(ship);
    AddShipToLocator(ship, planet, s.CellX, s.CellZ);
    ChooseTargetCell(ship);
}

void FlyThroughSpace(i32 ship) {
    TShip& s = ShipAt(ship);
    if (s.SpaceCountdown <= 0) {
        TAngles a;
        AimShipAtPlanet(ship, s.TargetPlanet, a);
        s.WantedYaw = a.Yaw;
        s.WantedPitch = 0;
        s.WantedRoll = 0;
    }
    // A negative pitch points up, hence the minus sign in VelY. Only VelX and VelZ move the ship
    // on the map.
    s.VelX = std::sin(s.Yaw) * std::cos(s.Pitch) * s.SpaceSpeed;
    s.VelZ = std::cos(s.Yaw) * std::cos(s.Pitch) * s.SpaceSpeed;
    s.VelY = -std::sin(s.Pitch) * s.SpaceSpeed;
    s.SpaceX += s.VelX;
    s.SpaceY += s.VelZ;
    s.SolDistance = Distance(s.SpaceX, s.SpaceY, kSolX, kSolZ);
    s.AlienStarDistance = Distance(s.SpaceX, s.SpaceY, kAlienSunX, kAlienSunZ);
    // Comes after the homing above so that it overrides it. Steering away starts at 210 units,
    // which leaves 30 units to turn before the ship burns at 180.
    if (GameSetup.AvoidStars != 0) {
        if (s.SolDistance < 210) FaceAround(s, ship, 0);
        if (s.AlienStarDistance < 210) FaceAround(s, ship, 1);
    }
    if (s.SolDistance < 180 || s.AlienStarDistance < 180) {
        // Burnt by the star: no debris, and it keeps counting as away.
        s.Destroyed = 1;
        return;
    }
    f64 px, pz;
    GetPlanetSpacePosition(s.TargetPlanet, px, pz);
    s.TargetDistance = Distance(s.SpaceX, s.SpaceY, px, pz);
    if (s.TargetDistance < 100) {
        const i32 target = s.TargetPlanet;
        if (GameEndState.Defeat == 0) AddMessage("Enemy has arrived to " + PlanetAt(target).Name.Str(), true);
        ArriveAtPlanet(ship, target);
    }
}

// True means the alien passed the gates and spends its tick waiting, whether or not it was
// launched. The chance is per ship and tick: with 50 aliens waiting, a draw succeeds about once in
// 2,000 ticks.
bool LaunchDraw(i32 ship, bool windowOpen) {
    const TShip& s = ShipAt(ship);
    const TGameSetup& gs = GameSetup;
    if (s.IsCraft != 0 || s.Planet != kAlienWorld || windowOpen || CurrentPlanet == kAlienWorld ||
        AlienCounts.LaunchTimer < gs.LaunchInterval || gs.Training != 0)
        return false;
    if (GameEndState.Defeat == 0 && Random(100000) == 0) {
        const i32 target = ChooseAttackPlanet();
        if (target != -1) {
            // Restarts only on a real launch. A lucky draw with no planet to attack leaves the
            // timer run out, so the next ship can still draw.
            AlienCounts.LaunchTimer = 0;
            LaunchShipToSpace(ship, target);
        }
    }
    return true;
}

} // namespace kv

/*
 * Tests a shot's position against its possible targets; the first hit takes a hit point, removes
 * the particle and ends the search. On the alien world a player shot meets one stage of AlienCity
 * at a time: the power units while ShieldUp is set, then the city until CityDestroyed is set, then
 * the two eyes. A shot that misses its stage goes on to the ships in the cells around it. Hit
 * points below 0 move the stage forward here, and GameWon is called at the stage that GameSetup
 * makes the last.
 */
#include "simulation/shots.h"

#include <cmath>

#include "core/random.h"
#include "screens/mission_info.h"
#include "simulation/alien_city.h"
#include "simulation/mission_state.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/particle_records.h"
#include "world/planet.h"
#include "world/ship_locators.h"
#include "world/ship_records.h"

namespace kv {

namespace {

// Exclusive bounds around a ship's position.
struct THitBox {
    // HalfWidth holds for both X and Z, while Low and High are offsets from the ship's Y: a drone
    // at Y 50 is hit between 50 and 72.
    f64 HalfWidth, Low, High;
};

bool HitBoxOf(i32 kind, THitBox& box) {
    switch (kind) {
    case kKindDestroyer:
        box = {18.5, -7.5, 11.5};
        return true;
    case kKindDrone:
        box = {15, 0, 22};
        return true;
    case kKindInfiltrator:
        box = {14, -4, 4};
        return true;
    case kKindCraft:
        box = {7.5, -7.5, 7.5};
        return true;
    default:
        return false;
    }
}

f64 Distance3(f64 ax, f64 ay, f64 az, f64 bx, f64 by, f64 bz) {
    const f64 dx = ax - bx, dy = ay - by, dz = az - bz;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

struct TShotPoint {
    f64 X, Y, Z;
};

TShotPoint PointOf(i32 shot) {
    const TParticle& p = At(Particles, shot);
    return {p.X, p.Y, p.Z};
}

bool HitShipInCell(i32 planet, i32 cellX, i32 cellZ, i32 shot, const TShotPoint& s, bool crafts) {
    const i32 size = PlanetAt(planet).Size;
    // HitShipAround also asks for neighbours beyond the planet's edge, such as cell -1, so this
    // must come before the list lookup.
    if (cellX < 0 || cellZ < 0 || cellX > size - 1 || cellZ > size - 1) return false;
    for (i32 ship : LocationAt(planet, cellX, cellZ).Ships) {
        TShip& t = ShipAt(ship);
        // Wrecks and ghost entries of a loaded game must not absorb shots.
        if (t.Destroyed != 0 || t.Planet != planet) continue;
        // Shots hit only the other side: crafts is true for alien shots and false for the
        // player's.
        if ((t.Kind == kKindCraft) != crafts) continue;
        THitBox box;
        if (!HitBoxOf(t.Kind, box)) continue;
        const f64 dy = s.Y - t.Y;
        if (!(std::fabs(s.X - t.X) < box.HalfWidth && std::fabs(s.Z - t.Z) < box.HalfWidth && dy > box.Low &&
              dy < box.High))
            continue;
        const bool unharmed = GameSetup.Training != 0 && (t.Kind == kKindDrone || t.Kind == kKindCraft);
        // A hit only lowers the hit points. UpdateShips does the downing and destroying later, so
        // the list walked here does not change. In training, drones and crafts flash but lose
        // nothing.
        if (!unharmed) t.HitPoints = CheckedSub(t.HitPoints, 1);
        t.HitFlash = 10;
        RemoveParticle(shot);
        return true;
    }
    return false;
}

// The nine cells around the shot's, Z offset outer, X offset inner; the first hit ends the test.
bool HitShipAround(i32 planet, i32 cellX, i32 cellZ, i32 shot, bool crafts) {
    const TShotPoint s = PointOf(shot);
    // A ship is listed in one cell only but can reach into the next. A destroyer at X 9 is in cell
    // 0, yet a shot at X 27 in cell 1 is within its 18.5. No half width exceeds the cell size of
    // 20, so one ring of neighbours is enough.
    for (i32 dz = -1; dz <= 1; ++dz)
        for (i32 dx = -1; dx <= 1; ++dx)
            if (HitShipInCell(planet, cellX + dx, cellZ + dz, shot, s, crafts)) return true;
    return false;
}

void Burst(f64 x, f64 y, f64 z, i32 count) {
    for (i32 n = 0; n < count; ++n) {
        const i32 rx = Random(200);
        const i32 ry = Random(200);
        const i32 rz = Random(200);
        SpawnParticle(kAlienWorld, kParticleSpark, false, x, y, z, (rx - 100) / 20.0, (ry - 100) / 20.0,
                      (rz - 100) / 20.0, 40);
    }
}

// The victory when the last power unit falls and the city need not be shot.
void CityBurstOnShieldFall() {
    const TAlienCity& c = AlienCity;
    for (i32 n = 0; n < 100; ++n) {
        const i32 px = Random(300);
        const i32 py = Random(40);
        const i32 pz = Random(300);
        const i32 rx = Random(200);
        const i32 ry = Random(200);
        const i32 rz = Random(200);
        // The sparks start anywhere over a square of 300 centred on the city, from 40 above its Y
        // upward.
        SpawnParticle(kAlienWorld, kParticleSpark, false, c.X + px - 150, c.Y + 40 + py, c.Z + pz - 150,
                      (rx - 100) / 20.0, (ry - 100) / 20.0, (rz - 100) / 20.0, 40);
    }
}

void CityBurstOnFall() {
    const TAlienCity& c = AlienCity;
    for (i32 n = 0; n < 100; ++n) {
        const i32 px = Random(200);
        const i32 py = Random(40);
        const i32 pz = Random(200);
        const i32 rx = Random(200);
        const i32 ry = Random(200);
        const i32 rz = Random(200);
        // These sparks fly twice as fast as those of the shield fall, and the extra draw spreads
        // the moments at which they die.
        const i32 life = Random(40);
        SpawnParticle(kAlienWorld, kParticleSpark, false, c.X + px - 100, c.Y + 40 + py, c.Z + pz - 100,
                      (rx - 100) / 10.0, (ry - 100) / 10.0, (rz - 100) / 10.0, 40 + life);
    }
}

// True when a power unit was hit (the shot is then removed).
bool HitPowerUnit(const TParticle& s, i32 shot) {
    TAlienCity& c = AlienCity;
    for (i32 k = 0; k < 4; ++k) {
        // A unit below 0 has fallen, and shots pass through it. One that starts with 50 hit points
        // falls at the 51st hit.
        if (c.PowerUnitHP[k] < 0) continue;
        const f64 ux = c.PowerUnitX[k], uy = c.PowerUnitY[k], uz = c.PowerUnitZ[k];
        // There is no lower bound: a shot beside the unit counts at any height below its top, and
        // the ground ends it anyway.
        if (!(std::fabs(s.X - ux) < 10 && std::fabs(s.Z - uz) < 10 && s.Y < uy + 10)) continue;
        c.PowerUnitHP[k] = CheckedSub(c.PowerUnitHP[k], 1);
        if (c.PowerUnitHP[k] < 0) {
            bool allDown = true;
            for (i32 hp : c.PowerUnitHP)
                allDown = allDown && hp < 0;
            // All four values must be below 0, so 12, -1, -1, -1 keeps the shield up.
            if (allDown && c.ShieldUp != 0) {
                c.ShieldUp = 0;
                if (GameSetup.CityMustBeShot != 0) {
                    RetargetAlienWorldShips();
                    AddMissionInfo(ShieldDownParagraphs(), false, true);
                } else {
                    // When the city need not be shot, its fall and the victory are set together
                    // and the city and eye stages are left out.
                    c.CityDestroyed = 1;
                    c.VictoryReached = 1;
                    GameWon();
                    CityBurstOnShieldFall();
                }
            }
            Burst(ux, uy, uz, 50);
        }
        RemoveParticle(shot);
        return true;
    }
    return false;
}

bool HitEye(const TParticle& s, i32 shot) {
    TAlienCity& c = AlienCity;
    for (i32 e = 0; e < 2; ++e) {
        const TEyePosition& eye = e == 0 ? c.LeftEye : c.RightEye;
        // The eyes sit on the rising body, so Rise is added to their height, and they can be hit
        // only when it is exactly 30. A shot that comes during the cooldown is not used up here
        // and goes on to the ship test.
        if (!(Distance3(s.X, s.Y, s.Z, eye.X, eye.Y + c.Rise, eye.Z) < 16 && c.Rise == 30 &&
              c.EyeCooldown[e] == 0))
            continue;
        Burst(s.X, s.Y, s.Z, 2);
        c.EyeHP[e] = CheckedSub(c.EyeHP[e], 1);
        // Both eyes must be below 0, in whichever order they fall. VictoryReached keeps a later
        // hit from winning the game again.
        if (c.EyeHP[0] < 0 && c.EyeHP[1] < 0 && c.VictoryReached == 0) {
            c.VictoryReached = 1;
            GameWon();
            Burst(c.X, c.Y, c.Z, 400);
        }
        RemoveParticle(shot);
        // The pause before this eye can be hit again is random; a draw of 0 leaves it open to the
        // next shot.
        c.EyeCooldown[e] = Random(30);
        return true;
    }
    return false;
}

bool HitCity(const TParticle& s, i32 shot) {
    TAlienCity& c = AlienCity;
    if (!(Distance3(s.X, s.Y, s.Z, c.X, c.Y, c.Z) < 120)) return false;
    Burst(s.X, s.Y, s.Z, 2);
    c.CityHP = CheckedSub(c.CityHP, 1);
    if (c.CityHP < 0) {
        // Without a mother alien the fall of the city wins the game. Otherwise only the news is
        // added, and CityDestroyed sends the following shots to HitEye.
        if (GameSetup.MotherAlien == 0) {
            c.VictoryReached = 1;
            GameWon();
        } else {
            AddMissionInfo({MotherAlienParagraph()}, false, true);
        }
        c.CityDestroyed = 1;
        CityBurstOnFall();
    }
    RemoveParticle(shot);
    return true;
}

} // namespace

bool HitAlienInCell(i32 planet, i32 cellX, i32 cellZ, i32 shot) {
    return HitShipInCell(planet, cellX, cellZ, shot, PointOf(shot), false);
}

bool HitCraftInCell(i32 planet, i32 cellX, i32 cellZ, i32 shot) {
    return HitShipInCell(planet, cellX, cellZ, shot, PointOf(shot), true);
}

bool CheckAlienShotHits(i32 shot, i32 cellX, i32 cellZ) {
    return HitShipAround(At(Particles, shot).Planet, cellX, cellZ, shot, true);
}

void CheckPlayerShotHits(i32 shot, i32 cellX, i32 cellZ) {
    // A copy: the bursts below may move the list before the shot is removed.
    const TParticle s = At(Particles, shot);
    if (s.Kind == kParticlePlayerShot && s.Planet == kAlienWorld) {
        TAlienCity& c = AlienCity;
        if (c.ShieldUp != 0) {
            // The flash reaches out to 150 from the centre and shows whether or not a power unit
            // is hit as well.
            if (Distance3(s.X, s.Y, s.Z, c.X, c.Y, c.Z) < 150) c.ShieldFlash = 15;
            if (HitPowerUnit(s, shot)) return;
        } else if (c.CityDestroyed != 0) {
            if (HitEye(s, shot)) return;
        } else if (HitCity(s, shot)) {
            return;
        }
    }
    // Reached when no end-game target was hit; after such a hit the index no longer stands for
    // this shot.
    HitShipAround(s.Planet, cellX, cellZ, shot, false);
}

std::vector<std::string> ShieldDownParagraphs() {
    return {"<br>ADDITIONAL INFORMATION<br>",
            "Alien City did not self destruct as our intelligence showed. Since the shielding of the city is "
            "now wiped out you should be able to destroy the city with your primary weapon.",
            "<br>The Korvanth Camera has noticed heavy alien presence near alien city, so approach the city "
            "with caution!"};
}

std::string MotherAlienParagraph() {
    return "<br>ADDITIONAL INFORMATION<br>Our intelligence was inaccurate, the alien city was just a "
           "container "
           "for mother alien. You have to eliminate the mother alien by any means necessary, otherwise the "
           "Solar system is lost. <br>Good luck.<br>";
}

} // namespace kv

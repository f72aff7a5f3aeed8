/*
 * Runs the alien city for one drawn frame, in one of two states chosen by CityDestroyed. While the
 * city stands, its power units send effects to a point above it; once it has fallen, a head with
 * two eyes rises, follows the craft and fires salvos. A salvo goes from RunSalvos through
 * FireSalvoPattern to fans of shots, one step per reload. The state is shared through the
 * AlienCity record, where RepelFromAlienCity also starts the shield flash that the standing city
 * draws. An open window holds the effects, the event timer and the salvos, while drawing goes on.
 */
#include "simulation/alien_city.h"

#include <algorithm>
#include <cmath>

#include "core/random.h"
#include "gui/gui_objects.h"
#include "gui/settings_record.h"
#include "render/camera.h"
#include "render/model_drawing.h"
#include "simulation/ship_movement.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/main_state.h"
#include "world/particle_records.h"
#include "world/planet.h"
#include "world/ship_records.h"
#include "world/target_cells.h"

namespace kv {

i32 AlienCityFrame = 0;

namespace {

// Every "within 600" of the city is horizontal.
constexpr f64 kNear = 600;

f64 Horizontal(f64 ax, f64 az, f64 bx, f64 bz) {
    const f64 dx = ax - bx, dz = az - bz;
    return std::sqrt(dx * dx + dz * dz);
}

// Drops the roll. The angles are used here with yaw 0 along +Z and a positive pitch pointing down,
// as the -sin(pitch) in the Y terms shows.
void Angles(const TPoint3& from, const TPoint3& to, f64& pitch, f64& yaw) {
    f64 roll;
    ComputeAnglesTo(from, to, pitch, yaw, roll);
}

void UpdateStandingCity(const TPoint3& craft, bool windowOpen) {
    TAlienCity& c = AlienCity;
    const TPoint3 feed{c.X, c.Y + 60, c.Z};
    for (i32 k = 0; k < 4; ++k) {
        const f64 ux = c.PowerUnitX[k], uy = c.PowerUnitY[k], uz = c.PowerUnitZ[k];
        const bool near = Horizontal(ux, uz, craft.X, craft.Z) < kNear;
        // A unit with exactly 0 points still works; it becomes a wreck below zero.
        if (c.PowerUnitHP[k] >= 0) {
            f64 p, w;
            if (near) {
                Angles({ux, uy, uz}, feed, p, w);
                DrawModel(68, true, -1, ux, uy, uz, -p, w + M_PI, 0);
            }
            if (c.EffectOn[k] != 0) {
                // Worked out even when nothing is drawn, because the movement below needs the
                // angles too.
                Angles({c.EffectX[k], c.EffectY[k], c.EffectZ[k]}, feed, p, w);
                if (near) {
                    const i32 turn = Random(2);
                    const i32 model = 76 + Random(3);
                    DrawModel(model, true, -1, c.EffectX[k], c.EffectY[k], c.EffectZ[k], -p,
                              M_PI + w + turn * M_PI, 0);
                }
                if (!windowOpen) {
                    // Tested before the step, so an effect 99 away still moves once and is then
                    // switched off. The block below puts it back at its power unit in the same
                    // frame, which keeps the stream unbroken.
                    const bool arrived = Horizontal(c.EffectX[k], c.EffectZ[k], c.X, c.Z) < 100;
                    c.EffectX[k] += 25 * (std::sin(w) * std::cos(p));
                    c.EffectY[k] += 25 * -std::sin(p);
                    c.EffectZ[k] += 25 * (std::cos(w) * std::cos(p));
                    if (arrived) c.EffectOn[k] = 0;
                }
            }
            if (c.EffectOn[k] == 0 && !windowOpen) {
                c.EffectX[k] = ux;
                c.EffectY[k] = uy;
                c.EffectZ[k] = uz;
                c.EffectOn[k] = 1;
            }
        } else {
            if (near) DrawModel(86, true, -1, ux, uy, uz, 0, 0, 0);
            if (!windowOpen && Settings.TerrainLevel > 0 && TickCounter % 3 == 0) {
                // Drawn into locals because C++ does not fix the order in which call arguments are
                // evaluated. With draws of 0 to 199 the sideways speeds run from -5 to 4.95.
                const i32 rx = Random(200);
                const i32 rz = Random(200);
                SpawnParticle(kAlienWorld, kParticleSpark, true, ux, uy - 24.756, uz + 22.049,
                              (rx - 100) / 20.0, 12.0, (rz - 100) / 20.0, 40);
            }
        }
    }
    const bool cityNear = Horizontal(c.X, c.Z, craft.X, craft.Z) < kNear;
    if (cityNear) DrawModel(72, true, -1, c.X, c.Y, c.Z, 0, 0, 0);
    AlienCityFrame = (AlienCityFrame + 1) % 12;
    if (c.ShieldFlash > 0 && cityNear) {
        f64 p, w;
        // Turns the flash toward the camera, not toward the craft.
        Angles({c.X, c.Y, c.Z}, {Camera.EyeX, Camera.EyeY, Camera.EyeZ}, p, w);
        DrawModel(75, true, -1, c.X, c.Y, c.Z, p + M_PI / 2, w, 0);
    }
    // Counts down out of sight as well, so an old flash does not appear when the craft comes back.
    if (c.ShieldFlash > 0) --c.ShieldFlash;
}

// Where the player's craft is; with no craft (a scene shown without a game), the camera's eye.
TPoint3 CraftPoint() {
    if (PlayerShip < 0 || PlayerShip >= static_cast<i32>(Ships.size()))
        return {Camera.EyeX, Camera.EyeY, Camera.EyeZ};
    const TShip& s = Ships[PlayerShip];
    return {s.X, s.Y, s.Z};
}

// The unit vector of a direction, as the game forms it: at length 25, divided by its length.
TPoint3 Direction(f64 pitch, f64 yaw) {
    const f64 x = 25 * (std::sin(yaw) * std::cos(pitch));
    const f64 y = 25 * -std::sin(pitch);
    const f64 z = 25 * (std::cos(yaw) * std::cos(pitch));
    const f64 len = std::sqrt(x * x + y * y + z * z);
    return {x / len, y / len, z / len};
}

void RunSalvos() {
    TAlienCity& c = AlienCity;
    if (c.SalvoPattern != -1) {
        if (c.SalvoTimer > 0) --c.SalvoTimer;
        // The step fires when the timer runs out, and the timer is reloaded first. The pattern
        // ends only after its last step has fired: with SalvoLastStep 10, steps 0 to 10 make
        // eleven salvos.
        if (c.SalvoTimer <= 0) {
            c.SalvoTimer = GameSetup.SalvoReload;
            FireSalvoPattern(c.SalvoPattern, c.SalvoStep);
            c.SalvoStep = CheckedAdd(c.SalvoStep, 1);
            if (c.SalvoStep > c.SalvoLastStep) c.SalvoPattern = -1;
        }
    } else if (Random(100) < 2) {
        const i32 pattern = Random(7);
        StartSalvoPattern(pattern);
    }
}

void UpdateFallenCity(const TPoint3& craft, bool windowOpen) {
    TAlienCity& c = AlienCity;
    // Nearness is measured from the wanted camera eye here, while the standing city measures it
    // from the craft.
    const bool near = Horizontal(Camera.WantedEyeX, Camera.WantedEyeZ, c.X, c.Z) < kNear;
    if (near) DrawModel(74, true, -1, c.X, c.Y, c.Z, 0, 0, 0);
    f64 p, w;
    Angles({c.X, c.Y, c.Z}, craft, p, w);
    f64 tilt = 0;
    if (c.VictoryReached != 0) {
        if (TickCounter % 2 == 0 && c.Rise > -10) --c.Rise;
        // Tips the head back as it sinks. At Rise 30 the tilt is 0, at 10 it is half, and at -10
        // it is the whole of p - 3π/2, so p - tilt ends at 3π/2: straight up, wherever the craft
        // is.
        tilt = (1 - (c.Rise + 10) / 40.0) * (p - 3 * M_PI / 2);
    } else {
        for (i32& cooldown : c.EyeCooldown)
            if (cooldown > 0) --cooldown;
    }
    // Three axes of the head: f forward, s sideways, u up. With both angles and the tilt at 0 they
    // are +Z, +X and +Y, which puts the eyes at 68 in front, 25 up and 28 to either side of the
    // centre.
    const TPoint3 f = Direction(p - tilt, w);
    const TPoint3 s{std::sin(w + M_PI / 2), 0, std::cos(w + M_PI / 2)};
    const TPoint3 u = Direction(p - M_PI / 2 - tilt, w);
    c.LeftEye.X = c.X + 68 * f.X - 28 * s.X + 25 * u.X;
    c.LeftEye.Y = c.Y + 68 * f.Y - 28 * s.Y + 25 * u.Y;
    c.LeftEye.Z = c.Z + 68 * f.Z - 28 * s.Z + 25 * u.Z;
    c.RightEye.X = c.X + 68 * f.X + 28 * s.X + 25 * u.X;
    c.RightEye.Y = c.Y + 68 * f.Y + 28 * s.Y + 25 * u.Y;
    c.RightEye.Z = c.Z + 68 * f.Z + 28 * s.Z + 25 * u.Z;
    // The stored eye positions leave out Rise; it is added only for drawing. They are updated even
    // when the head is not drawn.
    if (near) {
        DrawModel(41, true, -1, c.X, c.Y + c.Rise, c.Z, p - tilt, w, 0);
        DrawModel(42, true, -1, c.LeftEye.X, c.LeftEye.Y + c.Rise, c.LeftEye.Z, p - tilt, w, 0);
        DrawModel(43, true, -1, c.RightEye.X, c.RightEye.Y + c.Rise, c.RightEye.Z, p - tilt, w, 0);
    }
    if (windowOpen) return;
    // A timer at 0 or below rests, so a CityTimer of 0 stops the event after it has run once.
    if (c.EventTimer > 0) {
        --c.EventTimer;
        if (c.EventTimer == 0) {
            c.EventTimer = GameSetup.CityTimer;
            AlienCityTimerEvent();
        }
    }
    // Salvos wait for the full height. The rise comes after this test, so the frame that reaches
    // 30 does not fire yet.
    if (c.Rise == 30) RunSalvos();
    if (c.Rise < 30 && c.VictoryReached == 0) c.Rise = std::min(c.Rise + 1, 30);
}

void FireSalvo(i32 step, bool vertical) {
    const TAlienCity& c = AlienCity;
    const TPoint3 craft = CraftPoint();
    f64 p, w;
    // The aim runs from 25 above the centre to 25 below the craft, but the shots start at 50
    // above. That lifts the line by 25, so the middle shot of step 0 points at the craft itself.
    Angles({c.X, c.Y + 25, c.Z}, {craft.X, craft.Y - 25, craft.Z}, p, w);
    const f64 x = c.X, y = c.Y + 50, z = c.Z;
    // Neighbouring shots are 0.075 radians apart, so a fan reaches 0.375 to either side of its
    // middle.
    for (i32 i = -5; i <= 5; ++i) {
        const f64 yaw = vertical ? w + 0.075 * step : w + 0.075 * i;
        const f64 pitch = vertical ? p + 0.075 * i : p + 0.075 * step;
        SpawnParticle(CurrentPlanet, kParticleAlienShot, false, x, y, z,
                      25 * (std::sin(yaw) * std::cos(pitch)), 25 * -std::sin(pitch),
                      25 * (std::cos(yaw) * std::cos(pitch)), 100);
    }
}

} // namespace

void UpdateAlienCity() {
    const TPoint3 craft = CraftPoint();
    const bool windowOpen = IsWindowOpen("");
    if (AlienCity.CityDestroyed == 0)
        UpdateStandingCity(craft, windowOpen);
    else
        UpdateFallenCity(craft, windowOpen);
}

void RepelFromAlienCity(i32 ship) {
    TAlienCity& c = AlienCity;
    TShip& s = ShipAt(ship);
    const f64 dx = s.X - c.X, dy = s.Y - c.Y, dz = s.Z - c.Z;
    // This distance includes height, unlike the horizontal one used for drawing.
    if (!(std::sqrt(dx * dx + dy * dy + dz * dz) < 150)) return;
    if (c.CityDestroyed == 0) c.ShieldFlash = 10;
    f64 p, w;
    Angles({s.X, s.Y, s.Z}, {c.X, c.Y, c.Z}, p, w);
    // The angles point from the ship to the city and the minus turns them round. The old velocity
    // is replaced, not added to: a ship straight out along +Z leaves along +Z at its Speed.
    s.VelX = -s.Speed * (std::sin(w) * std::cos(p));
    s.VelY = -s.Speed * -std::sin(p);
    s.VelZ = -s.Speed * (std::cos(w) * std::cos(p));
}

void FireVerticalSalvo(i32 step) {
    FireSalvo(step, true);
}

void FireHorizontalSalvo(i32 step) {
    FireSalvo(step, false);
}

void FireSalvoPattern(i32 pattern, i32 step) {
    // Centres the steps on the aim. Patterns 0 to 3 run steps 0 to 10, sweeping one fan from -5 to
    // 5 or back. Patterns 4 to 6 stop at step 5, so their paired fans start at -5 and 5 and meet
    // in the middle.
    const i32 s = step - 5;
    switch (pattern) {
    case 0:
        FireVerticalSalvo(s);
        break;
    case 1:
        FireVerticalSalvo(-s);
        break;
    case 2:
        FireHorizontalSalvo(s);
        break;
    case 3:
        FireHorizontalSalvo(-s);
        break;
    case 4:
        FireVerticalSalvo(s);
        FireVerticalSalvo(-s);
        break;
    case 5:
        FireHorizontalSalvo(s);
        FireHorizontalSalvo(-s);
        break;
    case 6:
        FireVerticalSalvo(s);
        FireVerticalSalvo(-s);
        FireHorizontalSalvo(s);
        FireHorizontalSalvo(-s);
        break;
    default:
        break;
    }
}

// Replaces a pattern still running. The first salvo comes after a full reload, not at once.
void StartSalvoPattern(i32 pattern) {
    TAlienCity& c = AlienCity;
    c.SalvoPattern = pattern;
    c.SalvoStep = 0;
    c.SalvoTimer = GameSetup.SalvoReload;
    c.SalvoLastStep = pattern >= 0 && pattern <= 3 ? 10 : 5;
}

void RetargetAlienWorldShips() {
    for (i32 i = 0; i < static_cast<i32>(Ships.size()); ++i) {
        const TShip& s = Ships[i];
        if (s.IsCraft == 0 && s.Downed == 0 && s.Destroyed == 0 && s.Planet == kAlienWorld)
            ChooseTargetCell(i);
    }
}

void AlienCityTimerEvent() {}

void ResetAlienCity() {
    AlienCityFrame = 0;
}

} // namespace kv

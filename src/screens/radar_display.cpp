/*
 * Draws a planet's radar as layers over its map picture, later ones covering earlier ones.
 * DrawRadarDisplay sets up a TRadarFrame that turns map cells into display pixels, and ToAngle255
 * turns headings into the rotated draw's steps. Blink below 16 selects one picture of a pair and
 * otherwise the other, which makes the markers flash in step.
 */
#include "screens/radar_display.h"

#include <cmath>

#include "gui/pictures.h"
#include "shell/game_window.h"
#include "simulation/training.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/main_state.h"
#include "world/planet.h"
#include "world/ship_records.h"

namespace kv {

namespace {

// Radians to the rotated draw's 255 steps per full turn; yaw and dish angles grow without wrap.
i32 ToAngle255(f64 radians) {
    // fmod keeps the sign of its argument, so a negative angle needs one full turn added. For
    // example, -pi / 2 becomes 3 pi / 2 and gives 191.
    f64 a = std::fmod(radians, 2 * M_PI);
    if (a < 0) a += 2 * M_PI;
    return Trunc(a / (2 * M_PI) * 255);
}

// S is pixels per cell and Ts its whole part. Z grows upwards on the radar, so Py subtracts: with
// Size 128 and 64 cells, cell 10 lies at X + 22 and Y + 106.
struct TRadarFrame {
    i32 X, Y, Size;
    f64 S;
    i32 Ts;
    i32 Px(f64 cx) const { return X + Trunc(cx * S) + Ts; }
    i32 Py(f64 cz) const { return Y + Size - Trunc(cz * S) - Ts; }
};

} // namespace

void DrawRadarDisplay(i32 planet, i32 x, i32 y, i32 size) {
    const TPlanet& p = PlanetAt(planet);
    // Guards the division by p.Size below.
    if (p.Size <= 0) return;
    TRadarFrame r{x, y, size, static_cast<f64>(size) / p.Size, 0};
    r.Ts = Trunc(r.S);
    const bool firstHalf = Blink < 16;

    DrawImageRect(TRect{x, y, x + size, y + size}, 100, 0, 255);

    if (GameSetup.Training == 0) {
        for (const TShip& s : Ships) {
            if (s.Planet != planet || s.IsCraft != 0 || s.Destroyed != 0) continue;
            const i32 pic = firstHalf ? (s.Downed != 0 ? 150 : 144) : 145;
            DrawImage(r.Px(s.CellX) - 4, r.Py(s.CellZ) - 4, pic, 0, 255);
        }
    } else if (const TTrainingSite* m = TrainingSite(TrainingStep)) {
        // Sites and missiles are kept in world units, 20 to a cell, hence the division.
        DrawImage(r.Px(m->X / 20) - 7, r.Py(m->Z / 20) - 7, firstHalf ? 176 : 177, 0, 255);
    }

    if (PlayerShip >= 0 && PlayerShip < static_cast<i32>(Ships.size())) {
        const TShip& s = ShipAt(PlayerShip);
        DrawImageRotated(r.Px(s.CellX), r.Py(s.CellZ), firstHalf ? 140 : 102, 0, 8, 8,
                         ToAngle255(s.WantedYaw));
    }

    for (i32 i = 0; i < kRadarStationCount; ++i) {
        const TRadarStation& st = p.RadarStations[i];
        if (CellAt(p, st.CellX, st.CellZ).Burning == 0) {
            DrawImageRotated(r.Px(st.CellX), r.Py(st.CellZ), 103, 0, 8, 8, ToAngle255(st.DishAngle));
        } else {
            // A burning station shows its sector instead of its dish. As Z is flipped, Bottom
            // gives the upper edge on the display.
            const TCellSector& sec = st.Sector;
            DrawImageRect(TRect{x + Round(sec.Left * r.S), y + size - Round(sec.Bottom * r.S),
                                x + Round(sec.Right * r.S), y + size - Round(sec.Top * r.S)},
                          104, 0, 255);
        }
        // Missiles share the station index; the test keeps both indices within the range drawn
        // here before DefenceMissiles is read.
        if (i < 3 && planet < kAlienWorld) {
            const TDefenceMissile& m = DefenceMissiles[planet][i];
            if (m.Active != 0 && m.Target != -1 && m.Planet == planet)
                DrawImageRotated(r.Px(m.X / 20), r.Py(m.Z / 20), firstHalf ? 141 : 139, 0, 8, 8,
                                 ToAngle255(m.WantedYaw));
        }
    }
}

} // namespace kv

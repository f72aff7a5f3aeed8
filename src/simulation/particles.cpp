/*
 * Runs the particle list once per call: UpdateParticles walks it from the end and hands each index
 * to StepParticle. That draws the particle, moves and ages it, tests it against the ground cell
 * below, and then removes it or passes a live shot on to the hit tests in shots.cpp. Drawing comes
 * first, so the picture shows the position before this tick's move, culled by the CameraDistance
 * stored in the step before. Thinning affects only what is drawn; hidden particles still move,
 * land and contaminate.
 */
#include "simulation/particles.h"

#include <cmath>

#include "core/random.h"
#include "gui/gui_objects.h"
#include "gui/settings_record.h"
#include "render/camera.h"
#include "render/model_drawing.h"
#include "simulation/ship_movement.h"
#include "simulation/shots.h"
#include "world/cell_contamination.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/main_state.h"
#include "world/particle_records.h"
#include "world/planet.h"

namespace kv {

namespace {

// One particle in N is drawn, by the particle level.
i32 Thinning() {
    switch (Settings.ParticleLevel) {
    case 0:
        return 10;
    case 1:
        return 5;
    case 2:
        return 2;
    default:
        return 1;
    }
}

// The model a particle is drawn with, or -1 when it is not drawn.
i32 ParticleModel(const TParticle& p, i32 thinning) {
    // Serial picks the visible subset: with thinning 5 the serials 0, 5, 10 and so on are drawn.
    // Both kinds of shot ignore this and the DrawParticles setting, while puffs obey the thinning
    // alone.
    const bool shown = p.Serial % thinning == 0;
    switch (p.Kind) {
    case kParticlePlayerShot:
        return 5;
    case kParticleSpark:
        return Settings.DrawParticles != 0 && shown ? 15 : -1;
    case kParticleSplash:
        return Settings.DrawParticles != 0 && shown ? 16 : -1;
    case kParticlePuff:
        return shown ? 44 : -1;
    case kParticleAlienShot:
        return 67;
    default:
        return -1;
    }
}

void SpawnSparks(i32 planet, f64 x, f64 y, f64 z, i32 count) {
    for (i32 n = 0; n < count; ++n) {
        // C++ leaves the order in which call arguments are evaluated open, so drawing into
        // constants first fixes the random sequence. A draw of 150 gives (150 - 100) / 20 = 2.5,
        // which moves the spark 0.25 per tick.
        const i32 rx = Random(200);
        const i32 ry = Random(200);
        const i32 rz = Random(200);
        SpawnParticle(planet, kParticleSpark, false, x, y, z, (rx - 100) / 20.0, (ry - 100) / 20.0,
                      (rz - 100) / 20.0, 40);
    }
}

void StepParticle(i32 index, i32 thinning, bool planetView, bool frozen) {
    TParticle& p = At(Particles, index);
    const bool shownPlanet = planetView && p.Planet == CurrentPlanet;
    if (shownPlanet) {
        FaceParticleToCamera(index);
        const i32 model = ParticleModel(p, thinning);
        if (p.CameraDistance < 600 && model != -1)
            DrawModel(model, true, -1, p.X, p.Y, p.Z, p.Pitch, p.Yaw, p.Roll);
    }
    // A frozen particle keeps its place and its life but still goes through the distance, ground
    // and hit tests below.
    if (!frozen) {
        p.X += p.VelX / 10;
        p.Y += p.VelY / 10;
        p.Z += p.VelZ / 10;
        p.Life = CheckedSub(p.Life, 1);
        // Gravity acts after the move. A start at VelY 3.0 rises 0.3 in the first tick and 0.28 in
        // the second, and the upward speed is used up after 15 ticks.
        if (p.Gravity != 0) p.VelY -= 0.2;
    }
    const f64 ex = p.X - Camera.EyeX, ez = p.Z - Camera.EyeZ;
    p.CameraDistance = std::sqrt(ex * ex + ez * ez);
    const i32 cx = CellOf(p.X), cz = CellOf(p.Z);

    // Spawning below may move the list: work from copies and fetch the particle again at the end.
    const i32 planet = p.Planet, kind = p.Kind;
    const f64 x = p.X, y = p.Y, z = p.Z;
    const i32 last = CheckedSub(PlanetAt(planet).Size, 1);
    bool alive = p.Life >= 1;
    // Cells are 20 wide and centred on multiples of 20, so cell 0 begins at -10: x = -12 is off
    // the planet, x = -8 is not. The test must come before CellAt, which needs a cell inside the
    // planet.
    if (x + 10 < 0 || z + 10 < 0 || cx > last || cz > last) {
        p.Life = 0;
        alive = false;
    } else {
        TPlanetCell& cell = CellAt(planet, cx, cz);
        if (y < cell.LowCorner) {
            p.Life = 0;
            alive = false;
            if (kind == kParticlePuff) {
                cell.PuffCount = CheckedAdd(cell.PuffCount, 1);
                // The counter must exceed the setting: with PuffsPerStep 3 the fourth landed puff
                // contaminates the cell and the count starts again, with 0 each landed puff does.
                if (cell.PuffCount > GameSetup.PuffsPerStep) {
                    ContaminateCell(planet, cx, cz, GameSetup.ContaminationStep, !shownPlanet);
                    cell.PuffCount = 0;
                }
            }
            // Splash particles are left out because they fall back into the same water and would
            // otherwise make new splashes without end.
            if (shownPlanet && cell.Water != 0 && kind != kParticleSplash) {
                const f64 splashY = cell.LowCorner + 2.0;
                for (i32 n = 0; n < 3; ++n) {
                    const i32 rx = Random(200);
                    const i32 rz = Random(200);
                    SpawnParticle(planet, kParticleSplash, true, x, splashY, z, (rx - 100) / 100.0, 3.0,
                                  (rz - 100) / 100.0, 40);
                }
            }
        }
        if (alive && x >= 0 && z >= 0 && kind == kParticlePlayerShot && cell.Burning == 0 && shownPlanet) {
            const f64 top = cell.ObjectHeight;
            const bool lit[4] = {cell.Spruce != 0 && y < top + 10, cell.Building != 0 && y < top + 7,
                                 cell.Palm != 0 && y < top + 10, cell.RadarIndex != -1 && y < top + 10};
            // The loop does not stop at the first match, so a cell with both a spruce and a
            // building in reach gives two bursts of 50 sparks. Burning is tested before the loop,
            // which keeps later shots from lighting the cell again.
            for (bool l : lit) {
                if (!l) continue;
                SpawnSparks(planet, cx * 20.0, top + 5, cz * 20.0, 50);
                cell.Burning = 1;
            }
        }
    }

    // The dead go first, so a shot that reached the ground or the end of its life in this step can
    // no longer hit a ship. This has to stay the last step: a removal or a hit gives the index to
    // another particle.
    if (!alive) {
        RemoveParticle(index);
    } else if (kind == kParticlePlayerShot) {
        CheckPlayerShotHits(index, cx, cz);
    } else if (kind == kParticleAlienShot) {
        CheckAlienShotHits(index, cx, cz);
    }
}

} // namespace

void FaceParticleToCamera(i32 index) {
    TParticle& p = At(Particles, index);
    ComputeAnglesTo({p.X, p.Y, p.Z}, {Camera.EyeX, Camera.EyeY, Camera.EyeZ}, p.Pitch, p.Yaw, p.Roll);
}

void UpdateParticles() {
    if (GameEndState.Defeat != 0) return;
    const i32 thinning = Thinning();
    const bool planetView = GameState == 2;
    const bool frozen = IsWindowOpen("") || GameEndState.Victory != 0;
    // Last to first: particles made during the pass wait for the next one, and a removal only
    // moves particles already visited.
    for (i32 i = static_cast<i32>(Particles.size()) - 1; i >= 0; --i)
        StepParticle(i, thinning, planetView, frozen);
}

} // namespace kv

/*
 * Draws one frame of the planet view: the sky ring at height, then terrain, ships and defence
 * missiles inside one 3D batch, then the flat corner buttons, and last it captures or releases the
 * mouse. UpdateShipShadows has to run before the terrain walk, because it leaves a shadow texture
 * number in each cell it darkens and the walk uses that number up. DrawnCells is cleared per frame
 * and keeps a cell from being drawn twice. PreparePlanetTerrain rebuilds the tiles, fog and map of
 * a planet before its view is drawn.
 */
#include "render/planet_scene.h"

#include <algorithm>
#include <bitset>
#include <cmath>

#include "files/settings.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui/pictures.h"
#include "render/camera.h"
#include "render/graphics3d.h"
#include "render/model_drawing.h"
#include "render/planet_maps.h"
#include "render/planet_ships.h"
#include "render/shadows.h"
#include "render/terrain.h"
#include "shell/game_window.h"
#include "simulation/alien_city.h"
#include "simulation/contamination.h"
#include "simulation/ship_movement.h"
#include "simulation/training.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/main_state.h"
#include "world/planet.h"
#include "world/ship_records.h"

namespace kv {

// Holds the factor as passed in, before the colour channels are clamped.
f64 FogFactor = 0.0;
u8 PlanetViewMouseReleased = 0;

namespace {

// Cells drawn in this frame, [x * 250 + z].
std::bitset<kGridSize * kGridSize> DrawnCells;

// The clamp keeps a bright factor from overflowing the byte: sky 200 at factor 1.5 gives 300 and
// is stored as 255.
u8 FogChannel(i32 sky, f64 factor) {
    return static_cast<u8>(std::clamp(Trunc(sky * factor), 0, 255));
}

void DrawSkyRing() {
    SelectMaterialAndTexture(1, -1, 0, 255, 255, 0);
    const i32 heading = GetCameraHeadingDegrees();
    for (i32 i = 0; i <= 360; ++i) {
        // The ring follows the eye sideways at a distance of 250 units, but its heights are
        // absolute. An entry is skipped unless it lies less than 190 units above or below the eye
        // and within 50 degrees of the heading.
        const f64 s = SkyRing[i] + 500;
        if (!(std::fabs(s - Camera.EyeY) < 190) || !IsAngleWithin50(i, heading)) continue;
        const f64 a = i * (M_PI / 180.0);
        DrawModel(56, false, -1, Camera.EyeX - 250 * std::sin(a), s, Camera.EyeZ - 250 * std::cos(a), 0, 0,
                  0);
    }
}

void AdvanceVictoryOrbit() {
    GameEndState.VictoryAngle = CheckedAdd(GameEndState.VictoryAngle, 1);
    // The mark is set on the way round, at step 80, and is not cleared here when the angle wraps
    // from 359 to 0.
    if (GameEndState.VictoryAngle == 80) GameEndState.VictoryMark = 1;
    if (GameEndState.VictoryAngle > 359) GameEndState.VictoryAngle = 0;
}

// The terrain tiles in front of the eye with their trees, buildings and radar stations.
void DrawTerrain() {
    TPlanet& planet = PlanetAt(CurrentPlanet);
    const bool victory = GameEndState.Victory != 0;
    // With HeadNorth set, the walk covers an unrotated block of 109 by 30 cells ahead along +Z.
    // The victory view turns, so it uses the rotated walk whatever the setting says.
    const bool block = Settings.HeadNorth != 0 && !victory;
    f64 phi = GetCameraHeadingRadians();
    if (victory) {
        f64 pitch, roll;
        // In the victory view the heading is taken from the line between eye and target. Pitch and
        // roll are computed as well but not needed.
        ComputeAnglesTo({Camera.EyeX, Camera.EyeY, Camera.EyeZ},
                        {Camera.TargetX, Camera.TargetY, Camera.TargetZ}, pitch, phi, roll);
    }
    const f64 sinPhi = std::sin(phi), cosPhi = std::cos(phi);
    const f64 ex = Camera.EyeX / 20, ez = Camera.EyeZ / 20;
    const i32 eyeCellX = block ? Trunc(ex) : 0, eyeCellZ = block ? Trunc(ez) : 0;
    i32 lastType = -1, lastLevel = 0;
    // Drawing a model or selecting a shadow texture changes the device's material, so the
    // remembered one no longer holds and the next plain tile must select its own again.
    const auto forget = [&] {
        lastType = -1;
        lastLevel = 0;
    };
    for (i32 i = -54; i <= 54; ++i)
        for (i32 j = 0; j <= 29; ++j) {
            i32 cx, cz;
            if (block) {
                cx = eyeCellX + i;
                cz = eyeCellZ + j;
            } else {
                // j steps one cell ahead and i steps 0.4 of a cell sideways, so i = 54 lies 21.6
                // cells to the side. The narrow steps leave no gaps at slanted headings but hit
                // many cells more than once, which DrawnCells filters out.
                cx = Trunc(ex + j * sinPhi + i * cosPhi / 2.5);
                cz = Trunc(ez + j * cosPhi - i * sinPhi / 2.5);
            }
            // This test must come before the bit index is formed: a negative cell would turn into
            // a huge unsigned index, and the bitset does not check its range.
            if (cx < 0 || cz < 0 || cx > planet.Size - 1 || cz > planet.Size - 1) continue;
            const size_t bit = static_cast<size_t>(cx) * kGridSize + static_cast<size_t>(cz);
            if (DrawnCells[bit]) continue;
            DrawnCells[bit] = true;
            TPlanetCell& cell = CellAt(planet, cx, cz);
            // For a planet that is not in the game the type is written into the cell itself, not
            // just used for this frame.
            if (planet.NotInGame != 0) {
                if (CurrentPlanet == kAlienWorld)
                    cell.TerrainType = cell.Water != 0 ? 33 : 28;
                else
                    cell.TerrainType = 15;
            }
            // A shadow number is valid for one drawing. Setting it back to -1 returns the cell to
            // its ordinary texture unless UpdateShipShadows marks it again.
            if (cell.ShadowTexture != -1) {
                SelectShadowTexture(cell.ShadowTexture);
                forget();
                cell.ShadowTexture = -1;
            } else {
                const i32 t = DowngradeTerrainType(cell.TerrainType);
                // Neighbouring cells of the same type and contamination share one selection, which
                // saves state changes. The comparison uses the downgraded type, since that is what
                // was selected.
                if (t != lastType || cell.Contamination != lastLevel) {
                    SelectMaterialAndTexture(cell.MaterialMode, t, cell.Contamination, 0, 0, 0);
                    lastType = t;
                    lastLevel = cell.Contamination;
                }
            }
            DrawTerrainTile(cell.Tile);
            // Planets outside the game show bare ground, without trees, buildings or radar
            // stations.
            if (planet.NotInGame != 0) continue;
            const f64 x = 20.0 * cx, y = cell.ObjectHeight, z = 20.0 * cz;
            const auto object = [&](i32 model, f64 rotY) {
                DrawModel(model, true, -1, x, y, z, 0, rotY, 0);
                forget();
            };
            // Burning is tested before Destroyed, so a tree with both flags set shows its burning
            // model.
            if (cell.Palm != 0) object(cell.Burning != 0 ? 24 : cell.Destroyed != 0 ? 33 : 1, 0);
            if (cell.Spruce != 0) object(cell.Burning != 0 ? 23 : cell.Destroyed != 0 ? 35 : 3, 0);
            if (cell.Building != 0) object(cell.Burning != 0 || cell.Destroyed != 0 ? 52 : 47, 0);
            if (cell.RadarIndex != -1)
                object(cell.Burning != 0 ? 22 : 20, At(planet.RadarStations, cell.RadarIndex).DishAngle);
        }
}

void DrawDefenceMissiles() {
    // DefenceMissiles has rows for the four home planets, so any other number must stop here
    // before it is used as an index.
    if (CurrentPlanet < 0 || CurrentPlanet > 3) return;
    for (const TDefenceMissile& m : DefenceMissiles[CurrentPlanet])
        if (m.Active != 0 && m.Planet == CurrentPlanet)
            DrawModel(27, true, -1, m.X, m.Y, m.Z, m.Pitch, m.Yaw, m.Roll);
}

void DisplaySize(i32& w, i32& h) {
    // Without a display, or with one that has no width yet, the size comes from the device's
    // viewport.
    if (GameWindow.DXDisplay && GameWindow.DXDisplay->Width() > 0) {
        w = GameWindow.DXDisplay->Width();
        h = GameWindow.DXDisplay->Height();
        return;
    }
    const plat::Viewport v = plat::Device().GetViewport();
    w = v.w;
    h = v.h;
}

// A 90 x 90 corner button: pressed while held, hover while the mouse is strictly inside and no
// window is open, else normal.
void DrawCornerButton(i32 left, i32 h, bool held, i32 normal, i32 pressed, i32 hover) {
    const i32 x = InputState.MouseX, y = InputState.MouseY;
    const bool inside = x > left && x < left + 90 && y > h - 120 && y < h - 30;
    i32 picture = normal;
    if (held)
        picture = pressed;
    else if (inside && !IsWindowOpen(""))
        picture = hover;
    DrawImage(left, h - 120, picture, 0, 255);
}

// Must hold before ShipAt(PlayerShip) is called; both users below return early when it fails.
bool ValidPlayerShip() {
    return PlayerShip >= 0 && PlayerShip < static_cast<i32>(Ships.size());
}

void DrawCornerButtons() {
    i32 w, h;
    DisplaySize(w, h);
    if (IsEndButtonActive()) DrawCornerButton(w - 120, h, EndButtonArmed != 0, 173, 174, 175);
    // The craft's buttons work only on a home planet while the game goes on, so only then are they shown.
    if (CurrentPlanet == kAlienWorld || GameEndState.Victory != 0 || GameEndState.Defeat != 0 ||
        !ValidPlayerShip())
        return;
    const TShip& craft = ShipAt(PlayerShip);
    const bool down = craft.Landed != 0 || craft.Destroyed != 0;
    if (GameSetup.Training != 0) return;
    if (down) {
        DrawCornerButton(w - 120, h, BackButtonArmed != 0, 115, 116, 117);
        // The second slot, at w - 220, offers a new craft after a loss. With no crafts left a
        // fixed picture stands there, which reacts neither to hover nor to a press.
        if (craft.Downed != 0 || craft.Destroyed != 0) {
            if (PanelPlanetStats.Crafts > 0)
                DrawCornerButton(w - 220, h, CraftButtonArmed != 0, 129, 130, 131);
            else
                DrawImage(w - 220, h - 120, 132, 0, 255);
        }
    }
    // Shares the slot at w - 220 with the craft button. The two cannot collide, because this one
    // needs the craft neither downed nor destroyed.
    if (craft.Landed != 0 && craft.Downed == 0 && craft.Destroyed == 0 && GameSetup.NewWeapons != 0)
        DrawCornerButton(w - 220, h, ShipConfigButtonArmed != 0, 195, 196, 197);
}

// The mouse is free while the craft is down and captured for flying.
void FollowCraftWithMouse() {
    if (!ValidPlayerShip()) return;
    const TShip& craft = ShipAt(PlayerShip);
    const bool down = craft.Landed != 0 || craft.Destroyed != 0;
    // The flag makes this happen once per change, not once per frame: the panel figures are
    // refreshed and the mouse freed when the craft goes down, and the mouse is captured again when
    // it flies.
    if (down && PlanetViewMouseReleased == 0) {
        UpdatePanelPlanetStats(CurrentPlanet);
        ReleaseMouse();
        PlanetViewMouseReleased = 1;
    }
    if (!down && PlanetViewMouseReleased == 1) {
        CaptureMouse();
        PlanetViewMouseReleased = 0;
    }
}

} // namespace

void SetPlanetFog(i32 planet, f64 factor) {
    FogFactor = factor;
    const TPlanet& p = PlanetAt(planet);
    plat::Device3D& dev = plat::Device();
    dev.SetRenderState(plat::RenderState::FogEnable, 1);
    // Packed as red, green, blue from high to low byte. A sky of 100, 150, 200 at factor 0.5 gives
    // 50, 75, 100, which is 0x324B64.
    const uint32_t colour = uint32_t(FogChannel(p.SkyR, factor)) << 16 |
                            uint32_t(FogChannel(p.SkyG, factor)) << 8 | uint32_t(FogChannel(p.SkyB, factor));
    dev.SetRenderState(plat::RenderState::FogColor, colour);
    // Fog is computed per vertex and grows linearly: none up to 460, half at 480, full from 500.
    dev.SetRenderState(plat::RenderState::FogTableMode, plat::kFogNone);
    dev.SetRenderState(plat::RenderState::FogVertexMode, plat::kFogLinear);
    dev.SetRenderStateF(plat::RenderState::FogStart, 460.0f);
    dev.SetRenderStateF(plat::RenderState::FogEnd, 500.0f);
}

void PreparePlanetTerrain(i32 planet) {
    TPlanet& p = PlanetAt(planet);
    TerrainTiles.clear();
    // The clamp keeps the loops inside the cell grid even when the stored size is out of range.
    const i32 size = std::clamp(p.Size, 0, kGridSize);
    TerrainTiles.reserve(static_cast<size_t>(size) * static_cast<size_t>(size));
    for (i32 z = 0; z < size; ++z)
        for (i32 x = 0; x < size; ++x) {
            TPlanetCell& c = CellAt(p, x, z);
            // Shadow numbers left over from an earlier view would make the terrain walk pick pool
            // entries that no longer belong to these cells.
            c.ShadowTexture = -1;
            AddTerrainTile(planet, x, z, 15, c.CornerA, c.CornerB, c.CornerC, c.CornerD);
        }
    SetPlanetFog(planet, 1.0);
    DrawPlanetMap(planet, -1, -1);
}

void TurnRadarDishes(i32 planet) {
    for (TRadarStation& r : PlanetAt(planet).RadarStations)
        r.DishAngle += 4 * (M_PI / 180.0);
}

// Expects both angles in 0..360. For b = 20 the bounds are -30 and 70; the lower one becomes 330,
// so the accepted degrees are 330..360 and 0..70.
bool IsAngleWithin50(i32 a, i32 b) {
    i32 lo = b - 50, hi = b + 50;
    bool wrapped = false;
    if (lo < 0) {
        lo += 360;
        wrapped = true;
    }
    if (hi > 360) {
        hi -= 360;
        wrapped = true;
    }
    // After a wrap lo is greater than hi, so the range is two pieces joined at the seam and a
    // single comparison would reject everything.
    if (wrapped) return (lo <= a && a <= 360) || (0 <= a && a <= hi);
    return lo <= a && a <= hi;
}

// Level 0 replaces types 1, 3 and 5, level 1 leaves type 3 alone, and other levels change nothing.
// The replacements 2 and 4 are not replaced themselves, so applying this twice gives the same
// result as once.
i32 DowngradeTerrainType(i32 type) {
    switch (Settings.TerrainLevel) {
    case 0:
        if (type == 1) return 2;
        if (type == 3 || type == 5) return 4;
        return type;
    case 1:
        if (type == 1) return 2;
        if (type == 5) return 4;
        return type;
    default:
        return type;
    }
}

// Uses the same downgrade as the terrain walk, so the ground copied under a shadow matches the
// tiles around it.
i32 GetCellTypeForDetail(i32 cellX, i32 cellZ) {
    return DowngradeTerrainType(CellAt(CurrentPlanet, cellX, cellZ).TerrainType);
}

void DrawPlanetView() {
    if (Settings.DrawSpace != 0 && Camera.EyeY > 350) DrawSkyRing();
    SelectMaterialAndTexture(-1, 0, 0, 0, 0, 0);
    DrawnCells.reset();
    if (Settings.DrawShadows != 0) UpdateShipShadows();
    {
        // The inner scope ends the batch before the corner buttons, which are 2D draws, begin.
        plat::Batch3D batch;
        if (GameEndState.Victory != 0) AdvanceVictoryOrbit();
        // High up the terrain is left out, while ships and missiles are still drawn.
        if (Camera.EyeY < 350) DrawTerrain();
        DrawShipsOnPlanet();
        if (GameSetup.Training != 0) UpdateTrainingObjectives();
        if (CurrentPlanet != kAlienWorld) DrawDefenceMissiles();
        if (CurrentPlanet == kAlienWorld) UpdateAlienCity();
    }
    DrawCornerButtons();
    FollowCraftWithMouse();
}

void ResetPlanetScene() {
    FogFactor = 0.0;
    PlanetViewMouseReleased = 0;
    DrawnCells.reset();
}

} // namespace kv

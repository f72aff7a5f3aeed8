/*
 * Moves the planets along their orbits, finds what lies under the pointer, and draws the space
 * map. UpdatePlanetOrbits stores positions relative to a star, and GetPlanetSpacePosition turns
 * them into map positions for both picking and drawing, so a planet is picked where it is seen.
 * SpaceMapSelection decides which panel and buttons appear, and the Can... functions choose
 * between a live button and a fixed picture. Drawing runs from the flat background through one 3D
 * batch to the flat buttons and texts.
 */
#include "render/space_map.h"

#include <algorithm>
#include <cmath>

#include "gui/fonts.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui/pictures.h"
#include "gui/settings_record.h"
#include "render/camera.h"
#include "render/graphics3d.h"
#include "render/model_drawing.h"
#include "screens/info_panels.h"
#include "shell/game_window.h"
#include "simulation/contamination.h"
#include "simulation/ship_destruction.h"
#include "simulation/ship_movement.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/planet.h"
#include "world/ship_records.h"

namespace kv {

// In degrees; DrawSpaceMap advances it per drawn frame and keeps it from passing 360.
f64 StarAngle = 0.0;

void ResetSpaceMap() {
    StarAngle = 0.0;
}

namespace {

constexpr f64 kTwoPi = 2 * M_PI;

f64 OrbitRadius(i32 planet) {
    // Planets 0 to 3 circle the home star at 400, 600, 800 and 1000 units. The alien world circles
    // its own star, so its 400 does not clash with planet 0.
    return planet == kAlienWorld ? 400.0 : (planet + 1) * 200.0 + 200.0;
}

// The target is a square of 200 units a side around the object, edges excluded, not a circle.
bool WithinPick(f64 x, f64 z, f64 atX, f64 atZ) {
    return std::fabs(x - atX) < 100 && std::fabs(z - atZ) < 100;
}

// The swing of the pointer and the markers, once per cycle of the five-second clock.
f64 MarkerSwing() {
    // Starts at 0, reaches half a turn at count 125, returns to 0 at 250 and reaches half a turn
    // the other way at 375.
    return M_PI * std::sin(kTwoPi * FiveSecondAccumulator / 500.0);
}

u8 SkyByte(i32 v) {
    return static_cast<u8>(std::clamp(v, 0, 255));
}

// A model turned toward the eye (glows and atmospheres are flat discs facing the viewer).
void DrawFacingEye(i32 model, f64 x, f64 z) {
    f64 pitch = 0, yaw = 0, roll = 0;
    ComputeAnglesTo({x, 0, z}, {Camera.EyeX, Camera.EyeY, Camera.EyeZ}, pitch, yaw, roll);
    DrawModel(model, true, -1, x, 0, z, pitch, yaw, roll);
}

void DrawBackground() {
    const TCamera& c = Camera;
    f64 dy = c.TargetY - c.EyeY, dz = c.TargetZ - c.EyeZ;
    f64 d = std::sqrt(dy * dy + dz * dz);
    // Eye and target may agree in Y and Z; dividing by 1 then leaves the direction at zero and
    // avoids a division by zero.
    if (d == 0) d = 1;
    dy /= d;
    dz /= d;
    // The backdrop lies along the view direction in Y and Z and keeps the eye's X. Its distance
    // grows with the eye's height: 2000 units at height 400.
    const f64 k = 1600 + c.EyeY;
    f64 pitch = 0, yaw = 0, roll = 0;
    ComputeAnglesTo({c.EyeX, c.EyeY, c.EyeZ}, {c.TargetX, c.TargetY, c.TargetZ}, pitch, yaw, roll);
    DrawModel(98, true, -1, c.EyeX, c.EyeY + k * dy, c.EyeZ + k * dz, pitch, yaw, roll);
}

void DrawStar(f64 x, f64 z) {
    DrawModel(25, true, -1, x, 0, z, M_PI / 4, DegToRad(StarAngle), M_PI / 7);
    if (Settings.TerrainLevel == 2) {
        // Must be switched off again after the glow, or the models that follow would be added to
        // the picture too.
        SetAdditiveBlending(true);
        SelectMaterialAndTexture(0, -1, 0, 255, 0, 0);
        DrawFacingEye(26, x, z);
        SetAdditiveBlending(false);
    }
}

bool InsideBox(i32 left, i32 top) {
    const i32 x = InputState.MouseX, y = InputState.MouseY;
    return x > left && x < left + 90 && y > top && y < top + 90;
}

// A corner button: pressed while armed, hover while the free mouse lies on it, else normal.
void DrawButton(i32 left, i32 top, u8 armed, i32 normal, i32 pressed, i32 hover) {
    i32 picture = normal;
    if (armed != 0)
        picture = pressed;
    else if (InsideBox(left, top) && !IsWindowOpen(""))
        picture = hover;
    DrawImage(left, top, picture, 0, 255);
}

void DrawCornerButtons(i32 w, i32 h) {
    const TSpaceMapSelection& sel = SpaceMapSelection;
    const i32 top = h - 120;
    // What is drawn is what the tick lets the player click.
    if (IsEndButtonActive()) DrawButton(w - 120, top, EndButtonArmed, 173, 174, 175);
    // After a defeat the end button is the only one that can still appear.
    if (GameEndState.Defeat != 0) return;
    if (SpaceMapSelectionActive == 0) return;
    if (sel.Planet >= 0) {
        if (CanConfigureShips()) DrawButton(w - 420, top, ShipConfigButtonArmed, 195, 196, 197);
        DrawButton(w - 320, top, RotateButtonArmed, 107, 108, 109);
        // An action that is not possible now shows a fixed picture, which has no hover or pressed
        // state. The slot at w - 220 serves a selected planet here and a selected ship below.
        if (CanFlyToSelectedPlanet())
            DrawButton(w - 220, top, EnterButtonArmed, 112, 113, 114);
        else
            DrawImage(w - 220, top, 127, 0, 255);
    }
    if (sel.Planet >= 0 || sel.Ship >= 0 || sel.MissilePlanet >= 0)
        DrawButton(w - 120, top, BackButtonArmed, 115, 116, 117);
    if (sel.Ship >= 0) {
        if (CanLaunchAtSelectedShip())
            DrawButton(w - 220, top, LaunchButtonArmed, 118, 119, 120);
        else
            DrawImage(w - 220, top, 128, 0, 255);
    }
}

void DrawInformation(i32 w) {
    const TSpaceMapSelection& sel = SpaceMapSelection;
    if (SpaceMapSelectionActive != 0) {
        if (sel.Planet >= 0)
            DrawPlanetInfoPanel(sel.Planet);
        else if (sel.Ship >= 0)
            DrawShipInfoPanel(sel.Ship);
        else if (sel.MissilePlanet >= 0)
            DrawMissileInfoPanel(sel.MissilePlanet, sel.MissileSlot);
        // A selection replaces the hover texts with its panel.
        return;
    }
    const i32 font = w < 1024 ? 9 : 8;
    for (const std::string& text : UnderPointerTexts(PickOnSpaceMap(SpaceMapPointer.X, SpaceMapPointer.Z)))
        DrawText(20, 80, text, font);
}

} // namespace

void UpdatePlanetOrbits() {
    const bool windowOpen = IsWindowOpen("");
    for (i32 p = 0; p < kPlanetCount; ++p) {
        TPlanet& planet = Planets[p];
        // An open window halts the orbits, while the spin below goes on.
        if (!windowOpen) {
            // At 0.05 degrees per call a full orbit takes 7200 calls. The step is far smaller than
            // a turn, so a single correction is enough to wrap the angle.
            const f64 step = DegToRad(0.05);
            planet.OrbitAngle += planet.OrbitForward != 0 ? step : -step;
            if (planet.OrbitAngle > kTwoPi)
                planet.OrbitAngle -= kTwoPi;
            else if (planet.OrbitAngle < 0)
                planet.OrbitAngle += kTwoPi;
        }
        // The selected globe is turned by the mouse only.
        if (!(SpaceMapSelectionActive != 0 && SpaceMapSelection.Planet == p)) {
            planet.SpinWanted[1] += DegToRad(1.0);
            // Both angles drop by the same full turn, so the gap between them stays as it was.
            // Lowering just the wanted angle would make the globe spin back almost a whole turn.
            if (planet.SpinWanted[1] > kTwoPi) {
                planet.SpinWanted[1] -= kTwoPi;
                planet.Spin[1] -= kTwoPi;
            }
        }
        for (i32 i = 0; i < 3; ++i)
            if (planet.Spin[i] != planet.SpinWanted[i])
                planet.Spin[i] += (planet.SpinWanted[i] - planet.Spin[i]) / 8;
        // Also computed while the orbits stand still, so the position always matches the angle.
        const f64 r = OrbitRadius(p);
        planet.OrbitX = std::sin(planet.OrbitAngle) * r;
        planet.OrbitZ = std::cos(planet.OrbitAngle) * r;
    }
}

void GetPlanetSpacePosition(i32 planet, f64& x, f64& z) {
    // A negative planet leaves the position at 0, 0.
    x = 0;
    z = 0;
    if (planet < 0) return;
    const TPlanet& p = PlanetAt(planet);
    const bool alien = planet == kAlienWorld;
    x = (alien ? kAlienStarX : kHomeStarX) + p.OrbitX;
    z = (alien ? kAlienStarZ : kHomeStarZ) + p.OrbitZ;
}

// A planet wins over ships and missiles, and the lowest numbered planet in reach is taken. The
// later loops do not stop at a match, so the last ship and the last missile in reach are kept, and
// both can be set at once.
TSpaceMapSelection PickOnSpaceMap(f64 x, f64 z) {
    TSpaceMapSelection pick{-1, -1, -1, -1};
    if (SpaceMapSelectionActive != 0 || GameEndState.Defeat != 0) return pick;
    for (i32 p = 0; p < kPlanetCount; ++p) {
        f64 px = 0, pz = 0;
        GetPlanetSpacePosition(p, px, pz);
        if (WithinPick(x, z, px, pz)) {
            pick.Planet = p;
            return pick;
        }
    }
    for (std::size_t i = 0; i < Ships.size(); ++i) {
        const TShip& s = Ships[i];
        // Planet -1 means the ship is in space. SpaceY is its second map coordinate and is
        // compared with z.
        if (s.Planet == -1 && s.Destroyed == 0 && WithinPick(x, z, s.SpaceX, s.SpaceY))
            pick.Ship = static_cast<i32>(i);
    }
    for (i32 p = 0; p < 4; ++p)
        for (i32 slot = 0; slot < 3; ++slot) {
            const TDefenceMissile& m = DefenceMissiles[p][slot];
            // An active missile in space that has no target cannot be picked, although it is
            // drawn.
            if (m.Active != 0 && m.Target != -1 && m.Planet == -1 && WithinPick(x, z, m.SpaceX, m.SpaceY)) {
                pick.MissilePlanet = p;
                pick.MissileSlot = slot;
            }
        }
    return pick;
}

// The models go in pairs: DrawSpaceMap uses the number returned plus one for the atmosphere of the
// same size, so a new size needs both.
i32 GlobeModel(i32 size) {
    if (size <= 100) return 6;
    if (size <= 150) return 8;
    if (size <= 200) return 10;
    return 12;
}

std::vector<std::string> UnderPointerTexts(const TSpaceMapSelection& pick) {
    std::vector<std::string> texts;
    if (pick.Planet >= 0) texts.push_back("PLANET UNDER MOUSE : " + PlanetAt(pick.Planet).Name.Str());
    if (pick.Ship >= 0) texts.push_back("ENEMY TYPE : " + GetAlienTypeName(pick.Ship));
    if (pick.MissilePlanet >= 0)
        texts.push_back("DEFENCE MISSILE, LAUNCHED FROM : " + PlanetAt(pick.MissilePlanet).Name.Str());
    return texts;
}

bool CanFlyToSelectedPlanet() {
    const i32 planet = SpaceMapSelection.Planet;
    return planet >= 0 && PanelPlanetStats.Crafts >= 1 &&
           (planet != kAlienWorld || AliensCaptured >= GameSetup.AliensNeeded);
}

bool CanConfigureShips() {
    // The panel figures must belong to the alien world, as the craft count could otherwise be that
    // of another planet.
    return SpaceMapSelection.Planet == kAlienWorld && GameSetup.NewWeapons != 0 &&
           PanelPlanetStats.Planet == kAlienWorld && PanelPlanetStats.Crafts >= 1 &&
           AliensCaptured >= GameSetup.AliensNeeded;
}

bool CanLaunchAtSelectedShip() {
    const i32 ship = SpaceMapSelection.Ship;
    if (ship < 0) return false;
    const TShip& s = ShipAt(ship);
    // Planet and Destroyed are checked again because the ship may have left space or been
    // destroyed since it was selected.
    return s.Planet == -1 && s.Destroyed == 0 && PanelPlanetStats.ArmedMissiles >= 1;
}

void DrawShipsInSpace() {
    const bool lost = GameEndState.Defeat != 0;
    const f64 swing = MarkerSwing();
    for (std::size_t i = 0; i < Ships.size(); ++i) {
        const TShip& s = Ships[i];
        if (s.Planet != -1 || s.Destroyed != 0) continue;
        // The map shows destroyers tipped 0.8 radians down from their flight pitch.
        const f64 pitch = s.Kind == kKindDestroyer ? s.Pitch - 0.8 : s.Pitch;
        DrawModel(s.Kind, true, static_cast<i32>(i), s.SpaceX, 0, s.SpaceY, pitch, s.Yaw, s.Roll);
        // The marker is left out after a defeat, while the ship itself is still drawn.
        if (!lost) DrawModel(39, true, -1, s.SpaceX, 0, s.SpaceY, 0, swing, 0);
    }
}

void DrawSpaceMap() {
    const i32 w = GameWindow.DXDisplay->Width(), h = GameWindow.DXDisplay->Height();
    const bool lost = GameEndState.Defeat != 0;
    const bool selected = SpaceMapSelectionActive != 0;
    const f64 swing = MarkerSwing();
    // The 2D background goes first: a 3D batch must end before any 2D draw.
    if (Settings.HighDetailMap != 0) DrawImageRect(TRect{0, 0, w, h}, 106, 0, 255);
    {
        plat::Batch3D batch;
        // Stands in for the flat picture above, so exactly one of the two backgrounds is drawn.
        if (Settings.HighDetailMap == 0) DrawBackground();
        // The pointer disappears while something is selected or after a defeat, the same cases in
        // which PickOnSpaceMap finds nothing.
        if (!selected && !lost) DrawModel(37, true, -1, SpaceMapPointer.X, 0, SpaceMapPointer.Z, 0, swing, 0);

        for (i32 p = 0; p < kPlanetCount; ++p) {
            const TPlanet& planet = Planets[p];
            f64 x = 0, z = 0;
            GetPlanetSpacePosition(p, x, z);
            const i32 globe = GlobeModel(planet.Size);
            // Selects the planet's own texture first, as planets of similar size share one globe
            // model.
            SelectMaterialAndTexture(-1, 16 + p, 0, 0, 0, 0);
            DrawModel(globe, true, -1, x, 0, z, planet.Spin[0], planet.Spin[1], planet.Spin[2]);
            // Atmospheres appear while a selection is active, and not at the lowest terrain level.
            if (Settings.TerrainLevel > 0 && selected) {
                SetAdditiveBlending(true);
                SelectMaterialAndTexture(0, -1, 0, SkyByte(planet.SkyR), SkyByte(planet.SkyG),
                                         SkyByte(planet.SkyB));
                DrawFacingEye(globe + 1, x, z);
                SetAdditiveBlending(false);
            }
        }

        DrawStar(kHomeStarX, kHomeStarZ);
        DrawStar(kAlienStarX, kAlienStarZ);

        DrawModel(34, true, -1, kHomeStarX, 0, kHomeStarZ, 0, 0, 0);
        DrawModel(28, true, -1, kAlienStarX, 0, kAlienStarZ, 0, 0, 0);
        DrawModel(28, true, -1, kHomeStarX, 0, kHomeStarZ, 0, 0, 0);
        DrawModel(30, true, -1, kHomeStarX, 0, kHomeStarZ, 0, 0, 0);
        DrawModel(32, true, -1, kHomeStarX, 0, kHomeStarZ, 0, 0, 0);

        for (i32 p = 0; p < 4; ++p)
            for (i32 slot = 0; slot < 3; ++slot) {
                const TDefenceMissile& m = DefenceMissiles[p][slot];
                // Missiles that have reached a planet, or have not left one, belong to the planet
                // view.
                if (m.Active == 0 || m.Planet != -1) continue;
                DrawModel(27, true, -1, m.SpaceX, 0, m.SpaceY, m.Pitch, m.Yaw, m.Roll);
                DrawModel(39, true, -1, m.SpaceX, 0, m.SpaceY, 0, swing, 0);
            }

        DrawShipsInSpace();
    }

    // One turn takes 1800 drawn frames, so the star's speed follows the frame rate.
    StarAngle += 0.2;
    if (StarAngle > 360) StarAngle -= 360;

    DrawCornerButtons(w, h);
    DrawInformation(w);
}

} // namespace kv

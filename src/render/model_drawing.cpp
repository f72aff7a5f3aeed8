/*
 * Draws a numbered model at a given placement and then the other models that belong to the same
 * object. DrawModel asks ModelPassesGate first, selects a material from the two tables, renders
 * through PlaceAndRender, and calls itself for the parts, so each part passes its own gate and
 * material choice. Material and blending are device state that outlasts a call, so the order of
 * select, render and reset matters. Ships also take their colour from hit and downed state, read
 * from the ship record by index.
 */
#include "render/model_drawing.h"

#include <cmath>

#include "core/random.h"
#include "gui/settings_record.h"
#include "render/graphics3d.h"
#include "simulation/alien_city.h"
#include "world/game_records.h"
#include "world/main_state.h"
#include "world/planet.h"
#include "world/ship_records.h"

namespace kv {

namespace {
using K = MatKind;
constexpr TModelMaterial G(i32 tex) {
    return {K::Grey, tex, 0, 0, 0};
}
constexpr TModelMaterial C(u8 r, u8 g, u8 b, i32 tex = -1) {
    return {K::Colour, tex, r, g, b};
}
constexpr TModelMaterial S(K k) {
    return {k, -1, 0, 0, 0};
}
} // namespace

// The index is the model number, so an entry must keep its position: inserting one would shift the
// material of every model after it. Model 20, for example, is G(7), grey with texture 7.
const TModelMaterial kModelMaterials[99] = {
    /* 0 */ S(K::Ship),
    G(8),
    G(9),
    G(8),
    G(9),
    /* 5 */ C(255, 255, 0),
    S(K::None),
    S(K::None),
    S(K::None),
    S(K::None),
    /* 10 */ S(K::None),
    S(K::None),
    S(K::None),
    S(K::None),
    G(30),
    /* 15 */ S(K::Particle15),
    S(K::Splash16),
    S(K::Ship),
    S(K::Ship),
    C(0, 0, 0),
    /* 20 */ G(7),
    G(6),
    G(7),
    G(8),
    G(8),
    /* 25 */ G(26),
    S(K::None),
    G(13),
    C(100, 100, 255),
    G(10),
    /* 30 */ C(100, 100, 255),
    G(30),
    C(100, 100, 255),
    G(29),
    C(100, 100, 255),
    /* 35 */ G(29),
    C(100, 100, 255),
    C(180, 180, 180),
    C(100, 100, 255),
    C(180, 180, 20),
    /* 40 */ C(255, 100, 100),
    G(31),
    S(K::Eye),
    S(K::Eye),
    S(K::Puff44),
    /* 45 */ C(180, 180, 20),
    C(255, 100, 100),
    G(7),
    G(35),
    G(34),
    /* 50 */ G(36),
    G(37),
    G(29),
    S(K::Ship),
    S(K::Ship),
    /* 55 */ S(K::Ship),
    S(K::None),
    S(K::Ship),
    S(K::Ship),
    S(K::Ship),
    /* 60 */ G(41),
    G(42),
    G(43),
    S(K::Yellow200),
    C(150, 150, 20),
    /* 65 */ S(K::Ship),
    S(K::Ship),
    C(255, 255, 255),
    G(14),
    G(39),
    /* 70 */ G(40),
    G(13),
    G(28),
    C(200, 200, 40),
    G(8),
    /* 75 */ S(K::Shield75),
    S(K::Yellow200),
    S(K::Yellow200),
    S(K::Yellow200),
    G(38),
    /* 80 */ S(K::ChaseLight),
    S(K::ChaseLight),
    S(K::ChaseLight),
    S(K::ChaseLight),
    S(K::ChaseLight),
    /* 85 */ S(K::ChaseLight),
    G(38),
    S(K::Beam87),
    C(20, 20, 150),
    C(50, 50, 255),
    /* 90 */ C(50, 50, 255),
    C(50, 50, 255),
    C(50, 50, 255),
    C(50, 50, 255),
    G(0),
    /* 95 */ G(0),
    G(0),
    G(0),
    G(46)};

// Searched by Model, so the order of the rows is free. Rows with UntintedGrey use their 127s only
// as the base for BlendTint; an untinted hull is drawn grey with texture 10 and its colour is not
// read.
const TShipMaterial kShipMaterials[11] = {
    {kModelCraftHull, 127, 127, 127, 10, true},     {kModelCraftPartB, 127, 127, 127, 14, true},
    {kModelCraftPartC, 127, 127, 127, 6, true},     {kModelDrone, 127, 127, 127, 39, true},
    {kModelDroneInBeam, 127, 127, 127, 39, true},   {kModelDronePart, 127, 127, 127, 40, true},
    {kModelDestroyer, 30, 30, 30, -1, false},       {kModelDestroyerPartB, 220, 220, 0, -1, false},
    {kModelDestroyerPartC, 80, 80, 80, -1, false},  {kModelInfiltrator, 80, 10, 10, -1, false},
    {kModelInfiltratorPart, 220, 30, 30, -1, false}};

// Models without a case pass at every setting. A refused base takes its parts and particle shadow
// with it, since DrawModel returns before reaching them.
bool ModelPassesGate(i32 model) {
    switch (model) {
    case kModelSpark:
    case kModelSplash:
        return Settings.DrawParticles != 0;
    case kModelDestroyedSpruce:
    case kModelDestroyedPalm:
    case kModelAlienCityInside:
        return Settings.TerrainLevel >= 2;
    case kModelDestroyedBuilding:
    case kModelAlienCityRuins:
    case kModelAlienCityShield:
    case kModelDestroyedPowerUnit:
        return Settings.TerrainLevel != 0;
    default:
        return true;
    }
}

// A hit wins over a fade and pulls the colour towards (200, 200, 40), fully so from level 5 up.
// Level 2 gives e = 0.4, so a base of 127 becomes 76 + 80 = 156 in red and green and 76 + 16 = 92
// in blue. Without a hit, fade moves the colour towards pure red: 0.5 turns 127 into 63 + 127 =
// 190 in red and 63 in the other two.
TTint BlendTint(i32 r, i32 g, i32 b, f64 fade, bool hit, i32 hitLevel) {
    if (hit) {
        f64 e = hitLevel > 5 ? 1.0 : hitLevel / 5.0;
        return {Trunc((1 - e) * r) + Trunc(200 * e), Trunc((1 - e) * g) + Trunc(200 * e),
                Trunc((1 - e) * b) + Trunc(40 * e)};
    }
    // A loaded game may hold any Wobble; outside 0..1 the colour would leave a byte.
    if (!(fade >= 0)) fade = 0;
    if (fade > 1) fade = 1;
    return {Trunc(r * (1 - fade)) + Trunc(255 * fade), Trunc(g * (1 - fade)), Trunc(b * (1 - fade))};
}

// The product reads in order of effect, and the move must come last, or the rotations would swing
// the model around the world origin.
plat::Mat4 PlacementMatrix(f64 x, f64 y, f64 z, f64 rotX, f64 rotY, f64 rotZ) {
    float ax = float(rotX), ay = float(rotY), az = float(rotZ);
    // Most placements leave some angles at 0, whose cosine and sine are exactly 1 and 0.
    auto cosOf = [](float a) { return a == 0 ? 1.0f : std::cos(a); };
    auto sinOf = [](float a) { return a == 0 ? a : std::sin(a); };
    float cx = cosOf(ax), sx = sinOf(ax), cy = cosOf(ay), sy = sinOf(ay), cz = cosOf(az), sz = sinOf(az);
    plat::Mat4 rx = plat::Mat4::Identity(), ry = plat::Mat4::Identity(), rz = plat::Mat4::Identity(),
               t = plat::Mat4::Identity();
    // With row vectors, a quarter turn about x takes (0, 1, 0) to (0, 0, 1), about y takes (0, 0,
    // 1) to (1, 0, 0), and about z takes (1, 0, 0) to (0, 1, 0). The signs of the sine terms fix
    // these directions.
    rx.m[1][1] = cx;
    rx.m[1][2] = sx;
    rx.m[2][1] = -sx;
    rx.m[2][2] = cx;
    ry.m[0][0] = cy;
    ry.m[0][2] = -sy;
    ry.m[2][0] = sy;
    ry.m[2][2] = cy;
    rz.m[0][0] = cz;
    rz.m[0][1] = sz;
    rz.m[1][0] = -sz;
    rz.m[1][1] = cz;
    t.m[3][0] = float(x);
    t.m[3][1] = float(y);
    t.m[3][2] = float(z);
    return rz * rx * ry * t;
}

namespace {

u8 Byte(i32 v) {
    return CheckedCast<u8>(v);
}

const TShipMaterial* ShipMaterialOf(i32 model) {
    for (const auto& s : kShipMaterials)
        if (s.Model == model) return &s;
    return nullptr;
}

void SelectModelMaterial(i32 model, i32 ship) {
    const TModelMaterial& m = At(kModelMaterials, model);
    switch (m.Kind) {
    // Nothing is set here, so a part of this kind is drawn with what its base or an earlier draw
    // left selected.
    case K::None:
        break;
    case K::Grey:
        SelectMaterialAndTexture(-1, m.TexNo, 0, 0, 0, 0);
        break;
    case K::Colour:
        SelectMaterialAndTexture(1, m.TexNo, 0, m.R, m.G, m.B);
        break;
    case K::Particle15:
        if (Random(100) < 50)
            SelectMaterialAndTexture(1, -1, 0, 255, 255, 0);
        else
            SelectMaterialAndTexture(1, -1, 0, 255, 0, 0);
        break;
    case K::Splash16:
        if (CurrentPlanet == kAlienWorld)
            SelectMaterialAndTexture(1, -1, 0, 0, 150, 0);
        else
            SelectMaterialAndTexture(1, -1, 0, 0, 0, 255);
        break;
    case K::Puff44:
        if (Random(100) < 50)
            SelectMaterialAndTexture(1, 1, 0, 255, 255, 255);
        else
            SelectMaterialAndTexture(1, 1, 0, 255, 100, 100);
        break;
    case K::Eye: {
        const int e = model == kModelLeftEye ? 0 : 1;
        // EyeHP is tested first and only below zero, so at exactly 0 the cooldown still picks the
        // texture: 32 when it is 0, 44 otherwise.
        i32 tex = AlienCity.EyeHP[e] < 0 ? 45 : (AlienCity.EyeCooldown[e] == 0 ? 32 : 44);
        SelectMaterialAndTexture(1, tex, 0, 255, 150, 150);
        break;
    }
    case K::Yellow200: {
        // Two statements fix the order of the Random calls, which C++ would leave open if both
        // stood in the argument list.
        i32 r = 200 + Random(50);
        i32 g = 200 + Random(50);
        SelectMaterialAndTexture(1, -1, 0, Byte(r), Byte(g), 0);
        break;
    }
    case K::ChaseLight: {
        i32 k = model - kModelFirstPowerUnitLight;
        i32 frame = AlienCityFrame;
        // Each light owns two frames in a row. The third light has k = 2 and is lit at frames 4
        // and 5; at other frames it is blue.
        if (frame == 2 * k || frame == 2 * k + 1) {
            i32 r = 200 + Random(50);
            i32 g = 200 + Random(50);
            SelectMaterialAndTexture(1, -1, 0, Byte(r), Byte(g), 0);
        } else {
            SelectMaterialAndTexture(1, -1, 0, 20, 20, 200);
        }
        break;
    }
    case K::Beam87: {
        i32 b = 200 + Random(50);
        SelectMaterialAndTexture(1, -1, 0, 0, 0, Byte(b));
        break;
    }
    case K::Shield75:
        SelectMaterialAndTexture(-1, 0, 0, 0, 0, 0);
        // Left on for the render that follows; DrawModel switches it off right after the shield
        // model is drawn.
        SetAdditiveBlending(true);
        break;
    case K::Ship: {
        if (ship == -1) break;
        const TShipMaterial* sm = ShipMaterialOf(model);
        if (!sm) break;
        const TShip& s = ShipAt(ship);
        // ShieldLevel 1 shows a hit by tinting the ship's own models; at level 2 the hit tint is
        // left out and ShieldFlash draws a shield model instead.
        bool hit = Settings.ShieldLevel == 1 && s.HitFlash > 0;
        if (hit || (s.Downed && !s.Destroyed)) {
            TTint t = BlendTint(sm->R, sm->G, sm->B, s.Wobble, hit, s.HitFlash);
            SelectMaterialAndTexture(1, sm->TexNo, 0, Byte(t.R), Byte(t.G), Byte(t.B));
        } else if (sm->UntintedGrey) {
            SelectMaterialAndTexture(-1, sm->TexNo, 0, 0, 0, 0);
        } else {
            SelectMaterialAndTexture(1, -1, 0, sm->R, sm->G, sm->B);
        }
        break;
    }
    }
}

// The matrix is stored in the model's frame, which is reused for every placement of that model, so
// it has to be set just before each Render.
void PlaceAndRender(i32 model, f64 x, f64 y, f64 z, f64 rx, f64 ry, f64 rz) {
    plat::Mat4 m = PlacementMatrix(x, y, z, rx, ry, rz);
    plat::Device3D& dev = plat::Device();
    dev.OnModel(model, m);
    TModel& tm = At(Models, model);
    if (!tm.ModelFile) return;
    plat::XModel::Frame* frame = tm.ModelFile->FindFrame(tm.Name);
    if (!frame) return; // a file that did not load, or lacks its frame, draws nothing
    plat::XModel::SetMatrix(*frame, m);
    tm.ModelFile->Render(dev);
}

// Additive blending adds to what is already in the frame, so callers draw the hull and its parts
// first. It is switched off afterwards, or the next model would be added too.
void ShieldFlash(i32 shieldModel, i32 ship, f64 x, f64 y, f64 z, f64 rx, f64 ry, f64 rz) {
    // With no ship there is no HitFlash to read, so no flash.
    if (ship == -1) return;
    if (Settings.ShieldLevel != 2 || ShipAt(ship).HitFlash <= 0) return;
    SetAdditiveBlending(true);
    DrawModel(shieldModel, true, ship, x, y, z, rx, ry, rz);
    SetAdditiveBlending(false);
}

} // namespace

void DrawModel(i32 model, bool setMaterial, i32 ship, f64 x, f64 y, f64 z, f64 rotX, f64 rotY, f64 rotZ) {
    if (!ModelPassesGate(model)) return;
    // A model and its parts go out together; nothing else draws in between.
    plat::Batch3D batch;
    if (setMaterial) SelectModelMaterial(model, ship);

    // Bases stand upright; their upper parts get the angles.
    f64 keptX = rotX, keptY = rotY, keptZ = rotZ;
    // The requested angles are saved before they are cleared here, because the helper "same" below
    // passes the cleared ones; upper parts such as the radar dish go through "kept".
    if (model == kModelRadarBase || model == kModelDestroyedRadar || model == kModelPowerUnit)
        rotX = rotY = rotZ = 0;
    PlaceAndRender(model, x, y, z, rotX, rotY, rotZ);
    if (model == kModelAlienCityShield) SetAdditiveBlending(false);

    const i32 level = Settings.TerrainLevel;
    auto same = [&](i32 part, i32 passShip) { DrawModel(part, true, passShip, x, y, z, rotX, rotY, rotZ); };
    auto kept = [&](i32 part) { DrawModel(part, true, -1, x, y, z, keptX, keptY, keptZ); };
    auto zero = [&](i32 part) { DrawModel(part, true, -1, x, y, z, 0, 0, 0); };
    switch (model) {
    case kModelCraftHull:
        same(kModelCraftPartB, ship);
        same(kModelCraftPartC, ship);
        ShieldFlash(kModelCraftShield, ship, x, y, z, rotX, rotY, rotZ);
        break;
    case kModelAlienCity:
        // The gate of the inner model asks for TerrainLevel 2, so a call made at level 1 returns
        // without drawing.
        if (level > 0) same(kModelAlienCityInside, -1);
        break;
    case kModelPowerUnit:
        kept(kModelPowerUnitPart1);
        if (level == 2) kept(kModelPowerUnitPart2);
        if (level > 0) {
            zero(kModelPowerUnitPart3);
            zero(kModelPowerUnitPart4);
        }
        if (level == 2)
            for (i32 p = kModelFirstPowerUnitLight; p <= kModelLastPowerUnitLight; ++p)
                zero(p);
        break;
    case kModelPalmTrunk:
        same(kModelPalmCrown, -1);
        break;
    case kModelDestroyerBeam:
        if (level == 2) {
            SetAdditiveBlending(true);
            same(kModelDestroyerBeamPart, -1);
            SetAdditiveBlending(false);
        }
        break;
    case kModelTransportBeam:
        if (level == 2) {
            SetAdditiveBlending(true);
            same(kModelTransportBeamPart, -1);
            // Frame models have consecutive numbers and one is shown at a time: FrameCycle 3 picks
            // the fourth.
            same(kModelFirstTransportBeamFrame + FrameCycle, -1);
            SetAdditiveBlending(false);
        }
        break;
    case kModelSpruceTrunk:
        same(kModelSpruceCrown, -1);
        break;
    case kModelBurnedPalmTrunk:
        same(kModelBurnedPalmCrown, -1);
        break;
    case kModelBurnedSpruceTrunk:
        same(kModelBurnedSpruceCrown, -1);
        break;
    case kModelDrone:
    case kModelDroneInBeam:
        same(kModelDronePart, ship);
        ShieldFlash(kModelDroneShield, ship, x, y, z, rotX, rotY, rotZ);
        break;
    case kModelInfiltrator:
        same(kModelInfiltratorPart, ship);
        ShieldFlash(kModelInfiltratorShield, ship, x, y, z, rotX, rotY, rotZ);
        break;
    case kModelDestroyer:
        // Ship parts receive the ship index so that they are tinted along with the hull; scenery
        // parts get -1.
        same(kModelDestroyerPartC, ship);
        if (level == 2) same(kModelDestroyerPartB, ship);
        ShieldFlash(kModelDestroyerShield, ship, x, y, z, rotX, rotY, rotZ);
        break;
    case kModelBuilding:
        if (level == 2) {
            same(kModelBuildingPartB, -1);
            same(kModelBuildingPartC, -1);
        }
        same(kModelBuildingPartD, -1);
        if (level > 0) same(kModelBuildingPartE, -1);
        break;
    case kModelRadarBase:
        kept(kModelRadarDish);
        break;
    case kModelPointer:
        same(kModelPointerPart, -1);
        break;
    case kModelTargetMarker:
        same(kModelTargetMarkerPart, -1);
        break;
    case kModelMissile:
        same(kModelMissilePart, -1);
        break;
    case kModelSpaceMarker:
        same(kModelSpaceMarkerPart, -1);
        break;
    default:
        break;
    }

    // The shadow model is not one of these three, so the nested call adds no further shadow.
    if (Settings.DrawParticleShadows &&
        (model == kModelPlayerShot || model == kModelSpark || model == kModelSplash)) {
        // A cell is 20 units wide and centred on a multiple of 20: x = 25 gives 1.75 and truncates
        // to cell 1, which spans 10 to 30. Truncation goes towards zero, so values between -1 and
        // 0 also land in cell 0.
        f64 fx = (x + 10) / 20, fz = (z + 10) / 20;
        // Cells outside the grid get no shadow; checked before truncating so far-off shots cannot overflow.
        if (fx > -1 && fz > -1 && fx < 250 && fz < 250) {
            i32 cx = Trunc(fx), cz = Trunc(fz);
            const TPlanetCell& cell = CellAt(PlanetAt(CurrentPlanet), cx, cz);
            if (cell.Water)
                DrawModel(kModelParticleShadow, true, -1, x, cell.Height + 0.01, z, rotX, rotY, rotZ);
        }
    }
}

} // namespace kv

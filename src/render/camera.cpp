/*
 * Moves the game camera and turns its position into matrices. UpdateCameraTarget writes the wanted
 * eye and target, UpdateCamera eases the current ones towards them and passes the result to
 * SetupCamera, and FocusSpaceMapCamera places a camera outright. SetupCamera stores the view in
 * ViewMatrix and gives the device the world and projection transforms, but the view reaches the
 * device through SetViewTransform, which has to be called after it.
 */
#include "render/camera.h"

#include <algorithm>
#include <cmath>

#include "gui/settings_record.h"
#include "world/game_records.h"
#include "world/main_state.h"
#include "world/planet.h"
#include "world/ship_records.h"

namespace kv {

plat::Mat4 ViewMatrix = plat::Mat4::Identity();

void ResetCamera() {
    Camera = TCamera{};
    SpaceMapCamera = TCamera{};
    ViewMatrix = plat::Mat4::Identity();
}

void UpdateCamera(bool snap) {
    TCamera& c = Camera;
    // Keep the wanted eye clear of the terrain along the line of sight.
    f64 dx = c.TargetX - c.EyeX, dz = c.TargetZ - c.EyeZ;
    f64 d = std::sqrt(dx * dx + dz * dz);
    // Guards the divisions by d below when the eye is straight above or below the target.
    if (d != 0) {
        const TPlanet& planet = PlanetAt(CurrentPlanet);
        const i32 size = planet.Size;
        i32 n = Round(d + 1);
        for (i32 h = 0; h <= n; ++h) {
            f64 x = c.EyeX + h * dx / d, z = c.EyeZ + h * dz / d;
            // Cells are 20 units wide. Truncation goes towards zero, so x = -5 still lands in cell
            // 0, while x = -20 gives -1 and is skipped.
            i32 cx = Trunc(x / 20), cz = Trunc(z / 20);
            if (cx < 0 || cz < 0 || cx > size - 1 || cz > size - 1) continue;
            const TPlanetCell& cell = CellAt(planet, cx, cz);
            f64 top = std::max({cell.CornerA, cell.CornerB, cell.CornerC, cell.CornerD});
            // The wanted eye can only rise here: at height 100, ground at 80 lifts it to 115, and
            // a later 95 on the line lifts it to 130.
            if (top >= c.WantedEyeY - 20) c.WantedEyeY = top + 35;
        }
    }
    if (c.WantedEyeY < 20) c.WantedEyeY = 20;
    if (snap) {
        c.EyeX = c.WantedEyeX;
        c.EyeY = c.WantedEyeY;
        c.EyeZ = c.WantedEyeZ;
        c.TargetX = c.WantedTargetX;
        c.TargetY = c.WantedTargetY;
        c.TargetZ = c.WantedTargetZ;
    }
    f64 l = std::max({std::fabs(c.WantedEyeX - c.EyeX), std::fabs(c.WantedEyeY - c.EyeY),
                      std::fabs(c.WantedEyeZ - c.EyeZ)});
    // Capped before truncating: the result is the same and a huge gap cannot overflow.
    i32 div = Trunc(std::min((l - 10) / 5 + 1, 8.0));
    // The divisor grows with the largest eye gap: below 15 units it is 1 and the camera arrives at
    // once, 15 gives 2, and 45 or more gives 8, an eighth of the way per call. After a snap the
    // gap is 0 and the easing changes nothing.
    if (div < 1) div = 1;
    if (GameState == kGameStatePlanetView) div = 8;
    auto ease = [div](f64& cur, f64 wanted) {
        if (cur != wanted) cur += (wanted - cur) / div;
    };
    ease(c.EyeX, c.WantedEyeX);
    ease(c.EyeY, c.WantedEyeY);
    ease(c.EyeZ, c.WantedEyeZ);
    ease(c.TargetX, c.WantedTargetX);
    ease(c.TargetY, c.WantedTargetY);
    ease(c.TargetZ, c.WantedTargetZ);
    // In the planet view the target sticks to its wanted place while the eye still trails; after a
    // victory both ease.
    if (GameState == kGameStatePlanetView && !GameEndState.Victory) {
        c.TargetX = c.WantedTargetX;
        c.TargetY = c.WantedTargetY;
        c.TargetZ = c.WantedTargetZ;
    }
    SetupCamera(c.EyeX, c.EyeY, c.EyeZ, c.TargetX, c.TargetY, c.TargetZ);
}

bool ComputeViewMatrices(f64 eyeX, f64 eyeY, f64 eyeZ, f64 atX, f64 atY, f64 atZ, f64 upX, f64 upY, f64 upZ,
                         f64 offset) {
    f64 dx = atX - eyeX, dy = atY - eyeY, dz = atZ - eyeZ;
    // direction x up points to the viewer's left
    f64 sx = dy * upZ - dz * upY, sy = dz * upX - dx * upZ, sz = dx * upY - dy * upX;
    f64 sl = std::sqrt(sx * sx + sy * sy + sz * sz);
    // Looking along up, or an eye on its target, leaves no sideways direction to divide by.
    if (sl < 1e-6) return false;
    f64 ex = eyeX + sx / sl * offset, ey = eyeY + sy / sl * offset, ez = eyeZ + sz / sl * offset;
    f64 vx = atX - ex, vy = atY - ey, vz = atZ - ez;
    f64 vl = std::sqrt(vx * vx + vy * vy + vz * vz);
    if (vl < 1e-6) return false;
    vx /= vl;
    vy /= vl;
    vz /= vl;
    // up made perpendicular to the view, then right = up x view (left-handed)
    f64 dot = upX * vx + upY * vy + upZ * vz;
    // Removes the part of up that lies along the view. With up (0, 1, 0) and view (0, -0.6, 0.8),
    // dot is -0.6 and the rest (0, 0.64, 0.48), which scales to (0, 0.8, 0.6).
    f64 ux = upX - dot * vx, uy = upY - dot * vy, uz = upZ - dot * vz;
    f64 ul = std::sqrt(ux * ux + uy * uy + uz * uz);
    if (ul < 1e-6) return false;
    ux /= ul;
    uy /= ul;
    uz /= ul;
    f64 rx = uy * vz - uz * vy, ry = uz * vx - ux * vz, rz = ux * vy - uy * vx;
    plat::Mat4 m = plat::Mat4::Identity();
    m.m[0][0] = float(rx);
    m.m[0][1] = float(ux);
    m.m[0][2] = float(vx);
    m.m[1][0] = float(ry);
    m.m[1][1] = float(uy);
    m.m[1][2] = float(vy);
    m.m[2][0] = float(rz);
    m.m[2][1] = float(uz);
    m.m[2][2] = float(vz);
    // Minus the eye's position along the three axes, so that the moved eye itself maps to the
    // origin.
    m.m[3][0] = float(-(ex * rx + ey * ry + ez * rz));
    m.m[3][1] = float(-(ex * ux + ey * uy + ez * uz));
    m.m[3][2] = float(-(ex * vx + ey * vy + ez * vz));
    ViewMatrix = m;
    return true;
}

// The aspect is height over width, so it narrows x: 0.75 turns the cotangent 1.732 of half the 60
// degree vertical angle into 1.299.
plat::Mat4 ProjectionMatrix(f64 aspect) {
    const f64 fov = 1.0471976, zn = 1.0, zf = 10000.0;
    f64 cot = std::cos(fov / 2) / std::sin(fov / 2);
    plat::Mat4 p{};
    p.m[0][0] = float(aspect * cot);
    p.m[1][1] = float(cot);
    p.m[2][2] = float(zf / (zf - zn));
    p.m[2][3] = 1.0f;
    // With m[2][3] copying z into w, depth after the divide is 0 at zn and 1 at zf.
    p.m[3][2] = float(-zn * zf / (zf - zn));
    return p;
}

void SetViewTransform() {
    plat::Device().SetTransform(plat::TransformType::View, ViewMatrix);
}

void SetupCamera(f64 eyeX, f64 eyeY, f64 eyeZ, f64 atX, f64 atY, f64 atZ) {
    plat::Device3D& dev = plat::Device();
    plat::Viewport vp = dev.GetViewport();
    // A viewport without width falls back to 4:3, the ratio of 768 to 1024.
    f64 aspect = vp.w > 0 ? f64(vp.h) / f64(vp.w) : 0.75;
    // The result is ignored on purpose of the contract: a degenerate view keeps the previous
    // ViewMatrix.
    ComputeViewMatrices(eyeX, eyeY, eyeZ, atX, atY, atZ, 0, 1, 0, 0.1);
    dev.SetTransform(plat::TransformType::World, plat::Mat4::Identity());
    dev.SetTransform(plat::TransformType::Projection, ProjectionMatrix(aspect));
}

void UpdateCameraTarget(i32 ship) {
    TCamera& c = Camera;
    if (GameEndState.Victory) {
        // The angle is in degrees and carries the eye round the city on a circle of radius 250;
        // the ship index is not used in this case.
        f64 a = DegToRad(GameEndState.VictoryAngle);
        const TAlienCity& city = AlienCity;
        c.WantedEyeX = city.X + 250 * std::sin(a);
        c.WantedEyeY = city.Y + 250;
        c.WantedEyeZ = city.Z + 250 * std::cos(a);
        c.WantedTargetX = city.X;
        c.WantedTargetY = city.Y;
        c.WantedTargetZ = city.Z;
        return;
    }
    const TShip& s = ShipAt(ship);
    if (Settings.HeadNorth) {
        // Eye and target share x and y, so the view runs level along +z whatever way the ship
        // turns.
        c.WantedEyeX = s.X;
        c.WantedEyeY = s.Y;
        c.WantedEyeZ = s.Z - 230;
        c.WantedTargetX = s.X;
        c.WantedTargetY = s.Y;
        c.WantedTargetZ = s.Z + 770;
        return;
    }
    // Behind the heading the craft is turning to, so the view leads the turn.
    c.WantedEyeX = s.X - 200 * std::sin(s.WantedYaw);
    c.WantedEyeY = s.Y;
    c.WantedEyeZ = s.Z - 200 * std::cos(s.WantedYaw);
    c.WantedTargetX = s.X;
    c.WantedTargetY = s.Y;
    c.WantedTargetZ = s.Z;
}

// Later selections override earlier ones: a missile beats a ship, which beats a planet. With
// nothing selected the camera looks at the origin.
void FocusSpaceMapCamera(const TSpaceMapSelection& sel, TCamera& cam) {
    f64 x = 0, z = 0;
    if (sel.Planet >= 0) {
        const TPlanet& p = PlanetAt(sel.Planet);
        bool alien = sel.Planet == kAlienWorld;
        x = p.OrbitX + (alien ? 4000 : 1200);
        z = p.OrbitZ + (alien ? 2200 : 1200);
    }
    if (sel.Ship >= 0) {
        const TShip& s = ShipAt(sel.Ship);
        x = s.SpaceX;
        z = s.SpaceY;
    }
    if (sel.MissilePlanet >= 0 && sel.MissileSlot >= 0) {
        // Only missiles in space can be selected, so their space-map position is the one to show.
        const TDefenceMissile& m = At(At(DefenceMissiles, sel.MissilePlanet), sel.MissileSlot);
        x = m.SpaceX;
        z = m.SpaceY;
    }
    // Current and wanted values are set together, leaving no gap to ease across.
    cam.WantedEyeX = cam.EyeX = x;
    cam.WantedEyeY = cam.EyeY = 2400;
    cam.WantedEyeZ = cam.EyeZ = z - 1200;
    cam.WantedTargetX = cam.TargetX = x;
    cam.WantedTargetY = cam.TargetY = 0;
    cam.WantedTargetZ = cam.TargetZ = z;
}

i32 GetCameraHeadingDegrees() {
    f64 dx = Camera.TargetX - Camera.EyeX, dz = Camera.TargetZ - Camera.EyeZ;
    if (Settings.HeadNorth || dx == 0) return 180;
    // Facing +z is 180, +x is 270 and -x is 90. The angle is truncated before the shift, so half a
    // degree to either side of +z still gives 180.
    return Trunc(std::atan2(dx, dz) * (180.0 / M_PI)) + 180;
}

f64 GetCameraHeadingRadians() {
    f64 dx = Camera.TargetX - Camera.EyeX, dz = Camera.TargetZ - Camera.EyeZ;
    // Here +z is 0, without the half turn that the degree version adds.
    if (Settings.HeadNorth || dx == 0) return 0;
    return std::atan2(dx, dz);
}

} // namespace kv

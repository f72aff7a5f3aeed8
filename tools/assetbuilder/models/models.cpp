// One recipe per model file. Sizes are world units at which the game draws them (no model is
// ever scaled). Ship-frame parts are built with +Y up and the nose at +Z, then turned so that +Z
// is up (the engine axis) and -Y the nose.
#include "models/models.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>

#include "models/mesh_builder.h"

namespace ab {

namespace {

using Meshes = std::vector<Mesh>;
using Profile = std::vector<std::pair<double, double>>;

// A square beam between two points.
Mesh Beam(V3 p0, V3 p1, double half) {
    // The two ends must differ, because the direction is divided by the length between them.
    V3 d = p1 - p0;
    double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    d = d * (1.0 / len);
    // The reference axis must not run along the beam, or the cross product d x ref shrinks to
    // nothing. Y serves until the beam comes within about 26 degrees of it (cosine 0.9), and then
    // X takes over.
    V3 ref = std::fabs(d.y) < 0.9 ? V3{0, 1, 0} : V3{1, 0, 0};
    V3 u{d.y * ref.z - d.z * ref.y, d.z * ref.x - d.x * ref.z, d.x * ref.y - d.y * ref.x};
    double ul = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    u = u * (half / ul);
    V3 w{d.y * u.z - d.z * u.y, d.z * u.x - d.x * u.z, d.x * u.y - d.y * u.x};
    w = w * (half / half); // |d x u| = |u| = half
    // The four corners go round the cross-section in order, so neighbours in the array share an
    // edge. Each lies at +-u +-w, which makes the beam 2 * half thick: a half of 0.25 gives sides
    // of 0.5.
    V3 c[4] = {u + w, w - u, (u + w) * -1, u - w};
    Mesh m;
    auto vt = [](V3 p, double uu, double vv) {
        MVertex v;
        v.p = p;
        v.u = uu;
        v.v = vv;
        return v;
    };
    for (int i = 0; i < 4; ++i) {
        V3 a = p0 + c[i], b = p0 + c[(i + 1) % 4], e = p1 + c[(i + 1) % 4], f = p1 + c[i];
        m.Quad(vt(a, 0, 1), vt(f, 0, 0), vt(e, 1, 0), vt(b, 1, 1));
    }
    m.Quad(vt(p1 + c[0], 0, 0), vt(p1 + c[1], 1, 0), vt(p1 + c[2], 1, 1), vt(p1 + c[3], 0, 1));
    m.Quad(vt(p0 + c[0], 0, 0), vt(p0 + c[3], 0, 1), vt(p0 + c[2], 1, 1), vt(p0 + c[1], 1, 0));
    // Orientation of the quads depends on u, w: fix from the beam's own centre.
    m.Flat();
    V3 mid = (p0 + p1) * 0.5;
    // The beam is convex, so its midpoint lies behind each outward face. A triangle whose normal
    // points back toward the midpoint is inside out. Flat has to run first, because this test
    // reads the normals it fills in.
    for (size_t i = 0; i + 2 < m.corners.size(); i += 3) {
        V3 fc = (m.corners[i].p + m.corners[i + 1].p + m.corners[i + 2].p) * (1.0 / 3);
        V3 out = fc - mid;
        V3 n = m.corners[i].n;
        if (out.x * n.x + out.y * n.y + out.z * n.z < 0) {
            // Winding and normal are turned together. Changing only one would leave a face whose
            // normal disagrees with the order of its corners.
            std::swap(m.corners[i + 1], m.corners[i + 2]);
            for (int k = 0; k < 3; ++k)
                m.corners[i + k].n = n * -1;
        }
    }
    return m;
}

Mesh Sphere(V3 c, double r, int slices = 8, int stacks = 6) {
    return Ellipsoid(c, {r, r, r}, slices, stacks);
}

// Three overlapping bands facing +Z: drawn additively they fade outward.
Mesh Halo(double rIn, double rOut) {
    Mesh m;
    double span = rOut - rIn;
    m.Add(AnnulusXY(rIn, rOut, 48));
    // The bands share the inner edge but end at 100, 62 and 31 percent of the span, so light adds
    // up three, two and then one layer deep. Halo(100, 180) steps at 124.8, 149.6 and 180. The
    // small z offsets keep the bands out of one plane.
    m.Add(AnnulusXY(rIn, rIn + span * 0.62, 48, -0.05));
    m.Add(AnnulusXY(rIn, rIn + span * 0.31, 48, -0.1));
    for (auto& c : m.corners)
        c.n = {0, 1, 0};
    return m;
}

// The recipes that use this give the centre and radii with Z already up and do not call
// ToShipFrame, unlike the hulls the shell surrounds.
Mesh Shell(V3 c, V3 r) {
    return Ellipsoid(c, r, 24, 12);
}

// A palm trunk: six-sided, tapering, bending toward +X.
Mesh PalmTrunk(double height) {
    Mesh m;
    const int segs = 3;
    for (int i = 0; i < segs; ++i) {
        double y0 = height * i / segs, y1 = height * (i + 1) / segs;
        double r0 = 0.9 - 0.45 * i / segs, r1 = 0.9 - 0.45 * (i + 1) / segs;
        // The bend is a parabola that reaches 0.08 * height at the top, so a trunk of 11 ends at x
        // = 0.88. PalmLeaves and PalmBurned pass the same 0.08 * 11 to centre their crowns there.
        double x0 = 0.08 * y0 * y0 / height, x1 = 0.08 * y1 * y1 / height;
        Mesh s = Frustum(r0, r1, 0, y1 - y0, 5, false, false); // the crown covers the top
        // Lean each piece along the bend.
        for (auto& c : s.corners) {
            double t = c.p.y / (y1 - y0);
            // The shift runs linearly from x0 at the foot of the piece to x1 at its top. The next
            // piece starts with that same offset and radius, so the rings meet without a gap.
            c.p.x += x0 + (x1 - x0) * t;
            c.p.y += y0;
        }
        m.Add(s);
    }
    return m;
}

// Spreads count blades evenly round a centre at x = topX. Each path rises a little and then falls
// by droop * t * t. With top 10.9 and droop 1.4 the heights are 10.9, about 11.4, about 11.2 and
// about 10.0 at the tip.
Mesh Fronds(int count, double span, double top, double droop, double topX) {
    Mesh m;
    for (int i = 0; i < count; ++i) {
        double a = 2 * kPi * (i + 0.3) / count;
        V3 dir{std::sin(a), 0, std::cos(a)};
        // Side is level and square to dir, and dir x side is +Y, so the blades get normals that
        // face up.
        V3 side{std::cos(a), 0, -std::sin(a)};
        std::vector<V3> path;
        // One width per path point: the list must stay as long as the loop below.
        std::vector<double> widths{0.15, 1.0, 0.8, 0.1};
        for (int k = 0; k < 4; ++k) {
            double t = k / 3.0;
            double h = top + 0.9 * std::sin(t * kPi * 0.8) - droop * t * t;
            path.push_back(V3{topX, 0, 0} + dir * (span * t) + V3{0, h, 0});
        }
        m.Add(Blade(path, widths, side));
    }
    return m;
}

// Each tier is {base radius, base y, tip y}. The callers let a tier start below the tip of the one
// before, which hides that tip.
Mesh Cones(const std::vector<std::array<double, 3>>& tiers, int segments) {
    Mesh m;
    // Open below: the camera stays above the crowns.
    for (auto [r, y0, y1] : tiers)
        m.Add(Frustum(r, 0, y0, y1, segments, false, false));
    return m;
}

// The thick end stays on the Y axis and the thin end points away at the yaw angle. The lift comes
// last: applied before RotateX it would become a shift along the log.
Mesh Log(double len, double r, double y, double yaw) {
    Mesh m = Frustum(r, r * 0.8, 0, len, 6, true, true);
    m.RotateX(kPi / 2); // along +Z
    m.RotateY(yaw);
    return m.Translate({0, y, 0});
}

// A paraboloid with its lowest point at the origin and its opening toward +Y, the height growing
// with the square of the radius. Since the origin is the back of the cup, callers can rotate it
// first and then translate that point to its mount.
Mesh Dish(double radius, double depth, int segments) {
    Profile p;
    for (int i = 0; i <= 5; ++i) {
        double r = radius * i / 5;
        p.push_back({r, depth * (r / radius) * (r / radius)});
    }
    return Lathe(p, segments).DoubleSided();
}

// A ring with a rectangular section, made of two walls and two flat rings. The outer wall and the
// top already face the right way. The inner wall and the bottom are built facing the wrong way, so
// their winding and normals are both reversed.
Mesh RectRing(double rIn, double rOut, double y0, double y1, int seg) {
    Mesh m = Frustum(rOut, rOut, y0, y1, seg, false, false);
    Mesh inner = Frustum(rIn, rIn, y0, y1, seg, false, false);
    // Inner wall faces inward.
    for (size_t i = 0; i + 2 < inner.corners.size(); i += 3) {
        std::swap(inner.corners[i + 1], inner.corners[i + 2]);
        for (int k = 0; k < 3; ++k)
            inner.corners[i + k].n = inner.corners[i + k].n * -1;
    }
    m.Add(inner);
    m.Add(Annulus(rIn, rOut, seg, y1));
    Mesh bottom = Annulus(rIn, rOut, seg, y0);
    for (size_t i = 0; i + 2 < bottom.corners.size(); i += 3) {
        std::swap(bottom.corners[i + 1], bottom.corners[i + 2]);
        for (int k = 0; k < 3; ++k)
            bottom.corners[i + k].n = {0, -1, 0};
    }
    m.Add(bottom);
    return m;
}

// --- ships ---

Meshes Craft() {
    // The three craft recipes share one build frame, so their parts fit without offsets. The
    // hull's lowest point is 3.4 - 3.0 = 0.4, which is the top of the skids in CraftSkids.
    Mesh hull = Ellipsoid({0, 3.4, 0}, {6, 3.0, 7.4}, 10, 5);
    hull.Add(Ellipsoid({0, 5.4, 2.6}, {2.3, 1.5, 3.2}, 8, 4)); // canopy toward the nose
    hull.Add(Box({-7.2, 2.6, -3}, {7.2, 3.4, 2}));             // stub wings
    return {hull.ToShipFrame()};
}
Meshes CraftPods() {
    Mesh m;
    for (int sx : {-1, 1})
        for (int sz : {-1, 1}) {
            Mesh duct = Frustum(1.9, 1.7, 1.0, 2.4, 8, false, false); // culling is off: one side serves
            // The factors have to be doubles: an int variable inside the braces of a V3 would be a
            // narrowing conversion, which the language rejects there.
            m.Add(duct.Translate({sx * 5.0, 0, sz * 4.6}));
            m.Add(Frustum(0.5, 0.5, 1.0, 2.2, 4, true, true).Translate({sx * 5.0, 0, sz * 4.6}));
        }
    m.Add(Box({-0.25, 4.5, -7.4}, {0.25, 7.2, -4.8})); // tail fin
    m.Add(Box({-3.5, 4.4, -7.4}, {3.5, 4.8, -5.8}));   // tail plane
    return {m.ToShipFrame()};
}
Meshes CraftSkids() {
    Mesh m;
    for (int sx : {-1, 1}) {
        m.Add(Box({sx * 4.2 - 0.35, 0, -6}, {sx * 4.2 + 0.35, 0.4, 6}));
        // The struts end at y 2.2, inside the hull ellipsoid of Craft, so their upper ends do not
        // show.
        m.Add(Beam({sx * 4.2, 0.3, -3}, {sx * 3.4, 2.2, -3}, 0.25));
        m.Add(Beam({sx * 4.2, 0.3, 3}, {sx * 3.4, 2.2, 3}, 0.25));
    }
    m.Add(Frustum(0.15, 0.1, 5.5, 7.3, 5, false, true).Translate({0, 0, -2})); // sensor mast
    m.Add(Sphere({0, 7.3, -2}, 0.35, 4, 2));
    return {m.ToShipFrame()};
}

// Returned in the build frame with +Y up, so that DroneBeaming can add parts in the same
// coordinates. Each caller turns the finished mesh itself.
Mesh DroneBody() {
    Mesh body = Lathe({{0.01, 10}, {9, 10.4}, {14, 13}, {15, 15}, {12.5, 18.5}, {6.5, 20}, {0.01, 20.2}}, 12);
    body.Add(Ellipsoid({0, 20, 0}, {6, 2, 6}, 8, 3));
    for (int i = 0; i < 4; ++i) {
        double a = i * kPi / 2;
        V3 foot{12 * std::sin(a), 0, 12 * std::cos(a)};
        V3 hip{8.5 * std::sin(a), 11, 8.5 * std::cos(a)};
        // The leg stops 0.6 above the ground because DroneParts puts a pad of that height under
        // it. The radius 12 and the quarter-turn angles must stay equal in both functions.
        body.Add(Beam(hip, foot + V3{0, 0.6, 0}, 0.6));
    }
    return body;
}
Meshes Drone() {
    return {DroneBody().ToShipFrame()};
}
Meshes DroneParts() {
    Mesh m = Torus(5, 0.9, 10, 3).Translate({0, 8, 0});
    m.Add(Frustum(3.5, 5, 6.2, 10, 10, true, false));
    for (int i = 0; i < 4; ++i) {
        double a = i * kPi / 2;
        m.Add(Frustum(1.6, 1.2, 0, 0.6, 4, true, true).Translate({12 * std::sin(a), 0, 12 * std::cos(a)}));
    }
    return {m.ToShipFrame()};
}
Meshes DroneBeaming() {
    Mesh body = DroneBody();
    for (int i = 0; i < 4; ++i) {
        // The eighth of a turn puts these cones between the legs.
        double a = i * kPi / 2 + kPi / 4;
        body.Add(Frustum(0.8, 0, 9, 3, 6, true, false).Translate({6 * std::sin(a), 0, 6 * std::cos(a)}));
    }
    // Alpha belongs to a whole mesh, so the half-transparent field cannot be merged into the body.
    // As a mesh of its own it also needs its own ToShipFrame call.
    Mesh field = Annulus(0.5, 28, 32, 6).DoubleSided();
    field.alpha = 0.5;
    return {body.ToShipFrame(), field.ToShipFrame()};
}

Meshes Destroyer() {
    Mesh m = Lathe(
        {{0.01, -7.5}, {6, -6.2}, {13, -3}, {18.5, 0}, {15, 3.5}, {10, 7.5}, {4, 10.8}, {0.01, 11.5}}, 12);
    // Replaces the normals with one per face, so the hull shows its facets instead of a smooth
    // round surface.
    m.Flat();
    return {m.ToShipFrame()};
}
Meshes DestroyerLights() {
    Mesh m;
    for (int i = 0; i < 12; ++i) {
        double a = 2 * kPi * i / 12;
        // The hull in Destroyer is widest at y 0 with radius 18.5 and has 12 segments. The lights
        // sit on that rim, one per segment, about half sunk into it.
        V3 c{18.6 * std::sin(a), 0, 18.6 * std::cos(a)};
        m.Add(Sphere(c, 0.8, 4, 2));
    }
    return {m.ToShipFrame()};
}
Meshes DestroyerArmour() {
    // Between y 1 and y 3 the hull radius falls from about 17.5 to 15.5. A ring from 15 to 18
    // therefore stands out from it while its inner wall is almost wholly buried.
    Mesh m = RectRing(15, 18, 1, 3, 16);
    m.Add(Frustum(2.6, 2.0, -7.5, -5.5, 8, true, false));
    m.Add(Box({-0.4, -7.2, 0}, {0.4, -6.4, 5}));
    return {m.ToShipFrame()};
}

Meshes Infiltrator() {
    // The points are (x, z) pairs, with the nose at z 14 and the wing tips at x 13.5.
    // InfiltratorFins sets its fins at x 12.6 and its spheres on the rear edge at z -12, so a
    // change of outline must be carried over there.
    Mesh wing = Extrude({{0, 14}, {13.5, -9}, {6, -12}, {-6, -12}, {-13.5, -9}}, -1.2, 1.2);
    wing.Add(Ellipsoid({0, 1.2, -0.5}, {4, 2.6, 8.5}, 14, 7));
    return {wing.ToShipFrame()};
}
Meshes InfiltratorFins() {
    Mesh m;
    for (int s : {-1, 1}) {
        m.Add(Box({s * 12.6 - 0.3, -3.6, -10}, {s * 12.6 + 0.3, 3.6, -6.5}));
        m.Add(Sphere({s * 3.0, 0, -12}, 1.3, 4, 3));
    }
    return {m.ToShipFrame()};
}

// --- terrain objects ---

Meshes Radar() {
    Mesh m = Box({-4.5, 0, -4.5}, {4.5, 1.5, 4.5});
    for (int sx : {-1, 1})
        for (int sz : {-1, 1})
            m.Add(Beam({sx * 2.0, 1.5, sz * 2.0}, {sx * 1.0, 7, sz * 1.0}, 0.25));
    for (double y : {3.0, 5.0}) {
        // Half the width of the tower at height y. The legs close in from 2 to 1 over the 5.5
        // units above the base, so the cross-bars reach out to 1.73 at y 3 and 1.36 at y 5.
        double h = 2.0 - (y - 1.5) / 5.5;
        m.Add(Beam({-h, y, -h}, {h, y, -h}, 0.15));
        m.Add(Beam({-h, y, h}, {h, y, h}, 0.15));
        m.Add(Beam({-h, y, -h}, {-h, y, h}, 0.15));
        m.Add(Beam({h, y, -h}, {h, y, h}, 0.15));
    }
    m.Add(Box({-1.3, 6.8, -1.3}, {1.3, 7.2, 1.3}));
    return {m};
}
Meshes RadarDish() {
    Mesh d = Dish(4, 1.2, 16);
    // The cup opens along +Y: its axis leans 30 degrees from the vertical toward +Z, so the dish
    // looks at the sky and spans y 7..11 above the tower.
    d.RotateX(kPi / 6);
    // Both sides share the normals of the open side, which faces the light.
    for (auto& c : d.corners)
        c.n = c.n * -1;
    const V3 back{0, 8.0, 0.4};
    // This is +Y after the same turn of 30 degrees that the cup got. If the tilt changes, both
    // must change, or the feed arm leaves the centre line of the cup.
    const V3 axis{0, std::cos(kPi / 6), std::sin(kPi / 6)};
    d.Translate(back);
    // The beams are added after the normals were negated above. Added earlier, their own outward
    // normals would be turned inward. The mast starts at y 7, inside the head plate of Radar,
    // which spans 6.8 to 7.2.
    d.Add(Beam({0, 7, 0}, back, 0.25));            // mast to the back of the cup
    d.Add(Beam(back, back + axis * 2.6, 0.12));    // feed arm in front of it
    return {d};
}
Meshes RadarRuin() {
    Mesh m = Box({-4.5, 0, -4.5}, {4.5, 1.5, 4.5});
    m.Add(Beam({-2, 1.5, -2}, {-1.2, 3.6, -1.6}, 0.25));
    m.Add(Beam({2, 1.5, -2}, {3.5, 2.6, 1}, 0.25));
    m.Add(Beam({-2, 1.5, 2}, {-5, 0.5, 5}, 0.25));
    Mesh dish = Dish(3.5, 1, 12);
    // Rotation is about the origin, so the dish is tipped over first and moved to its place
    // afterwards.
    dish.RotateZ(1.2).Translate({5.5, 2.2, -3});
    m.Add(dish);
    return {m};
}

Meshes Building() {
    return {Box({-6, -1, -6}, {6, 5, 6})};
}
Meshes BuildingTop() {
    // The mast and the panel's post start at y 6. The roof from BuildingRoof is already higher
    // than that at both spots, so their open or lower ends are hidden inside it.
    Mesh m = Frustum(0.15, 0.1, 6, 9, 5, false, true).Translate({-3, 0, -3});
    Mesh panel = Box({-2, -0.1, -1.2}, {2, 0.1, 1.2});
    panel.RotateX(0.5).Translate({2.5, 7.2, 2});
    m.Add(panel);
    m.Add(Beam({2.5, 6, 2}, {2.5, 7.1, 2}, 0.15));
    return {m};
}
Meshes BuildingSilo() {
    Mesh m = Frustum(2.5, 2.5, 0, 5.2, 12, false, false);
    m.Add(Ellipsoid({0, 5.2, 0}, {2.5, 1.0, 2.5}, 12, 6));
    return {m.Translate({7.2, 0, 0})};
}
Meshes BuildingRoof() {
    // Four segments make a square pyramid, and the eighth of a turn lines its edges up with the
    // walls. A corner radius of 8.9 gives a half side of about 6.29, an overhang of 0.29 past the
    // walls at 6.
    Mesh m = Frustum(8.9, 0, 5, 7.5, 4, true, false);
    m.RotateY(kPi / 4);
    m.Flat();
    return {m};
}
Meshes BuildingFrames() {
    Mesh m;
    // A door on the -Z face and windows on every face, 0.2 proud.
    m.Add(Box({-1.4, -1, -6.2}, {1.4, 3.2, -6.0}));
    for (int s = 0; s < 4; ++s) {
        for (double x : {-3.5, 3.5}) {
            // Built on the +Z face and carried to the other faces by quarter turns. The windows
            // span x 2.4 to 4.6 on either side and so stay clear of the door, which ends at 1.4.
            Mesh w = Box({x - 1.1, 1.6, 6.0}, {x + 1.1, 3.4, 6.2});
            w.RotateY(s * kPi / 2);
            m.Add(w);
        }
    }
    return {m};
}
Meshes BuildingRubble() {
    Mesh m;
    // Each row holds the low corner and then the high corner, as Box expects. All blocks stay
    // within the 12 by 12 footprint of Building.
    const double blocks[][6] = {{-6, 0, -6, -3, 3, 6},    {-3, 0, 3, 4, 2.2, 6},
                                {3.5, 0, -6, 6, 2.8, 1},  {-2, 0, -5, 2.5, 1.2, -1},
                                {0, 0, 0, 2.8, 0.9, 2.5}, {-5.5, 0, -1, -2, 1.6, 2}};
    for (auto& b : blocks)
        m.Add(Box({b[0], b[1], b[2]}, {b[3], b[4], b[5]}));
    Mesh slab = Box({-4, -0.3, -1}, {4, 0.3, 1});
    slab.RotateZ(0.35).Translate({1, 1.6, -3});
    m.Add(slab);
    return {m};
}

Meshes PalmM() {
    return {PalmTrunk(11)};
}
Meshes PalmLeaves() {
    return {Fronds(6, 7, 10.9, 1.4, 0.08 * 11)};
}
Meshes PalmBurned() {
    return {Fronds(5, 4.6, 10.6, 2.6, 0.08 * 11)};
}
Meshes SpruceM() {
    // The trunk needs no cap: it ends at y 5, inside the lowest crown tier, which starts at 2.5
    // here and at 3 when burned.
    return {Frustum(0.7, 0.4, 0, 5, 5, false, false)};
}
Meshes SpruceLeaves() {
    // The inner double braces are the std::array and its elements.
    return {Cones({{{5.5, 2.5, 8}}, {{4.3, 5.5, 11}}, {{3.0, 8.5, 14}}}, 6)};
}
Meshes SpruceBurned() {
    Mesh m = Cones({{{3.4, 3, 8}}, {{2.4, 6.5, 11}}, {{1.5, 9, 13}}}, 6);
    for (int i = 0; i < 2; ++i) {
        double a = i * kPi + 0.4;
        m.Add(Beam({0, 4.0 + 2 * i, 0}, {3.5 * std::sin(a), 4.6 + 2 * i, 3.5 * std::cos(a)}, 0.12));
    }
    return {m};
}
// The callers pass the foot radius of the standing tree, 0.9 for the palm and 0.7 for the spruce.
// The log starts on the axis, so its near end is inside the stump.
Meshes StumpAndLog(double r) {
    Mesh m = Frustum(r, r * 0.75, 0, 3.5, 6, false, true);
    m.Add(Log(9, r * 0.8, r * 0.6, 0.9));
    return {m};
}

// --- space map ---

Meshes RingR(double radius) {
    // A band 8 wide centred on the radius. With 192 segments the straight edges stray only about
    // 0.16 from a true circle at radius 1200.
    return {Annulus(radius - 4, radius + 4, 192)};
}
Meshes Pointer() {
    Mesh m = RectRing(52, 58, 0, 3, 48);
    for (int i = 0; i < 4; ++i) {
        Mesh t = Box({-1.5, 0, 58}, {1.5, 3, 70});
        t.RotateY(i * kPi / 2);
        m.Add(t);
    }
    return {m};
}
Meshes PointerCentre() {
    return {Extrude({{15, 0}, {0, 15}, {-15, 0}, {0, -15}}, 0, 2)};
}
Meshes Brackets() {
    Mesh m;
    for (int i = 0; i < 4; ++i) {
        // The two arms of the corner meet at z 41 and do not overlap, so no two faces lie in the
        // same place.
        Mesh b = Box({30, 0, 41}, {45, 2, 45});
        b.Add(Box({41, 0, 30}, {45, 2, 41}));
        b.RotateY(i * kPi / 2);
        m.Add(b);
    }
    return {m};
}
Meshes Arrowheads() {
    Mesh m;
    for (int i = 0; i < 4; ++i) {
        Mesh a = Extrude({{0, 50}, {6, 62}, {-6, 62}}, 0, 2);
        a.RotateY(i * kPi / 2 + kPi / 4);
        m.Add(a);
    }
    return {m};
}
Meshes TargetArrow() {
    // The bottom radius is 0, so the arrow points down. Its tip at y 26 stays just above the ring
    // of TargetRing, which reaches 24 + 1 = 25.
    Mesh m = Frustum(0, 3.5, 26, 31, 8, false, true);
    m.Add(Frustum(1.2, 1.2, 31, 40, 8, false, true));
    return {m};
}
Meshes TargetRing() {
    return {Torus(6, 1, 24, 6).Translate({0, 24, 0})};
}

// --- alien world ---

Meshes MotherAlien() {
    Mesh m = Ellipsoid({0, 35, 15}, {58, 60, 55}, 32, 16);
    m.Add(Frustum(22, 30, -40, 0, 16, true, false));
    // Folds of the brain: ridges over the top.
    for (int i = -2; i <= 2; ++i) {
        Mesh ridge = Torus(50, 3, 32, 6);
        // The order matters. The stretch along Z is applied while the ring lies flat, RotateZ
        // stands it upright, RotateY fans the five rings out by up to 0.56 radians either way, and
        // only then are they moved to the centre of the body.
        ridge.Scale({1, 1, 1.05}).RotateZ(kPi / 2).RotateY(i * 0.28).Translate({0, 35, 15});
        m.Add(ridge);
    }
    // Sockets around the eyes.
    for (int s : {-1, 1})
        m.Add(Torus(16, 3, 20, 6).RotateX(kPi / 2).Translate({s * 28.0, 25, 63}));
    return {m};
}
Meshes Eye() {
    // The sockets in MotherAlien leave a hole of radius 16 - 3 = 13, so a ball of 15 placed at
    // their centre fills it without a gap.
    return {PlanarSphereZ(15, 16, 12)};
}
Meshes Mast() {
    Mesh m;
    for (int sx : {-1, 1})
        for (int sz : {-1, 1})
            m.Add(Beam({sx * 6.0, -45, sz * 6.0}, {sx * 3.0, -4, sz * 3.0}, 0.6));
    for (int k = 0; k < 6; ++k) {
        // h is the half width between the legs at height y: 6 at y -45, narrowing to 3 at y -4.
        // ChaseLight repeats the formula, so a change to the legs must be made in both.
        double y = -40 + 6.5 * k, h = 6 - 3 * (y + 45) / 41;
        m.Add(Beam({-h, y, -h}, {h, y + 6, -h}, 0.3));
        m.Add(Beam({h, y, h}, {-h, y + 6, h}, 0.3));
        m.Add(Beam({-h, y, h}, {-h, y + 6, -h}, 0.3));
        m.Add(Beam({h, y, -h}, {h, y + 6, h}, 0.3));
    }
    m.Add(Frustum(2.2, 1.6, -4, 10, 8, false, true));
    return {m};
}
Meshes Emitter() {
    Mesh d = Dish(8, 3.5, 20);
    d.RotateX(-kPi / 2); // opening toward -Z
    // The back of the cup lands on this point, which is also where the support beam below ends.
    d.Translate({0, 2.5, 1.5});
    d.Add(Sphere({0, 2.5, -1}, 2.0));
    d.Add(Beam({0, -4, 0}, {0, 2.5, 1.5}, 0.8));
    return {d};
}
Meshes EmitterCoil() {
    Mesh m;
    for (int k = 0; k < 3; ++k)
        m.Add(Torus(2.4 - 0.5 * k, 0.35, 14, 5).RotateX(kPi / 2).Translate({0, 2.5, -3.0 - 2.2 * k}));
    for (int k = 0; k < 3; ++k) {
        double a = 2 * kPi * k / 3;
        m.Add(Beam({2.2 * std::sin(a), 2.5 + 2.2 * std::cos(a), -1},
                   {0.4 * std::sin(a), 2.5 + 0.4 * std::cos(a), -10}, 0.2));
    }
    return {m};
}
Meshes Struts() {
    Mesh m;
    for (int sx : {-1, 1})
        for (int sz : {-1, 1})
            m.Add(Beam({sx * 9.0, -45, sz * 9.0}, {sx * 3.6, -10, sz * 3.6}, 0.45));
    return {m};
}
Meshes Platform() {
    return {Box({-10, -45, -10}, {10, -42, 10})};
}
Meshes ChaseLight(int k) {
    // The light sits one radius outside the mast's half width at its height, so it just touches
    // that line. Even k goes to -X and odd k to +X. For k = 0, y is -38, hw about 5.49 and x about
    // -6.99.
    double y = -38 + 6 * k, hw = 6 - 3 * (y + 45) / 41;
    double x = (k % 2 == 0 ? -1 : 1) * (hw + 1.5);
    return {Sphere({x, y, 0}, 1.5)};
}
Meshes MastRuin() {
    // Turned square, this block is about 5.9 in half width at the bottom and 4.5 at the top, close
    // to the outline of Mast between the same heights.
    Mesh m = Frustum(8.4, 6.4, -45, -22, 4, false, true);
    m.RotateY(kPi / 4);
    m.Add(Box({-3, -26, 4}, {3, -22, 24}));
    m.Add(Beam({-2, -22, 24}, {-3, -29, 27}, 0.4));
    m.Add(Box({-10, -45, -10}, {10, -43, 10}));
    return {m};
}
// Everything is computed from the index and the variant without random numbers, so a rebuild gives
// the same shape. The variants have 6, 8 and 10 spikes.
Meshes EnergyBall(int variant) {
    Mesh m = Sphere({0, 0, 0}, 3, 10, 7);
    int spikes = 6 + 2 * variant;
    for (int i = 0; i < spikes; ++i) {
        double a = 2 * kPi * (i + 0.37 * variant) / spikes;
        double b = std::sin(i * 1.7 + variant) * 1.1;
        V3 dir{std::cos(b) * std::sin(a), std::sin(b), std::cos(b) * std::cos(a)};
        // The length is at least 4 and below 7. A spike starts at 2.5, inside the ball of radius
        // 3, so its inner end is hidden, and its tip lies between 7 and 10 from the centre.
        double len = 4 + std::fmod(i * 1.3 + variant * 0.9, 3.0);
        m.Add(Beam(dir * 2.5, dir * (3 + len), 0.35));
    }
    return {m};
}
Meshes City() {
    Mesh m = Lathe({{105, 0}, {103, 22}, {95, 45}, {78, 66}, {54, 82}, {28, 92}, {0.01, 95}}, 40);
    for (int i = 0; i < 8; ++i) {
        double a = 2 * kPi * i / 8;
        V3 c{78 * std::sin(a), 0, 78 * std::cos(a)};
        // The dome is about 66 high at radius 78, so the open bases of these cones at y 50 are
        // hidden below its surface. The central spire starts at 90 under the top for the same
        // reason.
        m.Add(Frustum(6, 0, 50, 110, 8, false, false).Translate(c));
        // Window openings: dark frames around the lower wall.
        Mesh w = Box({-7, 8, 100}, {7, 22, 104.5});
        w.RotateY(a + kPi / 8);
        m.Add(w);
    }
    m.Add(Frustum(10, 0, 90, 140, 10, false, false));
    return {m};
}
Meshes CityInside() {
    return {Lathe({{80, 0}, {76, 30}, {60, 55}, {32, 72}, {0.01, 77}}, 32)};
}
Meshes CityRuins() {
    Mesh m;
    for (int i = 0; i < 14; ++i) {
        // Each of the 14 wall pieces fills 0.7 of its share of the circle: 18 degrees of wall,
        // then a gap of about 7.7.
        double a0 = 2 * kPi * i / 14, a1 = 2 * kPi * (i + 0.7) / 14;
        double h = 12 + 23 * std::fabs(std::sin(i * 2.3));
        Mesh seg = Lathe({{105, 0}, {96, h}}, 3);
        for (auto& c : seg.corners) {
            double ang = std::atan2(c.p.x, c.p.z);
            // The fraction of a full turn at which the corner stands. Because atan2 returns
            // negative angles for half of the circle, these are raised by 2 pi first. The turn is
            // then squeezed into a0..a1 with radius and height kept: a corner at 120 degrees lands
            // 6 degrees into an arc of 18.
            double t = (ang < 0 ? ang + 2 * kPi : ang) / (2 * kPi);
            double aa = a0 + (a1 - a0) * t;
            double r = std::sqrt(c.p.x * c.p.x + c.p.z * c.p.z);
            c.p.x = r * std::sin(aa);
            c.p.z = r * std::cos(aa);
        }
        m.Add(seg.DoubleSided());
    }
    for (int i = 0; i < 10; ++i) {
        double a = 2 * kPi * i / 10 + 0.3, r = 78 + 8 * std::sin(i * 1.9); // clear of the crater
        V3 c{r * std::sin(a), 0, r * std::cos(a)};
        m.Add(Box(c - V3{4, 0, 3}, c + V3{4, 3 + (i % 3) * 2.0, 3}));
    }
    return {m};
}
Meshes CityShield() {
    // Large enough for the central spire of City, which ends at 140.
    return {Ellipsoid({0, 0, 0}, {150, 150, 150}, 32, 16)};
}

// --- beams ---

Meshes BeamCone(double rTop, double rBottom, double alpha) {
    // Built downward from y 0, so after ToShipFrame the cone hangs along -Z below the origin.
    Mesh m = Frustum(rBottom, rTop, -48, 0, 16, false, false).DoubleSided();
    m.alpha = alpha;
    return {m.ToShipFrame()};
}
Meshes BeamRings(int frame) {
    Mesh m;
    for (int k = 0; k < 3; ++k) {
        // Each frame lifts the rings by 3. Frame 0 has depths 45, 30 and 15, and frame 4 has 33,
        // 18 and 3. A fifth step would give 30, 15 and 45, the set of frame 0 again, so the five
        // frames loop without a jump.
        double depth = 45 - std::fmod(3.0 * frame + 15.0 * k, 45.0);
        // The radius at this depth of the cone built by BeamCone(1.5, 8, ...), which is 48 long.
        // The rings start 0.3 outside it, so the two must be changed together.
        double r = 1.5 + 6.5 * depth / 48;
        m.Add(AnnulusXY(r + 0.3, r + 1.4, 24, -depth));
    }
    for (auto& c : m.corners)
        c.n = {0, 0, -1};
    return {m};
}
Meshes DestroyerBeam(double rTop, double rBottom, double alpha) {
    // Stays in the +Y up frame, running down from y -6 to y -86; BeamCone, by contrast, is turned
    // into the ship frame.
    Mesh m = Frustum(rBottom, rTop, -86, -6, 16, false, false).DoubleSided();
    m.alpha = alpha;
    return {m};
}

using Recipe = std::function<Meshes()>;

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Recipes run each time they are called and no mesh is cached. A second entry with
// the same stem would be dropped silently, since a map keeps the first.
const std::map<std::string, Recipe>& Recipes() {
    static const std::map<std::string, Recipe> r = {
        {"fightera", Craft},
        {"fighterb", CraftPods},
        {"fighterc", CraftSkids},
        {"hovershipshield",
         [] {
             // Must enclose all three craft models. The top rear corner of the tail fin comes
             // close: 7.4 squared / 100 + 4.2 squared / 49 is about 0.91, where 1 is the surface.
             return Meshes{Shell({0, 0, 3}, {10, 10, 7})};
         }},
        {"palm", PalmM},
        {"palmleaves", PalmLeaves},
        {"palmburned", PalmBurned},
        {"palmdestroyed", [] { return StumpAndLog(0.9); }},
        {"spruce", SpruceM},
        {"spruceleaves", SpruceLeaves},
        {"spruceburned", SpruceBurned},
        {"sprucedestroyed", [] { return StumpAndLog(0.7); }},
        // Always turned toward the eye: an octagonal disc facing +Z.
        {"pelletlight", [] { return Meshes{DiscXY(1.2, 8)}; }},
        {"pelletshadow", [] { return Meshes{DiscXY(1.3, 12).DoubleSided()}; }},
        {"pellet",
         [] {
             return Meshes{Sphere({0, 0, 0}, 0.7, 4, 2)};
         }}, // an octahedron
        {"radar", Radar},
        {"radarplanes", RadarDish},
        {"radardestroyed", RadarRuin},
        {"planetstar",
         [] {
             return Meshes{Ellipsoid({0, 0, 0}, {110, 110, 110}, 48, 24)};
         }},
        {"planetstaratmosphere", [] { return Meshes{Halo(100, 180)}; }},
        {"planetsmall", [] { return Meshes{Globe(45, 48, 24)}; }},
        {"planetmedium", [] { return Meshes{Globe(60, 48, 24)}; }},
        {"planetlarge", [] { return Meshes{Globe(75, 48, 24)}; }},
        {"planetenormous", [] { return Meshes{Globe(90, 48, 24)}; }},
        {"planetsmallatmosphere", [] { return Meshes{Halo(45 * 0.97, 45 * 1.25)}; }},
        {"planetmediumatmosphere", [] { return Meshes{Halo(60 * 0.97, 60 * 1.25)}; }},
        {"planetlargeatmosphere", [] { return Meshes{Halo(75 * 0.97, 75 * 1.25)}; }},
        {"planetenormousatmosphere", [] { return Meshes{Halo(90 * 0.97, 90 * 1.25)}; }},
        {"missilea", [] { return Meshes{Frustum(1.3, 1.3, -2.0, 10.5, 10, true, false).ToShipFrame()}; }},
        {"missileb",
         [] {
             // The nose cone continues the body of missilea, which ends at y 10.5 with the same
             // radius of 1.3. The fins start at 1.0 from the axis, inside that body.
             Mesh m = Frustum(1.3, 0, 10.5, 13, 10, false, false);
             for (int i = 0; i < 4; ++i) {
                 Mesh fin = Box({-0.12, -2.8, 1.0}, {0.12, 1.5, 3.0});
                 fin.RotateY(i * kPi / 2);
                 m.Add(fin);
             }
             return Meshes{m.ToShipFrame()};
         }},
        {"radius400", [] { return RingR(400); }},
        {"radius600", [] { return RingR(600); }},
        {"radius800", [] { return RingR(800); }},
        {"radius1000", [] { return RingR(1000); }},
        {"radius1200", [] { return RingR(1200); }},
        {"selectora", Pointer},
        {"selectorb", PointerCentre},
        {"selector2a", Brackets},
        {"selector2b", Arrowheads},
        {"targeta", TargetArrow},
        {"targetb", TargetRing},
        {"motheralien", MotherAlien},
        {"alienmotherlefteye", Eye},
        {"alienmotherrighteye", Eye},
        {"buildinga", Building},
        {"buildingb", BuildingTop},
        {"buildingc", BuildingSilo},
        {"buildingd", BuildingRoof},
        {"buildinge", BuildingFrames},
        {"buildingdestroyed", BuildingRubble},
        {"dropshipa", Drone},
        {"dropshipb", DroneParts},
        {"dropshipam", DroneBeaming},
        {"dropshipshield",
         [] {
             // The outer edge of a foot pad is 13.6 from the axis at z 0, which gives about 0.96
             // of the ellipsoid's limit of 1, so there is little room to shrink it.
             return Meshes{Shell({0, 0, 10}, {19, 19, 15})}; // over the feet too
         }},
        {"mothershipa", Destroyer},
        {"mothershipb", DestroyerLights},
        {"mothershipc", DestroyerArmour},
        {"mothershipshield",
         [] {
             return Meshes{Shell({0, 0, 2}, {22, 22, 12})};
         }},
        {"mothershipbeama", [] { return DestroyerBeam(2, 12, 0.5); }},
        {"mothershipbeamb", [] { return DestroyerBeam(4, 18, 1.0); }},
        {"scouta", Infiltrator},
        {"scoutb", InfiltratorFins},
        {"scoutshield",
         [] {
             return Meshes{Shell({0, 0, 0}, {19, 19, 8})}; // over the wing-tip fins too
         }},
        {"simplemapbackground", [] { return Meshes{QuadXY(10, 10)}; }},
        {"transmitter0", Mast},
        {"transmitter1", Emitter},
        {"transmitter2", EmitterCoil},
        {"transmitter3", Struts},
        {"transmitter4", Platform},
        {"transmitter5", [] { return ChaseLight(0); }},
        {"transmitter6", [] { return ChaseLight(1); }},
        {"transmitter7", [] { return ChaseLight(2); }},
        {"transmitter8", [] { return ChaseLight(3); }},
        {"transmitter9", [] { return ChaseLight(4); }},
        {"transmitter10", [] { return ChaseLight(5); }},
        {"transmitterdestroyed", MastRuin},
        {"power0", [] { return EnergyBall(0); }},
        {"power1", [] { return EnergyBall(1); }},
        {"power2", [] { return EnergyBall(2); }},
        {"aliencity", City},
        {"aliencityinside", CityInside},
        {"aliencitydestroyed", CityRuins},
        {"aliencityshield", CityShield},
        {"transportbeama", [] { return BeamCone(1.5, 8, 0.5); }},
        {"transportbeamb", [] { return BeamCone(3, 12, 1.0); }},
        {"transportbeamc0", [] { return BeamRings(0); }},
        {"transportbeamc1", [] { return BeamRings(1); }},
        {"transportbeamc2", [] { return BeamRings(2); }},
        {"transportbeamc3", [] { return BeamRings(3); }},
        {"transportbeamc4", [] { return BeamRings(4); }},
        {"fullscalemapbackground", [] { return Meshes{QuadXY(4000, 3000).DoubleSided()}; }},
    };
    return r;
}

} // namespace

// The stems come out in alphabetical order, the order of the map's keys, and not in the order of
// the table.
std::vector<std::string> ModelStems() {
    std::vector<std::string> out;
    for (const auto& [stem, recipe] : Recipes())
        out.push_back(stem);
    return out;
}

// Runs the recipe and returns the text without touching the disk. The stem must match a key
// exactly, including case.
std::string BuildModelText(const std::string& stem) {
    auto it = Recipes().find(stem);
    if (it == Recipes().end()) throw std::runtime_error("no recipe for model " + stem);
    return WriteXFile(stem, it->second());
}

void BuildModels(const std::string& systemDir) {
    std::string dir = systemDir;
    // An empty systemDir is left empty, so the path becomes relative to the current directory.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    dir += "Data/3dobjects/";
    // The target directory has to exist, since opening a stream does not create it. The first
    // failure ends the run with an exception, and models already renamed stay in place.
    for (const auto& stem : ModelStems()) {
        std::string text = BuildModelText(stem);
        std::string path = dir + stem + ".x";
        std::string tmp = path + ".tmp";
        {
            // The text goes to a temporary name first, so a broken write does not damage an
            // existing model. Binary mode keeps line ends as WriteXFile made them. The enclosing
            // block closes the stream before the rename.
            std::ofstream f(tmp, std::ios::binary);
            f.write(text.data(), std::streamsize(text.size()));
            if (!f) throw std::runtime_error("cannot write " + path);
        }
        if (std::rename(tmp.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot write " + path);
    }
}

} // namespace ab

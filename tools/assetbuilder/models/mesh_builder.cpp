/*
 * Builds triangle meshes from simple solids and sheets, then turns them into the text of a DirectX
 * .x model. A mesh is a plain list of corners, three to a triangle, with no shared indices until
 * WriteXFile merges equal ones. The shape functions place corners so that (b-a)x(c-a) points out
 * of the visible side, and Smooth derives the normals from that winding. Moves, turns and scalings
 * carry existing normals along, while Smooth overwrites them, so normals set by hand must come
 * after it.
 */
#include "models/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

namespace ab {

namespace {

// Leaves the normal unset: the shape functions fill it in once the whole surface is there, because
// smoothing needs the neighbouring triangles.
MVertex Vt(V3 p, double u = 0, double v = 0) {
    MVertex m;
    m.p = p;
    m.u = u;
    m.v = v;
    return m;
}
V3 Cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// A vector too short to have a direction gives zero instead of a division by zero. Smooth relies
// on this for triangles without area.
V3 Norm(V3 a) {
    double l = std::sqrt(Dot(a, a));
    return l > 1e-12 ? a * (1.0 / l) : V3{0, 0, 0};
}

} // namespace

// Keeps the rule that corners come in threes, on which the loops over triangles depend. Don't pass
// references into this mesh's own corners: the first push_back may move the storage and leave the
// other two dangling.
void Mesh::Tri(const MVertex& a, const MVertex& b, const MVertex& c) {
    corners.push_back(a);
    corners.push_back(b);
    corners.push_back(c);
}
// Split along the a-c diagonal, both halves keeping the winding of a b c d, so the four points
// must run around the outline in order.
void Mesh::Quad(const MVertex& a, const MVertex& b, const MVertex& c, const MVertex& d) {
    Tri(a, b, c);
    Tri(a, c, d);
}
// Normals are copied as they are, so an edge between two joined parts stays hard unless Smooth
// runs again. The other mesh must not be this one, since a vector can't insert its own range.
Mesh& Mesh::Add(const Mesh& o) {
    corners.insert(corners.end(), o.corners.begin(), o.corners.end());
    return *this;
}
Mesh& Mesh::Translate(V3 t) {
    for (auto& c : corners)
        c.p = c.p + t;
    return *this;
}
// No factor may be zero, because the normals are divided by them.
Mesh& Mesh::Scale(V3 s) {
    for (auto& c : corners) {
        c.p = {c.p.x * s.x, c.p.y * s.y, c.p.z * s.z};
        // Normals scale by the inverse, or they would lean off the surface. With s = (2, 1, 1) a
        // 45 degree slope's normal (0.71, 0.71, 0) becomes (0.35, 0.71, 0), then (0.45, 0.89, 0)
        // at unit length.
        c.n = Norm({c.n.x / s.x, c.n.y / s.y, c.n.z / s.z});
    }
    // An odd number of negative factors mirrors the mesh and turns its triangles inside out.
    // Swapping two corners of each restores the outward winding; two negative factors are only a
    // half turn and need no swap.
    if (s.x * s.y * s.z < 0)
        for (size_t i = 0; i + 2 < corners.size(); i += 3)
            std::swap(corners[i + 1], corners[i + 2]);
    return *this;
}
// Turns about the origin, so a part that should spin in place must be turned before it is
// translated. A rotation keeps lengths and angles, so normals take the same formula as positions.
static void Rot(Mesh& m, int axis, double a) {
    double c = std::cos(a), s = std::sin(a);
    auto r = [&](V3 p) -> V3 {
        // Left-handed turns: X turns +Y toward +Z, Y turns +Z toward +X, Z turns +X toward +Y.
        if (axis == 0) return {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
        if (axis == 1) return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
        return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
    };
    for (auto& v : m.corners) {
        v.p = r(v.p);
        v.n = r(v.n);
    }
}
Mesh& Mesh::RotateX(double a) {
    Rot(*this, 0, a);
    return *this;
}
Mesh& Mesh::RotateY(double a) {
    Rot(*this, 1, a);
    return *this;
}
Mesh& Mesh::RotateZ(double a) {
    Rot(*this, 2, a);
    return *this;
}
// The same as RotateX by a quarter turn, but exact, without rounding from sin and cos: +Y becomes
// +Z and +Z becomes -Y. Being a true rotation, it leaves the winding valid.
Mesh& Mesh::ToShipFrame() {
    for (auto& v : corners) {
        v.p = {v.p.x, -v.p.z, v.p.y};
        v.n = {v.n.x, -v.n.z, v.n.y};
    }
    return *this;
}

// Gives each corner the average normal of the triangles that meet at its position and lie within
// angleDeg of its own triangle. Zero or less gives flat shading. The face normals have unit
// length, so a large triangle weighs no more than a small one.
Mesh& Mesh::Smooth(double angleDeg) {
    size_t n = corners.size() / 3;
    std::vector<V3> face(n);
    for (size_t i = 0; i < n; ++i) {
        const V3 &a = corners[3 * i].p, &b = corners[3 * i + 1].p, &c = corners[3 * i + 2].p;
        face[i] = Norm(Cross(b - a, c - a));
    }
    // The small slack lets faces at exactly the limit blend despite rounding: the walls of a
    // six-sided tube turn by 60 degrees and still join under Smooth(60).
    double cosLimit = std::cos(angleDeg * kPi / 180.0) - 1e-9;
    // Positions are compared on a grid of 0.0001. This closes the seam of round shapes, where
    // sin(2 pi) comes out as a tiny number instead of 0.
    auto key = [](V3 p) {
        return std::make_tuple(std::llround(p.x * 1e4), std::llround(p.y * 1e4), std::llround(p.z * 1e4));
    };
    std::map<std::tuple<long long, long long, long long>, std::vector<size_t>> groups;
    for (size_t i = 0; i < corners.size(); ++i)
        groups[key(corners[i].p)].push_back(i);
    for (size_t i = 0; i < corners.size(); ++i) {
        V3 own = face[i / 3];
        V3 sum{0, 0, 0};
        if (angleDeg > 0) {
            for (size_t j : groups[key(corners[i].p)]) {
                V3 f = face[j / 3];
                if (Dot(f, own) >= cosLimit) sum = sum + f;
            }
        } else {
            sum = own;
        }
        V3 s = Norm(sum);
        // The sum stays zero for a triangle without area, whose own normal is zero as well.
        corners[i].n = (s.x == 0 && s.y == 0 && s.z == 0) ? own : s;
    }
    return *this;
}

// Call this after smoothing: Smooth would derive opposite normals for the reversed copies and undo
// the match between the two sides.
Mesh& Mesh::DoubleSided() {
    // The count is taken first because Tri appends to the list being walked; otherwise the new
    // triangles would be reversed again without end.
    size_t n = corners.size();
    for (size_t i = 0; i + 2 < n; i += 3) {
        // Same normals on both sides: culling is off, so whichever copy wins the depth tie shows,
        // and the part must look the same either way.
        MVertex a = corners[i], b = corners[i + 2], c = corners[i + 1];
        Tri(a, b, c);
    }
    return *this;
}

// An empty mesh leaves lo above hi, which a caller can test for.
void Mesh::Bounds(V3& lo, V3& hi) const {
    lo = {1e30, 1e30, 1e30};
    hi = {-1e30, -1e30, -1e30};
    for (const auto& c : corners) {
        lo = {std::min(lo.x, c.p.x), std::min(lo.y, c.p.y), std::min(lo.z, c.p.z)};
        hi = {std::max(hi.x, c.p.x), std::max(hi.y, c.p.y), std::max(hi.z, c.p.z)};
    }
}

Mesh Box(V3 lo, V3 hi) {
    Mesh m;
    V3 p[8];
    // The bits of i choose the high side: 1 for x, 2 for y, 4 for z. Corner 6 is therefore (lo.x,
    // hi.y, hi.z).
    for (int i = 0; i < 8; ++i)
        p[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    // Each face a b c d, seen from outside with (b-a)x(c-a) outward.
    const int faces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {4, 5, 7, 6},
                             {0, 2, 3, 1}, {1, 3, 7, 5}, {0, 4, 6, 2}};
    for (const auto& f : faces)
        m.Quad(Vt(p[f[0]], 0, 0), Vt(p[f[1]], 1, 0), Vt(p[f[2]], 1, 1), Vt(p[f[3]], 0, 1));
    return m.Flat();
}

// Spins a profile of (radius, height) pairs around the Y axis. Only the heights of its two ends
// decide the winding, so a profile running downward gets its triangles reversed to keep them
// facing outward.
Mesh Lathe(const std::vector<std::pair<double, double>>& prof, int seg, double uScale) {
    Mesh m;
    // Profile from bottom to top gives outward faces with this order.
    bool upward = prof.size() < 2 || prof.back().second >= prof.front().second;
    for (int s = 0; s < seg; ++s) {
        double a0 = 2 * kPi * s / seg, a1 = 2 * kPi * (s + 1) / seg;
        // The last segment ends at uScale rather than returning to 0, so the texture doesn't run
        // backwards across the seam.
        double u0 = uScale * s / seg, u1 = uScale * (s + 1) / seg;
        for (size_t i = 0; i + 1 < prof.size(); ++i) {
            auto [r0, y0] = prof[i];
            auto [r1, y1] = prof[i + 1];
            // v counts profile points, not distance: three points get 1, 0.5 and 0 from first to
            // last, however far apart they are.
            double v0 = double(prof.size() - 1 - i) / double(prof.size() - 1);
            double v1 = double(prof.size() - 2 - i) / double(prof.size() - 1);
            MVertex a = Vt({r0 * std::sin(a0), y0, r0 * std::cos(a0)}, u0, v0);
            MVertex b = Vt({r0 * std::sin(a1), y0, r0 * std::cos(a1)}, u1, v0);
            MVertex c = Vt({r1 * std::sin(a1), y1, r1 * std::cos(a1)}, u1, v1);
            MVertex d = Vt({r1 * std::sin(a0), y1, r1 * std::cos(a0)}, u0, v1);
            if (upward) {
                // On the axis two corners of the quad coincide, so the triangle using both would
                // have no area and is left out.
                if (r0 > 1e-9) m.Tri(a, b, c);
                if (r1 > 1e-9) m.Tri(a, c, d);
            } else {
                if (r0 > 1e-9) m.Tri(a, c, b);
                if (r1 > 1e-9) m.Tri(a, d, c);
            }
        }
    }
    return m.Smooth(60);
}

// The caps are shaded on their own and added after the wall is smoothed, which keeps the rims
// sharp. An end of radius zero is a point and gets no cap.
Mesh Frustum(double r0, double r1, double y0, double y1, int seg, bool capBottom, bool capTop) {
    Mesh m = Lathe({{r0, y0}, {r1, y1}}, seg);
    Mesh caps;
    for (int s = 0; s < seg; ++s) {
        double a0 = 2 * kPi * s / seg, a1 = 2 * kPi * (s + 1) / seg;
        auto pt = [&](double r, double a, double y) {
            return Vt({r * std::sin(a), y, r * std::cos(a)}, 0.5 + 0.5 * std::sin(a),
                      0.5 - 0.5 * std::cos(a));
        };
        if (capTop && r1 > 0) caps.Tri(Vt({0, y1, 0}, 0.5, 0.5), pt(r1, a0, y1), pt(r1, a1, y1));
        if (capBottom && r0 > 0) caps.Tri(Vt({0, y0, 0}, 0.5, 0.5), pt(r0, a1, y0), pt(r0, a0, y0));
    }
    caps.Flat();
    return m.Add(caps);
}

// Corners are placed on a unit sphere, then stretched by r and moved to c. The normals come from
// the finished faces, so they stay right for unequal radii.
Mesh Ellipsoid(V3 c, V3 r, int slices, int stacks) {
    Mesh m;
    auto pt = [&](int i, int j) {
        double lon = 2 * kPi * i / slices, lat = kPi * j / stacks; // lat 0 at the top
        V3 d{std::sin(lat) * std::sin(lon), std::cos(lat), std::sin(lat) * std::cos(lon)};
        MVertex v =
            Vt({c.x + r.x * d.x, c.y + r.y * d.y, c.z + r.z * d.z}, double(i) / slices, double(j) / stacks);
        return v;
    };
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            MVertex a = pt(i, j), b = pt(i + 1, j), cc = pt(i + 1, j + 1), d = pt(i, j + 1);
            // At the top row a and b are both the pole, and at the bottom row cc and d are, so
            // those rows get one triangle per slice instead of two.
            if (j > 0) m.Tri(a, cc, b);
            if (j < stacks - 1) m.Tri(a, d, cc);
        }
    m.Smooth(80);
    return m;
}

// Use an even number of slices so that the map's turning point falls on a column of corners. With
// five, the strip from u 0.4 to 0.6 would become 0.2 at both ends and show a single column of the
// map.
Mesh Globe(double radius, int slices, int stacks) {
    Mesh m = Ellipsoid({0, 0, 0}, {radius, radius, radius}, slices, stacks);
    // u = |2 lon / 2pi - 1|: the map runs out and back, so its left and right edges never meet.
    for (auto& c : m.corners)
        c.u = std::fabs(2 * c.u - 1);
    return m;
}

// Index i goes around the ring and j around the tube, starting at its outer side. With the 70
// degree limit a six-sided tube looks round, while a four-sided one keeps its edges.
Mesh Torus(double R, double r, int seg, int sides) {
    Mesh m;
    auto pt = [&](int i, int j) {
        double a = 2 * kPi * i / seg, b = 2 * kPi * j / sides;
        double rr = R + r * std::cos(b);
        return Vt({rr * std::sin(a), r * std::sin(b), rr * std::cos(a)}, double(i) / seg, double(j) / sides);
    };
    for (int i = 0; i < seg; ++i)
        for (int j = 0; j < sides; ++j)
            m.Quad(pt(i, j), pt(i + 1, j), pt(i + 1, j + 1), pt(i, j + 1));
    return m.Smooth(70);
}

// The texture is laid flat over the full disc, with the outer rim touching its edges. For rIn 5
// and rOut 10 the inner rim lies halfway out, at v = 0.25 for angle 0.
Mesh Annulus(double rIn, double rOut, int seg, double y) {
    Mesh m;
    for (int s = 0; s < seg; ++s) {
        double a0 = 2 * kPi * s / seg, a1 = 2 * kPi * (s + 1) / seg;
        auto pt = [&](double r, double a) {
            return Vt({r * std::sin(a), y, r * std::cos(a)}, 0.5 + 0.5 * std::sin(a) * r / rOut,
                      0.5 - 0.5 * std::cos(a) * r / rOut);
        };
        m.Quad(pt(rIn, a0), pt(rOut, a0), pt(rOut, a1), pt(rIn, a1));
    }
    m.Flat();
    // Set outright so that the triangles without area that rIn = 0 produces also get a valid
    // normal.
    for (auto& c : m.corners)
        c.n = {0, 1, 0};
    return m;
}

Mesh AnnulusXY(double rIn, double rOut, int seg, double z) {
    Mesh m = Annulus(rIn, rOut, seg, 0);
    // XZ ring facing +Y turned to face -Z then +Z (both sides exist).
    m.RotateX(-kPi / 2);
    // The shift must follow the turn, which would otherwise carry the z offset into y.
    return m.Translate({0, 0, z});
}

// Faces -Z with +Y at the top of the texture, as QuadXY does.
Mesh DiscXY(double r, int seg, double z) {
    Mesh m;
    for (int s = 0; s < seg; ++s) {
        double a0 = 2 * kPi * s / seg, a1 = 2 * kPi * (s + 1) / seg;
        auto pt = [&](double a) {
            return Vt({r * std::sin(a), r * std::cos(a), z}, 0.5 + 0.5 * std::sin(a),
                      0.5 - 0.5 * std::cos(a));
        };
        m.Tri(Vt({0, 0, z}, 0.5, 0.5), pt(a0), pt(a1));
    }
    m.Flat();
    for (auto& c : m.corners)
        c.n = {0, 0, -1};
    return m;
}

Mesh QuadXY(double hw, double hh, double z) {
    Mesh m;
    m.Quad(Vt({-hw, hh, z}, 0, 0), Vt({hw, hh, z}, 1, 0), Vt({hw, -hh, z}, 1, 1), Vt({-hw, -hh, z}, 0, 1));
    return m.Flat();
}

// Raises an outline in the XZ plane into a prism from y0 up to y1. The caps are fans around the
// mean of the outline's points, so each edge must be visible from there; a deeply hollow outline
// would get overlapping triangles.
Mesh Extrude(const std::vector<std::pair<double, double>>& poly, double y0, double y1) {
    Mesh m;
    double cx = 0, cz = 0;
    for (auto [x, z] : poly) {
        cx += x;
        cz += z;
    }
    cx /= double(poly.size());
    cz /= double(poly.size());
    // Starts just above zero so that an outline shrunk to a point doesn't divide by zero.
    double ext = 1e-9;
    for (auto [x, z] : poly)
        ext = std::max({ext, std::fabs(x - cx), std::fabs(z - cz)});
    auto uv = [&](double x, double z, double y) {
        return Vt({x, y, z}, 0.5 + 0.5 * (x - cx) / ext, 0.5 - 0.5 * (z - cz) / ext);
    };
    size_t n = poly.size();
    // Orientation of the outline decides which way the side faces turn.
    double area = 0;
    for (size_t i = 0; i < n; ++i) {
        auto [x0, z0] = poly[i];
        auto [x1, z1] = poly[(i + 1) % n];
        // Adds up twice the signed area. The square (0,0), (1,0), (1,1), (0,1) gives 2, so it
        // counts as counter-clockwise with x right and z up.
        area += x0 * z1 - x1 * z0;
    }
    bool ccw = area > 0;
    Mesh sides, caps;
    for (size_t i = 0; i < n; ++i) {
        auto [x0, z0] = poly[i];
        auto [x1, z1] = poly[(i + 1) % n];
        double len = std::hypot(x1 - x0, z1 - z0);
        // u follows the length of the edge, so wider sides repeat the texture: on a 4 by 2
        // rectangle ext is 2, and the long sides run to 2, the short ones to 1.
        MVertex a = Vt({x0, y0, z0}, 0, 1), b = Vt({x1, y0, z1}, len / ext, 1),
                c = Vt({x1, y1, z1}, len / ext, 0), d = Vt({x0, y1, z0}, 0, 0);
        if (ccw)
            sides.Quad(a, d, c, b);
        else
            sides.Quad(a, b, c, d);
        MVertex ct = uv(cx, cz, y1), cb = uv(cx, cz, y0);
        if (ccw) {
            caps.Tri(ct, uv(x1, z1, y1), uv(x0, z0, y1));
            caps.Tri(cb, uv(x0, z0, y0), uv(x1, z1, y0));
        } else {
            caps.Tri(ct, uv(x0, z0, y1), uv(x1, z1, y1));
            caps.Tri(cb, uv(x1, z1, y0), uv(x0, z0, y0));
        }
    }
    sides.Smooth(40);
    caps.Flat();
    return sides.Add(caps);
}

// A ribbon along path, visible from the side where path direction x side points. widths are half
// widths and need one entry for each path point.
Mesh Blade(const std::vector<V3>& path, const std::vector<double>& widths, V3 side) {
    Mesh m;
    V3 s = Norm(side);
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        double v0 = double(i) / double(path.size() - 1), v1 = double(i + 1) / double(path.size() - 1);
        V3 l0 = path[i] - s * widths[i], r0 = path[i] + s * widths[i];
        V3 l1 = path[i + 1] - s * widths[i + 1], r1 = path[i + 1] + s * widths[i + 1];
        m.Quad(Vt(l0, 0, v0), Vt(l1, 0, v1), Vt(r1, 1, v1), Vt(r0, 1, v0));
    }
    return m.Smooth(60);
}

// Projects the texture straight along Z, so the back shows the same picture as the front. u and v
// depend on position alone, so the seam's corners agree and can share vertices.
Mesh PlanarSphereZ(double radius, int slices, int stacks) {
    Mesh m = Ellipsoid({0, 0, 0}, {radius, radius, radius}, slices, stacks);
    for (auto& c : m.corners) {
        c.u = 0.5 + 0.5 * c.p.x / radius;
        c.v = 0.5 - 0.5 * c.p.y / radius;
    }
    return m;
}

namespace {

std::string F(double v) {
    // Avoids "-0.000000", which would differ as text from "0.000000" and keep equal corners from
    // merging in WriteXFile.
    if (std::fabs(v) < 5e-7) v = 0;
    char b[32];
    std::snprintf(b, sizeof b, "%.6f", v);
    return b;
}

} // namespace

// Returns the text and leaves saving it to the caller. Each mesh becomes its own numbered Mesh
// block with one material, so parts can differ in alpha.
std::string WriteXFile(const std::string& stem, const std::vector<Mesh>& meshes) {
    std::string o = "xof 0303txt 0032\n\n";
    o += "Frame " + stem + " {\n";
    o += "  FrameTransformMatrix {\n    "
         "1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,"
         "0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,1.000000;;\n  }\n";
    int mi = 0;
    for (const Mesh& mesh : meshes) {
        // Corners that agree in position, normal and UV share one vertex.
        std::map<std::string, int> index;
        std::vector<std::string> pos, nor, uvs;
        std::vector<int> faces;
        for (const MVertex& c : mesh.corners) {
            std::string p = F(c.p.x) + ";" + F(c.p.y) + ";" + F(c.p.z) + ";";
            std::string n = F(c.n.x) + ";" + F(c.n.y) + ";" + F(c.n.z) + ";";
            std::string t = F(c.u) + ";" + F(c.v) + ";";
            // The printed text is the key, so corners merge when they agree to six decimals. A box
            // goes from 36 corners to 24 vertices: its faces keep separate ones because their
            // normals differ.
            std::string k = p + n + t;
            auto it = index.find(k);
            int id;
            if (it == index.end()) {
                id = int(pos.size());
                index.emplace(k, id);
                pos.push_back(p);
                nor.push_back(n);
                uvs.push_back(t);
            } else {
                id = it->second;
            }
            faces.push_back(id);
        }
        size_t nv = pos.size(), nf = faces.size() / 3;
        // Items already end in a semicolon, so the format wants a comma between them and one more
        // semicolon after the last.
        auto list = [&](const std::vector<std::string>& items, const std::string& indent) {
            std::string s;
            for (size_t i = 0; i < items.size(); ++i)
                s += indent + items[i] + (i + 1 < items.size() ? ",\n" : ";\n");
            return s;
        };
        std::string faceList;
        for (size_t f = 0; f < nf; ++f)
            faceList += "    3;" + std::to_string(faces[3 * f]) + "," + std::to_string(faces[3 * f + 1]) +
                        "," + std::to_string(faces[3 * f + 2]) + ";" + (f + 1 < nf ? ",\n" : ";\n");
        o += "  Mesh " + stem + "_" + std::to_string(mi++) + " {\n";
        o += "    " + std::to_string(nv) + ";\n" + list(pos, "    ");
        o += "    " + std::to_string(nf) + ";\n" + faceList;
        o += "    MeshNormals {\n      " + std::to_string(nv) + ";\n" + list(nor, "      ");
        // Each vertex has its own normal at the same index, so the triangle list serves for the
        // normals unchanged.
        std::string nfaces = faceList;
        o += "      " + std::to_string(nf) + ";\n" + nfaces;
        o += "    }\n";
        o += "    MeshTextureCoords {\n      " + std::to_string(nv) + ";\n" + list(uvs, "      ") + "    }\n";
        o += "    MeshMaterialList {\n      1;\n      " + std::to_string(nf) + ";\n";
        for (size_t f = 0; f < nf; ++f)
            o += std::string(f ? "," : "      ") + "0";
        o += ";\n      Material {\n        0.800000;0.800000;0.800000;" + F(mesh.alpha) +
             ";;\n        0.000000;\n        0.000000;0.000000;0.000000;;\n        "
             "0.000000;0.000000;0.000000;;\n"
             "      }\n    }\n";
        o += "  }\n";
    }
    o += "}\n";
    return o;
}

} // namespace ab

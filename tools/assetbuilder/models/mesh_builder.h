#pragma once
#include <string>
#include <utility>
#include <vector>

namespace ab {

struct V3 {
    double x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline V3 operator*(V3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}

struct MVertex {
    V3 p, n;
    double u = 0, v = 0;
};

// A triangle soup with one vertex per corner. Triangles are wound so that (b - a) x (c - a)
// points outward; normals are filled by Smooth or Flat.
struct Mesh {
    std::vector<MVertex> corners; // 3 per triangle
    double alpha = 1.0;           // diffuse alpha of the mesh's material

    void Tri(const MVertex& a, const MVertex& b, const MVertex& c);
    void Quad(const MVertex& a, const MVertex& b, const MVertex& c, const MVertex& d); // a b c d around
    Mesh& Add(const Mesh& other);
    Mesh& Translate(V3 t);
    Mesh& Scale(V3 s);
    Mesh& RotateX(double a);
    Mesh& RotateY(double a);
    Mesh& RotateZ(double a);
    // Built with +Y up and the front at +Z, turned into the ship frame: +Z up, front at -Y.
    Mesh& ToShipFrame();
    // Normals from the faces, averaged over corners that meet within the angle (degrees).
    Mesh& Smooth(double angleDeg = 50);
    Mesh& Flat() { return Smooth(0); }
    // Adds back faces (reversed winding, same normals) for parts seen from both sides.
    Mesh& DoubleSided();
    int Triangles() const { return int(corners.size() / 3); }
    void Bounds(V3& lo, V3& hi) const;
};

constexpr double kPi = 3.14159265358979323846;

// Primitives, +Y up unless said.
Mesh Box(V3 lo, V3 hi);
// Frustum around the Y axis from (y0, r0) to (y1, r1); caps optional. Cylinder UVs.
Mesh Frustum(double r0, double r1, double y0, double y1, int segments, bool capBottom, bool capTop);
// Surface of revolution of (radius, y) points, top to bottom or bottom to top.
Mesh Lathe(const std::vector<std::pair<double, double>>& profile, int segments, double uScale = 1);
// Ellipsoid centred at c with radii r; poles on Y. Spherical UVs (u round, v from the top).
Mesh Ellipsoid(V3 c, V3 r, int slices, int stacks);
// A globe whose u mirrors at half turn, so a square map wraps without a seam.
Mesh Globe(double radius, int slices, int stacks);
// Torus in the XZ plane.
Mesh Torus(double major, double minor, int segments, int sides);
// Flat ring in the XZ plane at y, facing +Y, planar UVs.
Mesh Annulus(double rIn, double rOut, int segments, double y = 0);
// Flat ring in the XY plane at z (faces along Z).
Mesh AnnulusXY(double rIn, double rOut, int segments, double z = 0);
// Disc in the XY plane at z (faces along Z).
Mesh DiscXY(double r, int segments, double z = 0);
// Rectangle in the XY plane at z, UV 0..1 with v = 0 at +Y and u = 0 at -X.
Mesh QuadXY(double halfW, double halfH, double z = 0);
// A convex or star-shaped polygon in XZ extruded from y0 to y1, capped; planar UVs.
Mesh Extrude(const std::vector<std::pair<double, double>>& polygon, double y0, double y1);
// A leaf or frond: a strip along a path with a width per point, normals toward path x side.
Mesh Blade(const std::vector<V3>& path, const std::vector<double>& widths, V3 side);
// Sphere seen from +Z with the texture laid flat onto it (the picture's centre on the +Z pole).
Mesh PlanarSphereZ(double radius, int slices, int stacks);

// The .x text of one file: one root frame named `stem`, identity matrix, every mesh inside it.
std::string WriteXFile(const std::string& stem, const std::vector<Mesh>& meshes);

} // namespace ab

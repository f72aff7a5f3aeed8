#include "world/ground_height.h"

#include <algorithm>

namespace kv {

f64 GetCellGroundHeight(const TPlanet& p, i32 cellX, i32 cellZ, i32 subX, i32 subZ) {
    // One unsigned compare per axis: negative indexes wrap to huge values.
    const uint32_t size = static_cast<uint32_t>(p.Size);
    if (static_cast<uint32_t>(cellX) >= size || static_cast<uint32_t>(cellZ) >= size ||
        size > static_cast<uint32_t>(kGridSize))
        return 0.0;
    const TPlanetCell& c = p.Cells[cellX][cellZ];
    const int64_t s = std::clamp(subX, 0, 255);
    const int64_t t = std::clamp(subZ, 0, 255);
    const int64_t a = c.CornerA, b = c.CornerB, cc = c.CornerC, d = c.CornerD;
    // The plane through the three corners of the triangle holding (s, t), as an exact numerator
    // over 255: a flat cell then reads its own height at every sub-position.
    int64_t n;
    if (a + d > b + cc) {
        if (t < s)
            n = 255 * a + (b - a) * s + (d - b) * t;
        else
            n = 255 * cc + (d - cc) * s + (a - cc) * (255 - t);
    } else {
        if (s + t > 255)
            n = (255 - s) * cc + s * d + (255 - t) * (b - d);
        else
            n = (255 - s) * a + s * b + t * (cc - a);
    }
    f64 h = static_cast<f64>(n / 255); // C++ division truncates toward zero, as Trunc does
    if (c.BaseStructure != 0) h += 1.15;
    return h;
}

f64 GetCellGroundHeight(i32 planet, i32 cellX, i32 cellZ, i32 subX, i32 subZ) {
    return GetCellGroundHeight(PlanetAt(planet), cellX, cellZ, subX, subZ);
}

f64 GetGroundHeight(i32 planet, i32 x, i32 z) {
    // The unit rules in integers: for whole coordinates Trunc((c + 10) / 20) is the truncating
    // division (c + 10 overflowing raises, as every integer operation does), and (c - 20 cell) / 20 * 256 truncates exactly as (c - 20 cell) * 64 div 5, since
    // the real quotient is never within rounding of a whole number unless it is one.
    const int64_t cellX = CheckedAdd(x, 10) / 20;
    const int64_t cellZ = CheckedAdd(z, 10) / 20;
    const int64_t fracX = (int64_t{x} - 20 * cellX) * 64 / 5;
    const int64_t fracZ = (int64_t{z} - 20 * cellZ) * 64 / 5;
    return GetCellGroundHeight(planet, static_cast<i32>(cellX), static_cast<i32>(cellZ),
                               static_cast<i32>(128 + fracX), static_cast<i32>(128 - fracZ));
}

namespace {

struct Offset {
    i32 dx, dz;
};

f64 CornerHeight(i32 planet, i32 x, i32 z, const Offset (&neighbours)[3]) {
    const TPlanet& p = PlanetAt(planet);
    i32 h = CellAt(p, x, z).Height;
    for (const Offset& o : neighbours) {
        const i32 nx = x + o.dx, nz = z + o.dz;
        if (nx < 0 || nx >= kGridSize || nz < 0 || nz >= kGridSize) continue;
        const i32 nh = p.Cells[nx][nz].Height;
        if (nh > h) h = nh;
    }
    return h;
}

constexpr Offset kNeighboursA[3] = {{-1, 0}, {-1, 1}, {0, 1}};
constexpr Offset kNeighboursB[3] = {{1, 0}, {1, 1}, {0, 1}};
constexpr Offset kNeighboursC[3] = {{-1, 0}, {-1, -1}, {0, -1}};
constexpr Offset kNeighboursD[3] = {{1, 0}, {1, -1}, {0, -1}};

} // namespace

f64 GetCornerHeightA(i32 planet, i32 cellX, i32 cellZ) {
    return CornerHeight(planet, cellX, cellZ, kNeighboursA);
}
f64 GetCornerHeightB(i32 planet, i32 cellX, i32 cellZ) {
    return CornerHeight(planet, cellX, cellZ, kNeighboursB);
}
f64 GetCornerHeightC(i32 planet, i32 cellX, i32 cellZ) {
    return CornerHeight(planet, cellX, cellZ, kNeighboursC);
}
f64 GetCornerHeightD(i32 planet, i32 cellX, i32 cellZ) {
    return CornerHeight(planet, cellX, cellZ, kNeighboursD);
}

} // namespace kv

/*
 * Lays a 5 x 5 grid of radar stations over a planet, then fits the base between them. PlaceBase
 * reads the station cells, so the stations have to be placed first.
 */
#include "core/random.h"
#include "world/terrain_generator.h"

namespace kv {

void PlaceRadarStations(i32 planet, const TCellRect& rect) {
    TPlanet& p = PlanetAt(planet);
    // The dish angles take the first 25 draws.
    for (TRadarStation& st : p.RadarStations) {
        st.CellX = -1;
        st.CellZ = -1;
        const i32 degrees = Random(360);
        st.DishAngle = DegToRad(degrees);
        st.Sector = {-1, -1, -1, -1};
    }
    // The width sets the spacing on both axes. For columns 0 to 249, w is 50 and h is 25, which
    // puts stations at 25, 75, 125, 175 and 225.
    const double step = (rect.Right - rect.Left + 1) / 5.0;
    const i32 w = Trunc(step);
    const i32 h = Trunc(step / 2.0);
    i32 z0 = 0;
    for (i32 i = 0; i < 5; ++i) {
        i32 x0 = 0;
        for (i32 j = 0; j < 5; ++j) {
            // The last column and row take what truncation left over: with Right at 102, w is 20
            // and the last sector spans 80 up to 103, exclusive.
            const i32 x1 = j == 4 ? rect.Right + 1 : x0 + w;
            const i32 z1 = i == 4 ? rect.Bottom + 1 : z0 + w;
            const i32 k = 5 * i + j;
            TRadarStation& st = At(p.RadarStations, k);
            st.Sector = {x0, z0, x1, z1};
            st.CellX = w * j + h;
            st.CellZ = w * i + h;
            CellAt(p, st.CellX, st.CellZ).RadarIndex = k;
            x0 += w;
        }
        z0 += w;
    }
}

namespace {

struct PartOffset {
    i32 dx, dz;
};
// Parking places of the crafts (0 to 4, the last for every further craft), then the three
// defence missiles.
constexpr PartOffset kBasePartOffsets[kBasePartCount] = {{4, 4}, {3, 3}, {3, 5}, {4, 2},
                                                         {4, 6}, {1, 2}, {1, 4}, {1, 6}};

} // namespace

void PlaceBase(i32 planet) {
    TPlanet& p = PlanetAt(planet);
    const i32 s = p.Size;
    const i32 drawX = Random(CheckedSub(s, 12));
    i32 x0 = drawX + 2;
    const i32 drawZ = Random(CheckedSub(s, 13));
    const i32 z0 = drawZ + 2;
    // Move the base off any station in its columns (or the one just past them); z0 stays.
    for (const TRadarStation& st : p.RadarStations) {
        if (x0 <= st.CellX && st.CellX <= x0 + 8 && z0 <= st.CellZ && st.CellZ <= z0 + 9) {
            // With x0 at 20 and a station at 22, d is 2 and x0 becomes 14, so the base covers 14
            // to 21. Later stations are tested against the moved x0.
            const i32 d = st.CellX - x0;
            if (d < 4)
                x0 = x0 - (8 - d);
            else
                x0 = st.CellX + 1;
        }
    }
    i32 top = 0;
    for (i32 x = x0 - 1; x <= x0 + 8; ++x) {
        for (i32 z = z0 - 1; z <= z0 + 9; ++z) {
            const i32 h = CellAt(p, x, z).Height;
            if (h > top) top = h;
        }
    }
    for (i32 dz = 0; dz <= 8; ++dz) {
        for (i32 dx = 0; dx <= 7; ++dx) {
            TPlanetCell& c = CellAt(p, x0 + dx, z0 + dz);
            // The inner 6 x 7 cells form a plateau above the highest ground scanned; the outer
            // ring keeps its own heights.
            if (dx > 0 && dx < 7 && dz > 0 && dz < 8) {
                c.Height = top + 15;
                c.BaseStructure = 1;
            }
            c.BaseArea = 1;
            // The pads form an H: two columns of five cells joined by two cells in the middle row.
            if (((dx == 2 || dx == 5) && dz >= 2 && dz <= 6) || ((dx == 3 || dx == 4) && dz == 4))
                c.BasePad = 1;
        }
    }
    for (i32 k = 0; k < kBasePartCount; ++k) {
        At(p.BaseParts, k) = {x0 + kBasePartOffsets[k].dx, z0 + kBasePartOffsets[k].dz};
    }
}

} // namespace kv

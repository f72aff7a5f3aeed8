#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

#include "core/checked.h"
#include "core/short_string.h"

namespace kv {

static_assert(std::endian::native == std::endian::little, "the world records are little-endian");

constexpr i32 kPlanetCount = 5;
constexpr i32 kAlienWorld = 4;
constexpr i32 kGridSize = 250; // cells per side of every planet record
constexpr i32 kRadarStationCount = 25;
constexpr i32 kBasePartCount = 8;
constexpr i32 kUnsetHeight = -9999999; // a cell the generator has not given a height yet
constexpr i32 kCellUnits = 20;         // one cell is 20 x 20 world units
constexpr i32 kSubSteps = 256;         // positions per cell side

// Terrain types of TPlanetCell::TerrainType.
enum : i32 {
    kTerrainWater = 0,
    kTerrainSand = 1,
    kTerrainGrass = 2,
    kTerrainSoil = 3,
    kTerrainRock = 4,
    kTerrainSnow = 5,
    kTerrainBaseArea = 6,
    kTerrainBasePad = 7,
};

struct TPlanetCell {
    i32 Tile;
    i32 Height;
    i32 Relief;
    u8 Reserved12[8];
    i32 CornerA; // corner at (x - 10, z + 10), sub-position (0, 0)
    i32 CornerB; // (x + 10, z + 10), sub-position (255, 0)
    i32 CornerC; // (x - 10, z - 10), sub-position (0, 255)
    i32 CornerD; // (x + 10, z - 10), sub-position (255, 255)
    i32 PuffCount;
    i32 LowCorner;
    i32 Contamination;
    u8 Water;
    u8 Palm;
    u8 Spruce;
    u8 Building;
    u8 Burning;
    u8 Destroyed;
    u8 BaseArea;
    u8 BasePad;
    u8 BaseStructure;
    u8 Reserved57[3];
    i32 ObjectHeight;
    i32 RadarIndex;
    i32 TileValue;
    i32 MaterialMode;
    i32 TerrainType;
    i32 ShadowTexture;
};
static_assert(sizeof(TPlanetCell) == 84);
static_assert(offsetof(TPlanetCell, Height) == 4);
static_assert(offsetof(TPlanetCell, Relief) == 8);
static_assert(offsetof(TPlanetCell, CornerA) == 20);
static_assert(offsetof(TPlanetCell, CornerD) == 32);
static_assert(offsetof(TPlanetCell, PuffCount) == 36);
static_assert(offsetof(TPlanetCell, LowCorner) == 40);
static_assert(offsetof(TPlanetCell, Contamination) == 44);
static_assert(offsetof(TPlanetCell, Water) == 48);
static_assert(offsetof(TPlanetCell, BaseStructure) == 56);
static_assert(offsetof(TPlanetCell, ObjectHeight) == 60);
static_assert(offsetof(TPlanetCell, RadarIndex) == 64);
static_assert(offsetof(TPlanetCell, TileValue) == 68);
static_assert(offsetof(TPlanetCell, MaterialMode) == 72);
static_assert(offsetof(TPlanetCell, TerrainType) == 76);
static_assert(offsetof(TPlanetCell, ShadowTexture) == 80);
static_assert(offsetof(TPlanetCell, Tile) == 0);
static_assert(offsetof(TPlanetCell, CornerB) == 24);
static_assert(offsetof(TPlanetCell, CornerC) == 28);
static_assert(offsetof(TPlanetCell, Palm) == 49);
static_assert(offsetof(TPlanetCell, Spruce) == 50);
static_assert(offsetof(TPlanetCell, Building) == 51);
static_assert(offsetof(TPlanetCell, Burning) == 52);
static_assert(offsetof(TPlanetCell, Destroyed) == 53);
static_assert(offsetof(TPlanetCell, BaseArea) == 54);
static_assert(offsetof(TPlanetCell, BasePad) == 55);
static_assert(offsetof(TPlanetCell, Reserved57) == 57);
static_assert(offsetof(TPlanetCell, Reserved12) == 12);

// A station's sector: X from Left up to but not including Right, Z from Top up to but not
// including Bottom (the generator's rectangles, TCellRect, are inclusive instead).
struct TCellSector {
    i32 Left, Top, Right, Bottom;
};

struct TRadarStation {
    i32 CellX;
    i32 CellZ;
    f64 DishAngle;
    TCellSector Sector;
};
static_assert(sizeof(TRadarStation) == 32);
static_assert(offsetof(TRadarStation, DishAngle) == 8);
static_assert(offsetof(TRadarStation, Sector) == 16);
static_assert(offsetof(TRadarStation, CellX) == 0);
static_assert(offsetof(TRadarStation, CellZ) == 4);
static_assert(sizeof(TCellSector) == 16);

struct TBasePart {
    i32 X, Z;
};
static_assert(sizeof(TBasePart) == 8);

// One planet exactly as it lies in the world file and in a save slot. 5 MB: lives only in
// Planets (or a test's heap copy) and is never copied by value.
struct TPlanet {
    ShortString Name;
    f64 OrbitX;
    f64 OrbitZ;
    f64 OrbitAngle;
    u8 OrbitForward;
    u8 Reserved281[3];
    i32 Size;
    i32 SkyR;
    i32 SkyG;
    i32 SkyB;
    u8 NotInGame;
    u8 Reserved301[3];
    f64 SpinWanted[3];
    u8 Lost;
    u8 Reserved329[3];
    i32 SweepRow;
    i32 SweepTimer;
    u8 Reserved340[4];
    f64 Spin[3];
    TPlanetCell Cells[kGridSize][kGridSize]; // [x][z]
    TRadarStation RadarStations[kRadarStationCount];
    TBasePart BaseParts[kBasePartCount];

    TPlanet() = default;
    TPlanet(const TPlanet&) = delete;
    TPlanet& operator=(const TPlanet&) = delete;

  private:
    // Keeps the record trivially copyable for raw file I/O while ruling out copies in code.
    TPlanet(TPlanet&&) = default;
    TPlanet& operator=(TPlanet&&) = default;
};
static_assert(sizeof(TPlanet) == 5251232);
static_assert(std::is_trivially_copyable_v<TPlanet>);
static_assert(std::is_standard_layout_v<TPlanet>);
static_assert(offsetof(TPlanet, OrbitX) == 256);
static_assert(offsetof(TPlanet, OrbitZ) == 264);
static_assert(offsetof(TPlanet, OrbitAngle) == 272);
static_assert(offsetof(TPlanet, OrbitForward) == 280);
static_assert(offsetof(TPlanet, Size) == 284);
static_assert(offsetof(TPlanet, SkyR) == 288);
static_assert(offsetof(TPlanet, SkyB) == 296);
static_assert(offsetof(TPlanet, NotInGame) == 300);
static_assert(offsetof(TPlanet, SpinWanted) == 304);
static_assert(offsetof(TPlanet, Lost) == 328);
static_assert(offsetof(TPlanet, SweepRow) == 332);
static_assert(offsetof(TPlanet, SweepTimer) == 336);
static_assert(offsetof(TPlanet, Spin) == 344);
static_assert(offsetof(TPlanet, Cells) == 368);
static_assert(offsetof(TPlanet, RadarStations) == 5250368);
static_assert(offsetof(TPlanet, BaseParts) == 5251168);
static_assert(offsetof(TPlanet, Name) == 0);
static_assert(offsetof(TPlanet, SkyG) == 292);
static_assert(sizeof(ShortString) == 256);

// The five planets: 0 to 3 the home system, 4 the alien world. Zero at start.
extern TPlanet Planets[kPlanetCount];

// Zero-fills all five planets (a clean state for tests and for the world builder).
void ResetPlanets();

// Checked access to a planet and to a cell of the 250 x 250 grid.
inline TPlanet& PlanetAt(i32 planet) {
    return At(Planets, planet);
}
inline TPlanetCell& CellAt(TPlanet& p, i32 x, i32 z) {
    return At(At(p.Cells, x), z);
}
inline const TPlanetCell& CellAt(const TPlanet& p, i32 x, i32 z) {
    return At(At(p.Cells, x), z);
}
inline TPlanetCell& CellAt(i32 planet, i32 x, i32 z) {
    return CellAt(PlanetAt(planet), x, z);
}

// World units: cell i is centred on 20 i; the cell of a coordinate c is Trunc((c + 10) / 20).
inline i32 CellOf(double c) {
    return Trunc((c + 10.0) / 20.0);
}
// Sub-positions inside cell (cx, cz), 256 per side: SubX 0 is the edge toward -X, SubZ 0 the
// edge toward +Z. The results may lie outside 0..255; the ground height clamps them.
inline i32 SubXOf(double x, i32 cellX) {
    return 128 + Trunc((static_cast<double>(Trunc(x)) - 20.0 * cellX) / 20.0 * 256.0);
}
inline i32 SubZOf(double z, i32 cellZ) {
    return 128 - Trunc((static_cast<double>(Trunc(z)) - 20.0 * cellZ) / 20.0 * 256.0);
}

} // namespace kv

#pragma once
#include <cstddef>
#include <cstdint>

#include "core/random.h"
#include "render/planet_maps.h"
#include "render/space_map.h"
#include "simulation/ship_update.h"
#include "support/game_state.h"
#include "world/camera_records.h"
#include "world/game_setup.h"
// Small hand-made planets for tests that do not need the generated world.
#include "world/game_records.h"
#include "world/particle_records.h"
#include "world/planet.h"
#include "world/ship_locators.h"
#include "world/ship_spawning.h"

namespace kvtest {

// The rules the world tests were written against: the record zeroed, then these.
inline void ApplyTestRules() {
    kv::ResetGameSetup();
    kv::TGameSetup& gs = kv::GameSetup;
    gs.PlanetCount = 4;
    gs.StartAliens = 20;
    gs.CraftsPerPlanet = 2;
    gs.PowerUnits = 4;
    gs.MissilesPerPlanet = 3;
    gs.DroneHP = 10;
    gs.DestroyerHP = 30;
    gs.DownedTicks = 1000;
    gs.InfiltratorHP = 20;
    gs.AlienSpeed = 15;
    gs.HomeDefenders = 5;
    gs.BurstShots = 5;
    gs.CraftHP = 100;
}

inline void ResetWorldState() {
    ResetAllGameState();
    ApplyTestRules();
}

// A dry, flat planet of the given size: every cell inside at the height (corners too), grass, no
// objects; the cells outside unset, as the generator leaves them.
inline void MakeFlatPlanet(kv::i32 planet, kv::i32 size, kv::i32 height = 10) {
    kv::TPlanet& p = kv::PlanetAt(planet);
    p.Size = size;
    for (kv::i32 x = 0; x < kv::kGridSize; ++x)
        for (kv::i32 z = 0; z < kv::kGridSize; ++z) {
            kv::TPlanetCell& c = p.Cells[x][z];
            c = {};
            c.Tile = -1;
            c.TileValue = -1;
            c.RadarIndex = -1;
            const bool inside = x < size && z < size;
            const kv::i32 h = inside ? height : kv::kUnsetHeight;
            c.Height = c.CornerA = c.CornerB = c.CornerC = c.CornerD = h;
            c.LowCorner = inside ? height : 0;
            c.ObjectHeight = inside ? height : 0;
            c.MaterialMode = inside ? -1 : 0;
            c.TerrainType = inside ? kv::kTerrainGrass : 0;
        }
}

// All five planets flat and dry (the small world most ship tests stand on).
inline void MakeFlatWorld(kv::i32 size = 30, kv::i32 height = 10) {
    for (kv::i32 p = 0; p < kv::kPlanetCount; ++p)
        MakeFlatPlanet(p, size, height);
}

// Sets a cell's centre and corners to one height.
inline void SetFlatCell(kv::i32 planet, kv::i32 x, kv::i32 z, kv::i32 height) {
    kv::TPlanetCell& c = kv::CellAt(planet, x, z);
    c.Height = c.CornerA = c.CornerB = c.CornerC = c.CornerD = c.LowCorner = c.ObjectHeight = height;
}

// A small hand-made planet for tests: flat and dry at a height, then shaped cell by cell.
//   kvtest::TestWorld(1, 30).Named("PHECDA").Water(3, 4).Palm(5, 5).BasePad(10, 10);
class TestWorld {
  public:
    TestWorld(kv::i32 planet, kv::i32 size, kv::i32 height = 10) : planet_(planet) {
        MakeFlatPlanet(planet, size, height);
    }
    // Shapes a planet that is already made.
    static TestWorld On(kv::i32 planet) { return TestWorld(planet); }

    TestWorld& Named(const char* name) {
        kv::PlanetAt(planet_).Name = name;
        return *this;
    }
    TestWorld& Height(kv::i32 x, kv::i32 z, kv::i32 height) {
        SetFlatCell(planet_, x, z, height);
        return *this;
    }
    TestWorld& Water(kv::i32 x, kv::i32 z) {
        Cell(x, z).Water = 1;
        Cell(x, z).TerrainType = kv::kTerrainWater;
        return *this;
    }
    TestWorld& Palm(kv::i32 x, kv::i32 z) {
        Cell(x, z).Palm = 1;
        return *this;
    }
    TestWorld& Spruce(kv::i32 x, kv::i32 z) {
        Cell(x, z).Spruce = 1;
        return *this;
    }
    TestWorld& Building(kv::i32 x, kv::i32 z) {
        Cell(x, z).Building = 1;
        return *this;
    }
    TestWorld& BaseArea(kv::i32 x, kv::i32 z) {
        Cell(x, z).BaseArea = 1;
        Cell(x, z).TerrainType = kv::kTerrainBaseArea;
        return *this;
    }
    TestWorld& BasePad(kv::i32 x, kv::i32 z) {
        Cell(x, z).BasePad = 1;
        Cell(x, z).TerrainType = kv::kTerrainBasePad;
        return *this;
    }
    TestWorld& BaseStructure(kv::i32 x, kv::i32 z) {
        Cell(x, z).BaseStructure = 1;
        return *this;
    }
    kv::TPlanetCell& Cell(kv::i32 x, kv::i32 z) { return kv::CellAt(planet_, x, z); }

  private:
    explicit TestWorld(kv::i32 planet) : planet_(planet) {}
    kv::i32 planet_;
};

// Appends a zero ship record of a kind on a planet at a point, as a test places it: no spawn draws
// and no derived values. Returns its index.
inline kv::i32 AddShip(kv::i32 planet, kv::f64 x, kv::f64 y, kv::f64 z, kv::i32 kind = kv::kKindCraft) {
    kv::TShip s{};
    s.Kind = kind;
    s.Planet = planet;
    s.X = x;
    s.Y = y;
    s.Z = z;
    kv::Ships.push_back(s);
    return static_cast<kv::i32>(kv::Ships.size()) - 1;
}
// The same, with its cell, sub-cell, altitude and distances derived.
inline kv::i32 AddPlacedShip(kv::i32 planet, kv::f64 x, kv::f64 y, kv::f64 z, kv::i32 kind = kv::kKindCraft) {
    const kv::i32 i = AddShip(planet, x, y, z, kind);
    kv::UpdateShipDerivedValues(i);
    return i;
}

// The generator's seed after n draws from seed s.
inline uint32_t SeedAfter(uint32_t s, int n) {
    kv::SetRandSeed(s);
    for (int i = 0; i < n; ++i)
        kv::Random(1);
    return kv::RandSeed;
}

// FNV-1a over bytes, continuing from h: pins records bit for bit.
inline uint64_t Fnv1a(const void* data, std::size_t n, uint64_t h = 1469598103934665603ull) {
    const auto* b = static_cast<const uint8_t*>(data);
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

} // namespace kvtest

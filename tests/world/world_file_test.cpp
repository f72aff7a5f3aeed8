/*
 * Checks that building the world file gives the same bytes whatever state a game left behind, and
 * that loading puts those bytes back into the global Planets. One generated copy serves as the
 * reference for the whole process. The load tests write a good or damaged file, mark the global
 * state, load, and then tell from the marks which planets and lists were replaced.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/game_error.h"
#include "core/record_file.h"
#include "support/paths.h"
#include "world/particle_records.h"
#include "world/ship_records.h"
#include "world/world_file.h"

using namespace kv;

namespace {

// The generated world's bytes, made once per test process.
const std::vector<uint8_t>& GeneratedBytes() {
    // The first call generates into the global Planets and overwrites what was there; later calls
    // only hand back the copy. Tests therefore fetch the bytes before they mark or change the
    // planets.
    static const std::vector<uint8_t> bytes = [] {
        GenerateWorld();
        const auto* p = reinterpret_cast<const uint8_t*>(Planets);
        return std::vector<uint8_t>(p, p + sizeof(Planets));
    }();
    return bytes;
}

// Replaces an existing file, since the cases of a test reuse one path. The stream closes on
// return, so the bytes are written out before the caller loads them.
void WriteBytes(const std::string& path, const uint8_t* data, std::size_t n) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
    ASSERT_TRUE(f.good());
}

bool PlanetEquals(i32 i, const uint8_t* bytes) {
    return std::memcmp(&Planets[i], bytes + sizeof(TPlanet) * i, sizeof(TPlanet)) == 0;
}

// Marks every planet and fills both lists so a load shows what it replaced.
void DirtyState() {
    ResetPlanets();
    for (TPlanet& p : Planets) {
        // The size of 77 and the shadow texture of 12 are the marks looked for after a failed
        // load; the list lengths of 3 and 2 serve the same purpose.
        p.Size = 77;
        p.Cells[3][4].ShadowTexture = 12;
    }
    Ships.assign(3, TShip{});
    Particles.assign(2, TParticle{});
}

} // namespace

TEST(WorldFile, TheBuiltFileIsTheGeneratedWorld) {
    std::vector<uint8_t> file;
    ASSERT_TRUE(ReadWholeFile(kvtest::SystemDir() + "/Data/world.dat", file));
    // The number is spelled out, 5 records of 5251232 bytes, so that a changed record layout is
    // noticed even if the constant changes along with it.
    ASSERT_EQ(file.size(), 26256160u);
    EXPECT_EQ(file.size(), kWorldFileSize);
    EXPECT_TRUE(file == GeneratedBytes());
}

TEST(WorldFile, BuildingAfterAGameWritesTheSameFile) {
    const std::string dir = kvtest::MakeTempDir("world_rebuild");
    // Called for its effect: the reference has to exist before the planets are altered below, or
    // it would first be made from what the rebuild left behind.
    GeneratedBytes();
    // What a game leaves behind: shadows, puffs, flags, header fields, another name.
    for (TPlanet& p : Planets) {
        p.Name = "X";
        p.Name.ch[200] = 'Q'; // a dirty tail behind the name
        p.NotInGame = 1;
        p.Lost = 1;
        p.OrbitAngle = 2.5;
        p.Reserved340[1] = 7;
        for (i32 x = 0; x < kGridSize; ++x)
            for (i32 z = 0; z < kGridSize; ++z) {
                p.Cells[x][z].ShadowTexture = 5;
                p.Cells[x][z].Water = 1;
                p.Cells[x][z].ObjectHeight = 3;
                p.Cells[x][z].Reserved57[1] = 1;
            }
        p.RadarStations[2].DishAngle = 1.0;
    }
    BuildWorld(dir);
    std::vector<uint8_t> file;
    ASSERT_TRUE(ReadWholeFile(dir + "world.dat", file));
    EXPECT_TRUE(file == GeneratedBytes());
    EXPECT_FALSE(FileExists(dir + "world.dat.tmp"));
}

TEST(WorldFile, AFailedBuildLeavesNoFileBehind) {
    // The paths are joined without adding a separator, so the directory names here end in one.
    // This subdirectory does not exist, and the failed build must not create it.
    const std::string dir = kvtest::MakeTempDir("world_nowrite") + "missing/";
    EXPECT_THROW(BuildWorld(dir), GameError);
    EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(WorldFile, LoadReplacesThePlanetsAndEmptiesTheLists) {
    const std::string dir = kvtest::MakeTempDir("world_load");
    const std::vector<uint8_t>& bytes = GeneratedBytes();
    struct Case {
        const char* what;
        std::size_t length; // bytes of the generated world written
        std::size_t extra;  // bytes appended behind it
    } cases[] = {{"exact", bytes.size(), 0}, {"trailing bytes are ignored", bytes.size(), 1000}};
    for (const Case& k : cases) {
        std::vector<uint8_t> file(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(k.length));
        // Only the appended bytes get the filler; the exact case keeps its length and is
        // unchanged.
        file.resize(k.length + k.extra, 0xAB);
        WriteBytes(dir + "world.dat", file.data(), file.size());
        DirtyState();
        LoadWorld(dir);
        for (i32 i = 0; i < kPlanetCount; ++i)
            EXPECT_TRUE(PlanetEquals(i, bytes.data())) << k.what << " " << i;
        EXPECT_TRUE(Ships.empty()) << k.what;
        EXPECT_TRUE(Particles.empty()) << k.what;
    }
}

TEST(WorldFile, AFailedLoadKeepsWhatWasReadBeforeIt) {
    const std::string dir = kvtest::MakeTempDir("world_badload");
    const std::vector<uint8_t>& bytes = GeneratedBytes();
    const std::size_t r = sizeof(TPlanet);
    // Planets are replaced one record at a time, in order. A file one byte short still delivers
    // the first 4 whole records, and a bad size in planet 2 leaves planets 0 and 1 loaded. The
    // planet with the bad size is not replaced itself, so it keeps its marks like those after it.
    struct Case {
        const char* what;
        std::size_t length;
        i32 badPlanet; // planet whose Size is overwritten, -1 none
        i32 badSize;
        i32 planetsLoaded; // planets replaced before the error
    } cases[] = {
        {"one byte short", 5 * r - 1, -1, 0, 4},
        {"four records", 4 * r, -1, 0, 4},
        {"half a record", r / 2, -1, 0, 0},
        {"empty", 0, -1, 0, 0},
        {"size 0", 5 * r, 2, 0, 2},
        {"size 1 breaks the map scale", 5 * r, 3, 1, 3},
        {"size 251", 5 * r, 2, 251, 2},
        {"negative size", 5 * r, 0, -150, 0},
        {"size 251 last", 5 * r, 4, 251, 4},
    };
    for (const Case& k : cases) {
        std::vector<uint8_t> file(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(k.length));
        if (k.badPlanet >= 0)
            std::memcpy(file.data() + r * k.badPlanet + offsetof(TPlanet, Size), &k.badSize, sizeof(i32));
        WriteBytes(dir + "world.dat", file.data(), file.size());
        DirtyState();
        EXPECT_THROW(LoadWorld(dir), GameError) << k.what;
        for (i32 i = 0; i < kPlanetCount; ++i) {
            if (i < k.planetsLoaded) {
                EXPECT_TRUE(PlanetEquals(i, bytes.data())) << k.what << " " << i;
            } else {
                EXPECT_EQ(Planets[i].Size, 77) << k.what << " " << i;
                EXPECT_EQ(Planets[i].Cells[3][4].ShadowTexture, 12) << k.what << " " << i;
            }
        }
        // The lists are emptied only by a load that succeeds, so even a failure at the last planet
        // leaves them as they were.
        EXPECT_EQ(Ships.size(), 3u) << k.what;
        EXPECT_EQ(Particles.size(), 2u) << k.what;
    }
    // A missing file fails the same way, touching nothing.
    std::filesystem::remove(dir + "world.dat");
    // Marks the state anew, because the cases above have replaced some of the planets.
    DirtyState();
    EXPECT_THROW(LoadWorld(dir), GameError);
    EXPECT_EQ(Planets[0].Size, 77);
    EXPECT_EQ(Ships.size(), 3u);
}

/*
 * Creates the game's planets from a fixed table of seeds and stores or reloads them as raw TPlanet
 * records. BuildWorld generates into Planets and writes the array in one piece; LoadWorld reads it
 * back record by record in index order. The file is a plain memory image, so after a change to the
 * layout of TPlanet it has to be built again.
 */
#include "world/world_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/game_error.h"
#include "core/record_file.h"
#include "world/particle_records.h"
#include "world/ship_records.h"
#include "world/terrain_generator.h"

namespace kv {

namespace {

struct PlanetSeed {
    const char* name;
    i32 seed;
    i32 size;
};
// The position in this table is the planet index.
constexpr PlanetSeed kPlanetSeeds[kPlanetCount] = {
    {"MEISSA", 1, 150}, {"PHECDA", 2, 100}, {"ACHERNAR", 3, 250}, {"QX", 4, 200}, {"DABIH", 5, 250}};

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

} // namespace

void LoadWorld(const std::string& dataFolder) {
    const std::string path = dataFolder + kWorldFileName;
    // The file is closed on every way out, throws included. A unique_ptr does not call its deleter
    // for a null pointer, so a failed open never reaches fclose.
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) throw GameError("Cannot open " + path + ": " + std::strerror(errno));
    // One record at a time through a buffer: a short or bad record leaves its planet untouched.
    std::unique_ptr<uint8_t[]> buf(new uint8_t[sizeof(TPlanet)]);
    for (i32 i = 0; i < kPlanetCount; ++i) {
        if (std::fread(buf.get(), 1, sizeof(TPlanet), f.get()) != sizeof(TPlanet))
            throw GameError("Read beyond end of file: " + path + " (planet " + std::to_string(i) + ")");
        i32 size;
        std::memcpy(&size, buf.get() + offsetof(TPlanet, Size), sizeof size);
        // A planet of one cell has no span: the maps and the spawns divide by Size - 1.
        if (size < 2 || size > kGridSize)
            throw GameError("Bad planet size " + std::to_string(size) + " in " + path + " (planet " +
                            std::to_string(i) + ")");
        std::memcpy(static_cast<void*>(&Planets[i]), buf.get(), sizeof(TPlanet));
    }
    Ships.clear();
    Particles.clear();
}

void GenerateWorld() {
    ResetPlanets();
    for (i32 i = 0; i < kPlanetCount; ++i) {
        const PlanetSeed& ps = kPlanetSeeds[i];
        // The water level of 700 is measured in heights that start at 0, before finishing divides
        // them by 9.
        GeneratePlanet(i, ps.seed, ps.size, 700, 30, 30, 180);
        Planets[i].Name = ps.name;
        // GeneratePlanet sets OrbitForward to 1, so this has to come after it.
        if (i == 2 || i == 4) Planets[i].OrbitForward = 0;
    }
}

void BuildWorld(const std::string& dataFolder) {
    GenerateWorld();
    WriteFileAtomic(dataFolder + kWorldFileName, static_cast<const void*>(Planets), sizeof(Planets));
}

} // namespace kv

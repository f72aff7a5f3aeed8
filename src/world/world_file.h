#pragma once
#include <string>

#include "world/planet.h"

namespace kv {

constexpr const char* kWorldFileName = "world.dat";
constexpr std::size_t kWorldFileSize = sizeof(TPlanet) * kPlanetCount; // 26,256,160 bytes

// Reads the five planets from world.dat in the data folder (a path ending in '/'), then empties
// Ships and Particles. A missing file, a short record or a planet size outside 2..250 raises
// GameError; the planets read before the failing one stay replaced, the failing one and those
// after it are untouched, and so are the ship and particle lists.
void LoadWorld(const std::string& dataFolder);

// Generates the five planets from their fixed seeds into Planets (every record zero-filled
// first, so the result never depends on an earlier game).
void GenerateWorld();
// GenerateWorld, then writes world.dat into the data folder atomically. Raises GameError when
// the file cannot be written.
void BuildWorld(const std::string& dataFolder);

} // namespace kv

#pragma once
#include <cstdint>

namespace kv {

// The statistics of one planet (in memory only).
struct TPlanetStats {
    int32_t Planet = -1;
    int32_t LandCells = 0;
    int32_t ContaminatedCells = 0;
    int32_t ContaminationPercent = 0;
    int32_t AliensOnPlanet = 0;
    int32_t AliensHeading = 0;
    int32_t Buildings = 0;
    int32_t BuildingsDestroyed = 0;
    int32_t BuildingsIntact = 0;
    int32_t Crafts = 0;
    int32_t ArmedMissiles = 0;
    int32_t Trees = 0;
    int32_t TreesDestroyed = 0;
    int32_t TreesIntact = 0;
    uint8_t Lost = 0;
};

// The statistics an info panel and the planet view's context buttons show.
extern TPlanetStats PanelPlanetStats;

// Once per simulated tick: marks a home planet in play without a fit hover craft lost, and sweeps
// every lost home planet one row of cells every sixth tick.
void UpdateContamination();
// Marks a home planet lost, disarms its three missile slots and starts its sweep.
void StartFullContamination(int32_t planet);
// Counts a planet's land, contamination, ships, missiles, buildings and trees; all 0 for -1.
void ComputePlanetStats(int32_t planet, TPlanetStats& stats);
// ComputePlanetStats into PanelPlanetStats.
void UpdatePanelPlanetStats(int32_t planet);
// Random starting contamination of a planet at a level of the new-game set-up (0 to 2).
void SeedContamination(int32_t planet, int32_t level);

} // namespace kv

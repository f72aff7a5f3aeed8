/*
 * Holds the one shared rules record and the two ways to refill it. SetDefaultGameSetup gives a
 * playable standard game, over which other code can then lay its own rules; ResetGameSetup leaves
 * every value at zero.
 */
#include "world/game_setup.h"

#include <algorithm>

namespace kv {

TGameSetup GameSetup{};

// Assigns field by field, so a field added to TGameSetup needs a line here or it keeps the
// previous game's value. Progress such as ResearchPoints is cleared along with the rules, so a
// call during a game discards it.
void SetDefaultGameSetup() {
    TGameSetup& g = GameSetup;
    g.PlanetCount = 3;
    g.StartAliens = 20;
    g.StartContamination = 0;
    g.CraftsPerPlanet = 1;
    g.Physics = 45;
    g.PhysicsFactor = 15.0;
    g.PuffsPerStep = 0;
    g.ContaminationStep = 2;
    g.PuffRadius = 28;
    g.ContaminationTolerance = 5;
    g.CityMustBeShot = 1;
    g.MotherAlien = 1;
    g.CityTimer = 150;
    g.CityHP = 86;
    g.PowerUnits = 1;
    g.EyeHP = 15;
    g.SalvoReload = 30;
    g.PowerUnitHP = 50;
    g.MissilesPerPlanet = 2;
    g.VerticalRate = 0.2;
    g.DroneGroundTicks = 25000;
    g.LandingTries = 5;
    g.DroneHP = 25;
    g.TractorLevel = 0;
    g.TractorRange = 150;
    g.DestroyerHP = 10;
    g.AvoidStars = 1;
    g.DownedTicks = 2500;
    g.DestroyerSpeed = 15;
    g.HoverTicks = 150;
    g.ContaminateTicks = 50;
    g.TargetStructures = 1;
    g.InfiltratorHP = 8;
    g.AlienSpeed = 25;
    g.MaxAliensAway = 8;
    g.LaunchInterval = 6000;
    g.HomeDefenders = 5;
    g.BurstShots = 2;
    g.BurstCooldown = 15;
    g.AimError = 20;
    g.FiringRange = 300;
    g.AliensNeeded = 0;
    g.TransportTicks = 350;
    g.CraftHP = 25;
    g.Training = 0;
    g.Fuel = 100.0;
    g.FuelUse = 0.5;
    g.AntimatterDrive = 0;
    g.NewWeapons = 0;
    g.ResearchNoticeShown = 0;
    g.Weapon = 0;
    g.ReloadTicks = 0;
    g.ResearchPoints = 0;
    g.MinBuildings = 10;
    g.MaxBuildingsDestroyed = -1;
    g.MinTrees = -1;
    g.MaxTreesDestroyed = -1;
    g.FinalAttackWarned = 0;
    g.FinalAttackSeconds = 120;
    // Capped at 4: the default PlanetCount of 3 gives 3, while 5 would give 4. It isn't recomputed
    // when PlanetCount is changed afterwards.
    g.PlanetsToSurvive = std::min(4, g.PlanetCount);
}

void ResetGameSetup() {
    // Value-initialisation also zeroes the reserved bytes.
    GameSetup = TGameSetup{};
}

} // namespace kv

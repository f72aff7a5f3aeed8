#pragma once
#include "core/checked.h"

namespace kv {

// The guided training game on the first home planet: its rules, its small world and the chain of
// objectives with their texts and marker.

// Where an objective lies on planet 0, and the height its marker swings at.
struct TTrainingSite {
    f64 X, Z, MarkerY;
};
// One site per step 0..6; the last step, 7, has none.
constexpr i32 kTrainingLastStep = 7;
inline constexpr TTrainingSite kTrainingSites[kTrainingLastStep] = {
    {2188, 1457, 54}, {2188, 1457, 54}, {903, 2097, 88}, {903, 2097, 88},
    {2473, 471, 10},  {1935, 1188, 10}, {740, 880, 10}};
// The radar station whose burning cell ends the gun objective.
constexpr i32 kTrainingRadarStation = 16;

// The site of a step; nullptr for the last step (and any step outside the chain).
const TTrainingSite* TrainingSite(i32 step);

// The training game's rules into GameSetup, over the defaults.
void SetTrainingGameSetup();
// The player's craft and the two drone targets of the training world.
void SetupTrainingWorld();
// Checks the current objective and draws its marker, once per planet-view frame in training.
void UpdateTrainingObjectives();

} // namespace kv

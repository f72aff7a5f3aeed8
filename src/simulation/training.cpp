/*
 * Leads the player through the training by TrainingStep, an index into the table of sites.
 * UpdateTrainingObjectives tests the current step's condition, adds its completion texts, counts
 * on and draws the marker at the site now due; after the last step it does nothing and flying goes
 * on freely. SetTrainingGameSetup supplies the rules and SetupTrainingWorld the ships. Their spawn
 * order matters, since one objective finds its drone by index.
 */
#include "simulation/training.h"

#include <cmath>
#include <string>
#include <vector>

#include "gui/edit_box.h"
#include "render/model_drawing.h"
#include "screens/message_ticker.h"
#include "screens/mission_info.h"
#include "shell/new_game.h"
#include "simulation/alien_travel.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/ground_height.h"
#include "world/main_state.h"
#include "world/planet.h"
#include "world/ship_locators.h"
#include "world/ship_records.h"
#include "world/ship_spawning.h"

namespace kv {

namespace {

constexpr i32 kTrainingPlanet = 0;
constexpr i32 kMarkerModel = 45;
// Depends on SetupTrainingWorld, which spawns the craft into the emptied list first and the intact
// drone right after it.
constexpr i32 kFirstDrone = 1;

std::string Cut255(std::string text) {
    // Counts bytes, and the end is what gets lost. The paragraphs that contain key names go
    // through this, because their length varies with the chosen keys.
    if (text.size() > 255) text.resize(255);
    return text;
}

// What completing a step says: its mission-info paragraphs first, then its ticker messages.
struct TStepTexts {
    std::vector<std::string> Paragraphs;
    std::vector<std::string> Messages;
};

TStepTexts CompletionTexts(i32 step) {
    // The texts of a step are shown when it is completed and so announce the next goal, which is
    // why OBJECTIVE 2 stands under step 1.
    switch (step) {
    case 0:
        return {{}, {"Good, now approach closer to the target site."}};
    case 1:
        return {{"OBJECTIVE 2<br>Fly to the new target area shown in the radar and destroy the radar shown "
                 "below with your primary gun.<br><img id=187><br>"},
                {"Excellent, new target has been set. Fly to the target area."}};
    case 2:
        return {{}, {"Destroy the radar with your primary weapon."}};
    case 3:
        return {
            {Cut255("OBJECTIVE 3<br>Fly to the new target area shown in the radar and destroy the alien by "
                    "using defence missiles.<br><img id=188><br>To launch defence missile click "
                    "targeting-key (" +
                    GetKeyName(KeyLockTarget) + ") and launch-key (" + GetKeyName(KeyLaunchMissile) +
                    ") simultaneously."),
             "You can see the defence missile to approach the target in radar. New objective will be added "
             "when the target has been destroyed.<br>"},
            {"Good, New target has been set. Fly to the target area."}};
    case 4:
        return {
            {Cut255("OBJECTIVE 4<br>Fly to the new target area shown in radar and transport injured aliens "
                    "to your ship.<br><img id=189><br>When you are hovering above the crashed UFO and "
                    "click transport-key (" +
                    GetKeyName(KeyTransport) + ") the transport beam is shown.<br><img id=190><br>"),
             "You will see the progress of the transport when beam is active."},
            {"New target has been set, fly near the target area."}};
    case 5:
        return {
            {"OBJECTIVE 5<br>Fly to back to the base to end the training. When you land to the landing site "
             "the captured aliens are transported to you base.<br><img id=191><br>"},
            {"Excellent, fly to home base and land to end the training."}};
    case 6:
        return {
            {"<br>Training is now completed, you can continue training and flying freely<br>",
             Cut255("<br>To exit the training click " + GetKeyName(KeyOptions) +
                    " or land your ship and you will see small icon at the bottom right of the screen. By "
                    "clicking this icon you can return to main menu.<br><img id=173><br>")},
            {"Great, guided training completed.",
             "Click the icon at the right bottom corner to exit training area."}};
    default:
        return {};
    }
}

const TShip* PlayerCraft() {
    if (PlayerShip < 0 || PlayerShip >= static_cast<i32>(Ships.size())) return nullptr;
    return &Ships[static_cast<size_t>(PlayerShip)];
}

// Whether the current step's objective is met this frame.
bool ObjectiveMet(i32 step, const TTrainingSite& site) {
    const TShip* craft = PlayerCraft();
    // The distance is level, so flying height does not matter. Without a craft it is infinite and
    // none of the distance steps can be met.
    const f64 d = craft ? std::hypot(craft->X - site.X, craft->Z - site.Z) : HUGE_VAL;
    switch (step) {
    case 0:
        return d < 350;
    case 1:
        return d < 30;
    case 2:
        return d < 150;
    case 3: {
        const TRadarStation& st = At(PlanetAt(kTrainingPlanet).RadarStations, kTrainingRadarStation);
        // A player shot sets Burning when it strikes a cell with a radar, so the fire stands for
        // the destroyed radar.
        return CellAt(kTrainingPlanet, st.CellX, st.CellZ).Burning != 0;
    }
    case 4:
        // Gun hits take no hit points from drones in training, so shooting at this one does not
        // complete the step.
        return kFirstDrone < static_cast<i32>(Ships.size()) && Ships[kFirstDrone].Destroyed != 0;
    case 5:
        return AliensOnBoard > 0;
    case 6:
        // Any landing on a base cell counts, wherever the site's marker stands.
        return craft && craft->Landed != 0 && craft->Planet == kTrainingPlanet &&
               CellAt(kTrainingPlanet, craft->CellX, craft->CellZ).BaseStructure != 0;
    default:
        return false;
    }
}

// A drone of the training: arrives over planet 0 and is then moved over its site, where it will
// come down to the highest ground around it.
i32 SpawnTrainingDrone(i32 x, i32 z) {
    const i32 ship = SpawnShip(kKindDrone, kTrainingPlanet, false);
    ArriveAtPlanet(ship, kTrainingPlanet);
    TShip& s = ShipAt(ship);
    // Changing X and Z does not touch the cell lists. MoveShipOnPlanet finds the new cell at the
    // drone's next move and relists it there.
    s.X = x;
    s.Z = z;
    const i32 around[4][2] = {{x, z + 12}, {x, z - 12}, {x + 12, z}, {x - 12, z}};
    // The ground is sampled 12 to each side and the highest point counts: heights 3, 7, 5 and 4
    // give 7, so a slope does not rise into the hull.
    f64 landing = GetGroundHeight(kTrainingPlanet, around[0][0], around[0][1]);
    for (int k = 1; k < 4; ++k) {
        const f64 h = GetGroundHeight(kTrainingPlanet, around[k][0], around[k][1]);
        if (h > landing) landing = h;
    }
    s.LandingHeight = landing;
    return ship;
}

} // namespace

const TTrainingSite* TrainingSite(i32 step) {
    // kTrainingLastStep itself is already outside the table; the null result is how callers learn
    // that the training is over.
    if (step < 0 || step >= kTrainingLastStep) return nullptr;
    return &kTrainingSites[step];
}

void SetTrainingGameSetup() {
    TGameSetup& g = GameSetup;
    // The shared record is changed in place, so a field not set in this function keeps the value
    // it had before.
    for (uint8_t& b : g.Reserved4)
        b = 0;
    g.CraftHP = 25;
    // No aliens come from the setup; SetupTrainingWorld spawns the two drones itself.
    g.StartAliens = 0;
    g.StartContamination = 0;
    // With 0 the first puff to land in a cell already contaminates it, since a count of 1 exceeds
    // 0.
    g.PuffsPerStep = 0;
    g.ContaminationStep = 1;
    g.MissilesPerPlanet = 3;
    g.CraftsPerPlanet = 1;
    g.Physics = 45;
    g.PhysicsFactor = 15.0;
    g.VerticalRate = 0.2;
    g.PlanetCount = 1;
    g.DroneGroundTicks = 25000;
    g.LandingTries = 5;
    // UpdateShips needs a level above 0 to switch a landed drone's tractor on, so it stays off
    // here.
    g.TractorLevel = 0;
    g.TractorRange = 150;
    g.PuffRadius = 28;
    g.DroneHP = 25;
    g.DestroyerHP = 10;
    g.DestroyerSpeed = 15;
    g.AvoidStars = 1;
    g.HoverTicks = 150;
    g.ContaminateTicks = 50;
    g.TargetStructures = 1;
    g.AlienSpeed = 25;
    g.InfiltratorHP = 8;
    g.MaxAliensAway = 8;
    g.LaunchInterval = 6000;
    g.BurstShots = 2;
    g.BurstCooldown = 15;
    g.AimError = 20;
    g.FiringRange = 300;
    g.HomeDefenders = 5;
    g.CityMustBeShot = 0;
    g.MotherAlien = 0;
    g.CityTimer = 150;
    g.CityHP = 86;
    g.EyeHP = 15;
    g.PowerUnitHP = 50;
    g.PowerUnits = 1;
    g.SalvoReload = 30;
    // UpdateShips divides by this value and holds a downed ship's countdown at half of it, 250.
    g.DownedTicks = 500;
    g.AliensNeeded = 1;
    g.TransportTicks = 350;
    // This flag keeps gun hits from harming drones and crafts, and keeps a downed drone from
    // expiring before its aliens are fetched.
    g.Training = 1;
}

void SetupTrainingWorld() {
    Ships.clear();
    // The new game listed its own population: none of those indexes may outlive the list.
    ClearShipLocators();
    SpawnShip(kKindCraft, kTrainingPlanet, true);
    // The craft gets its place before the registration, so it is listed in the cell where it
    // stands.
    PutCraftsOnBases();
    RegisterShipsInLocators();
    SpawnTrainingDrone(2473, 471);
    const i32 downed = SpawnTrainingDrone(1935, 1188);
    // Set directly, without DestroyShip, so there is no debris and AliensAway is not lowered.
    // UpdateShips lets the drone fall for as long as Landed is 0.
    ShipAt(downed).Downed = 1;
    // Has to follow the last spawn, or the drones would be missing from the count.
    CountAliens();
}

void UpdateTrainingObjectives() {
    const TTrainingSite* site = TrainingSite(TrainingStep);
    if (!site) return;
    // At most one step is completed per call, even if the next condition already holds.
    if (ObjectiveMet(TrainingStep, *site)) {
        // The texts belong to the step just completed, so they are fetched before the step is
        // counted on.
        const TStepTexts texts = CompletionTexts(TrainingStep);
        ++TrainingStep;
        if (!texts.Paragraphs.empty()) AddMissionInfo(texts.Paragraphs, false, true);
        for (const std::string& m : texts.Messages)
            AddMessage(m, false);
        // The site is fetched again so that the marker jumps to the new target in the same frame;
        // after the last step there is none to draw.
        site = TrainingSite(TrainingStep);
        if (!site) return;
    }
    // The product is evaluated from the left in floating point, so the division by 500 keeps its
    // fraction. The marker's yaw is pi at 125, 0 at 250 and -pi at 375, one full swing per 500.
    const f64 swing = M_PI * std::sin(2 * M_PI * FiveSecondAccumulator / 500);
    DrawModel(kMarkerModel, true, -1, site->X, site->MarkerY, site->Z, 0, swing, 0);
}

} // namespace kv

/*
 * Decides when the game is lost and shows the closing reports for defeat and victory.
 * CheckMissionState works on CheckedPlanetStats, one planet at a time, so that record must hold
 * the planet's counts before the call; it may mark the planet lost, give the final warning or call
 * GameOver. GameOver and GameWon record the result in GameEndState, replace the messages, add the
 * report and release the mouse.
 */
#include "simulation/mission_state.h"

#include <algorithm>

#include "core/random.h"
#include "render/planet_entry.h"
#include "screens/message_ticker.h"
#include "screens/mission_info.h"
#include "shell/game_window.h"
#include "simulation/alien_travel.h"
#include "simulation/contamination.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/main_state.h"
#include "world/planet.h"
#include "world/ship_records.h"

namespace kv {

namespace {

bool GameEnded() {
    return GameEndState.Defeat != 0 || GameEndState.Victory != 0;
}

bool PlanetViewOfAlienWorld() {
    return GameState == 2 && CurrentPlanet == kAlienWorld;
}

// The first loss limit the planet's statistics pass, if any, makes it lost.
void TestLossLimits(i32 planet, const TPlanetStats& st) {
    const TGameSetup& gs = GameSetup;
    TPlanet& p = PlanetAt(planet);
    // Keeps a lost planet from starting its sweep and its message again.
    if (p.Lost != 0) return;
    // A limit of -1 switches off a building or tree test; the contamination test has no such value
    // but needs the planet in play. Reaching a limit is still allowed: with a tolerance of 50, 50
    // percent passes and 51 loses; with MinBuildings 10, 9 intact lose.
    const bool lost = (p.NotInGame == 0 && st.ContaminationPercent > gs.ContaminationTolerance) ||
                      (gs.MinBuildings != -1 && st.BuildingsIntact < gs.MinBuildings) ||
                      (gs.MaxBuildingsDestroyed != -1 && st.BuildingsDestroyed > gs.MaxBuildingsDestroyed) ||
                      (gs.MinTrees != -1 && st.TreesIntact < gs.MinTrees) ||
                      (gs.MaxTreesDestroyed != -1 && st.TreesDestroyed > gs.MaxTreesDestroyed);
    if (lost) StartFullContamination(planet);
}

} // namespace

void CheckMissionState() {
    const TGameSetup& gs = GameSetup;
    const TPlanetStats& st = CheckedPlanetStats;
    const i32 planet = st.Planet;
    // False for the alien world and for -1; the count of standing planets below is still tested
    // for these.
    const bool home = planet >= 0 && planet <= 3;
    if (gs.Training != 0 || (home && PlanetAt(planet).NotInGame != 0)) return;

    // With PlanetsToSurvive at 2 the game ends once a single planet is left standing.
    i32 standing = 0;
    for (i32 p = 0; p < 4; ++p)
        if (Planets[p].Lost == 0 && Planets[p].NotInGame == 0) ++standing;
    // Counted before this check's limits: a planet lost now counts from the next check.
    i32 reason = standing < gs.PlanetsToSurvive ? 1 : 0;

    if (home) TestLossLimits(planet, st);

    // Given once, when the aliens on the alien world are down to HomeDefenders, the level at which
    // ChooseAttackPlanet also stops launches. FinalAttackWarned is set at once so that later
    // checks pass it by.
    if (planet == kAlienWorld && !GameEnded() && !PlanetViewOfAlienWorld() && gs.FinalAttackWarned == 0 &&
        st.AliensOnPlanet <= gs.HomeDefenders) {
        GameSetup.FinalAttackWarned = 1;
        ClearMessages(true);
        AddMessage("5 MINUTES REMAINING...", false);
        AddMissionInfo({"<br>INTELLIGENCE REPORT<br>Korvanth camera has detected increased alien activity, "
                        "according to estimations final alien attack will commence within 5 minutes."},
                       false, true);
    }

    // Comes after the planet count so that reason 2 replaces reason 1 when both apply.
    if (PlanetViewOfAlienWorld()) {
        // No craft in the planet view counts as a lost craft.
        if (PlayerShip == -1 || ShipAt(PlayerShip).Downed != 0 || ShipAt(PlayerShip).Destroyed != 0)
            reason = 2;
    }

    if (reason != 0 && !GameEnded()) GameOver(reason);
}

// Loses the game: every planet not yet lost starts its sweep, and every fit alien on the alien
// world is sent off.
void GameOver(int32_t reason) {
    // A won or lost game stays as it ended.
    if (GameEnded()) return;
    SpaceMapSelectionActive = 0;
    // Set early because other code tests it: LaunchDraw makes no more draws, and FlyThroughSpace
    // no longer announces the aliens that arrive.
    GameEndState.Defeat = 1;
    LeaveToSpaceMap();
    ClearMessages(true);
    AddMessage("GAME OVER, FINAL ALIEN ATTACK INITIATED.", false);
    // Planets out of play are included here.
    for (i32 p = 0; p < 4; ++p)
        if (Planets[p].Lost == 0) StartFullContamination(p);
    // A damaged saved game must not send aliens to planets that are not there.
    const i32 planets = std::clamp(GameSetup.PlanetCount, 1, 4);
    // Launches directly, without the limits of ChooseAttackPlanet, so no defenders stay behind.
    // With three planets the targets are 0 to 2, lost or not.
    for (i32 i = 0; i < static_cast<i32>(Ships.size()); ++i) {
        const TShip& s = Ships[i];
        if (s.IsCraft != 0 || s.Planet != kAlienWorld || s.Destroyed != 0 || s.Downed != 0) continue;
        const i32 target = Random(planets);
        LaunchShipToSpace(i, target);
    }
    // Removes earlier reports so that the game-over text stands alone.
    ClearMissionInfo();
    AddMissionInfo(GameOverParagraphs(reason), false, true);
    ReleaseMouse();
}

// Leaves planets and ships as they are. With Victory set, a later GameOver returns at once.
void GameWon() {
    GameEndState.Victory = 1;
    ClearMessages(true);
    AddMessage("GAME OVER, ALIEN THREAT NEUTRALIZED.", false);
    AddMissionInfo(VictoryParagraphs(GameSetup.MotherAlien != 0), false, true);
    ReleaseMouse();
}

// The reason changes only the first of the four paragraphs. Any value other than 1 to 3 leaves
// that one empty, and the other three still follow.
std::vector<std::string> GameOverParagraphs(int32_t reason) {
    std::string first;
    switch (reason) {
    case 1:
        first = "GAME OVER<br><img id=214><br>Too many planets have been contamined, mission failed.";
        break;
    case 2:
        first = "GAME OVER<br><img id=215><br>You failed to destroy Alien City, our last hope is gone.";
        break;
    case 3:
        first = "GAME OVER<br>You failed to capture enough Aliens within allowed timeframe.";
        break;
    default:
        break;
    }
    return {
        first,
        "<br><img id=216>Final Alien attack has commenced, all Alien Space Crafts have been launched from "
        "Alien World towards Sol-System.",
        "<br><img id=217>Aliens will colonize all the planets in Sol-system and extract all the resources.",
        "<br><img id=218>Planets in Sol-system have been contamined and life is no longer possible here, you "
        "have failed to save the Sol-system."};
}

// Both endings have two paragraphs with the same heading; the flag picks whether the Brain Alien
// or the Alien City is named as the one beaten.
std::vector<std::string> VictoryParagraphs(bool motherAlien) {
    return {"VICTORY!<br><img id=217>",
            motherAlien
                ? "Brain Alien has been killed, all alien threat has been neutralized. Sol-system is saved. "
                  "Good job!."
                : "Alien City has been destroyed and alien threat has been neutralized, Sol-system is "
                  "saved. Good job!"};
}

} // namespace kv

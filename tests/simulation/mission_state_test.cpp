// The mission rules: the final-attack countdown, the reasons of a lost game, what a lost game does,
// and the end texts.
#include <gtest/gtest.h>

#include "core/random.h"
#include "sim_fixture.h"
#include "simulation/mission_state.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/ship_records.h"

using namespace kv;

namespace {

const std::string kGameOver = "GAME OVER, FINAL ALIEN ATTACK INITIATED.";

// Starts from rules that are hard to lose by: one planet has to survive, the tolerance is 100
// percent, and the building and tree limits are off. A test then tightens what it is about.
class Mission : public kvtest::SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        GameSetup.PlanetsToSurvive = 1;
        GameSetup.ContaminationTolerance = 100;
        GameSetup.MinBuildings = GameSetup.MaxBuildingsDestroyed = -1;
        GameSetup.MinTrees = GameSetup.MaxTreesDestroyed = -1;
        GameSetup.HomeDefenders = 5;
        GameSetup.FinalAttackSeconds = 300;
        // The craft has to exist, since a missing one loses the game while the alien world is on
        // view.
        PlayerShip = kvtest::AddShip(0, 100, 20, 100);
        Ships[PlayerShip].IsCraft = 1;
    }
    // CheckMissionState judges one planet per call, from the global CheckedPlanetStats, so the
    // figures are filled first. The default of 50 aliens is far above the 5 HomeDefenders, so a
    // check of planet 4 does not start the countdown unless a test asks for few.
    static void Check(i32 planet, i32 aliens = 50) {
        CheckedPlanetStats = TPlanetStats();
        CheckedPlanetStats.Planet = planet;
        CheckedPlanetStats.AliensOnPlanet = aliens;
        CheckMissionState();
    }
};

// Planet 4 is the alien world, and the countdown starts at HomeDefenders or fewer: 5 starts it, 6
// does not. CurrentPlanet matters in the planet view alone, so a 4 left over from an earlier view
// does not hold the countdown back on the space map.
TEST_F(Mission, TheCountdownStartsWhenTheAlienWorldRunsLow) {
    struct Case {
        const char* name;
        i32 state, current, aliens;
        u8 warned, victory;
        bool starts;
    } cases[] = {
        {"space map", 3, 0, 5, 0, 0, true},
        {"space map, planet 4 last shown", 3, 4, 0, 0, 0, true},
        {"planet view of a home planet", 2, 1, 5, 0, 0, true},
        {"planet view of the alien world", 2, 4, 5, 0, 0, false},
        {"more aliens than the home guard", 3, 0, 6, 0, 0, false},
        {"already warned", 3, 0, 5, 1, 0, false},
        {"won", 3, 0, 5, 0, 1, false},
    };
    for (const Case& k : cases) {
        ResetMessageTicker();
        GameState = k.state;
        CurrentPlanet = k.current;
        GameSetup.FinalAttackWarned = k.warned;
        GameEndState.Victory = k.victory;
        Check(4, k.aliens);
        // Groups as (starts or warned) ? 1 : 0. A row warned before keeps its 1 but must queue
        // nothing, so the warning is given once.
        EXPECT_EQ(GameSetup.FinalAttackWarned, k.starts || k.warned ? 1 : 0) << k.name;
        EXPECT_EQ(Queued(),
                  k.starts ? std::vector<std::string>{"5 MINUTES REMAINING..."} : std::vector<std::string>{})
            << k.name;
        EXPECT_EQ(GameSetup.FinalAttackSeconds, 300) << "the seconds are not reset here";
    }
}

// There are two ways to lose. Too few planets left is judged at a check of a planet in the game or
// of the alien world. A downed or missing player's craft counts while planet 4 is shown in the
// planet view, even at a check of planet 1. A victory holds back both.
TEST_F(Mission, ReasonsToLose) {
    struct Case {
        const char* name;
        i32 checked, state, current;
        i32 lostPlanets; // of the three planets in the game
        bool craftDowned, noCraft, training;
        u8 victory;
        bool lost;
    } cases[] = {
        {"all standing", 0, 3, 0, 0, false, false, false, 0, false},
        {"one planet lost, three needed", 0, 3, 0, 1, false, false, false, 0, true},
        {"seen at a check of the alien world", 4, 3, 0, 1, false, false, false, 0, true},
        {"not at a check of a planet out of the game", 3, 3, 0, 1, false, false, false, 0, false},
        {"in training never", 0, 3, 0, 1, false, false, true, 0, false},
        {"never after the victory", 0, 3, 0, 1, false, false, false, 1, false},
        {"craft downed on the alien world", 1, 2, 4, 0, true, false, false, 0, true},
        {"no craft on the alien world", 1, 2, 4, 0, false, true, false, 0, true},
        {"craft downed elsewhere", 1, 2, 1, 0, true, false, false, 0, false},
        {"craft downed on the alien world after the victory", 1, 2, 4, 0, true, false, false, 1, false},
    };
    for (const Case& k : cases) {
        // The whole state is reset per row because a defeat sticks: GameOver does nothing a second
        // time, so a Defeat left from one row would spoil the next.
        SetUp();
        GameSetup.PlanetsToSurvive = 3;
        // With planet 3 out, three planets are in the game and all three are needed. One lost
        // leaves 2, fewer than 3.
        PlanetAt(3).NotInGame = 1;
        for (i32 p = 0; p < k.lostPlanets; ++p)
            PlanetAt(2 - p).Lost = 1;
        GameState = k.state;
        CurrentPlanet = k.current;
        GameSetup.Training = k.training;
        GameEndState.Victory = k.victory;
        // Set before the craft may be taken away, as index -1 would be out of range.
        Ships[PlayerShip].Downed = k.craftDowned;
        if (k.noCraft) PlayerShip = -1;
        Check(k.checked);
        EXPECT_EQ(GameEndState.Defeat, k.lost ? 1 : 0) << k.name;
        EXPECT_EQ(Queued(), k.lost ? std::vector<std::string>{kGameOver} : std::vector<std::string>{})
            << k.name;
        // A loss switches to the space map, even from the planet view in which the craft rows
        // start.
        if (k.lost) {
            EXPECT_EQ(GameState, 3) << k.name;
        }
    }
}

TEST_F(Mission, GameOverSendsTheAlienWorldOutOnce) {
    GameState = 2;
    SpaceMapSelectionActive = 1;
    GameSetup.PlanetCount = 3;
    const i32 a = kvtest::AddShip(4, 0, 0, 0, kKindDrone);
    kvtest::AddShip(4, 0, 0, 0, kKindDestroyer);
    kvtest::AddShip(4, 0, 0, 0, kKindInfiltrator);
    kvtest::AddShip(1, 0, 0, 0, kKindDrone); // on a home planet: stays
    Ships[a].Downed = 1;                     // downed: stays
    // A message already waiting, which the game-over text has to replace: the queue below no
    // longer holds it.
    AddMessage("before", true);
    // Draws are counted through the seed. Three aliens stand on planet 4 and one of them is
    // downed, so two are sent and the seed moves on by 2; the drone on planet 1 costs no draw.
    SetRandSeed(77);
    GameOver(3);
    EXPECT_EQ(RandSeed, kvtest::SeedAfter(77, 2)) << "one draw per alien sent";
    EXPECT_EQ(GameEndState.Defeat, 1);
    EXPECT_EQ(GameState, 3);
    EXPECT_EQ(SpaceMapSelectionActive, 0);
    EXPECT_EQ(Queued(), (std::vector<std::string>{kGameOver}));

    // A second end does nothing.
    AddMessage("after", false);
    // Back to state 2, so that a second GameOver that still switched to the space map would show.
    GameState = 2;
    GameOver(1);
    EXPECT_EQ(RandSeed, kvtest::SeedAfter(77, 2));
    EXPECT_EQ(GameState, 2);
    EXPECT_EQ(Queued(), (std::vector<std::string>{kGameOver, "after"}));
}

TEST_F(Mission, EndTextsAsTheGameWritesThem) {
    // These three paragraphs follow the reason in each losing ending. The texts are compared
    // whole, so markup, spelling and punctuation count.
    const std::vector<std::string> attack = {
        "<br><img id=216>Final Alien attack has commenced, all Alien Space Crafts have been launched from "
        "Alien "
        "World towards Sol-System.",
        "<br><img id=217>Aliens will colonize all the planets in Sol-system and extract all the resources.",
        "<br><img id=218>Planets in Sol-system have been contamined and life is no longer possible here, you "
        "have "
        "failed to save the Sol-system."};
    const char* reasons[] = {
        "GAME OVER<br><img id=214><br>Too many planets have been contamined, mission failed.",
        "GAME OVER<br><img id=215><br>You failed to destroy Alien City, our last hope is gone.",
        "GAME OVER<br>You failed to capture enough Aliens within allowed timeframe."};
    for (i32 reason = 1; reason <= 3; ++reason) {
        // Reasons count from 1 and the array from 0. The reason's own paragraph comes first, then
        // the shared ones.
        std::vector<std::string> expected{reasons[reason - 1]};
        expected.insert(expected.end(), attack.begin(), attack.end());
        EXPECT_EQ(GameOverParagraphs(reason), expected) << reason;
    }
    // The argument picks the ending: true for the killed Brain Alien, false for the destroyed
    // city. The first paragraph is the same in both.
    EXPECT_EQ(VictoryParagraphs(true),
              (std::vector<std::string>{"VICTORY!<br><img id=217>",
                                        "Brain Alien has been killed, all alien threat has been neutralized. "
                                        "Sol-system is saved. Good job!."}));
    EXPECT_EQ(
        VictoryParagraphs(false),
        (std::vector<std::string>{"VICTORY!<br><img id=217>",
                                  "Alien City has been destroyed and alien threat has been neutralized, "
                                  "Sol-system is saved. Good job!"}));
    // Sets the flag that the countdown and the losing checks respect, so a won game is not lost
    // afterwards.
    GameWon();
    EXPECT_EQ(GameEndState.Victory, 1);
    EXPECT_EQ(Queued(), (std::vector<std::string>{"GAME OVER, ALIEN THREAT NEUTRALIZED."}));
}

} // namespace

namespace {

// Sets up several reasons to lose at once: all four home planets lost with four needed,
// contamination of 100 against a tolerance of 0, and a destroyed craft with the alien world on
// view. Training alone has to hold them back.
TEST_F(Mission, TrainingNeverEnds) {
    GameSetup.Training = 1;
    GameSetup.PlanetsToSurvive = 4;
    GameSetup.ContaminationTolerance = 0;
    for (i32 p = 0; p < 4; ++p)
        PlanetAt(p).Lost = 1;
    Ships[PlayerShip].Destroyed = 1;
    GameState = 2;
    CurrentPlanet = 4;
    // The step of 301 gives 67 checks, and tick / 301 % 5 walks through planets 0 to 4 in turn, so
    // the alien world is checked as well as the home planets.
    for (int tick = 0; tick < 20000; tick += 301) {
        CheckedPlanetStats = TPlanetStats();
        CheckedPlanetStats.Planet = tick / 301 % 5;
        CheckedPlanetStats.ContaminationPercent = 100;
        CheckMissionState();
    }
    EXPECT_EQ(GameEndState.Defeat, 0);
    EXPECT_EQ(GameSetup.FinalAttackWarned, 0);
    EXPECT_TRUE(Queued().empty());
}

} // namespace

namespace {

// A value at the tolerance or at a minimum still passes: 20 percent and 10 buildings are fine, 21
// or 9 are not. Whichever limit fails, the planet is marked Lost with the same text.
TEST_F(Mission, LossLimitsFireTheFirstThatFails) {
    struct Case {
        const char* name;
        i32 percent, buildingsIntact, buildingsDestroyed, treesIntact, treesDestroyed;
        bool lost;
    } cases[] = {
        {"at the tolerance", 20, 10, 0, 10, 0, false},
        {"one percent over", 21, 10, 0, 10, 0, true},
        {"as many buildings as needed", 0, 10, 0, 10, 0, false},
        {"one building short", 0, 9, 0, 10, 0, true},
        {"one building too many destroyed", 0, 10, 6, 10, 0, true},
        {"one tree short", 0, 10, 0, 9, 0, true},
        {"one tree too many destroyed", 0, 10, 0, 10, 6, true},
        {"two limits at once", 50, 0, 0, 10, 0, true},
    };
    for (const Case& k : cases) {
        // Lost stays set on a planet, so without this a losing row would carry over into the next.
        SetUp();
        kvtest::TestWorld::On(1).Named("PHECDA");
        GameSetup.ContaminationTolerance = 20;
        GameSetup.MinBuildings = 10;
        // Destroyed counts are limited from above and intact counts from below, and either can
        // lose the planet: 10 intact buildings do not help once 6 are destroyed against a limit of
        // 5.
        GameSetup.MaxBuildingsDestroyed = 5;
        GameSetup.MinTrees = 10;
        GameSetup.MaxTreesDestroyed = 5;
        CheckedPlanetStats = TPlanetStats();
        CheckedPlanetStats.Planet = 1;
        CheckedPlanetStats.ContaminationPercent = k.percent;
        CheckedPlanetStats.BuildingsIntact = k.buildingsIntact;
        CheckedPlanetStats.BuildingsDestroyed = k.buildingsDestroyed;
        CheckedPlanetStats.TreesIntact = k.treesIntact;
        CheckedPlanetStats.TreesDestroyed = k.treesDestroyed;
        CheckMissionState();
        EXPECT_EQ(PlanetAt(1).Lost, k.lost ? 1 : 0) << k.name;
        EXPECT_EQ(Queued(), k.lost ? std::vector<std::string>{"Full contamination at PHECDA commenced."}
                                   : std::vector<std::string>{})
            << k.name;
    }
    // A limit of -1 is never tested.
    SetUp();
    CheckedPlanetStats = TPlanetStats();
    CheckedPlanetStats.Planet = 1;
    CheckMissionState();
    EXPECT_EQ(PlanetAt(1).Lost, 0);
}

// The planets left are counted before the checked planet's own limits are applied, so planet 1,
// lost at 30 percent against 20, ends the game at a later check.
TEST_F(Mission, ALostPlanetCountsFromTheNextCheck) {
    GameSetup.PlanetsToSurvive = 3;
    GameSetup.ContaminationTolerance = 20;
    PlanetAt(3).NotInGame = 1;
    CheckedPlanetStats = TPlanetStats();
    CheckedPlanetStats.Planet = 1;
    CheckedPlanetStats.ContaminationPercent = 30;
    CheckMissionState();
    EXPECT_EQ(PlanetAt(1).Lost, 1);
    EXPECT_EQ(GameEndState.Defeat, 0) << "not at the check that lost it";
    Check(3); // not in the game: nothing
    EXPECT_EQ(GameEndState.Defeat, 0);
    // Planets 0 and 2 are left, two of the three needed, so this check ends the game although
    // planet 2 itself is within its limits.
    Check(2);
    EXPECT_EQ(GameEndState.Defeat, 1);
    // Every home planet is lost in the end, those out of the game too.
    for (i32 p = 0; p < 4; ++p)
        EXPECT_EQ(PlanetAt(p).Lost, 1) << p;
}

} // namespace

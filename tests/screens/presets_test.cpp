/*
 * Checks that choosing a game level in the new game window fills GameSetup with that level's rules
 * and the window's labels with matching descriptions, and that the mission briefing is built from
 * those rules. Control runs the same way in each test: ShowNewGameSettings creates the controls,
 * SetGUIPosition moves them, and UpdateNewGameSettings turns their positions into GameSetup values
 * and captions. The order matters, because positions can only be set on controls that exist, and
 * the briefing needs the updated setup.
 */
#include "screens/new_game_window.h"
#include "screens_fixture.h"

using namespace kv;

namespace kvtest {
namespace {

// One row of expected results for a level. Level is the position of GAMELEVELCOMBO, and the
// numbers after it are compared with the GameSetup fields one by one.
struct Preset {
    int32_t Level;
    int32_t Planets, Crafts, Missiles, Survive, Tolerance, Aliens, Physics, Needed, PowerUnits;
    const char* Descriptions[8]; // level, contamination, mission, intelligence, start-up, alien world,
                                 // aliens, physics
};

// The rows are filled by position, so a new field in Preset has to be added at the same place in
// each row. Neighbouring levels can differ in very little: 3 and 4 share most rules and differ in
// missiles (2 against 1) and Physics (40 against 35), which also turns "Advanced landings" into
// "Hard landings".
const Preset kPresets[] = {
    {0,
     1,
     5,
     3,
     1,
     100,
     20,
     45,
     5,
     2,
     {"This game mode does not contain full game", "Planet is lost when 100 % of land area is contamined.",
      "1 Planets must survive, 1 trees and 1 buildings must survive.",
      "5 Injured aliens needed, short transport time.",
      "Alien population 20, clean planets at start and contamination is average.",
      "2 Power Units, light war at Alien World.",
      "Slow and inaccurate aliens, small contaminations. 5 Aliens protects home world.",
      "Easy landings and hovering."}},
    {1,
     2,
     5,
     3,
     2,
     100,
     30,
     45,
     10,
     3,
     {"This game mode does not contain full game", "Planet is lost when 100 % of land area is contamined.",
      "2 Planets must survive, 80 trees and 50 buildings may be destroyed.",
      "10 Injured aliens needed, average transport time.",
      "Alien population 30, clean planets at start and contamination is average.",
      "3 Power Units, light war at Alien World.",
      "Fast and inaccurate aliens, medium contaminations. 10 Aliens protects home world.",
      "Easy landings and hovering."}},
    {2,
     3,
     4,
     3,
     2,
     100,
     60,
     45,
     10,
     4,
     {"This game mode contains full game.", "Planet is lost when 100 % of land area is contamined.",
      "2 Planets must survive, 80 trees and 50 buildings may be destroyed.",
      "10 Injured aliens needed, average transport time.",
      "Alien population 60, clean planets at start and contamination is fast.",
      "4 Power Units, full scale war at Alien World.",
      "Fast and inaccurate aliens, medium contaminations. 10 Aliens protects home world.",
      "Easy landings and hovering."}},
    {3,
     4,
     3,
     2,
     3,
     60,
     70,
     40,
     15,
     4,
     {"This game mode contains full game.", "Planet is lost when 60 % of land area is contamined.",
      "3 Planets must survive, 20 trees and 10 buildings may be destroyed.",
      "15 Injured aliens needed, long transport time.",
      "Alien population 70, light contamination at start and contamination is fast.",
      "4 Power Units, full scale war at Alien World.",
      "Fast and accurate aliens, large contaminations. 20 Aliens protects home world.",
      "Advanced landings and hovering."}},
    {4,
     4,
     3,
     1,
     3,
     60,
     70,
     35,
     15,
     4,
     {"This game mode contains full game.", "Planet is lost when 60 % of land area is contamined.",
      "3 Planets must survive, 20 trees and 10 buildings may be destroyed.",
      "15 Injured aliens needed, long transport time.",
      "Alien population 70, light contamination at start and contamination is fast.",
      "4 Power Units, full scale war at Alien World.",
      "Fast and accurate aliens, large contaminations. 20 Aliens protects home world.",
      "Hard landings and hovering."}},
    {5,
     4,
     1,
     1,
     3,
     20,
     80,
     35,
     15,
     4,
     {"This game mode contains full game.", "Planet is lost when 20 % of land area is contamined.",
      "3 Planets must survive, 20 trees and 10 buildings may be destroyed.",
      "15 Injured aliens needed, long transport time.",
      "Alien population 80, heavy contamination at start and contamination is fast.",
      "4 Power Units, full scale war at Alien World.",
      "Fast and accurate aliens, large contaminations. 20 Aliens protects home world.",
      "Hard landings and hovering."}},
};

// Runs parallel to Preset::Descriptions: entry i names the label whose caption must equal
// description i, so both lists have to keep the same order.
const char* kDescriptionLabels[8] = {
    "NEWGAMEDESCRIPTION", "CONTAMINATIONDESCRIPTION", "MISSIONDESCRIPTION", "INTELLIGENCEDESCRIPTION",
    "STARTUPDESCRIPTION", "ALIENWORLDDESCRIPTION",    "ALIENSDESCRIPTION",  "PHYSICSDESCRIPTION"};

// The fixture prepares its state once per test, not once per level, so the loop clears the window
// and the setup itself; otherwise values left by one level could hide a missing write in the next.
TEST_F(ScreensTest, EachLevelGivesItsRulesAndDescriptions) {
    for (const Preset& p : kPresets) {
        SCOPED_TRACE(p.Level);
        ResetGUIForTests();
        ResetGameSetup();
        SetDefaultGameSetup();
        // Two markers planted before the window opens. ResearchPoints has to be brought back from
        // 9 to 0, while ReloadTicks must come through as 77, which shows that the window leaves
        // that field alone.
        GameSetup.ReloadTicks = 77;
        GameSetup.ResearchPoints = 9;
        ShowNewGameSettings();
        SetGUIPosition("GAMELEVELCOMBO", p.Level);
        UpdateNewGameSettings();
        const TGameSetup& g = GameSetup;
        EXPECT_EQ(g.PlanetCount, p.Planets);
        EXPECT_EQ(g.CraftsPerPlanet, p.Crafts);
        EXPECT_EQ(g.MissilesPerPlanet, p.Missiles);
        EXPECT_EQ(g.PlanetsToSurvive, p.Survive);
        EXPECT_EQ(g.ContaminationTolerance, p.Tolerance);
        EXPECT_EQ(g.StartAliens, p.Aliens);
        EXPECT_EQ(g.Physics, p.Physics);
        EXPECT_EQ(g.AliensNeeded, p.Needed);
        EXPECT_EQ(g.PowerUnits, p.PowerUnits);
        // These values have no column in the table because they are the same for all six levels.
        EXPECT_EQ(g.CraftHP, 25);
        EXPECT_EQ(g.FinalAttackSeconds, 300);
        EXPECT_EQ(g.ResearchPoints, 0);
        EXPECT_EQ(g.ReloadTicks, 77) << "never written";
        EXPECT_EQ(g.Fuel, 100.0);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(Caption(kDescriptionLabels[i]), p.Descriptions[i]) << kDescriptionLabels[i];
        // With a preset level the player may not change single rules, so the planet count control
        // is locked. Levels 0 and 1 count as the partial game, in agreement with their first
        // description.
        EXPECT_TRUE(Find("PLACES")->Disabled);
        EXPECT_EQ(IsPartialGameSelected(), p.Level < 2);
    }
}

// The number of planets to survive can never be met if it exceeds the number of planets, so it has
// to be limited to the one planet chosen here.
TEST_F(ScreensTest, OnePlanetWithTheHardMissionKeepsOnePlanetToSurvive) {
    ShowNewGameSettings();
    // Position 6 lies past the six presets (0 to 5). The separate controls count there, which is
    // why PLACES and MISSION are moved after it and why MISSION must still be enabled at the end.
    SetGUIPosition("GAMELEVELCOMBO", 6);
    SetGUIPosition("PLACES", 0);
    SetGUIPosition("MISSION", 2);
    UpdateNewGameSettings();
    EXPECT_EQ(GameSetup.PlanetCount, 1);
    EXPECT_EQ(GameSetup.PlanetsToSurvive, 1);
    EXPECT_EQ(GameSetup.FuelUse, 0.05);
    EXPECT_FALSE(Find("MISSION")->Disabled);
}

// The counts in the text come from level 0 of the table above: 1 planet, 5 crafts, 3 missiles and
// 5 aliens.
TEST_F(ScreensTest, BriefingRowsForALevel) {
    SetUniformAdvances(6); // 71 characters to a 430-pixel row
    ShowNewGameSettings();
    SetGUIPosition("GAMELEVELCOMBO", 0);
    UpdateNewGameSettings();
    AddMissionBriefing();
    // Copies just the rows in use, so comparing the whole vector checks RowCount as well as the
    // texts.
    std::vector<std::string> rows;
    for (int32_t r = 0; r < MissionInfo.RowCount; ++r)
        rows.push_back(MissionInfo.Rows[r].Str());
    // Lines break after a blank, and that blank stays at the end of the row. The row ending in
    // "the planet " has exactly 71 characters with it and still fits; on the row before, 70 are
    // used and "on" would need 72.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "Mission briefing:",
                        "", // the tag's own row, emptied
                        "You are controlling 1 planets. You have 5 hover crafts and 3 missiles ",
                        "on every planet. 1 planets must survive from alien attacks, the planet ",
                        "is lost when 100 % of land area is contamined or all hover crafts are ",
                        "lost.",
                        "",
                        "Planet is lost also if less than 1 trees or 1 buildings exists on ",
                        "planet. To proceed to Alien World our intelligence needs 5 captured ",
                        "aliens.",
                    }));
    // The briefing is flagged as new information and read from its top, so the scroll position
    // stays at row 0.
    EXPECT_EQ(MissionInfo.NewInfo, 1);
    EXPECT_EQ(MissionInfo.ScrollPos, 0);
}

} // namespace
} // namespace kvtest

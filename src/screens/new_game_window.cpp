/*
 * Builds the new-game window and turns its combo selections into the rule values in GameSetup.
 * ShowNewGameSettings creates the controls at the expanded size, collapses the window and runs a
 * first update. UpdateNewGameSettings then drives the flow: the level's preset goes into the ten
 * setting combos, ApplyNewGameSettings reads those combos into GameSetup, and the captions are
 * written from GameSetup. That order matters, as each step reads what the one before it wrote.
 * SettingRows holds the parts together: its order is that of the kPresets columns, and its names
 * are the ones the GUI calls use to find the objects.
 */
#include "screens/new_game_window.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "gui/gui_objects.h"
#include "screens/gui_build.h"
#include "shell/game_window.h"
#include "world/game_setup.h"

namespace kv {

namespace {

constexpr const char* kWindow = "NEWGAMESETTINGS";

// The ten setting rows in preset order: text label, combo, description label (empty for none),
// position of the row's text and combo, its caption and items.
struct TSettingRow {
    const char* Text;
    // ApplyNewGameSettings looks the combo up by this name as a literal, so a rename has to be
    // made in both places.
    const char* Combo;
    const char* Description;
    // Offsets from the window's top left corner in its 600 x 400 layout. Each text sits 2 pixels
    // lower than its combo.
    int32_t TextX, TextY, ComboX, ComboY;
    const char* Caption;
    // ApplyNewGameSettings goes by the index of an item, not its text: index 2 of PLACES reads "3"
    // and gives PlanetCount 3. A new item also needs a value there, because indices past its
    // tables are ignored.
    std::vector<std::string> Items;
};

const std::vector<std::string> kEasyMediumHard = {"EASY", "MEDIUM", "HARD"};

const std::array<TSettingRow, 10>& SettingRows() {
    // Built on the first call and shared from then on, so the item vectors are not copied again on
    // each tick's update.
    static const std::array<TSettingRow, 10> rows = {{
        {"PLACESTEXT", "PLACES", "", 20, 102, 80, 100, "Planets", {"1", "2", "3", "4"}},
        {"SHIPSTEXT", "SHIPS", "", 180, 102, 260, 100, "Ships / Planet", {"1", "2", "3", "4", "5"}},
        {"MISSILESTEXT", "MISSILES", "", 380, 102, 470, 100, "Missiles / Planet", {"1", "2", "3"}},
        {"MISSIONTEXT", "MISSION", "MISSIONDESCRIPTION", 20, 132, 80, 130, "Mission", kEasyMediumHard},
        {"CONTAMINATIONTOLERANCETEXT",
         "CONTAMINATIONTOLERANCE",
         "CONTAMINATIONDESCRIPTION",
         20,
         162,
         80,
         160,
         "Planet lost",
         {"100%", "60%", "20%"}},
        {"STARTUPTEXT",
         "STARTUP",
         "STARTUPDESCRIPTION",
         20,
         192,
         80,
         190,
         "Start up",
         {"VERY EASY", "EASY", "MEDIUM", "CHALLENGING", "HARD"}},
        {"PHYSICSTEXT", "PHYSICS", "PHYSICSDESCRIPTION", 20, 222, 80, 220, "Physics", kEasyMediumHard},
        {"ALIENSTEXT", "ALIENS", "ALIENSDESCRIPTION", 20, 252, 80, 250, "Aliens", kEasyMediumHard},
        {"ALIENWORLDTEXT", "ALIENWORLD", "ALIENWORLDDESCRIPTION", 20, 282, 80, 280, "Alien World",
         kEasyMediumHard},
        {"INTELLIGENCETEXT", "INTELLIGENCE", "INTELLIGENCEDESCRIPTION", 20, 312, 80, 310, "Intelligence",
         kEasyMediumHard},
    }};
    return rows;
}

// Combo index per setting row, for the levels VERY EASY to IMPOSSIBLE.
constexpr int32_t kPresets[6][10] = {
    {0, 4, 2, 0, 0, 0, 0, 0, 0, 0}, {1, 4, 2, 1, 0, 1, 0, 1, 1, 1}, {2, 3, 2, 1, 0, 2, 0, 1, 2, 1},
    {3, 2, 1, 2, 1, 3, 1, 2, 2, 2}, {3, 2, 0, 2, 1, 3, 2, 2, 2, 2}, {3, 0, 0, 2, 2, 4, 2, 2, 2, 2},
};

int32_t W() {
    return GameWindow.DXDisplay->Width();
}
int32_t H() {
    return GameWindow.DXDisplay->Height();
}

// The value for index i of a list, or false when i lies outside it.
template <typename T, std::size_t N> bool Pick(const T (&values)[N], int32_t i, T& out) {
    // Both ends are checked before the array is read; on failure out keeps its former value, so a
    // setting without a valid selection stays as it was.
    if (i < 0 || i >= static_cast<int32_t>(N)) return false;
    out = values[i];
    return true;
}

std::string Num(int32_t v) {
    return std::to_string(v);
}

} // namespace

// The window is created centred at its full size, on a 1024 x 768 display with its corner at (212,
// 184). The setting rows get their places from this corner and are not moved again, only shown or
// hidden.
void ShowNewGameSettings() {
    const int32_t w = W(), h = H();
    CreateGUIObject(KindWindow, kWindow, w / 2 - 300, h / 2 - 200, "SELECT GAME LEVEL", "", "", "", true, 600,
                    400);
    SetGUIState(kWindow, -1);
    AddLabel("NEWGAMELEVELTEXT", kWindow, 20, 42, "Game Level :", 90);
    AddComboBox("GAMELEVELCOMBO", kWindow, 100, 40, 90,
                {"VERY EASY", "EASY", "NORMAL", "CHALLENGING", "HARD", "IMPOSSIBLE", "CUSTOM..."});
    AddLabel("NEWGAMEDESCRIPTION", kWindow, 200, 42, "", 90);
    for (const TSettingRow& row : SettingRows()) {
        AddLabel(row.Text, kWindow, row.TextX, row.TextY, row.Caption, 90);
        AddComboBox(row.Combo, kWindow, row.ComboX, row.ComboY, 90, row.Items);
        if (*row.Description != '\0') AddLabel(row.Description, kWindow, 180, row.TextY, "", 90);
    }
    AddButton("NEWGAMESETTINGSOK", kWindow, 370, 360, "START", 100);
    AddButton("NEWGAMESETTINGSCANCEL", kWindow, 480, 360, "CANCEL", 100);
    // Index 2 is NORMAL. It is set before the update below, which reads this combo to choose the
    // preset.
    SetGUIPosition("GAMELEVELCOMBO", 2);
    // Runs once the rows and both buttons exist, because it moves and hides them by name. It also
    // adds the DETAILS... button, which is why that one is not created above.
    LayoutNewGameSettings(false);
    UpdateNewGameSettings();
}

// Keeps the window centred by working from half its width and height: on a 1024 x 768 display the
// collapsed corner is (287, 324), the expanded one (212, 184), which is the place
// ShowNewGameSettings created it at.
void LayoutNewGameSettings(bool expanded) {
    const int32_t w = W(), h = H();
    const int32_t hw = expanded ? 300 : 225, hh = expanded ? 200 : 60;
    const int32_t left = w / 2 - hw, top = h / 2 - hh;
    SetGUIPos(kWindow, {left, top});
    SetGUIWidth(kWindow, expanded ? 600 : 450);
    SetGUIHeight(kWindow, expanded ? 400 : 120);
    // The button exists only while the window is collapsed. It is added after the window has been
    // moved and sized, as its place is an offset in that window.
    if (expanded)
        DestroyGUIObject("NEWGAMEDETAILS");
    else
        AddButton("NEWGAMEDETAILS", kWindow, 20, 80, "DETAILS...", 100);
    // SetGUIPos takes display coordinates, whereas the Add calls take offsets in the window, hence
    // left and top here: left + 100 is the same place as offset 100 at creation.
    SetGUIPos("GAMELEVELCOMBO", {left + 100, top + 40});
    SetGUIPos("NEWGAMELEVELTEXT", {left + 20, top + 42});
    SetGUIPos("NEWGAMEDESCRIPTION", {left + 200, top + 42});
    if (expanded) {
        // As left is w / 2 - 300, these are offsets 370 and 480, the same as at creation.
        SetGUIPos("NEWGAMESETTINGSOK", {w / 2 + 70, top + 360});
        SetGUIPos("NEWGAMESETTINGSCANCEL", {w / 2 + 180, top + 360});
    } else {
        // With left at w / 2 - 225 these are offsets 225 and 335; the second button, 100 wide,
        // ends at 435 inside the 450 pixel window.
        SetGUIPos("NEWGAMESETTINGSOK", {w / 2, top + 80});
        SetGUIPos("NEWGAMESETTINGSCANCEL", {w / 2 + 110, top + 80});
    }
    for (const TSettingRow& row : SettingRows()) {
        SetGUIVisible(row.Text, expanded);
        SetGUIVisible(row.Combo, expanded);
        if (*row.Description != '\0') SetGUIVisible(row.Description, expanded);
    }
}

void SelectGameLevel(int32_t level) {
    // Keeps the index within the six presets. Level 6, CUSTOM..., has no row in the table and must
    // leave the player's choices alone.
    if (level < 0 || level > 5) return;
    const auto& rows = SettingRows();
    // Column i belongs to setting row i, so reordering either table alone would mix up the
    // settings. NORMAL, for example, puts 2 into PLACES and 3 into SHIPS, which read "3" and "4".
    for (std::size_t i = 0; i < rows.size(); ++i)
        SetGUIPosition(rows[i].Combo, kPresets[level][i]);
}

void ApplyNewGameSettings() {
    TGameSetup& g = GameSetup;
    // These values depend on no combo and are set back on each call, so anything written to them
    // while the window is open is lost at the next tick.
    g.Reserved4[0] = g.Reserved4[1] = g.Reserved4[2] = g.Reserved4[3] = 0;
    g.CraftHP = 25;
    g.Training = 0;
    g.FinalAttackWarned = 0;
    g.FinalAttackSeconds = 300;
    g.ResearchPoints = 0;
    g.ResearchNoticeShown = 0;

    int32_t i = GetGUISelectedIndex("PLACES");
    // The items count from 1 and the indices from 0, hence the + 1.
    if (i >= 0 && i < 4) g.PlanetCount = i + 1;
    i = GetGUISelectedIndex("SHIPS");
    if (i >= 0 && i < 5) g.CraftsPerPlanet = i + 1;
    i = GetGUISelectedIndex("MISSILES");
    if (i >= 0 && i < 3) g.MissilesPerPlanet = i + 1;

    i = GetGUISelectedIndex("MISSION");
    if (i >= 0 && i < 3) {
        // Needs PlanetCount from the PLACES combo above, so MISSION has to come after it. The
        // minimum keeps the goal reachable: with one planet, HARD asks for min(1, 3) = 1.
        g.PlanetsToSurvive = std::min(g.PlanetCount, i + 1);
        // EASY sets minimums and leaves the maximums at -1; MEDIUM and HARD do the reverse.
        // UpdateNewGameSettings tells the two kinds apart by MinTrees being -1.
        constexpr int32_t minBuildings[] = {1, -1, -1}, maxBuildings[] = {-1, 50, 10};
        constexpr int32_t minTrees[] = {1, -1, -1}, maxTrees[] = {-1, 80, 20};
        constexpr double fuelUse[] = {0.02, 0.03, 0.05};
        g.MinBuildings = minBuildings[i];
        g.MaxBuildingsDestroyed = maxBuildings[i];
        g.MinTrees = minTrees[i];
        g.MaxTreesDestroyed = maxTrees[i];
        g.FuelUse = fuelUse[i];
        g.Fuel = 100.0;
        g.NewWeapons = 0;
        g.AntimatterDrive = 0;
        g.Weapon = 0;
    }

    i = GetGUISelectedIndex("CONTAMINATIONTOLERANCE");
    // Gives 100, 60 and 20 for indices 0 to 2, in line with the item texts.
    if (i >= 0 && i < 3) g.ContaminationTolerance = 100 - 40 * i;

    i = GetGUISelectedIndex("STARTUP");
    {
        constexpr int32_t aliens[] = {20, 30, 60, 70, 80}, contamination[] = {0, 0, 0, 1, 2};
        constexpr int32_t step[] = {1, 2, 5, 5, 5};
        // The first Pick also checks the index for the others, as the three tables have five
        // entries each. VERY EASY gives 20 aliens, contamination 0 and step 1.
        if (Pick(aliens, i, g.StartAliens)) {
            Pick(contamination, i, g.StartContamination);
            g.PuffsPerStep = 0;
            Pick(step, i, g.ContaminationStep);
        }
    }

    i = GetGUISelectedIndex("PHYSICS");
    {
        constexpr int32_t physics[] = {45, 40, 35};
        constexpr double factor[] = {15.0, 12.0, 8.0};
        // Both values change together or not at all, so Physics and PhysicsFactor stay a matching
        // pair such as 40 and 12.0.
        if (Pick(physics, i, g.Physics)) Pick(factor, i, g.PhysicsFactor);
    }

    i = GetGUISelectedIndex("ALIENS");
    // One test guards all the tables below, so each of them needs exactly one entry for EASY,
    // MEDIUM and HARD.
    if (i >= 0 && i < 3) {
        constexpr double verticalRate[] = {0.02, 0.05, 0.08};
        constexpr int32_t groundTicks[] = {25000, 20000, 18000}, tractorLevel[] = {0, 2, 3};
        constexpr int32_t tractorRange[] = {150, 150, 200}, puffRadius[] = {28, 35, 40};
        constexpr int32_t destroyerSpeed[] = {5, 10, 15}, hoverTicks[] = {150, 120, 100};
        constexpr int32_t contaminateTicks[] = {50, 40, 30};
        constexpr uint8_t targetStructures[] = {0, 1, 1};
        constexpr int32_t alienSpeed[] = {10, 15, 25}, maxAway[] = {5, 10, 15};
        constexpr int32_t launchInterval[] = {6000, 4000, 3500}, burstShots[] = {2, 5, 15};
        constexpr int32_t burstCooldown[] = {15, 12, 10}, aimError[] = {50, 50, 10};
        constexpr int32_t firingRange[] = {300, 320, 320}, homeDefenders[] = {5, 10, 20};
        g.VerticalRate = verticalRate[i];
        g.DroneGroundTicks = groundTicks[i];
        g.LandingTries = 5;
        g.TractorLevel = tractorLevel[i];
        g.TractorRange = tractorRange[i];
        g.PuffRadius = puffRadius[i];
        g.DroneHP = 25;
        g.DestroyerHP = 10;
        g.DestroyerSpeed = destroyerSpeed[i];
        g.AvoidStars = 1;
        g.HoverTicks = hoverTicks[i];
        g.ContaminateTicks = contaminateTicks[i];
        g.TargetStructures = targetStructures[i];
        g.AlienSpeed = alienSpeed[i];
        g.InfiltratorHP = 8;
        g.MaxAliensAway = maxAway[i];
        g.LaunchInterval = launchInterval[i];
        g.BurstShots = burstShots[i];
        g.BurstCooldown = burstCooldown[i];
        g.AimError = aimError[i];
        g.FiringRange = firingRange[i];
        g.HomeDefenders = homeDefenders[i];
    }

    i = GetGUISelectedIndex("ALIENWORLD");
    if (i >= 0 && i < 3) {
        // Only HARD sets both flags, which UpdateNewGameSettings takes as the full game.
        constexpr uint8_t cityMustBeShot[] = {0, 1, 1}, motherAlien[] = {0, 0, 1};
        constexpr int32_t powerUnitHP[] = {50, 60, 70}, powerUnits[] = {2, 3, 4};
        g.CityMustBeShot = cityMustBeShot[i];
        g.MotherAlien = motherAlien[i];
        g.CityTimer = 150;
        g.CityHP = 86;
        g.EyeHP = 15;
        g.SalvoReload = 30;
        g.PowerUnitHP = powerUnitHP[i];
        g.PowerUnits = powerUnits[i];
    }

    i = GetGUISelectedIndex("INTELLIGENCE");
    if (i >= 0 && i < 3) {
        constexpr int32_t downedTicks[] = {2500, 1500, 1500}, aliensNeeded[] = {5, 10, 15};
        constexpr int32_t transportTicks[] = {250, 350, 450};
        g.DownedTicks = downedTicks[i];
        g.AliensNeeded = aliensNeeded[i];
        g.TransportTicks = transportTicks[i];
    }
}

bool IsPartialGameSelected() {
    // Reads the combo itself, not GameSetup. Index 2 is the one that sets MotherAlien, so the
    // answer agrees with the full-game caption once the settings have been applied.
    return GetGUISelectedIndex("ALIENWORLD") < 2;
}

void UpdateNewGameSettings() {
    const int32_t level = GetGUISelectedIndex("GAMELEVELCOMBO");
    // Runs on each tick, so under a preset a changed setting combo is put back at once; with
    // CUSTOM... the combos keep what the player chose.
    if (level != 6) SelectGameLevel(level);
    ApplyNewGameSettings();
    // Computed from the level read at the start, so locking and preset filling follow the same
    // selection.
    const bool locked = level != 6;
    for (const TSettingRow& row : SettingRows()) {
        SetGUIDisabled(row.Combo, locked);
        SetGUIDisabled(row.Text, locked);
        if (*row.Description != '\0') SetGUIDisabled(row.Description, locked);
    }

    const TGameSetup& g = GameSetup;
    // Taken from the values just applied, and used for both the level line and the alien-world
    // line so that the two cannot disagree.
    const bool fullWar = g.CityMustBeShot != 0 && g.MotherAlien != 0;
    SetGUICaption("NEWGAMEDESCRIPTION", fullWar ? "This game mode contains full game."
                                                : "This game mode does not contain full game");
    SetGUICaption("CONTAMINATIONDESCRIPTION",
                  "Planet is lost when " + Num(g.ContaminationTolerance) + " % of land area is contamined.");
    // Picks the wording for the limits in use. HARD with four planets reads "3 Planets must
    // survive, 20 trees and 10 buildings may be destroyed."
    if (g.MinTrees == -1)
        SetGUICaption("MISSIONDESCRIPTION",
                      Num(g.PlanetsToSurvive) + " Planets must survive, " + Num(g.MaxTreesDestroyed) +
                          " trees and " + Num(g.MaxBuildingsDestroyed) + " buildings may be destroyed.");
    else
        SetGUICaption("MISSIONDESCRIPTION", Num(g.PlanetsToSurvive) + " Planets must survive, " +
                                                Num(g.MinTrees) + " trees and " + Num(g.MinBuildings) +
                                                " buildings must survive.");
    // Compares with the exact TransportTicks values of the INTELLIGENCE table, so a change there
    // has to be repeated here or the text falls back to "short".
    const char* transport = g.TransportTicks == 350 ? "average" : g.TransportTicks == 450 ? "long" : "short";
    SetGUICaption("INTELLIGENCEDESCRIPTION",
                  Num(g.AliensNeeded) + " Injured aliens needed, " + transport + " transport time.");
    const char* start = g.StartContamination == 1   ? "light contamination"
                        : g.StartContamination == 2 ? "heavy contamination"
                                                    : "clean planets";
    // Of the STARTUP steps, 1 and 2 read "average" and 5 reads "fast".
    const char* pace = g.ContaminationStep >= 1 && g.ContaminationStep <= 4 ? "average"
                       : g.ContaminationStep == 5                           ? "fast"
                                                                            : "slow";
    SetGUICaption("STARTUPDESCRIPTION", "Alien population " + Num(g.StartAliens) + ", " + start +
                                            " at start and contamination is " + pace + ".");
    SetGUICaption("ALIENWORLDDESCRIPTION",
                  Num(g.PowerUnits) + " Power Units, " +
                      (fullWar ? "full scale war at Alien World" : "light war at Alien World") + ".");
    // The radii 28, 35 and 40 of the ALIENS table read small, medium and large.
    const char* puffs = g.PuffRadius == 35 ? "medium" : g.PuffRadius > 35 ? "large" : "small";
    SetGUICaption("ALIENSDESCRIPTION", std::string(g.AlienSpeed > 10 ? "Fast" : "Slow") + " and " +
                                           (g.AimError < 50 ? "accurate" : "inaccurate") + " aliens, " +
                                           puffs + " contaminations. " + Num(g.HomeDefenders) +
                                           " Aliens protects home world.");
    // A lower Physics is harder: 45 reads "Easy", 40 "Advanced" and 35 "Hard".
    const char* landings = g.Physics == 40 ? "Advanced" : g.Physics < 40 ? "Hard" : "Easy";
    SetGUICaption("PHYSICSDESCRIPTION", std::string(landings) + " landings and hovering.");
}

} // namespace kv

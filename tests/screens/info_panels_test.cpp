/*
 * Draws the planet, missile and ship information panels and the fuel, energy and capture readouts,
 * then compares the recorded text and pictures with exact expected values. The tests write
 * straight into the shared game records (planets, Ships, DefenceMissiles, GameSetup,
 * PanelPlanetStats, Blink), call one drawing function and look the result up by font and pixel
 * position. Because draws accumulate, a test that draws again clears them first. Two pieces of
 * state carry over between panel calls and decide what appears: PanelPlanetStats, which is reused
 * while its Planet matches, and PanelRevealWidth, which limits how much of each line is shown.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "screens/hud_fixture.h"
#include "screens/info_panels.h"
#include "simulation/contamination.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/main_state.h"

using namespace kv;

namespace {

// Rows are addressed by number rather than by pixel: with font 8 a row is 20 pixels high and row 0
// starts at y 80, so row 19, the status line, is looked up at y 460. Tests of the small layout
// cannot use Line and call TextAt with font 9 instead.
class InfoPanels : public ::testing::Test, public kvtest::HudFixture {
  protected:
    void SetUp() override {
        for (i32 p = 0; p < kPlanetCount; ++p)
            kvtest::MakeFlatPlanet(p, 30);
        PlanetAt(0).Name = "AURA";
        PlanetAt(1).Name = "BRONN";
        PlanetAt(4).Name = "KHOR";
        PanelRevealWidth = 100000; // whole lines
    }
    // Panel line i as drawn (font 8 at W 1024).
    std::string Line(i32 i) const { return TextAt(8, 20, 80 + i * 20); }
    // Collects rows 2 to 20 and leaves out the title in row 0 and the dashes in row 1. Blank rows
    // are skipped, so comparing the whole map also proves that no unexpected row was drawn.
    std::map<i32, std::string> Body() const {
        std::map<i32, std::string> body;
        for (i32 i = 2; i < 21; ++i)
            if (!Line(i).empty()) body[i] = Line(i);
        return body;
    }
    // Starts from a fresh record, so Lost, ArmedMissiles and the other fields not passed here fall
    // back to their defaults instead of keeping values from the previous case. Planet must match
    // the planet drawn afterwards, otherwise the panel counts again and these numbers are lost.
    static void Stats(i32 planet, i32 contamination, i32 aliens, i32 crafts) {
        PanelPlanetStats = TPlanetStats();
        PanelPlanetStats.Planet = planet;
        PanelPlanetStats.ContaminationPercent = contamination;
        PanelPlanetStats.AliensOnPlanet = aliens;
        PanelPlanetStats.Crafts = crafts;
    }
};

// Each later rule overrides the earlier one instead of taking the worse of the two: 80 %
// contamination alone would be red, but one alien turns the line yellow.
TEST_F(InfoPanels, StatusLineFollowsContaminationThenAliensThenCrafts) {
    struct Case {
        i32 contamination, aliens, crafts, blink;
        const char* status;
    };
    // Contamination turns yellow at 30 and red at 60, and the pairs 29/30 and 59/60 pin both
    // edges. One alien gives yellow and three give red; one craft left gives yellow and none gives
    // red. The last four rows cover blinking: yellow and red lose their word at Blink 15 and 0,
    // while green keeps it at 0 and 16.
    const Case cases[] = {
        {29, 0, 2, 20, "STATUS : GREEN"},  {30, 0, 2, 20, "STATUS : YELLOW"},
        {59, 0, 2, 20, "STATUS : YELLOW"}, {60, 0, 2, 20, "STATUS : RED"},
        {10, 1, 2, 20, "STATUS : YELLOW"}, {10, 3, 2, 20, "STATUS : RED"},
        {10, 0, 1, 20, "STATUS : YELLOW"}, {10, 0, 0, 20, "STATUS : RED"},
        {80, 1, 2, 20, "STATUS : YELLOW"}, {10, 2, 1, 20, "STATUS : YELLOW"},
        {30, 0, 2, 15, "STATUS : "},       {60, 0, 2, 0, "STATUS : "},
        {29, 0, 2, 0, "STATUS : GREEN"},   {29, 0, 2, 16, "STATUS : GREEN"},
    };
    for (const Case& c : cases) {
        draws.clear();
        Stats(1, c.contamination, c.aliens, c.crafts);
        Blink = c.blink;
        DrawPlanetInfoPanel(1);
        EXPECT_EQ(Line(19), c.status)
            << c.contamination << "% " << c.aliens << " aliens " << c.crafts << " crafts blink " << c.blink;
    }
}

// Walks through the four bodies a planet panel can have: normal, lost, alien home world and not in
// the game. The last three replace the normal rows completely, status line included.
TEST_F(InfoPanels, PlanetPanelBodies) {
    // 42 % alone would be yellow; the five aliens make the status red. Blink is 20 so that the
    // word is visible.
    Stats(1, 42, 5, 2);
    PanelPlanetStats.AliensHeading = 3;
    PanelPlanetStats.ArmedMissiles = 2;
    PanelPlanetStats.BuildingsIntact = 17;
    PanelPlanetStats.BuildingsDestroyed = 4;
    PanelPlanetStats.TreesIntact = 250;
    PanelPlanetStats.TreesDestroyed = 0;
    Blink = 20;
    DrawPlanetInfoPanel(1);
    EXPECT_EQ(Line(0), "BRONN");
    EXPECT_EQ(Line(1), "------"); // five letters of 8 px are 40 px; six dashes are the first run wider
    EXPECT_EQ(Body(), (std::map<i32, std::string>{{4, "PLANET CONTAMINATION : 42 %"},
                                                  {6, "HOVER SHIPS AVAILABLE : 2"},
                                                  {8, "MISSILES AVAILABLE : 2"},
                                                  {10, "BUILDINGS INTACT / DESTROYED : 17 / 4"},
                                                  {12, "TREES INTACT / DESTROYED : 250 / 0"},
                                                  {14, "ALIENS ON PLANET : 5"},
                                                  {16, "ALIENS HEADING TO PLANET : 3"},
                                                  {19, "STATUS : RED"}}));

    // Lost takes over although contamination, aliens and crafts are set too; none of those numbers
    // may show up.
    draws.clear();
    Stats(1, 100, 9, 0);
    PanelPlanetStats.Lost = 1;
    DrawPlanetInfoPanel(1);
    EXPECT_EQ(Body(), (std::map<i32, std::string>{{4, "This planet is occupied by alien forces."},
                                                  {6, "All resources have been contamined."}}));

    // The home world text belongs to planet 4 and still prints the alien count from the stats,
    // here 37.
    draws.clear();
    Stats(4, 0, 37, 1);
    DrawPlanetInfoPanel(4);
    EXPECT_EQ(Line(0), "KHOR");
    EXPECT_EQ(Body(), (std::map<i32, std::string>{{4, "This is alien home world, entering"},
                                                  {6, "this planet requires ship with alien"},
                                                  {8, "technology."},
                                                  {12, "Aliens on planet : 37"}}));

    draws.clear();
    Stats(0, 0, 0, 0);
    PlanetAt(0).NotInGame = 1;
    DrawPlanetInfoPanel(0);
    EXPECT_EQ(Body(), (std::map<i32, std::string>{{4, "This planet is abandoned and thus there is no"},
                                                  {6, "alien threat in this planet."}}));
}

// The stats are filled for planet 0 but planet 1 is drawn. The 77 % must not leak into the panel:
// the record is counted again for planet 1, whose flat ground gives 0 %.
TEST_F(InfoPanels, PlanetPanelCountsAnotherPlanetAfresh) {
    Stats(0, 77, 4, 3);
    DrawPlanetInfoPanel(1);
    EXPECT_EQ(PanelPlanetStats.Planet, 1);
    EXPECT_EQ(Line(4), "PLANET CONTAMINATION : 0 %");
}

// A frame draws with the current width and widens it afterwards, so a start at 0 shows nothing on
// the first frame. At width 50, on the sixth frame, all 40 pixels of BRONN fit.
TEST_F(InfoPanels, RevealGrowsTenPixelsAFrameUntilItPassesTheWidth) {
    Stats(1, 0, 0, 2);
    // A start at -1 has to behave like 0 although each width is one less: the second frame has 9
    // pixels, still more than the 8 of one letter.
    for (i32 start : {0, -1}) {
        PanelRevealWidth = start;
        std::vector<std::string> titles;
        for (int frame = 0; frame < 120; ++frame) {
            draws.clear();
            DrawPlanetInfoPanel(1);
            titles.push_back(Line(0));
        }
        // Growth stops once the width is above 1024. From 0 it goes from 1020 to 1030, from -1
        // from 1019 to 1029, and the remaining frames of the 120 leave it there.
        EXPECT_EQ(PanelRevealWidth, start == 0 ? 1030 : 1029);
        EXPECT_EQ(titles[0], "");
        // A head shows while every head of it is narrower than the width: 8 px < 10 on frame 2.
        EXPECT_EQ(titles[1], "B");
        EXPECT_EQ(titles[2], "BR");
        EXPECT_EQ(titles[5], "BRONN");
    }
    // Below W 1024 the small class: font 9 and 14-pixel lines.
    SetWidth(800, 600);
    draws.clear();
    DrawPlanetInfoPanel(1);
    EXPECT_EQ(TextAt(9, 20, 80), "BRONN");
    EXPECT_EQ(TextAt(9, 20, 80 + 4 * 14), "PLANET CONTAMINATION : 0 %");
    // The 1029 left by the second pass is already wider than 800, so the lines appear whole at
    // once and the width does not grow.
    EXPECT_EQ(PanelRevealWidth, 1029);
}

// The run must be strictly wider than the title, so with equal letter and dash widths it is one
// dash longer: 15 letters give 16 dashes, and an empty title still gives one.
TEST_F(InfoPanels, DashUnderlineIsTheShortestWiderRun) {
    EXPECT_EQ(MakeDashUnderline("", 8), "-");
    EXPECT_EQ(MakeDashUnderline("A", 8), "--");
    EXPECT_EQ(MakeDashUnderline("DEFENCE MISSILE", 8), std::string(16, '-'));
    // Wider than 255 dashes: the run stops at 255.
    EXPECT_EQ(MakeDashUnderline(std::string(300, 'W'), 8), std::string(255, '-'));
}

TEST_F(InfoPanels, MissileAndShipPanels) {
    DefenceMissiles[1][2].Active = 1;
    DrawMissileInfoPanel(1, 2);
    EXPECT_EQ(Line(0), "DEFENCE MISSILE");
    EXPECT_EQ(Body(), (std::map<i32, std::string>{{4, "LAUNCHED FROM : BRONN"}, {6, "STATUS : ARMED"}}));
    draws.clear();
    DefenceMissiles[1][2].Active = 0;
    DrawMissileInfoPanel(1, 2);
    EXPECT_EQ(Line(6), "STATUS : DESTROYED");

    // Planet -1 puts the ship in space, so the panel names its target instead of a location.
    const i32 ship = kvtest::AddShip(-1, 0, 0, 0, kKindDestroyer);
    Ships[ship].TargetPlanet = 1;
    Ships[ship].TargetDistance = 1500;
    PanelPlanetStats.ArmedMissiles = 3;
    // TargetDistance is divided by the tick rate: 1500 / 60 = 25 seconds.
    timer.Rate = 60;
    draws.clear();
    DrawShipInfoPanel(ship);
    EXPECT_EQ(Line(0), "ALIEN DESTROYER");
    EXPECT_EQ(Body(), (std::map<i32, std::string>{{4, "SHIP HEADING : BRONN"},
                                                  {6, "SHIP ARRIVAL TO ORBIT : 25 seconds"},
                                                  {8, "MISSILES AT BRONN : 3"}}));
    // No measured rate yet: one tick a second.
    timer.Rate = 0;
    draws.clear();
    DrawShipInfoPanel(ship);
    EXPECT_EQ(Line(6), "SHIP ARRIVAL TO ORBIT : 1500 seconds");

    // Without a target the panel falls back to the planet the ship is on.
    Ships[ship].TargetPlanet = -1;
    Ships[ship].Planet = 0;
    Ships[ship].Kind = kKindDrone;
    draws.clear();
    DrawShipInfoPanel(ship);
    EXPECT_EQ(Line(0), "ALIEN DRONE");
    EXPECT_EQ(Body(), (std::map<i32, std::string>{{4, "SHIP LOCATION : AURA"}}));

    // In space with no target: nothing to name.
    Ships[ship].Planet = -1;
    draws.clear();
    DrawShipInfoPanel(ship);
    EXPECT_EQ(Line(0), "ALIEN DRONE");
    EXPECT_TRUE(Body().empty());

    // Destroyed replaces the body, but the title still follows Kind.
    Ships[ship].Destroyed = 1;
    Ships[ship].Kind = kKindInfiltrator;
    draws.clear();
    DrawShipInfoPanel(ship);
    EXPECT_EQ(Line(0), "ALIEN INFILTRATOR");
    EXPECT_EQ(Body(), (std::map<i32, std::string>{{4, "SHIP DESTROYED."}}));
}

// The gauge measures hit points above DownThreshold against the same span of a full craft: (15 -
// 5) / (25 - 5) = 50 %.
TEST_F(InfoPanels, EnergyShareAboveTheDownThreshold) {
    struct Case {
        i32 hp, threshold, craftHP;
        const char* text;
    };
    // Results are held between 0 and 100: 4 points lie below the threshold and give 0, 90 give
    // 100. With threshold 30 both differences are -5, and a plain division would claim 100 %. The
    // largest 32-bit value would overflow if multiplied by 100 in 32 bits.
    const Case cases[] = {
        {25, 5, 25, "ENERGY : 100 %"},
        {15, 5, 25, "ENERGY : 50 %"},
        {6, 5, 25, "ENERGY : 5 %"},
        {4, 5, 25, "ENERGY : 0 %"},
        {90, 5, 25, "ENERGY : 100 %"},
        // Nothing above the threshold (a damaged save): an empty gauge, never a division by zero.
        {25, 25, 25, "ENERGY : 0 %"},
        {25, 30, 25, "ENERGY : 0 %"},
        {2147483647, 5, 25, "ENERGY : 100 %"},
    };
    PlayerShip = kvtest::AddShip(0, 100, 50, 100);
    // 37.9 must print as 37, since the altitude is cut and not rounded.
    Ships[PlayerShip].Altitude = 37.9;
    for (const Case& c : cases) {
        draws.clear();
        Ships[PlayerShip].HitPoints = c.hp;
        Ships[PlayerShip].DownThreshold = c.threshold;
        GameSetup.CraftHP = c.craftHP;
        DrawEnergyAndAltitude(20, 704);
        EXPECT_EQ(TextAt(8, 20, 704), c.text) << c.hp << " " << c.threshold << " " << c.craftHP;
        EXPECT_EQ(TextAt(8, 220, 704), "Altitude : 37 m");
    }
}

// Positions are offsets from the x and y passed in: the pictures sit 200 and 280 pixels to the
// right and 2 down, each with its number 24 pixels further right.
TEST_F(InfoPanels, FuelAndCounters) {
    PlayerShip = kvtest::AddShip(0, 100, 50, 100);
    GameSetup.Fuel = 57.9;
    GameSetup.AliensNeeded = 12;
    AliensOnBoard = 2;
    AliensCaptured = 7;
    DrawFuelAndCounters(20, 726);
    EXPECT_EQ(TextAt(8, 20, 726), "FUEL : 57 %");
    EXPECT_EQ(TextAt(8, 244, 726), "2");
    EXPECT_EQ(TextAt(8, 324, 726), "7/12");
    EXPECT_EQ(Pictures(),
              (std::vector<TPictureDraw>{{171, 0, Rect(220, 728, 240, 748), 255, TDrawPath::Plain},
                                         {172, 0, Rect(300, 728, 320, 748), 255, TDrawPath::Plain}}));

    // Below width 1024 the pictures shrink from 20 to 14 pixels while their left edges stay put,
    // and the antimatter drive replaces the percentage.
    SetWidth(800, 600);
    GameSetup.AntimatterDrive = 1;
    draws.clear();
    DrawFuelAndCounters(20, 564);
    EXPECT_EQ(TextAt(9, 20, 564), "FUEL : ANTIMATTER");
    EXPECT_EQ(Pictures(),
              (std::vector<TPictureDraw>{{171, 0, Rect(220, 566, 234, 580), 255, TDrawPath::Plain},
                                         {172, 0, Rect(300, 566, 314, 580), 255, TDrawPath::Plain}}));

    // Drawn alone, the capture counter starts at x itself; the text keeps its 24-pixel offset even
    // beside the 14-pixel picture.
    draws.clear();
    DrawCaptureCounter(20, 560);
    EXPECT_EQ(TextAt(9, 44, 560), "7/12");
    EXPECT_EQ(Pictures(),
              (std::vector<TPictureDraw>{{172, 0, Rect(20, 562, 34, 576), 255, TDrawPath::Plain}}));
}

} // namespace

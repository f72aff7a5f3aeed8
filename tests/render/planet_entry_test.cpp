// Entering and leaving a planet: the craft chosen, the state, camera, fuel, mouse and maps.
#include <gtest/gtest.h>

#include "core/random.h"
#include "gui/input_state.h"
#include "render/planet_entry.h"
#include "render/planet_maps.h"
#include "render/planet_scene.h"
#include "render/terrain.h"
#include "render_fixture.h"
#include "world/game_setup.h"
#include "world/main_state.h"
#include "world/ship_locators.h"

namespace {

// Fixture for SelectPlayerCraft, EnterPlanet and LeaveToSpaceMap. Each test starts from a freshly
// built flat world of 30 by 30 cells a planet with GameState 3, the space map; 2 is the planet
// view. The recorder stands in for the device, so render states can be read back after a call.
class PlanetEntry : public ::testing::Test {
  protected:
    void SetUp() override {
        kvtest::UseBuiltGame();
        kvtest::MakeTestPictures(8);
        kv::LoadGraphics3D();
        for (int p = 0; p < 5; ++p)
            kv::CreatePlanetMapSurface(p, 500, 500);
        kvtest::MakeFlatWorld(30);
        kv::ResetPlanetScene();
        kv::GameState = 3;
    }
    // Returns the index in Ships, which is what PlayerShip and the cell lists hold. Height 11
    // matters to the camera test below; IsCraft is the mark that lets SelectPlayerCraft consider
    // the ship.
    int Craft(int planet, double x, double z) {
        const int i = kvtest::AddPlacedShip(planet, x, 11, z);
        kv::Ships[size_t(i)].IsCraft = 1;
        return i;
    }
    kvtest::RecorderScope rec;
};

TEST_F(PlanetEntry, TheFirstUsableCraftOfThePlanetIsChosen) {
    struct Case {
        const char* name;
        std::function<void()> ships;
        int expected;
    };
    const std::vector<Case> cases = {
        {"no ships", [] {}, -1},
        {"an alien only", [] { kvtest::AddShip(1, 100, 11, 100, kv::kKindDrone); }, -1},
        {"craft on another planet", [] { kv::Ships[size_t(kvtest::AddShip(2, 10, 11, 10))].IsCraft = 1; },
         -1},
        {"downed and destroyed only",
         [] {
             // Indices 0 and 1 hold only because the loop below clears Ships before it runs each
             // set-up.
             kv::Ships[size_t(kvtest::AddShip(1, 10, 11, 10))].IsCraft = 1;
             kv::Ships[0].Downed = 1;
             kv::Ships[size_t(kvtest::AddShip(1, 10, 11, 10))].IsCraft = 1;
             kv::Ships[1].Destroyed = 1;
         },
         -1},
        {"the lower index wins",
         [] {
             kvtest::AddShip(1, 100, 11, 100, kv::kKindDrone);
             // The drone takes index 0 and is no craft, so the answer is 1. The craft at index 2
             // is added later and loses although it is usable too.
             kv::Ships[0].IsCraft = 0;
             kv::Ships[size_t(kvtest::AddShip(1, 500, 11, 500))].IsCraft = 1;
             kv::Ships[size_t(kvtest::AddShip(1, 10, 11, 10))].IsCraft = 1;
         },
         1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        kv::Ships.clear();
        k.ships();
        // An index that fits no ship here: a failed choice has to write -1 over it, not just
        // return false.
        kv::PlayerShip = 7;
        EXPECT_EQ(kv::SelectPlayerCraft(1), k.expected != -1);
        EXPECT_EQ(kv::PlayerShip, k.expected);
    }
}

TEST_F(PlanetEntry, EnteringPutsTheCameraBehindTheCraftWithFullFuel) {
    // Takes index 0, so the expected craft is index 1 and a PlayerShip left at zero would be
    // noticed.
    Craft(2, 95, 15); // another planet
    const int craft = Craft(1, 210, 330);
    // The values set here differ from those expected after entry, so a field that EnterPlanet
    // forgets to reset shows up. The two final-attack fields are seeded to show the opposite for
    // the warning, which has to survive.
    kv::GameSetup.Fuel = 3;
    kv::GameSetup.ReloadTicks = 9;
    kv::GameSetup.FinalAttackWarned = 1;
    kv::GameSetup.FinalAttackSeconds = 10;
    kv::RadarUpdates[1].push_back({1, 1, 0, 0});
    kv::GameState = 3;
    kv::InputState.Captured = 1;
    kv::EnterPlanet(1);
    EXPECT_EQ(kv::GameState, 2);
    EXPECT_EQ(kv::CurrentPlanet, 1);
    EXPECT_EQ(kv::PlayerShip, craft);
    EXPECT_EQ(kv::GameSetup.Fuel, 100.0);
    EXPECT_EQ(kv::GameSetup.ReloadTicks, 0);
    // Only the alien world restarts the final attack.
    EXPECT_EQ(kv::GameSetup.FinalAttackWarned, 1);
    EXPECT_EQ(kv::GameSetup.AntimatterDrive, 0);
    EXPECT_EQ(kv::PlanetViewMouseReleased, 1);
    EXPECT_EQ(kv::InputState.Captured, 0);
    EXPECT_TRUE(kv::RadarUpdates[1].empty());
    EXPECT_EQ(kv::TerrainTiles.size(), 30u * 30);
    EXPECT_EQ(kv::FogFactor, 1.0);
    EXPECT_EQ(rec.device.GetRenderState(plat::RenderState::FogEnable), 1u);
    const kv::TCamera& c = kv::Camera;
    // Wanted eye and target first, then the current ones, equal so that the view starts without a
    // glide. For the craft at (210, 11, 330) the eye is 250 higher, 11 + 250 = 261, and 230 back
    // along Z, 330 - 230 = 100; the target is the craft itself.
    const double want[12] = {210, 261, 100, 210, 11, 330, 210, 261, 100, 210, 11, 330};
    // Walks the camera as twelve consecutive doubles from WantedEyeX on, so this check depends on
    // the order of the fields in TCamera.
    const double* got = &c.WantedEyeX;
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(got[i], want[i]) << i;
}

TEST_F(PlanetEntry, APlanetWithoutACraftLeavesTheGameOnTheSpaceMap) {
    Craft(2, 95, 15);
    kv::CurrentPlanet = 2;
    kv::GameSetup.Fuel = 3;
    kv::RadarUpdates[1].push_back({1, 1, 0, 0});
    // Starts in the planet view, so the 3 expected below has to be written by the failed entry.
    // CurrentPlanet still moves to 1, while the fuel stays and no tiles are built.
    kv::GameState = 2;
    kv::EnterPlanet(1);
    EXPECT_EQ(kv::GameState, 3);
    EXPECT_EQ(kv::CurrentPlanet, 1);
    EXPECT_EQ(kv::PlayerShip, -1);
    EXPECT_EQ(kv::GameSetup.Fuel, 3);
    EXPECT_TRUE(kv::RadarUpdates[1].empty()); // its map was painted
    EXPECT_TRUE(kv::TerrainTiles.empty());
}

TEST_F(PlanetEntry, TheAlienWorldDropsTheCraftHighAndListsItInItsNewCell) {
    kvtest::MakeFlatPlanet(4, 200);
    const int craft = Craft(4, 30, 50);
    kv::RegisterShipsInLocators();
    // Cells are centred on multiples of 20: (30 + 10) / 20 = 2 and (50 + 10) / 20 = 3.
    ASSERT_EQ(kv::LocationAt(4, 2, 3).Ships, std::vector<int>{craft});
    kv::GameSetup.FinalAttackWarned = 1;
    kv::GameSetup.FinalAttackSeconds = 17;
    kv::SetRandSeed(31);
    // Predicts the drop point by making the same draws from the same seed. EnterPlanet must
    // therefore draw X first, then Z, with nothing random before them; 199 * 20 spans the 200
    // cells of this planet.
    const int x = kv::Random(199 * 20);
    const int z = kv::Random(199 * 20);
    kv::SetRandSeed(31);
    kv::EnterPlanet(4);
    const kv::TShip& s = kv::Ships[size_t(craft)];
    EXPECT_EQ(s.X, x);
    EXPECT_EQ(s.Z, z);
    EXPECT_EQ(s.Y, 650.0);
    EXPECT_EQ(kv::GameSetup.AntimatterDrive, 1);
    EXPECT_EQ(kv::GameSetup.FinalAttackWarned, 0);
    EXPECT_EQ(kv::GameSetup.FinalAttackSeconds, 300);
    // The craft has to leave the list of its old cell as well as join the new one, or it would be
    // found in two places.
    EXPECT_TRUE(kv::LocationAt(4, 2, 3).Ships.empty());
    EXPECT_EQ(kv::LocationAt(4, s.CellX, s.CellZ).Ships, std::vector<int>{craft});
    EXPECT_EQ(s.CellX, kv::Trunc((x + 10) / 20.0));
}

TEST_F(PlanetEntry, LeavingRestoresTheMapCameraAndRepaintsEveryMap) {
    struct Case {
        bool selection;
        // The capture expected after leaving: the mouse stays free while a space-map selection is
        // active.
        uint8_t captured;
    } cases[] = {{true, 0}, {false, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.selection);
        kv::GameState = 2;
        rec.device.SetRenderState(plat::RenderState::FogEnable, 1);
        // Wanted view 1 to 6, current view 7 to 12. After the jump the current target Z is 6, no
        // longer 12.
        kv::SpaceMapCamera = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        kv::SpaceMapSelectionActive = k.selection;
        kv::BackButtonArmed = kv::LaunchButtonArmed = kv::RotateButtonArmed = 1;
        kv::EnterButtonArmed = kv::ShipConfigButtonArmed = 1;
        // Starts from the opposite of the expected value, so that leaving has to change it.
        kv::InputState.Captured = !k.captured;
        for (int p = 0; p < 4; ++p)
            kv::RadarUpdates[p].push_back({1, 1, 0, 0});
        kv::LeaveToSpaceMap();
        EXPECT_EQ(kv::GameState, 3);
        EXPECT_EQ(rec.device.GetRenderState(plat::RenderState::FogEnable), 0u);
        EXPECT_EQ(kv::InputState.Captured, k.captured);
        // The view jumps to the wanted one.
        EXPECT_EQ(kv::Camera.WantedEyeX, 1);
        EXPECT_EQ(kv::Camera.EyeX, 1);
        EXPECT_EQ(kv::Camera.EyeY, kv::Camera.WantedEyeY);
        EXPECT_EQ(kv::Camera.TargetZ, 6);
        EXPECT_EQ(kv::BackButtonArmed + kv::LaunchButtonArmed + kv::RotateButtonArmed + kv::EnterButtonArmed +
                      kv::ShipConfigButtonArmed,
                  0);
        for (int p = 0; p < 4; ++p)
            EXPECT_TRUE(kv::RadarUpdates[p].empty()) << p;
    }
}

} // namespace

// The space map scene: orbits and globe turns, what a map point picks, and what the drawing asks
// of the 3D device and the 2D pictures, through the recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui/pictures.h"
#include "platform/draw2d.h"
#include "render/space_map.h"
#include "render_fixture.h"
#include "simulation/contamination.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/ship_records.h"

namespace {

using Kind = plat::RecordingDevice3D::Kind;
using kv::GameWindow;
using kv::Planets;

// Turns degrees into radians, the unit of the planets' orbit and spin angles.
constexpr double kDeg = M_PI / 180.0;

// Planets 0..3 round the home star, 4 round the alien star, all at angle 0 (straight +Z).
void PlaceAllPlanetsAtAngle(double angle) {
    for (int p = 0; p < 5; ++p) {
        kv::TPlanet& pl = Planets[p];
        pl.OrbitAngle = angle;
        pl.OrbitForward = 1;
        pl.Size = 100;
        // The radii come out as 400, 600, 800 and 1000 for planets 0 to 3, and planet 4 takes 400
        // round its own star. The offsets below leave the star out, so a map position is star plus
        // offset: planet 0 at angle 0 stands at (1200, 1200 + 400).
        double r = p == 4 ? 400 : (p + 1) * 200 + 200;
        pl.OrbitX = std::sin(angle) * r;
        pl.OrbitZ = std::cos(angle) * r;
        pl.Name = "PLANET " + std::to_string(p);
    }
}

// Appends a ship with Planet -1, which means it is in space and not on a planet. Its index is the
// order of the calls, and the picking cases name ships by that index. The returned reference
// points into the Ships vector, so finish with it before adding the next ship, which may move the
// storage.
kv::TShip& AddShipInSpace(int kind, double x, double z) {
    kv::TShip s{};
    s.Kind = kind;
    s.Planet = -1;
    s.TargetPlanet = 1;
    s.SpaceX = x;
    s.SpaceY = z;
    kv::Ships.push_back(s);
    return kv::Ships.back();
}

// Overwrites the slot with a fresh record before filling it, so nothing of an earlier missile
// remains. The first index is the planet it was launched from, while the Planet field of -1 says
// that it is now in space. The default target of 0 makes it pickable, since a missile with target
// -1 is passed over.
kv::TDefenceMissile& MissileInSpace(int planet, int slot, double x, double z, int target = 0) {
    kv::TDefenceMissile& m = kv::DefenceMissiles[planet][slot];
    m = kv::TDefenceMissile{};
    m.Active = 1;
    m.Planet = -1;
    m.Target = target;
    m.SpaceX = x;
    m.SpaceY = z;
    return m;
}

// Gives each test a built game, all planets at angle 0 and two logs to read: rec.device.calls for
// the 3D calls and pictures for the 2D ones. Both logs grow from draw to draw, so a test that
// draws several times must clear the one it checks before each draw.
class SpaceMapScene : public ::testing::Test {
  protected:
    void SetUp() override {
        kvtest::UseBuiltGame();
        kvtest::MakeTestPictures(8);
        kv::LoadGraphics3D();
        kv::GameState = 3;
        GameWindow.DXDisplay->SetMode(1024, 768, 32);
        kv::InitInputState();
        kv::ClearGUI();
        kv::ResetGameSetup();
        kv::ResetSpaceMap();
        kv::PanelPlanetStats = kv::TPlanetStats{};
        kv::SetDrawTarget(&canvas);
        kv::PictureDrawLog = &pictures;
        // The planets and the camera are set after the resets, so that no reset can undo them. The
        // eye is at (1200, 2400, 0) and looks down at the home star at (1200, 0, 1200).
        PlaceAllPlanetsAtAngle(0);
        kv::Camera.EyeX = 1200, kv::Camera.EyeY = 2400, kv::Camera.EyeZ = 0;
        kv::Camera.TargetX = 1200, kv::Camera.TargetY = 0, kv::Camera.TargetZ = 1200;
        // Comes last, so that calls recorded while the graphics were loading do not count as part
        // of a scene.
        rec.device.Clear();
    }
    void TearDown() override {
        // The log and the canvas are members of this fixture and die with it, so the globals that
        // point to them must let go first.
        kv::PictureDrawLog = nullptr;
        kv::SetDrawTarget(nullptr);
        kv::ClearGUI();
    }
    // The model numbers in the order they were drawn, repeats included, which lets a test check
    // order as well as number.
    std::vector<int> Models() const {
        std::vector<int> out;
        for (const auto& c : rec.device.calls)
            if (c.kind == Kind::Model) out.push_back(int(c.a));
        return out;
    }
    int CountOf(int model) const {
        int n = 0;
        for (int m : Models())
            n += m == model;
        return n;
    }
    // The pointers lead into rec.device.calls, so they hold only until the next draw or Clear.
    std::vector<const plat::RecordingDevice3D::Call*> CallsOf(int model) const {
        std::vector<const plat::RecordingDevice3D::Call*> out;
        for (const auto& c : rec.device.calls)
            if (c.kind == Kind::Model && int(c.a) == model) out.push_back(&c);
        return out;
    }
    std::vector<int> Pictures() const {
        std::vector<int> out;
        // The corner buttons' pictures; the panels' text left out.
        auto button = [](int i) {
            // The ranges take in the states of a button too: 107 and 108 are one button at rest
            // and pressed, 115 and 117 another at rest and under the mouse. A picture outside the
            // ranges is dropped without a word, so a new corner button has to be added here before
            // a test can see it.
            return (i >= 107 && i <= 120 && i != 110 && i != 111) || i == 127 || i == 128 ||
                   (i >= 173 && i <= 175) || (i >= 195 && i <= 197);
        };
        for (const kv::TPictureDraw& d : pictures)
            if (button(d.Image)) out.push_back(d.Image);
        return out;
    }
    // The fourth row of the matrix holds the translation, so this checks where a model stands and
    // not how it is turned.
    static void ExpectPlacedAt(const plat::Mat4& m, double x, double y, double z) {
        EXPECT_NEAR(m.m[3][0], x, 0.01);
        EXPECT_NEAR(m.m[3][1], y, 0.01);
        EXPECT_NEAR(m.m[3][2], z, 0.01);
    }

    kvtest::RecorderScope rec;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(1024 * 768);
    // Takes its address from pixels, so it must stay declared after it: members are built in the
    // order of their declaration.
    plat::CpuDraw2D canvas{pixels.data(), 1024, 768};
    std::vector<kv::TPictureDraw> pictures;
};

// One call of UpdatePlanetOrbits is one frame and moves a planet by 0.05 degree in its own
// direction. The angle stays within one turn: from 0.01 degree short of a full turn, a step
// forward lands on 0.04 degree, and from 0.01 degree a step back lands 0.04 degree short of a full
// turn.
TEST_F(SpaceMapScene, OrbitsStepByAFrameOnlyWithNoWindowOpen) {
    struct Case {
        const char* name;
        double angle;
        uint8_t forward;
        bool window;
        double wanted;
    } cases[] = {
        {"forward", 1.0, 1, false, 1.0 + 0.05 * kDeg},
        {"backward", 1.0, 0, false, 1.0 - 0.05 * kDeg},
        {"wraps past a full turn", 2 * M_PI - 0.01 * kDeg, 1, false, 0.04 * kDeg},
        {"wraps below zero", 0.01 * kDeg, 0, false, 2 * M_PI - 0.04 * kDeg},
        {"a window stops the orbit", 1.0, 1, true, 1.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        kv::ClearGUI();
        if (k.window) kv::CreateGUIObject(0, "OPTIONSWINDOW", 0, 0, "OPTIONS", "", "", "", false, 100, 100);
        for (int p = 0; p < 5; ++p) {
            Planets[p].OrbitAngle = k.angle;
            Planets[p].OrbitForward = k.forward;
            // Both spin angles go back to zero for each case, since the checks below expect the
            // values after exactly one frame.
            Planets[p].Spin[1] = Planets[p].SpinWanted[1] = 0;
        }
        kv::UpdatePlanetOrbits();
        for (int p = 0; p < 5; ++p) {
            const kv::TPlanet& pl = Planets[p];
            // The wrap adds or takes away 2 pi and leaves a rounding error, hence the tolerance.
            // The offsets are compared exactly, because they must come from the stored angle by
            // the same formula.
            EXPECT_NEAR(pl.OrbitAngle, k.wanted, 1e-12) << p;
            const double r = p == 4 ? 400 : (p + 1) * 200 + 200;
            EXPECT_DOUBLE_EQ(pl.OrbitX, std::sin(pl.OrbitAngle) * r) << p;
            EXPECT_DOUBLE_EQ(pl.OrbitZ, std::cos(pl.OrbitAngle) * r) << p;
            // The globes turn whether or not a window is open.
            EXPECT_DOUBLE_EQ(pl.SpinWanted[1], 1 * kDeg) << p;
            // The shown angle closes an eighth of its gap to the wanted one in a frame, so from 0
            // towards 1 degree it reaches 0.125 degree.
            EXPECT_DOUBLE_EQ(pl.Spin[1], 1 * kDeg / 8) << p;
        }
    }
}

// Axis 0 goes from 0 towards 0.8 and reaches 0.1, and axis 2 goes from 0 towards -1.6 and reaches
// -0.2, on the selected planet too. What the selection stops is the steady turn of 1 degree a
// frame about axis 1.
TEST_F(SpaceMapScene, GlobesEaseAnEighthAndTheSelectedOneTurnsOnlyByHand) {
    kv::SpaceMapSelectionActive = 1;
    kv::SpaceMapSelection.Planet = 2;
    for (int p = 0; p < 5; ++p) {
        Planets[p].SpinWanted[0] = 0.8;
        Planets[p].Spin[0] = 0;
        Planets[p].SpinWanted[1] = 2 * M_PI - 0.5 * kDeg;
        Planets[p].Spin[1] = 2 * M_PI - 0.5 * kDeg;
        Planets[p].SpinWanted[2] = -1.6;
        Planets[p].Spin[2] = 0;
    }
    kv::UpdatePlanetOrbits();
    for (int p = 0; p < 5; ++p) {
        const kv::TPlanet& pl = Planets[p];
        EXPECT_DOUBLE_EQ(pl.Spin[0], 0.1) << p;
        EXPECT_DOUBLE_EQ(pl.Spin[2], -0.2) << p;
        if (p == 2) {
            EXPECT_DOUBLE_EQ(pl.SpinWanted[1], 2 * M_PI - 0.5 * kDeg);
            EXPECT_DOUBLE_EQ(pl.Spin[1], 2 * M_PI - 0.5 * kDeg);
        } else {
            // Past a full turn both angles drop by 2 pi, so the easing does not spin back.
            EXPECT_NEAR(pl.SpinWanted[1], 0.5 * kDeg, 1e-12) << p;
            // The wanted angle goes from 359.5 to 360.5 and drops to 0.5 degree, and the shown one
            // drops from 359.5 to -0.5. An eighth of the 1 degree gap then gives -0.375. If only
            // the wanted angle dropped, the gap would be -359 degrees and the globe would swing
            // nearly a whole turn backwards.
            EXPECT_NEAR(pl.Spin[1], -0.5 * kDeg + 1 * kDeg / 8, 1e-12) << p;
        }
    }
}

TEST_F(SpaceMapScene, PlanetPositionsOnTheMap) {
    // Starting at 1 shows that the call for planet -1 writes zeros and does not just leave the
    // values alone.
    double x = 1, z = 1;
    kv::GetPlanetSpacePosition(-1, x, z);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(z, 0.0);
    // A quarter turn puts the whole radius on X. The cosine of M_PI / 2 is not quite zero in a
    // double, so Z is compared with a tolerance.
    PlaceAllPlanetsAtAngle(M_PI / 2);
    kv::GetPlanetSpacePosition(1, x, z);
    EXPECT_DOUBLE_EQ(x, 1200 + 600);
    EXPECT_NEAR(z, 1200, 1e-9);
    kv::GetPlanetSpacePosition(4, x, z);
    // Planet 4 is offset from the alien star at (4000, 2200), not from the home star at (1200,
    // 1200).
    EXPECT_DOUBLE_EQ(x, 4000 + 400);
    EXPECT_NEAR(z, 2200, 1e-9);
}

TEST_F(SpaceMapScene, PickingAtAMapPoint) {
    // Planet 0 at (1200, 1600), planet 1 moved in to (1200, 1750): both within 100 of (1200, 1680).
    struct Case {
        const char* name;
        double x, z;
        bool active, defeat;
        kv::TSpaceMapSelection want;
    } cases[] = {
        {"overlapping planets give the lowest, nothing else", 1200, 1680, false, false, {0, -1, -1, -1}},
        {"the last of two ships wins", 3000, 500, false, false, {-1, 2, -1, -1}},
        {"a ship and a missile together", 2500, 300, false, false, {-1, 3, 1, 2}},
        {"100 away is outside", 3110, 500, false, false, {-1, -1, -1, -1}},
        {"a missile without target is not picked", 500, 2500, false, false, {-1, -1, -1, -1}},
        {"nothing while a selection is shown", 1200, 1680, true, false, {-1, -1, -1, -1}},
        {"nothing after a lost game", 3000, 500, false, true, {-1, -1, -1, -1}},
    };
    // The star's 1200 plus 550 gives 1750, which is 70 from the first case's point. Planet 0 is 80
    // away and still wins, so the lower number counts and not the shorter distance.
    Planets[1].OrbitZ = 550;
    AddShipInSpace(kv::kKindDrone, 1200, 1700);    // 0: under the planets
    AddShipInSpace(kv::kKindDrone, 3010, 510);     // 1
    AddShipInSpace(kv::kKindDestroyer, 2990, 495); // 2: the last near (3000, 500)
    AddShipInSpace(kv::kKindDrone, 2550, 250);     // 3
    // This ship and the next stand exactly on the third case's point and come after ship 3 in the
    // list. As the last match wins, either would be picked if destroyed ships or ships on a planet
    // were not skipped.
    AddShipInSpace(kv::kKindDrone, 2500, 300).Destroyed = 1;
    AddShipInSpace(kv::kKindDrone, 2500, 300).Planet = 2;
    MissileInSpace(0, 1, 2480, 310);
    // Of two missiles in reach the later one is reported, here planet 1, slot 2.
    MissileInSpace(1, 2, 2520, 290);
    MissileInSpace(2, 0, 500, 2500, -1);
    // Right on the point and last in order, but on a planet, so it must not replace the missile of
    // planet 1.
    MissileInSpace(3, 0, 2500, 300).Planet = 3;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        kv::SpaceMapSelectionActive = k.active;
        kv::GameEndState.Defeat = k.defeat;
        kv::TSpaceMapSelection got = kv::PickOnSpaceMap(k.x, k.z);
        EXPECT_EQ(got.Planet, k.want.Planet);
        EXPECT_EQ(got.Ship, k.want.Ship);
        EXPECT_EQ(got.MissilePlanet, k.want.MissilePlanet);
        EXPECT_EQ(got.MissileSlot, k.want.MissileSlot);
    }
}

// The four numbers of a selection are planet, ship, missile planet and missile slot, with -1 for
// none. A ship and a missile give a line each, the ship's first. The missile's line comes from its
// launch planet alone, so no missile has to be set up here.
TEST_F(SpaceMapScene, UnderThePointerTexts) {
    AddShipInSpace(kv::kKindInfiltrator, 0, 0);
    std::vector<std::string> texts = kv::UnderPointerTexts({-1, 0, 3, 1});
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "ENEMY TYPE : ALIEN INFILTRATOR");
    EXPECT_EQ(texts[1], "DEFENCE MISSILE, LAUNCHED FROM : PLANET 3");
    texts = kv::UnderPointerTexts({4, -1, -1, -1});
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "PLANET UNDER MOUSE : PLANET 4");
}

TEST_F(SpaceMapScene, TheSceneInItsOrder) {
    // Level 0 keeps the atmospheres and glows out of the list, and without the high detail map the
    // background is model 98 instead of a picture.
    kv::Settings.TerrainLevel = 0;
    kv::Settings.HighDetailMap = 0;
    // A globe's model follows its size: 100 gives model 6, 120 gives 8, 180 gives 10 and 250 gives
    // 12. Planets 0 and 4 keep 100, so model 6 appears twice.
    Planets[1].Size = 120;
    Planets[2].Size = 180;
    Planets[3].Size = 250;
    MissileInSpace(0, 0, 300, 400);
    AddShipInSpace(kv::kKindDrone, 700, 800);
    AddShipInSpace(kv::kKindCraft, 0, 0).Planet = 0;
    // The star angle is in degrees and gains 0.2 a draw: 359.9 becomes 360.1 and wraps to 0.1.
    kv::StarAngle = 359.9;
    kv::DrawSpaceMap();
    std::vector<int> drawn;
    // Parts the models bring along (the pointer's second half, the ship's pieces) left out.
    for (int m : Models())
        if (m == 98 || m == 37 || (m >= 6 && m <= 13) || m == 25 || m == 26 || m == 27 || m == 28 ||
            m == 30 || m == 32 || m == 34 || m == 39 || m == 53)
            drawn.push_back(m);
    // The background comes first and the globes follow in planet order. The missile, 27, and the
    // drone, 53, come at the end, each with a marker, 39, right after it.
    const std::vector<int> want = {98, 37, 6, 8, 10, 12, 6, 25, 25, 34, 28, 28, 30, 32, 27, 39, 53, 39};
    EXPECT_EQ(drawn, want);
    EXPECT_NEAR(kv::StarAngle, 0.1, 1e-9);
    EXPECT_EQ(CountOf(0), 0) << "a craft on its planet is not on the map";
    // The globes stand at their stars plus their orbits; the rings at the stars.
    auto globes = CallsOf(6);
    ExpectPlacedAt(globes[0]->matrix, 1200, 0, 1200 + 400);
    ExpectPlacedAt(globes[1]->matrix, 4000, 0, 2200 + 400);
    ExpectPlacedAt(CallsOf(34)[0]->matrix, 1200, 0, 1200);
    ExpectPlacedAt(CallsOf(28)[0]->matrix, 4000, 0, 2200);
    ExpectPlacedAt(CallsOf(27)[0]->matrix, 300, 0, 400);
}

// The atmospheres need level 1 or more and an active selection, and then all five planets get one
// though a single planet is selected. The glows depend on level 2 alone.
TEST_F(SpaceMapScene, AtmospheresAndGlowsByTerrainLevel) {
    struct Case {
        int level;
        bool selected;
        int atmospheres, glows;
    } cases[] = {{0, true, 0, 0}, {1, false, 0, 0}, {1, true, 5, 0}, {2, false, 0, 2}, {2, true, 5, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "level " << k.level << " selected " << k.selected);
        rec.device.Clear();
        kv::Settings.TerrainLevel = k.level;
        kv::SpaceMapSelectionActive = k.selected;
        kv::SpaceMapSelection = {k.selected ? 0 : -1, -1, -1, -1};
        kv::DrawSpaceMap();
        EXPECT_EQ(CountOf(7), k.atmospheres);
        EXPECT_EQ(CountOf(26), k.glows);
    }
}

TEST_F(SpaceMapScene, ShipsInSpaceAndTheDestroyersPitch) {
    kv::TShip& d = AddShipInSpace(kv::kKindDestroyer, 900, 1000);
    d.Pitch = 0.3;
    d.Yaw = 1.1;
    d.Roll = 0.2;
    AddShipInSpace(kv::kKindInfiltrator, 100, 100).Destroyed = 1;
    kv::DrawShipsInSpace();
    auto destroyers = CallsOf(57);
    ASSERT_EQ(destroyers.size(), 1u);
    // A destroyer is drawn with 0.8 radian taken off its pitch, so 0.3 becomes -0.5, while yaw and
    // roll go through unchanged. The whole matrix is compared because the position alone would not
    // show this.
    plat::Mat4 want = kv::PlacementMatrix(900, 0, 1000, 0.3 - 0.8, 1.1, 0.2);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(destroyers[0]->matrix.m[r][c], want.m[r][c]);
    EXPECT_EQ(CountOf(65), 0);
    // The single marker belongs to the destroyer; the destroyed infiltrator gets neither model nor
    // marker.
    EXPECT_EQ(CountOf(39), 1);
}

// A planet stays selected here, so its corner buttons would show if the defeat did not hold them
// back. The drone loses its marker as well, which leaves the missile's as the only one.
TEST_F(SpaceMapScene, ALostGameShowsNoMarkersAndOnlyTheOptionsButton) {
    kv::GameEndState.Defeat = 1;
    kv::SpaceMapSelectionActive = 1;
    kv::SpaceMapSelection = {0, -1, -1, -1};
    AddShipInSpace(kv::kKindDrone, 700, 800);
    MissileInSpace(0, 0, 300, 400);
    kv::DrawSpaceMap();
    EXPECT_EQ(CountOf(37), 0);
    EXPECT_EQ(CountOf(39), 1) << "the missile keeps its marker";
    EXPECT_EQ(Pictures(), std::vector<int>{173});
}

TEST_F(SpaceMapScene, TheOptionsButtonIsDrawnWhereverTheTickOffersIt) {
    kv::TShip craft{};
    craft.IsCraft = 1;
    craft.Planet = 0;
    kv::Ships.push_back(craft);
    // An index into Ships, so the training cases read Landed from the craft just added. It stands
    // on planet 0 while the cases select planet 1, which has no craft, hence picture 127 in place
    // of 112.
    kv::PlayerShip = 0;
    struct Case {
        const char* name;
        uint8_t victory, defeat, training, landed, selected;
        std::vector<int> want;
    } cases[] = {
        {"a game going on", 0, 0, 0, 1, 0, {}},
        {"lost", 0, 1, 0, 0, 1, {173}},
        {"won", 1, 0, 0, 0, 0, {173}},
        {"won, a planet selected", 1, 0, 0, 0, 1, {173, 107, 127, 115}},
        {"training, the craft landed", 0, 0, 1, 1, 0, {173}},
        {"training, the craft flying", 0, 0, 1, 0, 0, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        pictures.clear();
        kv::GameEndState.Victory = k.victory;
        kv::GameEndState.Defeat = k.defeat;
        kv::GameSetup.Training = k.training;
        kv::Ships[0].Landed = k.landed;
        kv::SpaceMapSelectionActive = k.selected;
        kv::SpaceMapSelection =
            k.selected ? kv::TSpaceMapSelection{1, -1, -1, -1} : kv::TSpaceMapSelection{-1, -1, -1, -1};
        kv::DrawSpaceMap();
        EXPECT_EQ(Pictures(), k.want);
    }
}

TEST_F(SpaceMapScene, BackgroundAlongTheView) {
    struct Case {
        const char* name;
        double eyeY, eyeZ, targetZ;
    } cases[] = {
        {"browsing", 2400, 0, 1200},
        {"pulled in on a selection", 240, 1590, 1600},
        {"eye on the target", 0, 500, 500},
    };
    kv::Settings.HighDetailMap = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        rec.device.Clear();
        kv::Camera.EyeX = kv::Camera.TargetX = 1000;
        kv::Camera.EyeY = k.eyeY;
        kv::Camera.TargetY = 0;
        kv::Camera.EyeZ = k.eyeZ;
        kv::Camera.TargetZ = k.targetZ;
        kv::DrawSpaceMap();
        // The background stands on the line of sight, 1600 plus the eye's height away from the
        // eye. When browsing, the direction is (-2400, 1200) over 2683.3 and the reach 4000, which
        // gives about y = -1177.7 and z = 1788.9.
        double dy = -k.eyeY, dz = k.targetZ - k.eyeZ, d = std::sqrt(dy * dy + dz * dz);
        // With the eye on the target there is no direction. A length of 1 avoids dividing by zero
        // and leaves the background at the eye.
        if (d == 0) d = 1;
        const double reach = 1600 + k.eyeY;
        ASSERT_EQ(CountOf(98), 1);
        ExpectPlacedAt(CallsOf(98)[0]->matrix, 1000, k.eyeY + reach * dy / d, k.eyeZ + reach * dz / d);
    }
    rec.device.Clear();
    pictures.clear();
    kv::Settings.HighDetailMap = 1;
    kv::DrawSpaceMap();
    EXPECT_EQ(CountOf(98), 0);
    ASSERT_FALSE(pictures.empty());
    // The picture has to be the first one drawn, since it fills the screen and would cover
    // whatever came before it.
    EXPECT_EQ(pictures[0].Image, 106);
    EXPECT_EQ(pictures[0].Rect, (kv::TRect{0, 0, 1024, 768}));
}

TEST_F(SpaceMapScene, CornerButtonsBySelection) {
    AddShipInSpace(kv::kKindDrone, 700, 800);
    struct Case {
        const char* name;
        kv::TSpaceMapSelection sel;
        int crafts, missiles, captured;
        uint8_t newWeapons;
        std::vector<int> want;
    } cases[] = {
        {"planet with a craft", {1, -1, -1, -1}, 1, 0, 0, 0, {107, 112, 115}},
        {"planet without a craft", {1, -1, -1, -1}, 0, 0, 0, 0, {107, 127, 115}},
        {"alien world, too few captured", {4, -1, -1, -1}, 1, 0, 1, 1, {107, 127, 115}},
        {"alien world, enough captured", {4, -1, -1, -1}, 1, 0, 2, 0, {107, 112, 115}},
        {"alien world with new weapons", {4, -1, -1, -1}, 1, 0, 2, 1, {195, 107, 112, 115}},
        {"ship with an armed missile", {-1, 0, -1, -1}, 0, 1, 0, 0, {115, 118}},
        {"ship, no missile left", {-1, 0, -1, -1}, 0, 0, 0, 0, {115, 128}},
        {"missile", {-1, -1, 0, 0}, 0, 0, 0, 0, {115}},
    };
    // The alien world offers picture 112 only once two aliens are captured. With one captured it
    // shows 127 despite its craft, and new weapons do not bring up 195 either.
    kv::GameSetup.AliensNeeded = 2;
    kv::SpaceMapSelectionActive = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        pictures.clear();
        kv::SpaceMapSelection = k.sel;
        // The counts are set anew before every draw, because drawing the panel replaces them with
        // the planet's own.
        kv::PanelPlanetStats.Planet = k.sel.Planet;
        kv::PanelPlanetStats.Crafts = k.crafts;
        kv::PanelPlanetStats.ArmedMissiles = k.missiles;
        kv::AliensCaptured = k.captured;
        kv::GameSetup.NewWeapons = k.newWeapons;
        kv::DrawSpaceMap();
        EXPECT_EQ(Pictures(), k.want);
    }
    // Pressed while armed, hover under a free mouse, normal with a window open.
    kv::SpaceMapSelection = {1, -1, -1, -1};
    kv::PanelPlanetStats.Crafts = 1;
    kv::RotateButtonArmed = 1;
    // This point, 100 pixels in from the right and bottom edges, lies on the button of picture
    // 115, which turns into 117.
    kv::InputState.MouseX = 1024 - 100;
    kv::InputState.MouseY = 768 - 100;
    pictures.clear();
    kv::DrawSpaceMap();
    EXPECT_EQ(Pictures(), (std::vector<int>{108, 112, 117}));
    kv::CreateGUIObject(0, "OPTIONSWINDOW", 0, 0, "OPTIONS", "", "", "", false, 100, 100);
    kv::PanelPlanetStats.Planet = 1;
    kv::PanelPlanetStats.Crafts = 1; // the panel drawn above counted the planet's own
    pictures.clear();
    kv::DrawSpaceMap();
    std::vector<int> shown = Pictures();
    // The armed button stays pressed under an open window, but the hover is gone. Only the first
    // three pictures are compared, so anything drawn after the corner buttons does not matter.
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 3), (std::vector<int>{108, 112, 115}));
}

} // namespace

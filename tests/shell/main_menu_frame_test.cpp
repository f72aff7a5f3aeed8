/*
 * Runs the main menu's frame routine headless and checks what it draws and how it changes the
 * shared globals. The fixture points the global picture log at its own vector for one frame at a
 * time, so assertions read the pictures of the latest frame. MenuAnimation is the clock behind the
 * title: tests set it to a chosen count and run one frame or many. Button presses are imitated by
 * putting a name in InputState.GUIEventName before the frame, which must act on it and empty it.
 */
#include "core/random.h"
#include "platform/device3d_recorder.h"
#include "screens/screens_fixture.h"
#include "shell/frames.h"
#include "world/game_records.h"
#include "world/test_world.h"

using namespace kv;

namespace kvtest {
namespace {

class MainMenuFrameTest : public ScreensTest {
  protected:
    std::vector<TPictureDraw> draws;
    // The log pointer is cleared again at the end so that drawing outside this call does not write
    // into the fixture's vector.
    void Frame() {
        draws.clear();
        PictureDrawLog = &draws;
        MainMenuFrame();
        PictureDrawLog = nullptr;
    }
    // Gives the first match in drawing order, or null if no picture in the range was drawn. The
    // pointer goes stale at the next Frame(), which refills the vector.
    const TPictureDraw* Of(int32_t first, int32_t last) const {
        for (const TPictureDraw& d : draws)
            if (d.Image >= first && d.Image <= last) return &d;
        return nullptr;
    }
};

TEST_F(MainMenuFrameTest, TitleBandLogoAndFadeByFrame) {
    struct Case {
        int32_t W, H;
        bool Hardware;
        int32_t Before; // MenuAnimation before the frame
        int32_t BandPicture, BandHeight, Alpha;
        TDrawPath BandPath;
    };
    // The alphas fit (count after the frame - 50) * 255 / 100, rounded down: 51 gives 2, 100 gives
    // 127 and 150 gives 255. The band keeps picture 156 up to count 301, then follows the count,
    // so 302 shows 157 and 305 shows 160. Partial alpha blends, except with Hardware2D off, where
    // the path is Plain.
    const Case cases[] = {
        {1024, 768, true, 50, 156, 387, 2, TDrawPath::Blend},
        {1024, 768, true, 99, 156, 387, 127, TDrawPath::Blend},
        {1024, 768, true, 149, 156, 387, 255, TDrawPath::Hardware},
        {800, 600, true, 299, 156, 302, 255, TDrawPath::Hardware},
        {800, 600, true, 301, 157, 302, 255, TDrawPath::Hardware},
        {800, 600, true, 304, 160, 302, 255, TDrawPath::Hardware},
        {1024, 768, false, 60, 156, 387, 28, TDrawPath::Plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Before);
        SetDisplay(c.W, c.H);
        Settings.Hardware2D = c.Hardware ? 1 : 0;
        MenuAnimation = c.Before;
        FlyByActive = 0;
        Frame();
        EXPECT_EQ(MenuAnimation, c.Before + 1);
        const TPictureDraw* band = Of(156, 160);
        ASSERT_NE(band, nullptr);
        EXPECT_EQ(band->Image, c.BandPicture);
        EXPECT_EQ(band->Rect, (TRect{0, c.H - c.BandHeight, c.W, c.H}));
        EXPECT_EQ(band->Path, c.BandPath);
        const TPictureDraw* logo = Of(163, 163);
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(logo->Rect, (TRect{c.W / 2 - 157, 30, c.W / 2 + 157, 153}));
        EXPECT_EQ(logo->Alpha, c.Alpha);
    }
    // Nothing is drawn during the first 50 frames, and the count stops at 305.
    MenuAnimation = 0;
    Frame();
    EXPECT_TRUE(draws.empty());
    MenuAnimation = 305;
    Frame();
    EXPECT_EQ(MenuAnimation, 305);
}

TEST_F(MainMenuFrameTest, FlyByOnlyAfterTheAnimationAndLeavesTheScreen) {
    SetDisplay(320, 240); // small, so the many frames draw little
    SetRandSeed(1);
    MenuAnimation = 200;
    // From 200 these 99 frames reach count 299, still short of the 305 at which fly-bys may begin.
    for (int i = 0; i < 99; ++i) {
        Frame();
        EXPECT_EQ(FlyByActive, 0);
    }
    // A leftward fly-by at speed 3 crosses and ends below -150.
    MenuAnimation = 305;
    FlyByActive = 1;
    FlyByRightward = 0;
    // After n frames the ship is at 345 - 3n. Frame 165 puts it exactly on -150, which does not
    // end the flight, and frame 166 puts it on -153, which does.
    FlyByX = 320 + 25;
    FlyBySpeed = -3.0;
    int frames = 0;
    while (FlyByActive != 0 && frames < 1000) {
        Frame();
        ++frames;
        if (FlyByActive != 0) {
            const TPictureDraw* ship = Of(151, 155);
            ASSERT_NE(ship, nullptr);
            EXPECT_EQ(ship->Image, 155);
            EXPECT_EQ(ship->Rect.Top, 240 / 2 - 170);
        }
    }
    EXPECT_LT(FlyByX, -150.0);
    EXPECT_EQ(frames, 166);
    // Once the title has settled a fly-by starts now and then.
    int started = 0;
    for (int i = 0; i < 5000; ++i) {
        Frame();
        if (FlyByActive != 0) {
            ++started;
            // Ending the flight at once lets the next frame draw lots again and counts one start
            // once.
            FlyByActive = 0;
        }
    }
    EXPECT_GT(started, 5);
    EXPECT_LT(started, 60);
}

TEST_F(MainMenuFrameTest, StartOpensTheNewGameWindowEvenBeforeTheTitleShows) {
    ShowMainMenu();
    EXPECT_EQ(MenuAnimation, 0);
    InputState.GUIEventName = "START";
    Frame();
    EXPECT_TRUE(draws.empty());
    EXPECT_EQ(InputState.GUIEventName, "");
    EXPECT_TRUE(IsWindowOpen("NEWGAMESETTINGS"));
    EXPECT_EQ(Caption("GAMELEVELCOMBO"), "NORMAL");
}

TEST_F(MainMenuFrameTest, TrainingStartsTheGameAndOpensItsBriefing) {
    SetUniformAdvances(6);
    // Leftovers of an earlier game, set so that the resets checked below are visible.
    TrainingStep = 5;
    KeyInfo = 16;
    CurrentPlanet = 3;
    kvtest::MakeFlatPlanet(0, 150); // what the faked new game would have loaded
    // Entering the planet sets up its 3D drawing: on a recorder, not on a display made here.
    plat::RecordingDevice3D device;
    plat::SetDevice(&device);
    InputState.GUIEventName = "TRAINING";
    Frame();
    EXPECT_EQ(InputState.GUIEventName, "");
    EXPECT_EQ(Count("StartNewGame(1)"), 1);
    EXPECT_EQ(TrainingStep, 0);
    EXPECT_EQ(GameSetup.Training, 1);
    EXPECT_EQ(GameSetup.FuelUse, 0.02);
    EXPECT_EQ(GameSetup.AntimatterDrive, 1);
    EXPECT_EQ(CurrentPlanet, 0) << "entered planet 0";
    EXPECT_EQ(Ships.size(), 3u) << "the training world";
    EXPECT_TRUE(IsWindowOpen("MISSIONINFO"));
    EXPECT_EQ(MissionInfo.Rows[0], "Welcome to Training area.");
    bool sawRadarKey = false;
    for (int32_t r = 0; r < MissionInfo.RowCount; ++r)
        if (MissionInfo.Rows[r].View().find("(" + GetKeyName(16) + ")") != std::string_view::npos)
            sawRadarKey = true;
    EXPECT_TRUE(sawRadarKey);
    // The recorder is a local object, so the global pointer must be dropped before it goes out of
    // scope.
    plat::SetDevice(nullptr);
    kvtest::ResetAllGameState(); // the training game stays behind otherwise
}

} // namespace
} // namespace kvtest

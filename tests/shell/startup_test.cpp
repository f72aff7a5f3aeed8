/*
 * Runs the window's start-up, display activation and shutdown against a fake host, timer and
 * display that record calls as strings in one log. A test builds a FakeGame, sets the globals that
 * steer the path, clears the log, calls a GameWindow method, then compares the log and the globals
 * it left. Settings, GameState, InputState and the sky ring are globals rather than FakeGame
 * members, so a test sets what it depends on after building the fake. Exact log comparisons fix
 * both the order of the calls and the absence of extra ones.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/random.h"
#include "core/record_file.h"
#include "game_window_fakes.h"
#include "render/terrain.h"
#include "support/paths.h"

using namespace kv;
using kvtest::FakeGame;
using kvtest::Log;

namespace {

// A program folder with an empty System/Data/.
std::string MakeProgramFolder(const std::string& name) {
    // The trailing slash matters: the folder names expected after start-up are this root with
    // "System/GFX/" or "System/Data/" appended directly.
    std::string root = kvtest::MakeTempDir(name) + "/";
    MakeDir(root + "System");
    MakeDir(root + "System/Data");
    MakeDir(root + "System/GFX");
    return root;
}

// Keeps the entries that start with one of the prefixes, in their original order, so a test can
// look at one kind of call and ignore the rest.
Log Only(const Log& log, std::initializer_list<const char*> prefixes) {
    Log out;
    for (const std::string& s : log)
        for (const char* p : prefixes)
            if (s.rfind(p, 0) == 0) {
                out.push_back(s);
                // An entry matching two prefixes is still copied once.
                break;
            }
    return out;
}

TEST(FormCreate, RunsStartUpInOrder) {
    FakeGame g;
    g.host.exeFolder = MakeProgramFolder("formcreate_order");
    // These globals get values start-up must overwrite, such as AlienCityFrame 7 becoming 0 and
    // PlanetsToSurvive 0 becoming 3; otherwise the checks below could pass without FormCreate
    // writing anything.
    GameState = 0;
    DisplayStarted = 1;
    QuitRequested = 1;
    AlienCityFrame = 7;
    GameSetup.PlanetsToSurvive = 0;
    InputState.Captured = 1;
    g.log.clear();
    GameWindow.FormCreate();
    EXPECT_EQ(g.log,
              (Log{"IsShiftDown", "LoadPictureCollection(" + g.host.exeFolder + "System/GFX/SystemGFX.dat)",
                   "LoadSystemFonts", "Timer(on)", "Randomize", "Relative(0)", "CursorVisible(1)"}));
    EXPECT_EQ(GFXFolder, g.host.exeFolder + "System/GFX/");
    EXPECT_EQ(DataFolder, g.host.exeFolder + "System/Data/");
    EXPECT_EQ(DisplayStarted, 0);
    EXPECT_EQ(AwaitedKeySlot, -1);
    EXPECT_EQ(SettingsReset, 1); // nothing to read
    EXPECT_EQ(GameState, 1);
    EXPECT_EQ(QuitRequested, 0);
    EXPECT_EQ(FlyByActive, 0);
    EXPECT_EQ(FlyByX, -150.0);
    EXPECT_EQ(FlyByRightward, 1);
    EXPECT_EQ(FlyBySpeed, 1.0);
    EXPECT_EQ(AlienCityFrame, 0);
    EXPECT_EQ(GameSetup.PlanetsToSurvive, 3);
    EXPECT_EQ(InputState.Captured, 0);
    EXPECT_EQ(KeyTable.Keys[13].KeyName, "[ENTER]");
    EXPECT_EQ(KeyComputer, 112);
    // The sky ring takes the draws after the clock seeding, index 0 first.
    SetRandSeed(1234);
    // The ring has 361 entries, both ends included. Each draw advances the generator, so one extra
    // or reordered draw during the fill would shift the values from there on.
    for (int i = 0; i <= 360; ++i)
        ASSERT_EQ(SkyRing[i], Random(500)) << i;
}

TEST(FormCreate, AMissingPictureCollectionStopsStartUpAtThatStep) {
    FakeGame g;
    g.host.exeFolder = MakeProgramFolder("formcreate_nogfx");
    // Makes the fake picture load fail, which has to surface as a GameError from FormCreate.
    g.calls.pictureError = "Cannot read picture collection SystemGFX.dat";
    g.log.clear();
    EXPECT_THROW(GameWindow.FormCreate(), GameError);
    EXPECT_EQ(g.log.back(), "LoadPictureCollection(" + g.host.exeFolder + "System/GFX/SystemGFX.dat)");
    // In a full start-up the timer goes on after the pictures and fonts are loaded, so a failed
    // load must leave it off.
    EXPECT_FALSE(g.timer.enabled);
}

TEST(ApplyDisplayMode, FirstActivationFullScreen) {
    FakeGame g;
    // Zero marks a first activation, which has no Sleep(1500) between Finalize and Initialize. The
    // timer stays off until the surfaces exist, and the 3D graphics load after it is back on.
    DisplayStarted = 0;
    g.log.clear();
    GameWindow.SystemTimerActivate();
    EXPECT_EQ(g.log, (Log{"Timer(off)", "SetMode(1024,768,32)", "ClientSize(1024,768)", "Finalize",
                          "CursorVisible(1)", "Bordered(0)", "FullScreenWindow(1)", "Initialize",
                          "CreatePlanetMapSurface(0,500,500)", "CreatePlanetMapSurface(1,500,500)",
                          "CreatePlanetMapSurface(2,500,500)", "CreatePlanetMapSurface(3,500,500)",
                          "CreatePlanetMapSurface(4,500,500)", "DisableFog", "Timer(on)", "LoadGraphics3D"}));
    EXPECT_EQ(g.display.Options,
              doFullScreen | doAllowReboot | doSelectDriver | doZBuffer | doDirectX7Mode | doHardware | do3D);
}

// Leaving full screen drops doFullScreen and adds doFlip. Switching to software then drops
// doDirectX7Mode, doHardware and do3D, and adds doSystemMemory.
TEST(ApplyDisplayMode, WindowedOptionsAndSoftwareSwitch) {
    FakeGame g;
    Settings.FullScreen = 0;
    GameWindow.ApplyDisplayMode();
    EXPECT_EQ(g.display.Options,
              doAllowReboot | doSelectDriver | doZBuffer | doDirectX7Mode | doHardware | do3D | doFlip);
    Settings.Hardware3D = 0;
    GameWindow.ApplyDisplayMode();
    EXPECT_EQ(g.display.Options, doAllowReboot | doSelectDriver | doZBuffer | doSystemMemory | doFlip);
}

TEST(SystemTimerActivate, AfterTheFirstFrameRedrawsByState) {
    struct Case {
        int32_t state;
        Log afterInitialize; // from the display events on to the end of the activation
    };
    const Log surfaces = {"CreatePlanetMapSurface(0,500,500)", "CreatePlanetMapSurface(1,500,500)",
                          "CreatePlanetMapSurface(2,500,500)", "CreatePlanetMapSurface(3,500,500)",
                          "CreatePlanetMapSurface(4,500,500)"};
    const Log maps = {"DrawPlanetMap(0,-1,-1)", "DrawPlanetMap(1,-1,-1)", "DrawPlanetMap(2,-1,-1)",
                      "DrawPlanetMap(3,-1,-1)", "DrawPlanetMap(4,-1,-1)"};
    // Flattens the fragments into one log, so the shared surface and map sequences can be placed
    // between the calls particular to a state.
    auto join = [](std::initializer_list<Log> parts) {
        Log all;
        for (const Log& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // State 1 draws no maps. States 2 and 3 draw all five twice, once after the surfaces are
    // recreated and again after LoadGraphics3D. Only state 2 also prepares the terrain of the
    // current planet, 3, in both rounds, and sets its fog in the first.
    const Case cases[] = {
        {1, join({surfaces, {"DisableFog", "Timer(on)", "LoadGraphics3D"}})},
        {2, join({surfaces,
                  {"DisableFog"},
                  maps,
                  {"CopyPlanetMapToRadar(3)", "SetPlanetFog(3,100%)", "PreparePlanetTerrain(3)", "Timer(on)",
                   "LoadGraphics3D"},
                  maps,
                  {"CopyPlanetMapToRadar(3)", "PreparePlanetTerrain(3)"}})},
        {3, join({surfaces,
                  {"DisableFog"},
                  maps,
                  {"Timer(on)", "LoadGraphics3D"},
                  maps,
                  {"CopyPlanetMapToRadar(3)"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        FakeGame g;
        GameState = c.state;
        CurrentPlanet = 3;
        g.log.clear();
        GameWindow.SystemTimerActivate();
        // A re-initialisation after the first frame pauses between finalising and initialising.
        auto fin = std::find(g.log.begin(), g.log.end(), "Finalize");
        ASSERT_NE(fin, g.log.end());
        EXPECT_EQ(*(fin + 1), "Sleep(1500)");
        auto init = std::find(g.log.begin(), g.log.end(), "Initialize");
        ASSERT_NE(init, g.log.end());
        EXPECT_EQ(Log(init + 1, g.log.end()), c.afterInitialize);
    }
}

TEST(SystemTimerActivate, RecapturesACapturedMouse) {
    FakeGame g;
    CaptureMouse();
    // Moves the cursor away so that its recentring shows: half of 1024 by 768 is 512 and 384, plus
    // the window offsets 40 and 30.
    g.host.cursorX = g.host.cursorY = 0;
    GameWindow.SystemTimerActivate();
    EXPECT_EQ(g.host.cursorX, 40 + 512);
    EXPECT_EQ(g.host.cursorY, 30 + 384);
    EXPECT_EQ(g.log.back(), "Relative(1)");
    EXPECT_EQ(InputState.Captured, 1);
}

TEST(ApplyDisplayMode, ARefusedModeFallsBackAndTheTimerRunsAgain) {
    struct Case {
        const char* name;
        bool workedBefore;
        int32_t expectW, expectH, expectBits;
        uint8_t expectFullScreen;
    };
    const Case cases[] = {{"never worked: 1024 x 768 windowed", false, 1024, 768, 32, 0},
                          {"back to the last mode that worked", true, 1280, 1024, 32, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGame g;
        if (c.workedBefore) {
            Settings.DisplayWidth = 1280;
            Settings.DisplayHeight = 1024;
            EXPECT_TRUE(GameWindow.ApplyDisplayMode());
        }
        // Only width 800 is refused, so the fallback mode of either case is accepted.
        g.display.refuses = [](int32_t w, int32_t, int32_t) { return w == 800; };
        Settings.DisplayWidth = 800;
        Settings.DisplayHeight = 600;
        Settings.BitsPerPixel = 16;
        // Cleared after the earlier successful call, so the pause counted at the end belongs to
        // the refused attempt alone.
        g.log.clear();
        EXPECT_FALSE(GameWindow.ApplyDisplayMode());
        EXPECT_EQ(g.host.errorBoxes.back(), "Display mode cannot be changed (800x600 16bit)");
        EXPECT_EQ(g.host.errorBoxes.size(), 1u);
        EXPECT_EQ(g.log.back(), "Timer(on)");
        EXPECT_TRUE(g.timer.enabled);
        EXPECT_TRUE(g.display.initialized);
        EXPECT_EQ(Settings.DisplayWidth, c.expectW);
        EXPECT_EQ(Settings.DisplayHeight, c.expectH);
        EXPECT_EQ(Settings.BitsPerPixel, c.expectBits);
        EXPECT_EQ(Settings.FullScreen, c.expectFullScreen);
        EXPECT_EQ(g.display.w, c.expectW);
        // One pause before the refused mode, none again before the fallback.
        EXPECT_EQ(std::count(g.log.begin(), g.log.end(), "Sleep(1500)"), 1);
    }
}

TEST(ApplyDisplayMode, WindowPlacementKeptAcrossFullScreen) {
    FakeGame g;
    Settings.FullScreen = 0;
    g.host.left = 100;
    g.host.top = 50;
    GameWindow.ApplyDisplayMode();
    EXPECT_TRUE(Only(g.log, {"SetPos"}).empty()); // starting windowed: nothing stored, position kept
    Settings.FullScreen = 1;
    GameWindow.ApplyDisplayMode();
    // Storing this 0,0 would overwrite 100,50, and the return to windowed mode would then put the
    // window in the corner.
    g.host.left = 0; // full screen covers the desktop
    g.host.top = 0;
    GameWindow.ApplyDisplayMode(); // an activation while full screen stores nothing
    Settings.FullScreen = 0;
    g.log.clear();
    GameWindow.ApplyDisplayMode();
    EXPECT_EQ(Only(g.log, {"SetPos"}), (Log{"SetPos(100,50)"}));
    g.log.clear();
    GameWindow.ApplyDisplayMode(); // windowed to windowed: stays where the user put it
    EXPECT_TRUE(Only(g.log, {"SetPos"}).empty());
}

TEST(FormClose, SavesThePositionOnlyWhenWindowed) {
    for (uint8_t fullScreen : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(fullScreen));
        FakeGame g;
        // Each pass has its own folder, so the file written by the windowed pass cannot be found
        // by the full-screen one.
        DataFolder = MakeProgramFolder(fullScreen ? "close_full" : "close_windowed") + "System/Data/";
        Settings.FullScreen = fullScreen;
        g.host.left = 123;
        g.host.top = -7;
        TerrainTiles.assign(3, TTerrainTile{});
        g.log.clear();
        GameWindow.FormClose();
        EXPECT_EQ(g.log, (Log{"Timer(off)", "FreeGraphics3D", "Finalize"}));
        EXPECT_TRUE(TerrainTiles.empty());
        std::vector<uint8_t> bytes;
        const bool written = ReadWholeFile(DataFolder + "window.dat", bytes);
        EXPECT_EQ(written, fullScreen == 0);
        if (written) {
            // Left then top, as 32-bit little-endian signed integers: 123 is 7B 00 00 00, and -7
            // is FFFFFFF9, stored as F9 FF FF FF.
            EXPECT_EQ(bytes, (std::vector<uint8_t>{123, 0, 0, 0, 0xF9, 0xFF, 0xFF, 0xFF}));
        }
    }
}

TEST(Close, RunsFormCloseOnceAndEndsTheLoop) {
    FakeGame g;
    g.log.clear();
    GameWindow.Close();
    // The second call must add nothing to the log; Quit comes once, after the shutdown steps.
    GameWindow.Close();
    EXPECT_EQ(g.log, (Log{"Timer(off)", "FreeGraphics3D", "Finalize", "Quit"}));
}

} // namespace

// The main menu's paths played through the real loop with mouse clicks, headless.
#include <gtest/gtest.h>

#if __has_include("support/app_harness.h")

#include <filesystem>

#include "core/record_file.h"
#include "files/settings.h"
#include "gui/gui_frame.h"
#include "gui/gui_objects.h"
#include "platform/app.h"
#include "shell/game_window.h"
#include "shell/program.h"
#include "support/app_harness.h"
#include "support/paths.h"
#include "world/game_setup.h"
#include "world/ship_records.h"

namespace {

namespace fs = std::filesystem;

// A program folder with the built data and no configuration files (1024 x 768 by default).
std::string ProgramFolder(const std::string& name) {
    const fs::path dir = kvtest::MakeTempDir(name);
    fs::copy(kvtest::SystemDir(), dir / "System", fs::copy_options::recursive);
    for (const char* file : {"settings.dat", "keyboard.dat", "window.dat"})
        fs::remove(dir / "System/Data" / file);
    return dir.string();
}

// The globals a program run leaves behind (the settings keep HeadNorth over the defaults, the GUI
// store its windows), cleared before and after each run for the programs of later tests.
struct CleanGlobals {
    CleanGlobals() { Clear(); }
    ~CleanGlobals() { Clear(); }
    static void Clear() {
        kv::ResetGUIForTests();
        kv::Settings = kv::TSettings{};
    }
};

// A press and a release with frames between: the GUI reacts one frame behind the mouse. A click
// that ends the program is not waited on.
void ClickAt(kvtest::AppHarness& app, int x, int y, bool ends = false) {
    app.MouseMove(x, y);
    app.RunTicks(3);
    app.MouseDown(plat::MouseButton::Left, x, y);
    app.RunTicks(2);
    app.MouseUp(plat::MouseButton::Left, x, y);
    if (!ends) app.RunTicks(3);
}

// The middle of an object, by its place in the store.
void ClickObject(kvtest::AppHarness& app, const std::string& name, bool ends = false) {
    const int32_t i = kv::FindLastGUIObject(name);
    ASSERT_GE(i, 0) << name;
    const kv::TGUIObject& o = kv::GUIObjects[static_cast<std::size_t>(i)];
    const int height = o.Kind == kv::KindCheckBox ? 13 : 21;
    ClickAt(app, o.X + (o.Kind == kv::KindCheckBox ? 6 : o.Width / 2), o.Y + height / 2, ends);
}

TEST(MenuFlow, SettingsAndAKeyBindingReachTheFilesAndExitToWindowsEndsTheProgram) {
    if (!fs::exists(kvtest::SystemDir() + "/GFX/SystemGFX.dat")) GTEST_SKIP() << "no built pictures";
    kvtest::AppHarness::Options options;
    options.exeFolder = ProgramFolder("menu_flow_settings");
    const std::string data = options.exeFolder + "/System/Data/";
    CleanGlobals clean;
    kvtest::AppHarness app(options);
    app.Start([] { return kv::ProgramEntry(); });
    app.RunUntil([] { return kv::GUIObjectExists("START"); });

    ClickObject(app, "SETTINGS");
    ASSERT_TRUE(kv::IsWindowOpen("SETTINGSWINDOW"));
    const bool headNorth = kv::GetGUIChecked("HEADNORTH");
    ClickObject(app, "HEADNORTH");
    EXPECT_NE(kv::GetGUIChecked("HEADNORTH"), headNorth);
    ClickObject(app, "KEYBOARD");
    ASSERT_TRUE(kv::IsWindowOpen("KEYBOARDCONFIG"));
    ClickObject(app, "SETKEY4");
    EXPECT_EQ(kv::AwaitedKeySlot, 4);
    app.KeyPress(70); // F
    app.RunTicks(2);
    EXPECT_EQ(kv::KeyFire, 70);
    ClickObject(app, "KEYBOARDOK");
    EXPECT_FALSE(kv::IsWindowOpen("KEYBOARDCONFIG"));
    ClickObject(app, "SETTINGSOK");
    EXPECT_FALSE(kv::IsWindowOpen("SETTINGSWINDOW"));

    std::vector<uint8_t> settings, keyboard;
    ASSERT_TRUE(kv::ReadWholeFile(data + "settings.dat", settings));
    ASSERT_TRUE(kv::ReadWholeFile(data + "keyboard.dat", keyboard));
    ASSERT_EQ(keyboard.size(), 48u);
    EXPECT_EQ(keyboard[4 * 7], 70) << "FIRE's place in the file";
    EXPECT_EQ(settings[46], headNorth ? 0 : 1);

    ClickObject(app, "EXITTOWINDOWS");
    ASSERT_TRUE(kv::GUIObjectExists("QUERYBUTTON1_EXIT TO WINDOWS?_YES"));
    ClickObject(app, "QUERYBUTTON1_EXIT TO WINDOWS?_YES", true);
    EXPECT_EQ(app.Wait(), 0);
}

TEST(MenuFlow, StartANewGameAtALevelEndsInTheSpaceMap) {
    if (!fs::exists(kvtest::SystemDir() + "/GFX/SystemGFX.dat")) GTEST_SKIP() << "no built pictures";
    kvtest::AppHarness::Options options;
    options.exeFolder = ProgramFolder("menu_flow_start");
    CleanGlobals clean;
    kvtest::AppHarness app(options);
    app.Start([] { return kv::ProgramEntry(); });
    app.RunUntil([] { return kv::GUIObjectExists("START"); });
    ClickObject(app, "START");
    ASSERT_TRUE(kv::IsWindowOpen("NEWGAMESETTINGS"));
    ClickObject(app, "NEWGAMEDETAILS");
    ASSERT_FALSE(kv::GUIObjectExists("NEWGAMEDETAILS"));
    kv::SetGUIPosition("GAMELEVELCOMBO", 3); // CHALLENGING, as its list would choose
    app.RunTicks(2);
    ClickObject(app, "NEWGAMESETTINGSOK");
    app.RunUntil([] { return kv::GameState == 3; });
    EXPECT_EQ(kv::GameSetup.PlanetCount, 4);
    EXPECT_EQ(kv::GameSetup.CraftsPerPlanet, 3);
    EXPECT_FALSE(kv::Ships.empty());
    EXPECT_FALSE(kv::IsWindowOpen(""));
    EXPECT_TRUE(app.ErrorBoxes().empty());

    // GAME OPTIONS on the options key pauses the game; its corner icon closes it and play goes on.
    app.KeyPress(kv::KeyOptions);
    app.RunTicks(2);
    ASSERT_TRUE(kv::IsWindowOpen("OPTIONSWINDOW"));
    const int32_t paused = kv::TickCounter;
    app.RunTicks(5);
    EXPECT_EQ(kv::TickCounter, paused);
    const kv::TGUIObject& window =
        kv::GUIObjects[static_cast<std::size_t>(kv::FindLastGUIObject("OPTIONSWINDOW"))];
    ClickAt(app, window.X + window.Width - 27, window.Y + 9);
    EXPECT_FALSE(kv::IsWindowOpen(""));
    const int32_t resumed = kv::TickCounter;
    app.RunTicks(5);
    EXPECT_NE(kv::TickCounter, resumed);
    app.CloseWindow();
    EXPECT_EQ(app.Wait(), 0);
}

} // namespace

#endif

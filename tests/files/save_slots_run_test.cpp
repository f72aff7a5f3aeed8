// Saving and loading through the real loop and display: a new game from the menu, saved, back to
// the main menu, loaded again behind its progress window; a failed save asks nothing more of the
// player than an OK.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/save_slots.h"
#include "files/settings.h"
#include "gui/gui_frame.h"
#include "gui/gui_objects.h"
#include "screens/file_selector.h"
#include "shell/program.h"
#include "support/app_harness.h"
#include "support/paths.h"
#include "world/game_records.h"
#include "world/main_state.h"
#include "world/ship_records.h"

namespace {

namespace fs = std::filesystem;

std::string ProgramFolder(const std::string& name) {
    const fs::path dir = kvtest::MakeTempDir(name);
    fs::copy(kvtest::SystemDir(), dir / "System", fs::copy_options::recursive);
    for (const char* file : {"settings.dat", "keyboard.dat", "window.dat"})
        fs::remove(dir / "System/Data" / file);
    fs::remove_all(dir / "System/Saved Games");
    fs::create_directory(dir / "System/Saved Games");
    return dir.string() + "/";
}

void ClickObject(kvtest::AppHarness& app, const std::string& name) {
    const int32_t i = kv::FindLastGUIObject(name);
    ASSERT_GE(i, 0) << name;
    const kv::TGUIObject& o = kv::GUIObjects[static_cast<std::size_t>(i)];
    const int x = o.X + o.Width / 2, y = o.Y + 10;
    app.MouseMove(x, y);
    app.RunTicks(3);
    app.MouseDown(plat::MouseButton::Left, x, y);
    app.RunTicks(2);
    app.MouseUp(plat::MouseButton::Left, x, y);
    app.RunTicks(3);
}

// Held over a tick, as the frame routines read the key's flag.
void PressOptionsKey(kvtest::AppHarness& app) {
    app.KeyDown(27);
    app.RunTicks(2);
    app.KeyUp(27);
    app.RunTicks(2);
}

// A slot of the open file selector clicked twice: the first click chooses it, the second acts
// as the window's button (the slots 0 to 3 are in view).
void ChooseSlot(kvtest::AppHarness& app, int32_t slot) {
    const int32_t i = kv::FindLastGUIObject("FILESELECTOR");
    ASSERT_GE(i, 0);
    const kv::TGUIObject& w = kv::GUIObjects[static_cast<std::size_t>(i)];
    const int x = w.X + 200, y = w.Y + 30 + 75 * slot + 35;
    for (int click = 0; click < 2; ++click) {
        app.MouseMove(x, y);
        app.RunTicks(3);
        app.MouseDown(plat::MouseButton::Left, x, y);
        app.RunTicks(2);
        app.MouseUp(plat::MouseButton::Left, x, y);
        app.RunTicks(3);
    }
}

TEST(SaveSlotsRun, SaveInPlayLoadFromTheMainMenuAndAFailedSave) {
    if (!fs::exists(kvtest::SystemDir() + "/GFX/SystemGFX.dat")) GTEST_SKIP() << "no built pictures";
    kvtest::AppHarness::Options options;
    options.exeFolder = ProgramFolder("saves_run");
    kv::ResetGUIForTests();
    kv::Settings = kv::TSettings{};
    kvtest::AppHarness app(options);
    app.Start([] { return kv::ProgramEntry(); });
    app.RunUntil([] { return kv::GUIObjectExists("START"); });
    ClickObject(app, "START");
    ClickObject(app, "NEWGAMESETTINGSOK");
    app.RunUntil([] { return kv::GameState == 3 && !kv::IsWindowOpen(""); });
    app.RunTicks(200);

    const size_t ships = kv::Ships.size();
    kv::AliensCaptured = 3;
    PressOptionsKey(app);
    ClickObject(app, "SAVEGAME");
    ChooseSlot(app, 0);
    EXPECT_FALSE(kv::IsWindowOpen("QUERYWINDOW")) << "a save that worked says nothing";
    ASSERT_TRUE(fs::exists(options.exeFolder + "System/Saved Games/SaveGame0/store4.dat"));

    // Back to the main menu from the options still open, and the saved game again from there.
    ClickObject(app, "MAINMENU");
    ClickObject(app, "QUERYBUTTON1_RETURN TO MAIN MENU?_YES");
    ASSERT_EQ(kv::GameState, 1);
    kv::AliensCaptured = 0;
    ClickObject(app, "LOADGAME");
    app.SaveScreenshot(options.exeFolder + "selector.png");
    ChooseSlot(app, 0);
    EXPECT_EQ(kv::GameState, 3);
    EXPECT_TRUE(kv::IsWindowOpen("OPTIONSWINDOW"));
    EXPECT_EQ(kv::Ships.size(), ships);
    EXPECT_EQ(kv::AliensCaptured, 3);
    app.RunTicks(5);
    app.SaveScreenshot(options.exeFolder + "loaded.png");

    // The game waits behind its options; a save that fails there shows SAVE ERROR.
    kv::SaveWriteFault = [](int32_t file) { return file == 2; };
    ClickObject(app, "SAVEGAME");
    ChooseSlot(app, 1);
    kv::SaveWriteFault = nullptr;
    EXPECT_TRUE(kv::GUIObjectExists("QUERYBUTTON2_SAVE ERROR_OK"));
    EXPECT_FALSE(fs::exists(options.exeFolder + "System/Saved Games/SaveGame1/store0.dat"));
    app.RunTicks(3);
    app.SaveScreenshot(options.exeFolder + "save_error.png");
    ClickObject(app, "QUERYBUTTON2_SAVE ERROR_OK");
    EXPECT_FALSE(kv::IsWindowOpen("QUERYWINDOW"));
    EXPECT_TRUE(app.ErrorBoxes().empty());
    app.CloseWindow();
    EXPECT_EQ(app.Wait(), 0);
    kv::ResetGUIForTests();
    kv::Settings = kv::TSettings{};
}

} // namespace

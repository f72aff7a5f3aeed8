// Start-up, activation and ticks of the main window on the real display (offscreen driver), with
// the form's host and the other modules faked.
#include <gtest/gtest.h>

#include "core/record_file.h"
#include "game_window_fakes.h"
#include "gui/picture_collection.h"
#include "platform/display.h"
#include "shell/platform_display.h"
#include "support/paths.h"

using namespace kv;
using kvtest::FakeGame;

namespace {

// A program folder holding a collection of `pictures` placeholders (none: no file).
std::string ProgramFolderWithPictures(const std::string& name, int pictures) {
    std::string root = kvtest::MakeTempDir(name);
    MakeDir(root + "System");
    MakeDir(root + "System/Data");
    MakeDir(root + "System/GFX");
    if (pictures > 0) {
        TPictureList list;
        TPicture p;
        p.Width = p.Height = p.PatternWidth = p.PatternHeight = 2;
        p.Pixels.assign(4, 0x123456);
        list.Items.assign(static_cast<std::size_t>(pictures), p);
        list.SaveToFile(root + "System/GFX/SystemGFX.dat");
    }
    return root;
}

struct RealDisplay : ::testing::Test {
    FakeGame g;
    void SetUp() override {
        plat::Display::Get().EnsureContext();
        GameWindow.DXDisplay = &PlatformDisplay();
        g.calls.realPictures = true;
    }
    // The window goes with the test, as after a program run: its GL context is current on this
    // thread only, and a program a later test runs on a thread of its own needs one there. The GL
    // library itself stays loaded for the whole run.
    void TearDown() override { plat::Display::Get().Shutdown(); }
};

TEST_F(RealDisplay, StartsDrawsTheMenuFillAndCloses) {
    g.host.exeFolder = ProgramFolderWithPictures("real_display_run", 220);
    GameWindow.FormCreate();
    EXPECT_EQ(SystemGFX.Count(), 220);
    EXPECT_TRUE(FileExists(DataFolder + "settings.dat"));
    EXPECT_TRUE(FileExists(DataFolder + "keyboard.dat"));

    // A tick before the first activation cannot draw: clocks only.
    GameWindow.SystemTimerTimer(0);
    EXPECT_EQ(DisplayStarted, 0);

    Settings.FullScreen = 0;
    GameWindow.SystemTimerActivate();
    ASSERT_TRUE(GameWindow.DXDisplay->CanDraw());
    EXPECT_EQ(GameWindow.DXDisplay->Width(), 1024);
    EXPECT_TRUE(g.timer.enabled);

    MenuAnimation = 50;
    GameWindow.SystemTimerTimer(0);
    EXPECT_EQ(DisplayStarted, 1);
    EXPECT_EQ(SettingsReset, 0);
    const std::vector<uint32_t> pixels = plat::Display::Get().ReadBackBuffer();
    ASSERT_EQ(pixels.size(), 1024u * 768u);
    EXPECT_EQ(pixels.front() & 0xFFFFFF, 0x1E1EB4u);
    EXPECT_EQ(pixels[1024 * 400 + 700] & 0xFFFFFF, 0x1E1EB4u);

    QuitRequested = 1;
    GameWindow.SystemTimerTimer(0);
    EXPECT_FALSE(GameWindow.DXDisplay->CanDraw());
    EXPECT_EQ(g.log.back(), "Quit");
    EXPECT_TRUE(FileExists(DataFolder + "window.dat"));
}

TEST_F(RealDisplay, AMissingOrShortPictureCollectionNamesTheFile) {
    // Pictures 0 to 219 are drawn by number: a collection without them all is damaged.
    for (int pictures : {0, 219}) {
        SCOPED_TRACE(pictures);
        FakeGame game;
        GameWindow.DXDisplay = &PlatformDisplay();
        game.calls.realPictures = true;
        game.host.exeFolder =
            ProgramFolderWithPictures("real_display_nogfx" + std::to_string(pictures), pictures);
        try {
            GameWindow.FormCreate();
            FAIL() << "start-up went on without its pictures";
        } catch (const GameError& e) {
            EXPECT_NE(std::string(e.what()).find(game.host.exeFolder + "System/GFX/SystemGFX.dat"),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(game.log.back(),
                  "LoadPictureCollection(" + game.host.exeFolder + "System/GFX/SystemGFX.dat)");
        EXPECT_FALSE(game.timer.enabled);
    }
}

} // namespace

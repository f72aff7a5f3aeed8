/*
 * Gives each screen test a known starting state and small helpers to act on it and read it back.
 * The code under test works on kv globals, so SetUp resets them, points GameWindow at the fakes
 * and sets the draw target, and TearDown takes the pointers out again before the fixture's own
 * members are destroyed. A test then calls kv functions or sends a Command, and looks at controls
 * through Find, Caption and UnnamedLabels or at the recorded calls through Logged and Count.
 */
#pragma once
// A main window with recording services at a chosen display size, the GUI store empty, every
// picture 40 x 24 per pattern and every glyph 6 pixels wide, drawing onto a CPU canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "files/settings.h"
#include "gui/fonts.h"
#include "gui/gui_frame.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui/picture_collection.h"
#include "gui/pictures.h"
#include "platform/draw2d.h"
#include "screens/command_dispatcher.h"
#include "screens/game_windows.h"
#include "screens/message_ticker.h"
#include "screens/mission_info.h"
#include "shell/game_window.h"
#include "shell/game_window_fakes.h"
#include "support/paths.h"
#include "world/game_setup.h"
#include "world/main_state.h"

namespace kv {
// Lets a failed check print the text itself. It has to stay in namespace kv, because GoogleTest
// finds it through the namespace of ShortString.
inline void PrintTo(const ShortString& s, std::ostream* os) {
    *os << '"' << s.View() << '"';
}
} // namespace kv

namespace kvtest {

class ScreensTest : public testing::Test {
  protected:
    // Must stay ahead of the fakes: members are built in the order they are declared, and each
    // fake is given a reference to this log.
    Log log;
    FakeDisplay display{log};
    FakeTimer timer{log};
    FakeHost host{log};
    RecordingCalls calls{log};
    // The canvas below receives a pointer to this buffer, so it has to be declared first and must
    // not be resized. Its size is fixed; SetDisplay changes just the size that is reported.
    std::vector<uint32_t> pixels = std::vector<uint32_t>(1600 * 1200);
    plat::CpuDraw2D canvas{pixels.data(), 1600, 1200};

    void SetUp() override {
        kv::ResetGUIForTests();
        kv::ResetGameWindow();
        kv::ResetMainState();
        kv::InitInputState();
        kv::InitKeyTable();
        kv::ResetMessageTicker();
        kv::ResetGameWindows();
        kv::ResetGameSetup();
        kv::SetDefaultGameSetup();
        kv::MissionInfo = kv::TMissionInfo{};
        kv::Settings = kv::TSettings{};
        // Defaults come first and the overrides after them, otherwise the defaults would undo the
        // overrides.
        kv::SetDefaultSettings(kv::Settings);
        kv::Settings.FullScreen = 0;
        kv::Settings.Hardware2D = 0;
        kv::Settings.AlphaBlending = 0;
        kv::Settings.NVidiaMode = 0;
        kv::GameWindow.DXDisplay = &display;
        kv::GameWindow.SystemTimer = &timer;
        kv::GameWindow.Host = &host;
        kv::GameWindow.Calls = &calls;
        kv::GameWindow.SetDefaultKeyBindings();
        kv::GameState = 1;
        // The test's name is part of the folder name, so files of different tests are kept apart.
        kv::DataFolder = MakeTempDir(std::string("screens_") +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
        kv::TPicture pic;
        pic.Width = pic.PatternWidth = 40;
        pic.Height = pic.PatternHeight = 24;
        pic.Pixels.assign(40 * 24, 0x808080);
        // Valid picture numbers end at 219; a test that needs one outside the list can use 300.
        kv::SystemGFX.Items.assign(220, pic);
        kv::FontTable = {};
        for (int32_t f = 0; f < 10; ++f) {
            kv::FontTable[f].CellWidth = kv::FontTable[f].CellHeight = 8;
            for (kv::TFontAdvance& a : kv::FontTable[f].Advance)
                a = {6, 0};
        }
        kv::SetDrawTarget(&canvas);
        SetDisplay(1024, 768);
    }
    // Fixture and test locals are about to disappear. PictureDrawLog is cleared here too, because
    // a failed ASSERT can leave a test before it resets the pointer to its own vector.
    void TearDown() override {
        kv::SetDrawTarget(nullptr);
        kv::PictureDrawLog = nullptr;
        kv::ResetGUIForTests();
        kv::ResetGameWindow();
    }

    // Sets the fake display and the settings together, so code sees the same size whichever of
    // them it asks.
    void SetDisplay(int32_t w, int32_t h) {
        display.w = w;
        display.h = h;
        kv::Settings.DisplayWidth = w;
        kv::Settings.DisplayHeight = h;
    }
    static void SetUniformAdvances(int32_t x) {
        for (int32_t f = 0; f < 10; ++f)
            for (kv::TFontAdvance& a : kv::FontTable[f].Advance)
                a = {x, 0};
    }
    // Puts a name in the mailbox and runs the dispatcher once.
    void Command(const std::string& name) {
        kv::InputState.GUIEventName = name;
        kv::HandleGUIEvents();
    }
    // Returns a pointer into the GUI store, or null for an unknown name. Look the control up again
    // after anything that opens, closes or clears windows.
    static const kv::TGUIObject* Find(const std::string& name) {
        const int32_t i = kv::FindLastGUIObject(name);
        return i < 0 ? nullptr : &kv::GUIObjects[static_cast<std::size_t>(i)];
    }
    // "<missing>" keeps an absent control apart from one whose caption is empty.
    static std::string Caption(const std::string& name) {
        const kv::TGUIObject* o = Find(name);
        return o ? o->Caption.Str() : "<missing>";
    }
    // The captions of the unnamed labels of a window, in order.
    static std::vector<std::string> UnnamedLabels(const std::string& parent) {
        std::vector<std::string> out;
        for (const kv::TGUIObject& o : kv::GUIObjects)
            if (o.Kind == kv::KindLabel && o.Name.Empty() && o.Parent.View() == parent)
                out.push_back(o.Caption.Str());
        return out;
    }
    // Compares whole entries, so part of an entry does not match.
    bool Logged(const std::string& entry) const {
        return std::find(log.begin(), log.end(), entry) != log.end();
    }
    long Count(const std::string& entry) const { return std::count(log.begin(), log.end(), entry); }
};

} // namespace kvtest

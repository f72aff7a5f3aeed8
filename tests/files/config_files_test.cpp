/*
 * Tests how the game reads, validates, restores and saves keyboard.dat, settings.dat and
 * window.dat. The main test writes a set of files into a temporary System/Data folder, runs
 * GameWindow.FormCreate on a fake host, and then checks the files, the global settings and the key
 * bindings. A fault in either the keyboard or the settings file resets both. The other tests call
 * the load and save functions directly. All of them work on globals such as Settings and
 * DataFolder, so each sets what it needs before it calls the code under test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "core/record_file.h"
#include "shell/default_config_bytes.h"
#include "shell/game_window_fakes.h"
#include "support/paths.h"

using namespace kv;
using kvtest::FakeGame;

namespace {

using Bytes = std::vector<uint8_t>;

using kvtest::DefaultKeyboardFile;
using kvtest::DefaultSettingsFile;

// Lays each value out as four bytes, lowest first, whatever the byte order of the machine: 300 is
// 0x12C and becomes 2C 01 00 00. The cast to unsigned gives -1 the bytes FF FF FF FF.
Bytes Le32s(std::initializer_list<int32_t> values) {
    Bytes out;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return out;
}

// A valid hand-made configuration: 800 x 600 windowed, other keys, HeadNorth on.
Bytes CustomSettings() {
    TSettings s{};
    // Starting from the defaults keeps every field not set below valid, so a case that spoils one
    // field fails because of that field alone.
    SetDefaultSettings(s);
    s.DisplayWidth = 800;
    s.DisplayHeight = 600;
    s.FullScreen = 0;
    s.HeadNorth = 1;
    Bytes out(sizeof s);
    std::memcpy(out.data(), &s, sizeof s);
    return out;
}
// Twelve key codes. The first ends up in KeyRotateAnticlockwise and the last in KeyComputer; 65
// and 113 differ from the defaults 37 and 112, which shows below which set was loaded.
const Bytes CustomKeyboard = Le32s({65, 68, 87, 83, 27, 84, 32, 17, 77, 82, 16, 113});

// Copies the bytes into a real TSettings, lets the caller change it and copies them back, so a
// case can name the field it spoils instead of a byte offset.
Bytes WithSettings(std::function<void(TSettings&)> change) {
    Bytes b = CustomSettings();
    TSettings s;
    std::memcpy(&s, b.data(), sizeof s);
    change(s);
    std::memcpy(b.data(), &s, sizeof s);
    return b;
}

struct Case {
    const char* name;
    // Keyed by file name. A name left out means that file does not exist at start-up.
    std::map<std::string, Bytes> files; // in System/Data/ before start-up
    bool shift;
    bool expectDefaults; // both files rewritten with the defaults, SettingsReset set
    // Whether the stored window position should be applied; it is not when the defaults are
    // restored, nor in full screen.
    bool expectWindowRead;
};

TEST(ConfigurationFiles, StartUpReadsOrRestoresThem) {
    const Bytes window = Le32s({300, 200});
    Bytes longSettings = CustomSettings();
    // Extra bytes after the settings are accepted, and the file must keep them, since start-up
    // does not rewrite a valid one.
    longSettings.resize(70, 0xEE);
    Bytes shortSettings = CustomSettings();
    // One byte short of the 64 compared below, which is enough to reject the file.
    shortSettings.resize(63);
    Bytes fullScreenSettings = WithSettings([](TSettings& s) { s.FullScreen = 1; });

    const Case cases[] = {
        {"no files", {}, false, true, false},
        {"valid files, windowed",
         {{"keyboard.dat", CustomKeyboard}, {"settings.dat", CustomSettings()}, {"window.dat", window}},
         false,
         false,
         true},
        {"Shift held",
         {{"keyboard.dat", CustomKeyboard}, {"settings.dat", CustomSettings()}, {"window.dat", window}},
         true,
         true,
         false},
        {"no keyboard.dat", {{"settings.dat", CustomSettings()}}, false, true, false},
        {"short keyboard.dat",
         {{"keyboard.dat", Bytes(CustomKeyboard.begin(), CustomKeyboard.end() - 1)},
          {"settings.dat", CustomSettings()}},
         false,
         true,
         false},
        {"63-byte settings.dat",
         {{"keyboard.dat", CustomKeyboard}, {"settings.dat", shortSettings}},
         false,
         true,
         false},
        {"70-byte settings.dat",
         {{"keyboard.dat", CustomKeyboard}, {"settings.dat", longSettings}},
         false,
         false,
         false},
        {"full screen never reads window.dat",
         {{"keyboard.dat", CustomKeyboard}, {"settings.dat", fullScreenSettings}, {"window.dat", window}},
         false,
         false,
         false},
        {"key code above 500",
         {{"keyboard.dat", Le32s({65, 68, 87, 83, 27, 84, 32, 17, 77, 82, 16, 501})},
          {"settings.dat", CustomSettings()}},
         false,
         true,
         false},
        {"negative key code",
         {{"keyboard.dat", Le32s({-1, 68, 87, 83, 27, 84, 32, 17, 77, 82, 16, 112})},
          {"settings.dat", CustomSettings()}},
         false,
         true,
         false},
        {"size not offered",
         {{"keyboard.dat", CustomKeyboard},
          {"settings.dat", WithSettings([](TSettings& s) { s.DisplayWidth = 1000; })}},
         false,
         true,
         false},
        {"zero size",
         {{"keyboard.dat", CustomKeyboard}, {"settings.dat", WithSettings([](TSettings& s) {
                                                 s.DisplayWidth = 0;
                                                 s.DisplayHeight = 0;
                                             })}},
         false,
         true,
         false},
        {"24 bits",
         {{"keyboard.dat", CustomKeyboard},
          {"settings.dat", WithSettings([](TSettings& s) { s.BitsPerPixel = 24; })}},
         false,
         true,
         false},
        {"texture level 3",
         {{"keyboard.dat", CustomKeyboard},
          {"settings.dat", WithSettings([](TSettings& s) { s.TextureLevel = 3; })}},
         false,
         true,
         false},
        {"texture level -1",
         {{"keyboard.dat", CustomKeyboard},
          {"settings.dat", WithSettings([](TSettings& s) { s.TextureLevel = -1; })}},
         false,
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGame g;
        // Settings is global, so without this the values from the previous case would still be
        // there.
        Settings = TSettings{}; // as at program start
        // The position of the case in the array gives each one its own folder name.
        g.host.exeFolder = kvtest::MakeTempDir(std::string("config_") + std::to_string(&c - cases)) + "/";
        MakeDir(g.host.exeFolder + "System");
        const std::string data = g.host.exeFolder + "System/Data/";
        MakeDir(data);
        for (const auto& [name, bytes] : c.files)
            WriteFileAtomic(data + name, bytes.data(), bytes.size());
        g.host.shift = c.shift;
        g.host.left = 10;
        g.host.top = 20;
        // Drops what the set-up logged, so that a SetPos found below comes from FormCreate.
        g.log.clear();

        GameWindow.FormCreate();

        Bytes settingsFile, keyboardFile;
        ASSERT_TRUE(ReadWholeFile(data + "settings.dat", settingsFile));
        ASSERT_TRUE(ReadWholeFile(data + "keyboard.dat", keyboardFile));
        EXPECT_EQ(SettingsReset, c.expectDefaults ? 1 : 0);
        if (c.expectDefaults) {
            EXPECT_EQ(settingsFile, DefaultSettingsFile);
            EXPECT_EQ(keyboardFile, DefaultKeyboardFile);
            // Checks the settings in memory as well as the file, since the two could differ.
            EXPECT_EQ(std::memcmp(&Settings, DefaultSettingsFile.data(), 64), 0);
            EXPECT_EQ(KeyRotateAnticlockwise, 37);
            EXPECT_EQ(KeyComputer, 112);
        } else {
            // Read, and the files are left as they were.
            EXPECT_EQ(settingsFile, c.files.at("settings.dat"));
            EXPECT_EQ(keyboardFile, CustomKeyboard);
            EXPECT_EQ(std::memcmp(&Settings, c.files.at("settings.dat").data(), 64), 0);
            EXPECT_EQ(KeyRotateAnticlockwise, 65);
            EXPECT_EQ(KeyComputer, 113);
        }
        // The fake host logs its calls as text; 300 and 200 are the values stored in window.dat,
        // unlike the 10 and 20 it starts with.
        const bool moved = std::find(g.log.begin(), g.log.end(), "SetPos(300,200)") != g.log.end();
        EXPECT_EQ(moved, c.expectWindowRead);
        // Start-up must not create window.dat when there was none.
        EXPECT_FALSE(FileExists(data + "window.dat") && !c.files.count("window.dat"));
    }
}

TEST(ConfigurationFiles, WindowPositionIsKeptOnAVisibleDisplay) {
    FakeGame g;
    DataFolder = kvtest::MakeTempDir("config_clamp") + "/";
    Settings.DisplayWidth = 1024;
    Settings.DisplayHeight = 768;
    const Bytes window = Le32s({5000, -300});
    WriteFileAtomic(DataFolder + "window.dat", window.data(), window.size());
    LoadWindowPosition();
    // The stored 5000 is pulled back to 1920 - 1024 = 896, where the window's right edge meets the
    // edge of the display, and -300 is raised to 0.
    EXPECT_EQ(g.host.left, 1920 - 1024);
    EXPECT_EQ(g.host.top, 0);
}

TEST(ConfigurationFiles, SaveWritesBothAndIsSilentWithoutAFolder) {
    FakeGame g;
    DataFolder = kvtest::MakeTempDir("config_save") + "/";
    SetDefaultSettings(Settings);
    Settings.HeadNorth = 1;
    GameWindow.SetDefaultKeyBindings();
    // Set after the default bindings, which would otherwise overwrite it.
    KeyFire = 70;
    SaveKeyboardAndSettings();
    EXPECT_TRUE(LoadKeyboardAndSettings());
    EXPECT_EQ(Settings.HeadNorth, 1);
    EXPECT_EQ(KeyFire, 70);

    // The last part of this path is never created, so both saves have nowhere to write. They must
    // return without throwing, and the load must report failure.
    DataFolder = kvtest::MakeTempDir("config_save") + "/missing/";
    SaveKeyboardAndSettings();
    SaveWindowPosition();
    EXPECT_FALSE(LoadKeyboardAndSettings());
}

} // namespace

/*
 * Supplies the default settings and moves key bindings, settings and window position between
 * memory and three small files in DataFolder. The readers fill local variables first, so values
 * that fail a check never reach the key table or Settings. The load and save functions catch
 * std::exception themselves, so a caller learns of a failed read only through a false result, and
 * of a failed write not at all. Window position and the Shift test go through GameWindow.Host,
 * which must exist by then.
 */
#include "files/settings.h"

namespace kv {

void SetDefaultSettings(TSettings& s) {
    s.Reserved0 = 0;
    s.DisplayWidth = 1024;
    s.DisplayHeight = 768;
    s.BitsPerPixel = 32;
    s.FullScreen = 1;
    s.Hardware3D = 1;
    s.Hardware2D = 1;
    s.NVidiaMode = 0;
    s.SlowFont = 1;
    s.AlphaBlending = 1;
    s.DrawShadows = 1;
    s.DrawOwnShadow = 0;
    s.DrawParticles = 1;
    s.ParticleLevel = 2;
    s.DrawParticleShadows = 1;
    s.TextureLevel = 1;
    s.TerrainLevel = 2;
    s.DrawRadar = 0;
    s.DrawSpace = 1;
    s.HighDetailMap = 0;
    s.ShadowDistance = 0;
    s.ShowEnemyDown = 1;
    s.ShieldLevel = 1;
    s.ShowInfo = 1;
}

} // namespace kv

#include <exception>

#include "core/record_file.h"
#include "shell/game_window.h"
#include "world/main_state.h"

namespace kv {

namespace {

constexpr int32_t Resolutions[8][2] = {{640, 480},  {720, 480},   {800, 600},   {1024, 768},
                                       {1280, 768}, {1280, 1024}, {1680, 1050}, {1600, 1200}};

// The file name is appended directly, so DataFolder has to end in a separator.
std::string KeyboardPath() {
    return DataFolder + "keyboard.dat";
}
std::string SettingsPath() {
    return DataFolder + "settings.dat";
}
std::string WindowPath() {
    return DataFolder + "window.dat";
}

} // namespace

// Width and height must match one row together: 1280 x 768 passes, while 1280 x 600 fails although
// each number occurs in the table.
bool SettingsAreUsable(const TSettings& s) {
    bool sizeOffered = false;
    for (const auto& r : Resolutions)
        if (s.DisplayWidth == r[0] && s.DisplayHeight == r[1]) sizeOffered = true;
    return sizeOffered && (s.BitsPerPixel == 16 || s.BitsPerPixel == 32) && s.TextureLevel >= 0 &&
           s.TextureLevel <= 2;
}

bool LoadKeyboardAndSettings() {
    try {
        if (!FileExists(KeyboardPath())) return false;
        int32_t keys[12];
        if (!ReadRecordBytes(KeyboardPath(), keys, sizeof keys)) return false;
        // Every binding indexes the key table on each tick.
        for (int32_t k : keys)
            if (k < 0 || k > 500) return false;
        // The bindings take effect before the settings file is read, so a false result from the
        // steps below can still leave new keys in force.
        SetKeyBindings(keys);
        TSettings s = Settings;
        if (!ReadRecord(SettingsPath(), s) || !SettingsAreUsable(s)) return false;
        Settings = s;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void SaveKeyboardAndSettings() {
    try {
        int32_t keys[12];
        GetKeyBindings(keys);
        WriteFileAtomic(KeyboardPath(), keys, sizeof keys);
    } catch (const std::exception&) {
        // A failed keyboard write also skips the settings file.
        return;
    }
    try {
        WriteRecord(SettingsPath(), Settings);
    } catch (const std::exception&) {
    }
}

// Call this after the settings are loaded, because the clamp uses the display size held in
// Settings.
void LoadWindowPosition() {
    try {
        int32_t pos[2];
        if (!ReadRecordBytes(WindowPath(), pos, sizeof pos)) return;
        // The display it was on may be gone.
        GameWindow.Host->ClampToVisibleDisplay(pos[0], pos[1], Settings.DisplayWidth, Settings.DisplayHeight);
        GameWindow.Host->SetPos(pos[0], pos[1]);
    } catch (const std::exception&) {
    }
}

void SaveWindowPosition() {
    try {
        // Left comes before Top, the order in which LoadWindowPosition reads them back.
        const int32_t pos[2] = {GameWindow.Host->Left(), GameWindow.Host->Top()};
        WriteFileAtomic(WindowPath(), pos, sizeof pos);
    } catch (const std::exception&) {
    }
}

bool IsShiftKeyDown() {
    return GameWindow.Host->IsShiftDown();
}

} // namespace kv

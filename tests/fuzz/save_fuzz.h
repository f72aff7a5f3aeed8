#pragma once
// Shared by the save-slot harnesses: a real saved game of the built world is made once in the
// harness's private folder (slot 0, kept untouched); each input becomes slot 1, a copy of it with
// the input laid over, and is loaded as the game loads a slot. A load that is taken plays a few
// ticks. With KORVANTH_FUZZ_SEEDS set to a folder the harness writes its seed inputs there, taken
// from that saved game, and ends.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/game_error.h"
#include "core/random.h"
#include "files/save_slots.h"
#include "fuzz_support.h"
#include "gui/gui_objects.h"
#include "gui/picture_collection.h"
#include "platform/device3d_recorder.h"
#include "render/planet_entry.h"
#include "shell/game_window.h"
#include "shell/new_game.h"
#include "simulation/particles.h"
#include "support/null_host.h"
#include "world/game_setup.h"
#include "world/main_state.h"
#include "world/particle_records.h"

namespace kvfuzz {

using Bytes = std::vector<uint8_t>;

inline plat::RecordingDevice3D& Recorder() {
    static plat::RecordingDevice3D recorder;
    return recorder;
}

inline Bytes ReadAll(const std::string& path) {
    Bytes b;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) std::abort();
    uint8_t buf[1 << 16];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        b.insert(b.end(), buf, buf + n);
    std::fclose(f);
    return b;
}

// The six files of the saved game.
inline const std::vector<Bytes>& SavedGame() {
    static const std::vector<Bytes> files = [] {
        static kvtest::NullHost host(Folder());
        const char* system = std::getenv("KORVANTH_SYSTEM");
        const std::string systemDir = system ? system : "build/release/System";
        plat::SetDevice(&Recorder());
        kv::SystemGFX.LoadFromFile(systemDir + "/GFX/SystemGFX.dat");
        kv::ResetGameWindow();
        kv::GameWindow.Host = &host;
        kv::DataFolder = systemDir + "/Data/";
        if (std::system(("mkdir -p '" + Folder() + "System/Saved Games'").c_str()) != 0) std::abort();
        // Two slots of 27 MB each in memory: gone with the process.
        std::atexit([] { (void)std::system(("rm -rf '" + Folder() + "'").c_str()); });
        // A game some way in: ships in flight, particles about, a planet in view.
        kv::SetDefaultGameSetup();
        kv::SetRandSeed(5);
        kv::StartNewGame(false);
        for (int t = 0; t < 300; ++t) {
            kv::GameWindow.SystemTimerTimer(0);
            kv::UpdateParticles();
        }
        kv::EnterPlanet(0);
        for (int n = 0; n < 20; ++n)
            kv::SpawnParticle(0, n % 5, n % 2 == 0, 100.0 + n, 60.0, 200.0, 1.0, 0.5, -1.0, 40 + n);
        if (!kv::SaveGame(0)) std::abort();
        std::vector<Bytes> saved;
        for (const char* name : kv::kSaveFileNames)
            saved.push_back(ReadAll(kv::SaveSlotFolder(0) + name));
        return saved;
    }();
    return files;
}

inline void WriteSeeds(const std::vector<Bytes>& seeds) {
    const char* dir = std::getenv("KORVANTH_FUZZ_SEEDS");
    if (!dir) return;
    for (size_t i = 0; i < seeds.size(); ++i)
        WriteFile(std::string(dir) + "/seed-" + std::to_string(i), seeds[i].data(), seeds[i].size());
    std::exit(0);
}

// Slot 1 from these six files, loaded; a load that is taken plays on for a few ticks.
inline void LoadSlot(const std::vector<Bytes>& files) {
    const std::string folder = kv::SaveSlotFolder(1);
    if (std::system(("mkdir -p '" + folder + "'").c_str()) != 0) std::abort();
    for (int i = 0; i < kv::kSaveFileCount; ++i)
        WriteFile(folder + kv::kSaveFileNames[i], files[size_t(i)].data(), files[size_t(i)].size());
    Recorder().Clear();
    if (!kv::LoadGame(1)) return;
    kv::ClearGUI();
    try {
        for (int t = 0; t < 3; ++t) {
            kv::GameWindow.SystemTimerTimer(0);
            kv::UpdateParticles();
        }
    } catch (const kv::GameError&) {
        // An error box in the game; the loop goes on.
    }
}

// The input laid over one file at an offset its first four bytes give; an odd offset also cuts
// the file there (for files larger than a fuzzer's inputs).
inline void Overlay(Bytes& file, const uint8_t* data, size_t size) {
    if (size < 4 || file.empty()) return;
    uint32_t offset;
    std::memcpy(&offset, data, 4);
    offset %= uint32_t(file.size());
    data += 4;
    size -= 4;
    std::memcpy(file.data() + offset, data, std::min<size_t>(size, file.size() - offset));
    if (offset & 1) file.resize(offset);
}

} // namespace kvfuzz

/*
 * Keeps a few pieces of screen state in namespace variables that the functions below read or set,
 * so a write shows at the next getter call.
 */
#include "render/pending_seams.h"

namespace kv {

namespace pending {
i32 GameState = 1;
i32 FrameCycle = 0;
i32 AlienCityFrame = 0;
bool NVidiaMode = false;
std::string ProgramFolder = "./";

// ProgramFolder keeps its value; the other four return to their initial ones.
void Reset() {
    GameState = 1;
    FrameCycle = 0;
    AlienCityFrame = 0;
    NVidiaMode = false;
}
} // namespace pending

// shell/
i32 GetGameState() {
    return pending::GameState;
}
i32 GetFrameCycle() {
    return pending::FrameCycle;
}
void ClearFlyByActive() {}

// simulation/
i32 GetAlienCityFrame() {
    return pending::AlienCityFrame;
}

// gui/ draw2d
void SetNVidiaMode(bool on) {
    pending::NVidiaMode = on;
}

// platform/app
std::string ProgramFolder() {
    return pending::ProgramFolder;
}

} // namespace kv

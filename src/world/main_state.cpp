/*
 * Defines the program-wide state shared by the main loop, menus and scenes: folders, the current
 * game state, timers, key bindings, button flags and the space map selection. The key bindings can
 * also be moved as one array of twelve through GetKeyBindings and SetKeyBindings. ResetMainState
 * repeats the start values, so a new variable needs an entry there as well.
 */
#include "world/main_state.h"

namespace kv {

std::string GFXFolder;
std::string DataFolder;
int32_t GameState = 0;
uint8_t DisplayStarted = 0;
int32_t Blink = 0;
int32_t TickCounter = 0;
double SecondAccumulator = 0.0;
double FiveSecondAccumulator = 0.0;
int32_t SecondsCounter = 0;
int32_t FrameCycle = 0;
uint8_t SettingsReset = 0;
uint8_t VideoWarningShown = 0;
int32_t TrainingStep = 0;
int32_t KeyRotateAnticlockwise = 0;
int32_t KeyRotateClockwise = 0;
int32_t KeyRotateDown = 0;
int32_t KeyRotateUp = 0;
int32_t KeyOptions = 0;
int32_t KeyLockTarget = 0;
int32_t KeyThrust = 0;
int32_t KeyFire = 0;
int32_t KeyLaunchMissile = 0;
int32_t KeyTransport = 0;
int32_t KeyInfo = 0;
int32_t KeyComputer = 0;
int32_t MenuAnimation = 0;
// The one plain number here that doesn't start at zero; ResetMainState has to restore -1 too.
int32_t AwaitedKeySlot = -1;
uint8_t FlyByActive = 0;
double FlyByX = 0.0;
uint8_t FlyByRightward = 0;
double FlyBySpeed = 0.0;
uint8_t EndButtonArmed = 0;
uint8_t LaunchButtonArmed = 0;
uint8_t CraftButtonArmed = 0;
uint8_t BackButtonArmed = 0;
uint8_t RotateButtonArmed = 0;
uint8_t EnterButtonArmed = 0;
uint8_t ShipConfigButtonArmed = 0;
uint8_t QuitRequested = 0;
TSpaceMapPointer SpaceMapPointer;
TSpaceMapSelection SpaceMapSelection;
uint8_t SpaceMapSelectionActive = 0;

// The index of each key is a contract shared with SetKeyBindings: slot 7 is KeyFire in both.
// Reordering one alone would swap keys on a round trip. The array reference accepts exactly twelve
// elements, so a wrong size doesn't compile.
void GetKeyBindings(int32_t (&k)[12]) {
    k[0] = KeyRotateAnticlockwise;
    k[1] = KeyRotateClockwise;
    k[2] = KeyRotateDown;
    k[3] = KeyRotateUp;
    k[4] = KeyOptions;
    k[5] = KeyLockTarget;
    k[6] = KeyThrust;
    k[7] = KeyFire;
    k[8] = KeyLaunchMissile;
    k[9] = KeyTransport;
    k[10] = KeyInfo;
    k[11] = KeyComputer;
}

// Stores the codes as given, without checking for duplicates or zero.
void SetKeyBindings(const int32_t (&k)[12]) {
    KeyRotateAnticlockwise = k[0];
    KeyRotateClockwise = k[1];
    KeyRotateDown = k[2];
    KeyRotateUp = k[3];
    KeyOptions = k[4];
    KeyLockTarget = k[5];
    KeyThrust = k[6];
    KeyFire = k[7];
    KeyLaunchMissile = k[8];
    KeyTransport = k[9];
    KeyInfo = k[10];
    KeyComputer = k[11];
}

void ResetMainState() {
    // The folders are emptied too, so they must be set again before paths are built from them.
    GFXFolder.clear();
    DataFolder.clear();
    GameState = 0;
    DisplayStarted = 0;
    Blink = 0;
    TickCounter = 0;
    SecondAccumulator = 0.0;
    FiveSecondAccumulator = 0.0;
    SecondsCounter = 0;
    FrameCycle = 0;
    SettingsReset = 0;
    VideoWarningShown = 0;
    TrainingStep = 0;
    // The empty braces make a temporary array of twelve zeros, which clears every binding.
    SetKeyBindings({});
    MenuAnimation = 0;
    AwaitedKeySlot = -1;
    FlyByActive = 0;
    FlyByX = 0.0;
    FlyByRightward = 0;
    FlyBySpeed = 0.0;
    EndButtonArmed = LaunchButtonArmed = CraftButtonArmed = BackButtonArmed = 0;
    RotateButtonArmed = EnterButtonArmed = ShipConfigButtonArmed = 0;
    QuitRequested = 0;
    // Assigning {} brings back the initial values that the type itself defines.
    SpaceMapPointer = {};
    SpaceMapSelection = {};
    SpaceMapSelectionActive = 0;
}

} // namespace kv

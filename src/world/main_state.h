#pragma once
#include <cstdint>
#include <string>

namespace kv {

// The main window's own fields, read across the game: the game state, the folders, the clocks,
// the key bindings, the button flags and the space map's pointer and selection. The main window
// (shell/) keeps the routines that drive them.

// GameState.
constexpr int32_t kGameStateMainMenu = 1;
constexpr int32_t kGameStatePlanetView = 2;
constexpr int32_t kGameStateSpaceMap = 3;

// The point of the space map that a click selects, in space-map units.
struct TSpaceMapPointer {
    double X = 0.0, Z = 0.0;
};
// What the space map has selected; -1 for none.
struct TSpaceMapSelection {
    int32_t Planet = -1;
    int32_t Ship = -1; // index in Ships
    int32_t MissilePlanet = -1, MissileSlot = -1;
};

// In the main window's declaration order.
extern std::string GFXFolder;
extern std::string DataFolder;
extern int32_t GameState; // kGameStateMainMenu, kGameStatePlanetView, kGameStateSpaceMap
extern uint8_t DisplayStarted;
extern int32_t Blink;       // 0..32
extern int32_t TickCounter; // 0..32
extern double SecondAccumulator;
extern double FiveSecondAccumulator;
extern int32_t SecondsCounter; // 0..5
extern int32_t FrameCycle;     // 0..4
extern uint8_t SettingsReset;
extern uint8_t VideoWarningShown;
extern int32_t TrainingStep;
// The twelve key bindings (virtual-key codes), in the order of "keyboard.dat".
extern int32_t KeyRotateAnticlockwise;
extern int32_t KeyRotateClockwise;
extern int32_t KeyRotateDown;
extern int32_t KeyRotateUp;
extern int32_t KeyOptions;
extern int32_t KeyLockTarget;
extern int32_t KeyThrust;
extern int32_t KeyFire;
extern int32_t KeyLaunchMissile;
extern int32_t KeyTransport;
extern int32_t KeyInfo;
extern int32_t KeyComputer;
extern int32_t MenuAnimation;  // 0..305
extern int32_t AwaitedKeySlot; // KEYBOARD window slot 0..10 waiting for a key, -1 none
extern uint8_t FlyByActive;
extern double FlyByX;
extern uint8_t FlyByRightward;
extern double FlyBySpeed;
extern uint8_t EndButtonArmed;
extern uint8_t LaunchButtonArmed;
extern uint8_t CraftButtonArmed;
extern uint8_t BackButtonArmed;
extern uint8_t RotateButtonArmed;
extern uint8_t EnterButtonArmed;
extern uint8_t ShipConfigButtonArmed;
extern uint8_t QuitRequested;
// The space map's pointer and selection (a save keeps them).
extern TSpaceMapPointer SpaceMapPointer;
extern TSpaceMapSelection SpaceMapSelection;
extern uint8_t SpaceMapSelectionActive; // camera zoomed onto the selection, pointer released

// The twelve bindings in the order of "keyboard.dat".
void GetKeyBindings(int32_t (&keys)[12]);
void SetKeyBindings(const int32_t (&keys)[12]);

// Every field above at its start value.
void ResetMainState();

} // namespace kv

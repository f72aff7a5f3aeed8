// The planet view's frame: the player's hover craft, its weapons and beam, and the head-up display.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/random.h"
#include "gui/input_state.h"
#include "gui/settings_record.h"
#include "gui/widgets.h"
#include "render/camera.h"
#include "screens/info_panels.h"
#include "screens/mission_info.h"
#include "screens/radar_display.h"
#include "shell/frames.h"
#include "shell/game_calls.h"
#include "shell/game_window.h"
#include "simulation/contamination.h"
#include "simulation/ship_movement.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/ground_height.h"
#include "world/main_state.h"
#include "world/particle_records.h"
#include "world/planet.h"
#include "world/ship_locators.h"
#include "world/ship_records.h"

namespace kv {

namespace {

// The launch key's state as the last frame saw it: each press launches once, however long the
// key is held and however often the system repeats it.
bool LaunchKeySeenDown = false;

// One row per value of GameSetup.Weapon. Fire adds Speed to the craft's own velocity, and copies
// Reload into the countdown after each firing.
struct TWeapon {
    i32 Shots; // 3: the fan at yaw - 0.1, yaw, yaw + 0.1
    f64 Speed;
    bool Jitter;
    // Counted in frames: the countdown drops before it is tested, so 6 lets a held trigger fire on
    // every sixth frame.
    i32 Reload;
};
constexpr TWeapon kWeapons[5] = {
    {1, 25, false, 6}, {1, 25, true, 2}, {3, 25, false, 4}, {1, 45, true, 10}, {1, 25, false, 3}};

TGameCalls& Calls() {
    return *GameWindow.Calls;
}

bool KeyHeld(i32 key) {
    return At(KeyTable.Keys, key).Down != 0;
}

bool NoWindow() {
    return !Calls().IsWindowOpen("");
}

// Needs a valid PlayerShip, which PlanetViewFrame checks first. The ship is looked up on each
// call, so a call made after the selection has changed gives the new craft.
TShip& Craft() {
    return ShipAt(PlayerShip);
}

bool Intact(const TShip& s) {
    return s.Downed == 0 && s.Destroyed == 0;
}

// Within the tilt limit of the game's rules, bounds included.
bool LevelEnough(const TShip& s) {
    // Physics is in degrees either side of level, which is a pitch of -90: a limit of 10 accepts
    // -100 to -80.
    const f64 t = DegToRad(GameSetup.Physics);
    return s.WantedPitch >= -M_PI / 2 - t && s.WantedPitch <= -M_PI / 2 + t;
}

bool InsideBox(i32 left, i32 right, i32 top, i32 bottom) {
    const i32 x = InputState.MouseX, y = InputState.MouseY;
    return x > left && x < right && y > top && y < bottom;
}

void DrawWarningIcons(i32 w, i32 h) {
    const TShip& s = Craft();
    // Blink makes the icon flash. While it is hidden the landing warning below can take the same
    // place on the display.
    const bool fuelIcon = GameSetup.AntimatterDrive == 0 && GameSetup.Fuel <= 20 && Blink >= 16;
    if (fuelIcon) {
        Calls().DrawImage(w / 2 - 32, h - 120, 219, 0, 255);
        return;
    }
    // Warns of a bad landing while it can still be corrected: sinking below 50 over a base cell
    // with a tilt or speed that GroundContact would not accept.
    if (s.Altitude < 50 && s.VelY < 0 && CellAt(CurrentPlanet, s.CellX, s.CellZ).BaseStructure != 0 &&
        (!LevelEnough(s) || s.Speed > GameSetup.PhysicsFactor))
        Calls().DrawImage(w / 2 - 32, h - 120, 146, 0, 255);
}

void PressContextButtons(i32 w, i32 h) {
    const TShip& s = Craft();
    // The buttons work while the craft is landed or destroyed, so a left click in flight is left
    // to the gun.
    if (CurrentPlanet == kAlienWorld || GameSetup.Training != 0 || GameEndState.Victory != 0 ||
        GameEndState.Defeat != 0 || !NoWindow() || InputState.LeftDown == 0 ||
        (s.Landed == 0 && s.Destroyed == 0))
        return;
    // Arms a button while the mouse is held over it; the action waits for the release. Dragging
    // off disarms it and drops LeftDown, so sliding back does not arm it again until a new press
    // is reported.
    const auto press = [&](u8& armed, bool inside) {
        if (armed == 0 && inside) {
            armed = 1;
        } else if (armed != 0 && !inside) {
            armed = 0;
            InputState.LeftDown = 0;
        }
    };
    const bool inFirst = InsideBox(w - 120, w - 30, h - 120, h - 30);
    const bool inSecond = InsideBox(w - 220, w - 130, h - 120, h - 30);
    press(BackButtonArmed, inFirst);
    // The second place serves two buttons whose conditions exclude each other: choosing another
    // craft when this one is downed or destroyed, and the ship configuration when it is intact.
    if (s.Destroyed != 0 || s.Downed != 0) press(CraftButtonArmed, inSecond);
    if (GameSetup.NewWeapons != 0 && Intact(s)) press(ShipConfigButtonArmed, inSecond);
}

void ReleaseContextButtons() {
    if (InputState.LeftDown != 0) return;
    if (BackButtonArmed != 0) {
        InputState.GUIEventName = "";
        SpaceMapSelectionActive = 1;
        Calls().LeaveToSpaceMap();
        BackButtonArmed = 0;
    }
    if (CraftButtonArmed != 0) {
        // The count goes stale when the ship pass downs a craft, so it is taken afresh here.
        Calls().UpdatePanelPlanetStats(CurrentPlanet);
        if (PanelPlanetStats.Crafts > 0) {
            InputState.GUIEventName = "";
            // Kept so that a failed selection can be undone; the panel counts are then taken again
            // as well.
            const i32 previous = PlayerShip;
            if (Calls().SelectPlayerCraft(CurrentPlanet)) {
                GameSetup.Fuel = 100;
            } else {
                PlayerShip = previous;
                Calls().UpdatePanelPlanetStats(CurrentPlanet);
            }
            CraftButtonArmed = 0;
        }
    }
    if (ShipConfigButtonArmed != 0) {
        InputState.GUIEventName = "";
        ShipConfigButtonArmed = 0;
        Calls().ShowShipConfig();
    }
}

// True when the key was handled and the frame ends.
bool OptionsKey() {
    if (!KeyHeld(KeyOptions)) return false;
    // Cleared at once, so one press is not handled again on the next frame.
    At(KeyTable.Keys, KeyOptions).Down = 0;
    if (!NoWindow()) {
        // If some other window is open there is nothing to close here, and the frame carries on
        // although the key has been used up.
        if (!Calls().CloseGUIWindow("OPTIONSWINDOW")) return false;
        const TShip& s = Craft();
        // The mouse goes back to steering only when there is a flight to return to; on the ground
        // or after the game's end the pointer stays free.
        if (GameEndState.Victory == 0 && GameEndState.Defeat == 0 && s.Landed == 0 && s.Destroyed == 0)
            CaptureMouse();
        return true;
    }
    Calls().ShowGameOptions();
    ReleaseMouse();
    return true;
}

void Rotate() {
    TShip& s = Craft();
    if (!Intact(s)) return;
    // The two wraps keep the wanted pitch between -270 and 90 degrees, half a turn either side of
    // level. Pitch is shifted by the same full turn, so the gap between them is unchanged and the
    // craft does not spin round to catch up: 92 becomes -268 in both terms.
    const auto wrapDown = [&s] {
        if (s.WantedPitch > M_PI / 2) {
            s.WantedPitch -= 2 * M_PI;
            s.Pitch -= 2 * M_PI;
        }
    };
    const auto wrapUp = [&s] {
        if (s.WantedPitch < -3 * M_PI / 2) {
            s.WantedPitch += 2 * M_PI;
            s.Pitch += 2 * M_PI;
        }
    };
    if (KeyHeld(KeyRotateDown)) {
        s.WantedPitch += DegToRad(5);
        wrapDown();
    }
    if (KeyHeld(KeyRotateUp)) {
        s.WantedPitch -= DegToRad(5);
        wrapUp();
    }
    // Yaw and mouse steering need flight. The pitch keys above still act on a landed craft, but
    // GroundContact levels it again on contact.
    if (s.Landed != 0) return;
    if (KeyHeld(KeyRotateAnticlockwise)) s.WantedYaw -= DegToRad(2.5);
    if (KeyHeld(KeyRotateClockwise)) s.WantedYaw += DegToRad(2.5);
    if (InputState.DeltaY != 0) {
        // Forty units of mouse movement turn the craft by one radian, and 4 units by 0.1. The
        // movement can go either way, so both wraps follow.
        s.WantedPitch -= InputState.DeltaY / 40.0;
        wrapUp();
        wrapDown();
    }
    if (InputState.DeltaX != 0) s.WantedYaw += InputState.DeltaX / 40.0;
}

void TransportBeam(i32 w) {
    TShip& s = Craft();
    s.TransportBeam = 0;
    // Every condition must hold on each frame. Letting go of the key, tilting, speeding up,
    // climbing to 50 above the ground or losing the alien sets the progress back to 0.
    const bool works = KeyHeld(KeyTransport) && s.Landed == 0 && Intact(s) &&
                       s.Speed <= GameSetup.PhysicsFactor && LevelEnough(s) &&
                       s.Y - GetGroundHeight(s.Planet, Trunc(s.X), Trunc(s.Z)) < 50 &&
                       Calls().FindTransportableAlien(s.Planet, s.CellX, s.CellZ, false);
    if (!works) {
        s.TransportProgress = 0;
        return;
    }
    s.TransportBeam = 1;
    s.TransportProgress = CheckedAdd(s.TransportProgress, 1);
    Calls().DrawTextCentered(w / 2, 65, "Transport in progress...", 0);
    DrawProgressBar(-1, "TRANSPORTCOMPLETE", "", w / 2 - 75, 80, 0, s.TransportProgress, 0,
                    GameSetup.TransportTicks, false, 150);
    // The cap is below what the next test needs if TransportTicks is 1000 or more, so that setting
    // has to stay under 1000. With 100 ticks the alien comes aboard on the 101st frame.
    s.TransportProgress = std::min(s.TransportProgress, 1000);
    if (s.TransportProgress > GameSetup.TransportTicks) {
        Calls().TransportAlienToShip();
        Craft().TransportProgress = 0;
    }
}

void LaunchKey() {
    // Not tied to NoWindow, so a press made while a window is open counts too.
    const bool down = KeyHeld(KeyLaunchMissile);
    if (down && !LaunchKeySeenDown) Calls().LaunchDefenceMissile(CurrentPlanet, MissileLock.Target);
    LaunchKeySeenDown = down;
}

void AddResearch(std::initializer_list<i32> paragraphs) {
    std::vector<std::string> texts;
    for (i32 i : paragraphs)
        texts.push_back(Calls().GetResearchText(i));
    Calls().AddMissionInfo(texts, false, true);
}

// Runs on each frame the craft rests on the ground. AliensOnBoard is set to 0 after counting, so a
// load is credited once.
void UnloadAliens() {
    const TShip& s = Craft();
    TGameSetup& gs = GameSetup;
    if (gs.Training != 0) {
        // Training skips the landing test in GroundContact, so the base is checked here. In a
        // normal game an unaccepted landing has already emptied the craft.
        if (CellAt(s.Planet, s.CellX, s.CellZ).BaseStructure != 0 && AliensOnBoard > 0) {
            AliensCaptured = CheckedAdd(AliensCaptured, AliensOnBoard);
            AliensOnBoard = 0;
            Calls().AddMessage("Good, Alien is now transferred to base from your ship.", true);
        }
        return;
    }
    const i32 n = AliensOnBoard;
    if (n <= 0) return;
    const i32 before = AliensCaptured;
    AliensCaptured = CheckedAdd(AliensCaptured, n);
    gs.ResearchPoints = CheckedAdd(gs.ResearchPoints, n);
    // With neither invention owned, 5 points show the notice once and spend nothing, further
    // points up to 9 just add up, and 10 grant both and reset the count.
    if (gs.ResearchPoints > 4) {
        if (gs.ResearchPoints > 9 && gs.AntimatterDrive == 0 && gs.NewWeapons == 0) {
            gs.AntimatterDrive = 1;
            gs.NewWeapons = 1;
            AddResearch({0, 6});
            gs.ResearchPoints = 0;
        } else if (gs.AntimatterDrive == 0 && gs.NewWeapons == 0 && gs.ResearchNoticeShown == 0) {
            gs.ResearchNoticeShown = 1;
            AddResearch({1, 4, 5, 7});
        } else {
            if (gs.AntimatterDrive != 0 && gs.NewWeapons == 0) {
                AddResearch({2});
                gs.NewWeapons = 1;
                // With the drive already owned, the weapons cost 5 points: 7 leaves 2.
                gs.ResearchPoints -= 5;
            }
            if (gs.NewWeapons != 0 && gs.AntimatterDrive == 0) {
                AddResearch({3});
                gs.AntimatterDrive = 1;
            }
        }
    }
    AliensOnBoard = 0;
    // True only for the load that crosses the goal. With 10 needed and 8 captured, unloading 3
    // gives 11 and adds the objective; the next load starts from 11 and does not.
    if (gs.AliensNeeded > before && gs.AliensNeeded <= AliensCaptured) {
        ClearMissionInfo();
        Calls().AddAlienWorldObjective();
    }
    Calls().AddMessage("Alien transferred to base, " +
                           std::to_string(std::max(0, gs.AliensNeeded - AliensCaptured)) + " more needed.",
                       true);
}

void GroundContact() {
    TShip& s = Craft();
    const f64 g = GetCellGroundHeight(CurrentPlanet, s.CellX, s.CellZ, s.SubCellX, s.SubCellZ);
    // Ground level with the craft does not count as contact; the craft has to be below it.
    if (g <= s.Y) {
        s.Landed = 0;
        return;
    }
    s.Y = g;
    const TGameSetup& gs = GameSetup;
    if (gs.Training == 0) {
        const bool safe = CellAt(s.Planet, s.CellX, s.CellZ).BaseStructure != 0 && LevelEnough(s) &&
                          s.Speed <= gs.PhysicsFactor;
        if (!safe) {
            // A craft that was already resting is not destroyed a second time, though it is still
            // marked as downed.
            if (s.Landed == 0) {
                Calls().DestroyShip(PlayerShip, true);
                RemoveShipFromLocator(PlayerShip, s.Planet, s.CellX, s.CellZ);
            }
            s.Downed = 1;
            AliensOnBoard = 0;
            Calls().UpdatePanelPlanetStats(s.Planet);
        }
    }
    // A downed craft stops dead. An intact one settles below a quarter of PhysicsFactor, so a
    // factor of 2 means below 0.5; anything faster bounces.
    if (s.Downed != 0 || s.Speed < gs.PhysicsFactor / 4) {
        s.VelX = s.VelY = s.VelZ = 0;
        s.Landed = 1;
        // Refuels by 1 on each frame at rest, so going from 20 to full takes 80 frames.
        if (GameSetup.Fuel < 100 && Intact(s)) GameSetup.Fuel = std::min(100.0, GameSetup.Fuel + 1);
        UnloadAliens();
    } else {
        // Turns the fall into a weaker climb: -3 becomes 2. Repeated bounces lose speed until the
        // craft can settle.
        s.VelY = -s.VelY / 1.5;
    }
    if (s.Downed == 0) s.WantedPitch = -M_PI / 2;
}

void Thrust() {
    const TShip& s = Craft();
    if (!Intact(s) || !(KeyHeld(KeyThrust) || InputState.RightDown != 0) || !NoWindow()) return;
    TGameSetup& gs = GameSetup;
    // The antimatter drive needs no fuel and, as the next line shows, uses none. Without it an
    // empty tank gives no thrust.
    if (gs.AntimatterDrive != 0 || gs.Fuel > 0) ApplyThrust(PlayerShip);
    if (gs.AntimatterDrive == 0) gs.Fuel = std::max(0.0, gs.Fuel - gs.FuelUse);
}

void Fire() {
    TGameSetup& gs = GameSetup;
    // Counts down before any test, so the gun reloads even while the trigger is up or a window is
    // open.
    if (gs.ReloadTicks > 0) --gs.ReloadTicks;
    const TShip& s = Craft();
    // After the victory the gun is silent: particles no longer age then, so shots would pile up.
    if (gs.ReloadTicks > 0 || !(KeyHeld(KeyFire) || InputState.LeftDown != 0) || !NoWindow() ||
        s.Downed != 0 || s.Landed != 0 || s.Destroyed != 0 || GameEndState.Victory != 0)
        return;
    // Only a damaged save holds another weapon: it fires the standard one.
    const TWeapon& wpn = kWeapons[gs.Weapon >= 0 && gs.Weapon < 5 ? gs.Weapon : 0];
    // The angle away from level. Level flight gives 0 and a purely horizontal shot; a nose raised
    // by 5 degrees gives -5, so a shot of speed 25 climbs at about 2.2.
    const f64 e = s.WantedPitch + M_PI / 2;
    for (i32 shot = 0; shot < wpn.Shots; ++shot) {
        const f64 yaw = wpn.Shots == 3 ? s.WantedYaw + (shot - 1) * 0.1 : s.WantedYaw;
        // The craft's velocity is included, so shots keep their speed relative to a moving craft.
        f64 vx = s.VelX + wpn.Speed * std::sin(yaw) * std::cos(e);
        f64 vy = s.VelY - wpn.Speed * std::sin(e);
        f64 vz = s.VelZ + wpn.Speed * std::cos(yaw) * std::cos(e);
        if (wpn.Jitter) {
            vx += Random(5) - 2.5;
            vz += Random(5) - 2.5;
            vy += Random(5) - 2.5;
        }
        SpawnParticle(CurrentPlanet, kParticlePlayerShot, false, s.X, s.Y, s.Z, vx, vy, vz, 100);
    }
    gs.ReloadTicks = wpn.Reload;
}

} // namespace

// Moves the craft, draws the view, and then takes the controls, so steering shows from the next
// frame's movement. An open window holds the flight steps back, while drawing, the launch key and
// the gun's reload continue.
void PlanetViewFrame() {
    // Entering the planet view always leaves a craft selected; anything else (a damaged save, a
    // failed selection) goes back to the space map rather than fly a ship that is not there.
    if (PlayerShip < 0 || PlayerShip >= static_cast<i32>(Ships.size()) || Craft().IsCraft == 0) {
        Calls().LeaveToSpaceMap();
        return;
    }
    const i32 w = GameWindow.DXDisplay->Width(), h = GameWindow.DXDisplay->Height();

    if (NoWindow()) {
        TShip& s = Craft();
        // Above 600 a climbing craft loses a fortieth of its upward speed on each frame, which
        // acts as a soft ceiling; falling is not slowed.
        if (s.VelY > 0 && s.Y > 600) s.VelY -= s.VelY / 40;
        MoveShipOnPlanet(PlayerShip);
    }
    Calls().DrawPlanetView();
    Calls().TurnRadarDishes(CurrentPlanet);
    if (Intact(Craft())) DrawWarningIcons(w, h);
    Calls().CopyPlanetMapToRadar(CurrentPlanet);
    // Holding the key shows both the radar and the panels, even when the settings hide them.
    const bool info = KeyHeld(KeyInfo);
    if (Settings.DrawRadar != 0 || info)
        DrawRadarDisplay(CurrentPlanet, 20, 20, w < 1024 ? 160 : (w < 1280 ? 200 : 220));
    if (Settings.ShowInfo != 0 || info) {
        const i32 step = w < 1024 ? 16 : 22;
        DrawEnergyAndAltitude(20, h - 20 - 2 * step);
        DrawFuelAndCounters(20, h - 20 - step);
    }
    PressContextButtons(w, h);
    // A handled key skips the rest of the frame, including the controls and the release of armed
    // buttons.
    if (OptionsKey()) return;
    // Victory stops steering and the beam, but ground contact and gravity below go on.
    if (NoWindow() && GameEndState.Victory == 0) {
        Rotate();
        TransportBeam(w);
    }
    LaunchKey();
    if (NoWindow()) {
        GroundContact();
        TShip& s = Craft();
        // Gravity and a drag of 2 percent on the horizontal speed come after the ground test, so
        // they take effect in the next frame's movement.
        s.VelY -= 0.2;
        s.VelX -= s.VelX / 50;
        s.VelZ -= s.VelZ / 50;
    }
    Thrust();
    Fire();
    ReleaseContextButtons();
    // Comes last because releasing a button may have changed PlayerShip, and the camera should
    // follow the craft now selected.
    UpdateCameraTarget(PlayerShip);
}

void ResetPlanetViewFrame() {
    // After this, a launch key that is still held counts as a new press on the next planet view
    // frame.
    LaunchKeySeenDown = false;
}

} // namespace kv

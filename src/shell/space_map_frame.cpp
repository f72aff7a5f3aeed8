// The frame routine of the space map: camera, scene, pointer, selection and the corner buttons.
#include <cmath>

#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui/settings_record.h"
#include "render/camera.h"
#include "render/planet_entry.h"
#include "render/space_map.h"
#include "screens/game_windows.h"
#include "screens/info_panels.h"
#include "shell/frames.h"
#include "shell/game_calls.h"
#include "shell/game_window.h"
#include "simulation/contamination.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/main_state.h"
#include "world/planet.h"
#include "world/ship_records.h"

namespace kv {

namespace {

constexpr f64 kTwoPi = 2 * M_PI;

// The upper limit is applied last, so hi wins if the two limits ever cross.
f64 Clamped(f64 v, f64 lo, f64 hi) {
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
}

// The half-width of the pointer's range and how it grows with depth, by display size.
void PointerWidening(i32 width, i32 height, f64& base, f64& growth) {
    // Sizes are matched exactly; a display that fits none of these gets the 1500 and 1250 of the
    // last branch.
    if (width == 720 && height == 480) {
        base = 1750;
        growth = 1340;
    } else if ((width == 1280 && height == 768) || (width == 1680 && height == 1050)) {
        base = 1950;
        growth = 1525;
    } else {
        base = 1500;
        growth = 1250;
    }
}

// Index 0 is a valid planet or ship, so "nothing picked" is a negative index, not zero.
bool AnySelection(const TSpaceMapSelection& sel) {
    return sel.Planet >= 0 || sel.Ship >= 0 || sel.MissilePlanet >= 0;
}

// The statistics for an alien's destination; a ship heading nowhere shows none.
void UpdatePanelForTarget(i32 planet) {
    if (planet >= 0 && planet < kPlanetCount)
        UpdatePanelPlanetStats(planet);
    else
        PanelPlanetStats = TPlanetStats{};
}

// Zeroes only the wanted angles; the current Spin of the globe is left as it is.
void ClearSpinWanted(i32 planet) {
    TPlanet& p = PlanetAt(planet);
    p.SpinWanted[0] = p.SpinWanted[1] = p.SpinWanted[2] = 0;
}

// One corner button of the frame: its flag, its box, and whether it may arm now.
struct TCornerButton {
    // A reference, so arming through the temporary list in ArmCornerButtons writes the real button
    // flag.
    u8& Flag;
    i32 Left;
    bool Disarms;     // leaving the box spends the press
    bool MayArm;      // the button's own conditions
    bool StoresMouse; // arming remembers the cursor and captures the mouse (the globe drag)
};

// The presses of one frame, tried in the order given: a button under the mouse arms, an armed
// one the mouse has left is disarmed and the press is used up.
void TrackPresses(std::initializer_list<TCornerButton> buttons, i32 top) {
    TInputState& in = InputState;
    for (const TCornerButton& b : buttons) {
        // The edges themselves are outside: a box with Left at 1160 takes the cursor from 1161 to
        // 1249.
        const bool inside =
            in.MouseX > b.Left && in.MouseX < b.Left + 90 && in.MouseY > top && in.MouseY < top + 90;
        // Arming needs a flag still at 0, so the cursor position is stored once at the start of a
        // drag and not overwritten while the button is held.
        if (b.Flag == 0 && inside && b.MayArm) {
            b.Flag = 1;
            if (b.StoresMouse) {
                StoreMousePos();
                CaptureMouse();
            }
        } else if (b.Flag != 0 && !inside && b.Disarms) {
            b.Flag = 0;
            // Without this, SpaceMapFrame would find the button still down with nothing armed,
            // take it for a click on the map and drop the selection.
            in.LeftDown = 0;
        }
    }
}

// Boxes are 90 wide and start 100 apart, counted from the right edge, which leaves gaps of 10. On
// a 1280 by 768 display the top is 648 and the back button starts at 1160. A ship and a missile
// picked together track the back button twice; the second pass finds its flag settled and changes
// nothing.
void ArmCornerButtons(i32 w, i32 h) {
    const TSpaceMapSelection& sel = SpaceMapSelection;
    const i32 top = h - 120;
    if (sel.MissilePlanet >= 0) TrackPresses({{BackButtonArmed, w - 120, true, true, false}}, top);
    if (sel.Ship >= 0)
        TrackPresses(
            {{BackButtonArmed, w - 120, true, true, false}, {LaunchButtonArmed, w - 220, true, true, false}},
            top);
    // The rotate button does not disarm outside its box, because a globe drag may wander over the
    // screen until the mouse button is let go.
    if (sel.Planet >= 0)
        TrackPresses({{RotateButtonArmed, w - 320, false, true, true},
                      {EnterButtonArmed, w - 220, true, true, false},
                      {ShipConfigButtonArmed, w - 420, true, CanConfigureShips(), false},
                      {BackButtonArmed, w - 120, true, true, false}},
                     top);
}

void TurnSelectedGlobe() {
    TPlanet& p = PlanetAt(SpaceMapSelection.Planet);
    // Forty units of mouse travel make one radian: a DeltaX of 20 turns the globe by 0.5. Only the
    // tilt in SpinWanted[0] is limited, to a quarter turn either way.
    p.SpinWanted[2] -= InputState.DeltaX / 40.0;
    p.SpinWanted[0] -= InputState.DeltaY / 40.0;
    p.SpinWanted[0] = Clamped(p.SpinWanted[0], -M_PI / 2, M_PI / 2);
    // Wanted and current angle are shifted by the same full turn, so the gap between them survives
    // the wrap. With 6.4 wanted and 6.2 current they become about 0.117 and -0.083, still 0.2
    // apart; shifting one alone would leave a whole extra turn between them.
    if (p.SpinWanted[2] > kTwoPi) {
        p.SpinWanted[2] -= kTwoPi;
        p.Spin[2] -= kTwoPi;
    } else if (p.SpinWanted[2] < -kTwoPi) {
        p.SpinWanted[2] += kTwoPi;
        p.Spin[2] += kTwoPi;
    }
}

// A pick that found nothing is stored too, but then no case below runs: the selection stays
// inactive and the mouse is not released.
void Select(TSpaceMapSelection pick) {
    SpaceMapSelection = pick;
    // Each case by itself: a ship and a missile picked together run both.
    auto activate = [] {
        SpaceMapSelectionActive = 1;
        // Drops presses left over from an earlier selection, so they cannot act on the new one.
        RotateButtonArmed = 0;
        EnterButtonArmed = 0;
    };
    if (pick.Planet >= 0) {
        activate();
        ClearSpinWanted(pick.Planet);
        UpdatePanelPlanetStats(pick.Planet);
        PanelRevealWidth = 0;
        ReleaseMouse();
    }
    if (pick.Ship >= 0) {
        activate();
        UpdatePanelForTarget(ShipAt(pick.Ship).TargetPlanet);
        PanelRevealWidth = -1;
        ReleaseMouse();
    }
    if (pick.MissilePlanet >= 0) {
        activate();
        PanelRevealWidth = -1;
        ReleaseMouse();
    }
}

void Deselect() {
    if (GameEndState.Defeat == 0) CaptureMouse();
    // Must come before the selection is reset, since the planet's index is read from it.
    if (SpaceMapSelection.Planet >= 0) ClearSpinWanted(SpaceMapSelection.Planet);
    SpaceMapSelection = TSpaceMapSelection{-1, -1, -1, -1};
    SpaceMapSelectionActive = 0;
    BackButtonArmed = 0;
    // Back where the selected object was.
    SpaceMapPointer = TSpaceMapPointer{SpaceMapCamera.WantedTargetX, SpaceMapCamera.WantedTargetZ};
}

void Click() {
    // Uses up the press. Otherwise a held button would select on one frame and deselect on the
    // next.
    InputState.LeftDown = 0;
    const TSpaceMapPointer pt = SpaceMapPointer;
    if (SpaceMapSelectionActive == 0 && GameEndState.Defeat == 0) {
        // The view centres on the pointer even if the pick below finds nothing. A pointer at X
        // 1000, Z 1500 puts the eye at (1000, 2400, 300), looking at (1000, 0, 1500).
        SpaceMapCamera.WantedEyeX = pt.X;
        SpaceMapCamera.WantedEyeY = 2400;
        SpaceMapCamera.WantedEyeZ = pt.Z - 1200;
        SpaceMapCamera.WantedTargetX = pt.X;
        SpaceMapCamera.WantedTargetY = 0;
        SpaceMapCamera.WantedTargetZ = pt.Z;
    }
    if (!AnySelection(SpaceMapSelection))
        Select(PickOnSpaceMap(pt.X, pt.Z));
    else
        Deselect();
}

// Acts on buttons still armed once the mouse button is up; a press that left its box was already
// disarmed by TrackPresses. The back and rotate buttons are not handled here but in SpaceMapFrame,
// through Click and the end of the globe drag.
void ReleaseCornerButtons() {
    TInputState& in = InputState;
    const TSpaceMapSelection& sel = SpaceMapSelection;
    if (EnterButtonArmed != 0 && in.LeftDown == 0 && CanFlyToSelectedPlanet()) {
        EnterButtonArmed = 0;
        in.GUIEventName = "";
        UpdatePanelPlanetStats(sel.Planet);
        EnterPlanet(sel.Planet);
    }
    // The conditions are tested again at release, not only when the button armed. The alien world
    // also needs enough captured aliens.
    if (ShipConfigButtonArmed != 0 && in.LeftDown == 0 && GameSetup.NewWeapons != 0 &&
        PanelPlanetStats.Crafts >= 1 &&
        (sel.Planet != kAlienWorld || AliensCaptured >= GameSetup.AliensNeeded)) {
        in.GUIEventName = "";
        ShipConfigButtonArmed = 0;
        ShowShipConfig();
    }
    if (LaunchButtonArmed != 0 && in.LeftDown == 0 && sel.Ship >= 0) {
        const i32 ship = sel.Ship;
        const TShip& s = ShipAt(ship);
        // A missile can go only at a ship that is not destroyed and is on no planet, which Planet
        // -1 marks.
        if (s.Destroyed == 0 && s.Planet == -1) {
            const i32 target = s.TargetPlanet;
            // Only the four home planets have missiles; an alien heading nowhere is no target.
            if (target >= 0 && target < kAlienWorld) GameWindow.Calls->LaunchDefenceMissile(target, ship);
            UpdatePanelForTarget(target);
            LaunchButtonArmed = 0;
            in.GUIEventName = "";
        }
    }
}

} // namespace

void MoveSpaceMapPointer(TSpaceMapPointer& pointer, i32 deltaX, i32 deltaY, f64 eyeX, f64 eyeZ, i32 width,
                         i32 height) {
    // Z is moved before X because the allowed width in X depends on the new depth. An axis without
    // mouse movement is left alone, so a moving camera by itself does not drag the pointer along.
    if (deltaY != 0) {
        pointer.Z = Clamped(pointer.Z - 5.0 * deltaY, 0, 3000);
        // Applied after the map limits, so the range around the eye has the last word: with eyeZ
        // at 200 the pointer stops at 175, not at 0.
        pointer.Z = Clamped(pointer.Z, eyeZ - 25, eyeZ + 3500);
    }
    if (deltaX != 0) {
        f64 base = 0, growth = 0;
        PointerWidening(width, height, base, growth);
        pointer.X = Clamped(pointer.X + 5.0 * deltaX, 0, 5000);
        // Wider with depth, as the perspective of the map view shows more of it farther away.
        const f64 half = base + Trunc((pointer.Z - eyeZ) / 3600 * growth);
        // Example with the default sizes: a pointer 1800 beyond the eye adds half of 1250, so it
        // may lie up to 1500 + 625 = 2125 to either side of the eye.
        pointer.X = Clamped(pointer.X, eyeX - half, eyeX + half);
    }
}

void SpaceMapFrame() {
    TInputState& in = InputState;
    TSpaceMapSelection& sel = SpaceMapSelection;
    const i32 w = GameWindow.DXDisplay->Width(), h = GameWindow.DXDisplay->Height();
    const bool lost = GameEndState.Defeat != 0;

    // Planets move before the camera is aimed and the map is drawn.
    UpdatePlanetOrbits();

    // The wide view is the starting point; with a selection the close-up below overwrites it.
    Camera.WantedEyeX = SpaceMapCamera.WantedEyeX;
    Camera.WantedEyeY = SpaceMapCamera.WantedEyeY;
    Camera.WantedEyeZ = SpaceMapCamera.WantedEyeZ;
    Camera.WantedTargetX = SpaceMapCamera.WantedTargetX;
    Camera.WantedTargetY = SpaceMapCamera.WantedTargetY;
    Camera.WantedTargetZ = SpaceMapCamera.WantedTargetZ;
    if (SpaceMapSelectionActive != 0) {
        FocusSpaceMapCamera(sel, SpaceMapCamera);
        if (AnySelection(sel)) {
            // Pulled in close, the object to the right of the panel.
            Camera.WantedEyeX = SpaceMapCamera.WantedEyeX - 85;
            // The offsets go into Camera only, so SpaceMapCamera keeps the wide view and they do
            // not pile up from frame to frame. A wanted height of 2400 becomes 240, and an eye
            // 1200 short of the target in Z ends 10 short. Eye and target shift by the same 85 in
            // X, which moves the view without turning it.
            Camera.WantedEyeY = SpaceMapCamera.WantedEyeY - 2160;
            Camera.WantedEyeZ = SpaceMapCamera.WantedEyeZ + 1190;
            Camera.WantedTargetX = SpaceMapCamera.WantedTargetX - 85;
            Camera.WantedTargetY = SpaceMapCamera.WantedTargetY;
            Camera.WantedTargetZ = SpaceMapCamera.WantedTargetZ;
        }
        if (sel.Planet >= 0 && SecondsCounter == 0) UpdatePanelPlanetStats(sel.Planet);
    }
    if (lost) {
        // Camera was already filled above, so this fixed view of a lost game is picked up by the
        // next frame.
        SpaceMapCamera.WantedEyeX = 2200;
        SpaceMapCamera.WantedEyeY = 2400;
        SpaceMapCamera.WantedEyeZ = -200;
        SpaceMapCamera.WantedTargetX = 2200;
        SpaceMapCamera.WantedTargetY = 0;
        SpaceMapCamera.WantedTargetZ = 1000;
    }

    DrawSpaceMap();
    if (Settings.ShowInfo != 0 || At(KeyTable.Keys, KeyInfo).Down != 0) DrawCaptureCounter(20, h - 40);

    // Has to run before the press is judged below: a press that arms a button here no longer
    // counts as a click on the map.
    if (!IsWindowOpen("") && SpaceMapSelectionActive != 0 && in.LeftDown != 0) ArmCornerButtons(w, h);

    if (RotateButtonArmed != 0 && in.LeftDown != 0 && sel.Planet >= 0) TurnSelectedGlobe();
    if (RotateButtonArmed != 0 && in.LeftDown == 0) {
        RotateButtonArmed = 0;
        // Relative mouse mode ends first, or the cursor would not move back.
        ReleaseMouse();
        RestoreMousePos();
    }

    // The limits follow Camera's current eye, not the wanted one, so the pointer keeps to the
    // present view while the camera is still travelling.
    if (!IsWindowOpen(""))
        MoveSpaceMapPointer(SpaceMapPointer, in.DeltaX, in.DeltaY, Camera.EyeX, Camera.EyeZ, w, h);

    // With a window open the press belongs to the window.
    const bool anyArmed = BackButtonArmed != 0 || LaunchButtonArmed != 0 || RotateButtonArmed != 0 ||
                          EnterButtonArmed != 0 || ShipConfigButtonArmed != 0 || EndButtonArmed != 0;
    const bool press = in.LeftDown != 0 && !anyArmed;
    // The map reacts when the button goes down, the back button when it comes up. Both end in
    // Click, which deselects while something is picked.
    const bool backReleased = BackButtonArmed != 0 && in.LeftDown == 0 && SpaceMapSelectionActive != 0;
    if (!IsWindowOpen("") && (press || backReleased)) Click();

    TKeyState& pageUp = At(KeyTable.Keys, 33);
    if (pageUp.Down != 0) {
        // Clearing Down spends the key press, so the height changes by one step of 100 for each
        // time Down is set, not on each frame.
        pageUp.Down = 0;
        SpaceMapCamera.WantedEyeY += 100;
    }
    TKeyState& pageDown = At(KeyTable.Keys, 34);
    if (pageDown.Down != 0) {
        pageDown.Down = 0;
        SpaceMapCamera.WantedEyeY -= 100;
    }

    TKeyState& options = At(KeyTable.Keys, KeyOptions);
    if (options.Down != 0) {
        options.Down = 0;
        if (IsWindowOpen("")) {
            if (CloseGUIWindow("OPTIONSWINDOW")) {
                // The mouse is captured again only for steering the map pointer; with a selection
                // or after a defeat the cursor stays free.
                if (GameEndState.Defeat == 0 && SpaceMapSelectionActive == 0) CaptureMouse();
                return;
            }
        } else {
            ShowGameOptions();
            ReleaseMouse();
            // Opening or closing the options ends the frame here, so no corner button is released
            // in the same frame.
            return;
        }
    }

    ReleaseCornerButtons();
}

} // namespace kv

// The frame routine of the main menu: the title band, the logo and the fly-bys over the fading
// background, and the menu commands START, TRAINING and BUILD.
#include <string>
#include <vector>

#include "core/checked.h"
#include "core/random.h"
#include "files/settings.h"
#include "gui/edit_box.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui/pictures.h"
#include "render/planet_entry.h"
#include "screens/mission_info.h"
#include "screens/new_game_window.h"
#include "shell/frames.h"
#include "shell/game_calls.h"
#include "shell/game_window.h"
#include "simulation/training.h"
#include "world/game_setup.h"
#include "world/main_state.h"
#include "world/world_file.h"

namespace kv {

namespace {

// The training set-up of the TRAINING command.
void StartTrainingGame() {
    TGameWindow& gw = GameWindow;
    // The set-up fields are filled before StartNewGame, because that routine builds the world from
    // GameSetup.
    TrainingStep = 0;
    SetDefaultGameSetup();
    SetTrainingGameSetup();
    gw.Calls->StartNewGame(true);
    GameSetup.Training = 1;
    GameSetup.FuelUse = 0.02;
    GameSetup.AntimatterDrive = 1;
    SetupTrainingWorld();
    EnterPlanet(0);
    // StartNewGame(true) leaves its loading window open for the caller to clear, and ends by
    // adding the normal mission briefing. Both are removed here so the training texts stand alone.
    ClearGUI();
    ClearMissionInfo();
    auto key = [](int32_t binding) { return GetKeyName(binding); };
    std::vector<std::string> texts = {
        "Welcome to Training area.<br>In this short training, you will be guided the basic flight operations "
        "and "
        "functionalities. During the training your ship won't get destroyed on ground or enemy fire.",
        "<br>Any time during the game, you can return to this screen by clicking Computer key (" +
            key(KeyComputer) +
            "). If new information is added into computer you will see small envelope icon on screen.",
        "<br>To exit the training click " + key(KeyOptions) +
            " or land your ship and you will see small icon at the bottom right of the screen. By clicking "
            "this icon "
            "you can return to main menu.<br><img id=173><br>",
        "<br>Flying the hover craft:<br><img id=178>The nose of the ship will move up, when you move your "
        "mouse "
        "backwards or click the down-key (" +
            key(KeyRotateUp) + ")",
        "<br><img id=179>The nose of the ship will move down, when you move your mouse forward or click the "
        "up-key (" +
            key(KeyRotateDown) + ")",
        "<br><img id=180>Your ship will rotate anticlockwise, when you move your mouse left or click the "
        "left-key (" +
            key(KeyRotateAnticlockwise) + ")",
        "<br><img id=181>Your ship will rotate clockwise, when you move your mouse right or click the "
        "right-key (" +
            key(KeyRotateClockwise) + ")",
        "<br><img id=182>Your ship will thrust and gain speed, when you click the right mouse button or "
        "click the "
        "thrust-key (" +
            key(KeyThrust) + ")",
        "<br><img id=183>Your ship will fire the main gun, when you click the left mouse button or click the "
        "fire-key (" +
            key(KeyFire) + ")",
        "<br>OBJECTIVE 1:<br>Your first objective is to fly your hover craft to the target area shown in "
        "radar. The "
        "target area in radar is shown with yellow targeting figure seen below. The radar can be seen by "
        "clicking "
        "the radar-key (" +
            key(KeyInfo) + ").<br><img id=185>",
        "<br>Your own ship in radar is represented with yellow triangle shown below.<br><img id=184>",
        "<br>The target area is marked with target locator, try to fly as close as possible of the targeting "
        "area. "
        "New information is given when you have reached the targeting area.<br><img id=186><br>",
    };
    // Key names differ in length, so the cap is applied after they have been joined in. Whatever
    // lies past 255 characters is lost from the end, which is where several paragraphs carry their
    // image tag.
    for (std::string& t : texts)
        if (t.size() > 255) t.resize(255);
    AddMissionInfo(texts, true, true);
}

} // namespace

// MenuAnimation counts frames and drives the whole picture: nothing is drawn up to 50, the band
// and logo fade in up to 150, the pictures step on from 300, and the count rests at 305. The menu
// commands are handled on each frame, whatever the animation has reached.
void MainMenuFrame() {
    TGameWindow& gw = GameWindow;
    if (MenuAnimation < 305) ++MenuAnimation;
    const int32_t a = MenuAnimation;
    if (a > 50) {
        const int32_t w = gw.DXDisplay->Width(), h = gw.DXDisplay->Height();
        // Keeps the band's 1024 to 387 proportions at any display width: a width of 1280 gives
        // 483.75, cut to 483.
        const int32_t bandHeight = Trunc(w / 1024.0 * 387.0);
        // Steps the picture number over the last five frames: 301 gives 0, 302 gives 1, 303 gives
        // 2, 304 gives 3 and 305 gives 4, where it stays.
        const int32_t k = a < 300 ? 0 : Trunc((a - 300) / 5.0 * 4.0);
        // Frame 51 gives 2, frame 100 gives 127, and from 150 on the value is a full 255.
        const int32_t alpha = a < 150 ? Trunc((a - 50) / 100.0 * 255.0) : 255;
        TDrawBatch batch;
        const TRect band{0, h - bandHeight, w, h};
        // Alpha is passed only on the blended path, so without Hardware2D the band appears at once
        // while the logo still fades in.
        if (Settings.Hardware2D != 0) {
            if (a < 150)
                DrawImagePath(band, 156 + k, 0, TDrawPath::Blend, alpha);
            else
                DrawImagePath(band, 156 + k, 0, TDrawPath::Hardware);
        } else {
            DrawImagePath(band, 156 + k, 0, TDrawPath::Plain);
        }
        if (FlyByActive != 0) {
            DrawImage(Trunc(FlyByX), h / 2 - 170, 151 + k, 0, alpha);
            FlyByX += FlyBySpeed;
            // Each direction ends where the other begins. At width 1024 and speed 3, a rightward
            // flight from -150 passes 1049 after 400 frames.
            if (FlyByRightward != 0 ? FlyByX > w + 25 : FlyByX < -150.0) FlyByActive = 0;
        } else {
            // The draw comes first: it is taken on every frame without a fly-by.
            const int32_t chance = Random(1000);
            // A draw below 5 out of 1000 starts a fly-by about once in 200 idle frames, and not
            // before the picture steps have finished.
            if (chance < 5 && k == 4) {
                const int32_t side = Random(100);
                const int32_t speed = Random(3) + 1;
                FlyByActive = 1;
                if (side < 50) {
                    FlyByRightward = 1;
                    FlyByX = -150.0;
                    FlyBySpeed = speed;
                } else {
                    FlyByRightward = 0;
                    FlyByX = w + 25;
                    FlyBySpeed = -speed;
                }
            }
        }
        DrawImagePath({w / 2 - 157, 30, w / 2 + 157, 153}, 163, 0, TDrawPath::Blend, alpha);
    }

    // A reference, so emptying it clears the shared event name. Each command is cleared before it
    // is carried out and therefore runs once per event; names not listed here are left in place.
    ShortString& mailbox = InputState.GUIEventName;
    if (mailbox == "BUILD") {
        mailbox = "";
        BuildWorld(DataFolder);
        // The command is disabled once the world has been built, so it is not offered again.
        SetGUIDisabled("BUILD", true);
    } else if (mailbox == "START") {
        mailbox = "";
        ShowNewGameSettings();
    } else if (mailbox == "TRAINING") {
        mailbox = "";
        StartTrainingGame();
    }
}

} // namespace kv

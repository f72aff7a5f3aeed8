// Save slots on the generated world: a saved game comes back field by field and plays on, a save
// that fails half-way leaves the old slot whole, and a damaged slot is refused before anything of
// the running game changes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "files/save_slots.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "render/planet_entry.h"
#include "render/planet_scene.h"
#include "render/shadows.h"
#include "screens/command_dispatcher.h"
#include "screens/file_selector.h"
#include "screens/mission_info.h"
#include "shell/game_window.h"
#include "shell/game_window_fakes.h"
#include "shell/new_game.h"
#include "simulation/alien_city.h"
#include "support/game_state.h"
#include "support/headless_game.h"
#include "support/paths.h"
#include "world/game_records.h"
#include "world/main_state.h"
#include "world/particle_records.h"
#include "world/planet.h"
#include "world/ship_records.h"
#include "world/ship_spawning.h"

using namespace kv;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// A file that can't be opened gives an empty result, the same as a file of zero bytes, so
// comparisons through this helper can't tell the two apart.
Bytes ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The raw bytes of the records, padding included, which is the form the save files hold them in. A
// count of 0 gives an empty result.
template <class T> Bytes BytesOf(const T* data, std::size_t count) {
    const auto* b = reinterpret_cast<const uint8_t*>(data);
    return Bytes(b, b + sizeof(T) * count);
}

// Copies the value out, since a file offset need not suit the alignment of T. Nothing checks the
// range: offset plus sizeof(T) must lie inside the bytes, so callers assert the file's size first.
template <class T> T Get(const Bytes& bytes, std::size_t offset) {
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// Overwrites in place and never grows the bytes, so the whole value must fit inside them.
template <class T> void Put(Bytes& bytes, std::size_t offset, T v) {
    std::memcpy(bytes.data() + offset, &v, sizeof v);
}

// What a save must bring back, taken just before saving.
struct TSnapshot {
    std::vector<TShip> Ships;
    std::vector<TParticle> Particles;
    // The planets take some 26 MB together, too much for a snapshot that lives on the stack.
    std::unique_ptr<TPlanet[]> Planets{new TPlanet[kPlanetCount]};
    // Indexed by planet, then by missile slot. The save file has the two the other way round.
    TDefenceMissile Missiles[4][3];
    TSaveHeader Header; // the header fields, as the saved game held them
    TMissionInfo Info;
    i32 GameState = 0;

    // Call it after the last change to the game and right before SaveGame. The game state goes
    // into its own member and the header's save text is not filled in, so Header is compared field
    // by field and never as a whole.
    void Take() {
        // The kv:: is needed here: inside this struct the plain names Ships, Particles, Planets
        // and GameState mean its own members.
        Ships = kv::Ships;
        Particles = kv::Particles;
        std::memcpy(static_cast<void*>(Planets.get()), static_cast<const void*>(kv::Planets),
                    sizeof kv::Planets);
        std::memcpy(Missiles, DefenceMissiles, sizeof Missiles);
        Info = MissionInfo;
        GameState = kv::GameState;
        TSaveHeader& h = Header;
        h.GameSetup = GameSetup;
        h.GameEndState = GameEndState;
        h.Camera = Camera;
        h.SpaceMapCamera = SpaceMapCamera;
        h.SpaceMapPointerX = SpaceMapPointer.X;
        h.SpaceMapPointerZ = SpaceMapPointer.Z;
        h.AlienCity = AlienCity;
        h.CurrentPlanet = CurrentPlanet;
        h.PlanetViewMouseReleased = PlanetViewMouseReleased;
        h.SpaceMapSelectionActive = SpaceMapSelectionActive;
        // The selection is one struct in memory but four separate fields in the header.
        h.SelectionPlanet = SpaceMapSelection.Planet;
        h.SelectionShip = SpaceMapSelection.Ship;
        h.SelectionMissilePlanet = SpaceMapSelection.MissilePlanet;
        h.SelectionMissileSlot = SpaceMapSelection.MissileSlot;
        h.ParticleSerial = ParticleSerial;
        h.MissileLock = MissileLock;
        h.PlayerShip = PlayerShip;
        h.AlienCityFrame = AlienCityFrame;
        h.FogFactor = FogFactor;
        h.AliensCaptured = AliensCaptured;
        h.AliensOnBoard = AliensOnBoard;
        h.PlanetCheckCountdown = PlanetCheck.Countdown;
        h.PlanetCheckPlanet = PlanetCheck.Planet;
    }
};

// Stricter than comparing fields: padding and the exact bits of floating-point values count too.
// It suits only types that can be copied as plain bytes.
template <class T> bool SameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Each test gets a reset world, a headless game and an empty save folder of its own, with fakes in
// place of window, timer and display. The log is declared first because the fakes are built with
// it, and members are constructed in the order they are declared.
class SaveSlotsTest : public testing::Test {
  protected:
    kvtest::Log log;
    kvtest::FakeDisplay display{log};
    kvtest::FakeTimer timer{log};
    kvtest::FakeHost host{log};
    std::unique_ptr<kvtest::HeadlessGame> game;
    std::string exe;

    void SetUp() override {
        kvtest::ResetAllGameState();
        game = std::make_unique<kvtest::HeadlessGame>(7, kvtest::ApplyDefaultRules);
        exe = kvtest::MakeTempDir(std::string("saves_") +
                                  testing::UnitTest::GetInstance()->current_test_info()->name());
        // Saving does not make this folder itself and fails without it, so it has to exist before
        // the first SaveGame.
        fs::create_directories(exe + "System/Saved Games");
        host.exeFolder = exe;
        GameWindow.Host = &host;
        GameWindow.SystemTimer = &timer;
        GameWindow.DXDisplay = &display;
        // Starts switched on, so that a save or load which left the timer off would show in the
        // checks that follow it.
        timer.enabled = true;
    }
    // The fault hook, the selected slot and the slot list are globals that outlive the fixture, so
    // they are put back here or the next test would start with them.
    void TearDown() override {
        SaveWriteFault = nullptr;
        SelectedSlot = -1;
        for (TSaveSlotInfo& s : SaveSlots)
            s = TSaveSlotInfo{};
        ClearGUI();
        kvtest::ResetAllGameState();
    }

    std::string Slot(int32_t slot) { return SaveSlotFolder(slot); }
    // The result follows the order of kSaveFileNames: 0 ships, 1 particles, 2 planets, 3 defence
    // missiles, 4 header, 5 mission info. A missing file appears as an empty entry.
    std::vector<Bytes> SlotFiles(int32_t slot) {
        std::vector<Bytes> files;
        for (const char* name : kSaveFileNames)
            files.push_back(ReadFile(Slot(slot) + name));
        return files;
    }
    // A game some way in, with every header field off its start value.
    void PlayAndMark() {
        // The run comes before the marks, since a running game could change the marked values
        // again before they are saved.
        game->Run(400);
        SpawnParticle(0, kParticleSpark, true, 100.0, 50.0, 120.0, 1.0, 2.0, 3.0, 40);
        SpawnParticle(0, kParticlePuff, true, 300.0, 80.0, 320.0, 0.5, -1.0, 0.0, 350);
        SpaceMapPointer = {123.5, -456.25};
        // Saved in this order as four integers: 2, 3, 1, 2 at header offsets 992, 996, 1000 and
        // 1004.
        SpaceMapSelection = {2, 3, 1, 2};
        SpaceMapSelectionActive = 1;
        AliensCaptured = 4;
        AliensOnBoard = 2;
        // Planet 3 with a countdown of 123. The two differ so that swapping them in the file would
        // be noticed.
        PlanetCheck = {3, 123};
        AlienCityFrame = 7;
        ParticleSerial = 5;
        PlanetViewMouseReleased = 1;
        // Differs from the 1.0 that a load sets, so the saved file and the loaded game can be told
        // apart.
        FogFactor = 0.5;
        GameEndState.VictoryAngle = 33;
        GameSetup.ResearchPoints = 3;
        AlienCity.Rise = 12;
        Camera.EyeX = 1.25;
        SpaceMapCamera.TargetZ = -7.5;
        AddMissionInfo({"A ROW OF OUR OWN"}, false, true);
    }
    // Runs a command through the dispatcher as a click would.
    void Command(const char* name) {
        // The dispatcher takes the event from this global name. An exception is reported as a
        // failure under the command's name, and the test goes on.
        InputState.GUIEventName = name;
        EXPECT_NO_THROW(HandleGUIEvents()) << name;
    }
};

TEST_F(SaveSlotsTest, FilesHoldTheRecordsAtTheirPlaces) {
    PlayAndMark();
    TSnapshot saved;
    saved.Take();
    ASSERT_TRUE(SaveGame(0));
    EXPECT_TRUE(timer.enabled);
    const std::vector<Bytes> f = SlotFiles(0);
    // Ships and particles are stored as bare records with no count in front, so the length of the
    // file alone tells how many there are.
    EXPECT_EQ(f[0], BytesOf(saved.Ships.data(), saved.Ships.size()));
    EXPECT_EQ(f[1], BytesOf(saved.Particles.data(), saved.Particles.size()));
    EXPECT_EQ(f[2], BytesOf(saved.Planets.get(), kPlanetCount));
    // Four planets with three missile slots each. It has to be an assertion, because the loop
    // below reads at computed offsets.
    ASSERT_EQ(f[3].size(), 12 * sizeof(TDefenceMissile));
    // The file runs through all planets of slot 0, then of slot 1, and so on. Slot 1 of planet 2
    // is record 4 * 1 + 2 = 6, while in memory it is Missiles[2][1].
    for (int k = 0; k < 3; ++k)
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(std::memcmp(f[3].data() + (4 * k + p) * sizeof(TDefenceMissile), &saved.Missiles[p][k],
                                  sizeof(TDefenceMissile)),
                      0)
                << "slot " << k << " planet " << p;
    EXPECT_EQ(f[5], BytesOf(&saved.Info, 1));

    const Bytes& h = f[4];
    // Stops the test on a wrong size, since the reads below do not check their range. The last
    // field starts at 1316 and takes 4 bytes, which makes 1320.
    ASSERT_EQ(h.size(), 1320u);
    EXPECT_EQ(Get<i32>(h, 0), 3);
    EXPECT_EQ(std::memcmp(h.data() + 8, &saved.Header.GameSetup, 256), 0);
    EXPECT_EQ(std::memcmp(h.data() + 264, &saved.Header.GameEndState, 12), 0);
    // The two cameras start at 280 and 376 and take 96 bytes each. EyeX lies 48 bytes into the
    // first, at 328; TargetZ lies 88 bytes into the second, at 464, and ends at 472 where the map
    // pointer begins.
    EXPECT_EQ(Get<f64>(h, 280 + 48), 1.25);
    EXPECT_EQ(Get<f64>(h, 376 + 88), -7.5);
    EXPECT_EQ(Get<f64>(h, 472), 123.5);
    EXPECT_EQ(Get<f64>(h, 480), -456.25);
    EXPECT_EQ(std::memcmp(h.data() + 488, &saved.Header.AlienCity, 496), 0);
    EXPECT_EQ(Get<i32>(h, 984), 0);
    EXPECT_EQ(h[988], 1);
    EXPECT_EQ(h[989], 1);
    EXPECT_EQ(Get<i32>(h, 992), 2);
    EXPECT_EQ(Get<i32>(h, 996), 3);
    EXPECT_EQ(Get<i32>(h, 1000), 1);
    EXPECT_EQ(Get<i32>(h, 1004), 2);
    EXPECT_EQ(Get<i32>(h, 1008), 5);
    EXPECT_EQ(std::memcmp(h.data() + 1016, &saved.Header.MissileLock, 16), 0);
    EXPECT_EQ(Get<i32>(h, 1032), saved.Header.PlayerShip);
    EXPECT_EQ(Get<i32>(h, 1036), 7);
    EXPECT_EQ(Get<f64>(h, 1040), 0.5);
    // The text depends on the clock, so only its first byte is checked. Its field runs from 1048
    // up to the captured count at 1304.
    EXPECT_GT(h[1048], 0) << "the save text: date and time";
    EXPECT_EQ(Get<i32>(h, 1304), 4);
    EXPECT_EQ(Get<i32>(h, 1308), 2);
    // The file keeps the check's countdown before its planet.
    EXPECT_EQ(Get<i32>(h, 1312), 123);
    EXPECT_EQ(Get<i32>(h, 1316), 3);
    // These bytes lie in the gaps between fields, such as 276 to 279 between the end state and the
    // first camera. They must be written as zero, not as whatever was in memory; of the gaps at
    // 276 and 1012 only the two ends are checked.
    for (std::size_t reserved : {4u, 5u, 6u, 7u, 276u, 279u, 990u, 991u, 1012u, 1015u})
        EXPECT_EQ(h[reserved], 0) << reserved;
    // A finished save must leave none of its temporary files beside the real ones.
    for (const char* name : kSaveFileNames)
        EXPECT_FALSE(fs::exists(Slot(0) + name + ".tmp")) << name;
}

TEST_F(SaveSlotsTest, ALoadedGameEqualsTheSavedOneAndPlaysOn) {
    struct Case {
        const char* what;
        // Runs after PlayAndMark and before the snapshot, so what it changes is part of what must
        // come back.
        std::function<void()> prepare;
        bool passStandsStill; // a won game: the load's ship pass changes nothing
    } cases[] = {
        {"space map", [] {}, false},
        {"won game", [] { GameEndState.Victory = 1; }, true},
        {"planet view", [] { EnterPlanet(0); }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Every case sets up and tears down for itself, on top of the calls the framework makes
        // around the whole test, so that no case inherits the world of the one before.
        SetUp();
        PlayAndMark();
        k.prepare();
        TSnapshot saved;
        saved.Take();
        ASSERT_TRUE(SaveGame(1));
        // Another game in between, so nothing of the saved one is still in memory by chance.
        SetRandSeed(99);
        StartNewGame(false);
        game->Run(50);
        SelectedSlot = 1;
        Command("FILE_LOAD");

        EXPECT_EQ(GameState, saved.GameState);
        EXPECT_TRUE(IsWindowOpen("OPTIONSWINDOW")) << "a loaded game waits paused";
        // Load errors are shown in this window, so it must not be open after a good load.
        EXPECT_FALSE(IsWindowOpen("QUERYWINDOW"));
        EXPECT_TRUE(timer.enabled);
        EXPECT_TRUE(host.errorBoxes.empty());
        const TSaveHeader& h = saved.Header;
        EXPECT_TRUE(SameBytes(GameSetup, h.GameSetup));
        EXPECT_TRUE(SameBytes(GameEndState, h.GameEndState));
        EXPECT_TRUE(SameBytes(Camera, h.Camera));
        EXPECT_TRUE(SameBytes(SpaceMapCamera, h.SpaceMapCamera));
        EXPECT_EQ(SpaceMapPointer.X, h.SpaceMapPointerX);
        EXPECT_EQ(SpaceMapPointer.Z, h.SpaceMapPointerZ);
        EXPECT_TRUE(SameBytes(AlienCity, h.AlienCity));
        EXPECT_EQ(CurrentPlanet, h.CurrentPlanet);
        EXPECT_EQ(PlanetViewMouseReleased, h.PlanetViewMouseReleased);
        EXPECT_EQ(SpaceMapSelectionActive, h.SpaceMapSelectionActive);
        EXPECT_EQ(SpaceMapSelection.Planet, h.SelectionPlanet);
        EXPECT_EQ(SpaceMapSelection.Ship, h.SelectionShip);
        EXPECT_EQ(SpaceMapSelection.MissilePlanet, h.SelectionMissilePlanet);
        EXPECT_EQ(SpaceMapSelection.MissileSlot, h.SelectionMissileSlot);
        EXPECT_EQ(ParticleSerial, h.ParticleSerial);
        EXPECT_EQ(PlayerShip, h.PlayerShip);
        EXPECT_EQ(AlienCityFrame, h.AlienCityFrame);
        // The terrain made anew for the shown planet sets its fog at full brightness.
        EXPECT_EQ(FogFactor, 1.0);
        EXPECT_EQ(AliensCaptured, h.AliensCaptured);
        EXPECT_EQ(AliensOnBoard, h.AliensOnBoard);
        EXPECT_EQ(PlanetCheck.Countdown, h.PlanetCheckCountdown);
        EXPECT_EQ(PlanetCheck.Planet, h.PlanetCheckPlanet);
        EXPECT_EQ(Particles.size(), saved.Particles.size());
        EXPECT_EQ(BytesOf(Particles.data(), Particles.size()),
                  BytesOf(saved.Particles.data(), saved.Particles.size()));
        EXPECT_EQ(std::memcmp(DefenceMissiles, saved.Missiles, sizeof saved.Missiles), 0);
        EXPECT_TRUE(SameBytes(MissionInfo, saved.Info));
        for (i32 p = 0; p < kPlanetCount; ++p) {
            // Everything in front of the cell grid must match byte for byte; only the cells are
            // allowed to differ a little.
            EXPECT_EQ(std::memcmp(&Planets[p], &saved.Planets[p], offsetof(TPlanet, Cells)), 0) << p;
            // The ship pass may have contaminated a cell or two, and the shown planet's cells
            // forget their shadows.
            int differing = 0;
            for (i32 x = 0; x < kGridSize; ++x)
                for (i32 z = 0; z < kGridSize; ++z) {
                    // Works on copies, so clearing the shadow textures for the comparison leaves
                    // the game's own cells alone.
                    TPlanetCell a = Planets[p].Cells[x][z], b = saved.Planets[p].Cells[x][z];
                    a.ShadowTexture = b.ShadowTexture = 0;
                    if (!SameBytes(a, b)) ++differing;
                }
            EXPECT_LE(differing, k.passStandsStill ? 0 : 25) << p;
        }
        ASSERT_EQ(Ships.size(), saved.Ships.size());
        for (std::size_t i = 0; i < Ships.size(); ++i) {
            const TShip &a = Ships[i], &b = saved.Ships[i];
            if (k.passStandsStill) {
                // The values derived from the camera and the player's craft are made anew.
                TShip x = a, y = b;
                // Zeroed on both copies, so the byte comparison covers all the rest of the ship.
                x.CameraDistance = y.CameraDistance = x.PlayerDistance = y.PlayerDistance = 0.0;
                EXPECT_TRUE(SameBytes(x, y)) << "ship " << i;
                continue;
            }
            EXPECT_EQ(a.Kind, b.Kind) << i;
            EXPECT_EQ(a.IsCraft, b.IsCraft) << i;
            // The load's ship pass has already moved the ships a little, hence the room of 20
            // units. Positions are compared only when both ships are on the same real planet.
            if (a.Planet == b.Planet && a.Planet != -1) {
                EXPECT_NEAR(a.X, b.X, 20.0) << i;
                EXPECT_NEAR(a.Z, b.Z, 20.0) << i;
            }
        }
        // Counted from the loaded ships, not kept from the new game underneath.
        const TAlienCounts loaded = AlienCounts;
        // CountAliens writes into AlienCounts, so the loaded counts had to be copied before this
        // call.
        CountAliens();
        EXPECT_EQ(loaded.AliensAway, AlienCounts.AliensAway);
        EXPECT_EQ(loaded.AliensAtHome, AlienCounts.AliensAtHome);
        // Nine images for each ship, so 10 ships need 90. The save holds none of them; the load
        // has to make them to match its own ship list.
        EXPECT_EQ(ShadowImages.size(), 9 * Ships.size());
        EXPECT_TRUE(game->CheckInvariants(true).empty());

        // Takes away the options window the load opened, so that the game can play on.
        ClearGUI();
        game->Run(1000);
        // The message is picked by a condition because front() on an empty list is undefined.
        EXPECT_TRUE(game->Errors.empty()) << (game->Errors.empty() ? "" : game->Errors.front());
        EXPECT_TRUE(game->Violations.empty()) << (game->Violations.empty() ? "" : game->Violations.front());
        TearDown();
    }
}

TEST_F(SaveSlotsTest, AGameSavedOnTheAlienWorldKeepsItsCraftWhereItWas) {
    game->Run(20);
    EnterPlanet(kAlienWorld);
    ASSERT_EQ(GameState, 2);
    ASSERT_GE(PlayerShip, 0);
    game->Run(30, [](int) { ClearGUI(); });
    // Away from the city, which throws back a craft that comes near.
    const f64 x = AlienCity.X > 2000 ? AlienCity.X - 700 : AlienCity.X + 700, z = AlienCity.Z;
    // This reference points into the ship list, which the new game and the load replace, so the
    // checks after loading look the ship up again by its index.
    TShip& craft = ShipAt(PlayerShip);
    craft.X = x;
    craft.Z = z;
    craft.Y = 140.0;
    // With no speed left the craft hardly moves in the load's ship pass, which is why the checks
    // below can ask for its place within 1 unit.
    craft.VelX = craft.VelY = craft.VelZ = 0.0;
    const i32 player = PlayerShip;
    const TCamera camera = Camera;
    ASSERT_TRUE(SaveGame(4));
    SetRandSeed(3);
    StartNewGame(false);
    ASSERT_TRUE(LoadGame(4));
    EXPECT_EQ(GameState, 2);
    EXPECT_EQ(CurrentPlanet, kAlienWorld);
    EXPECT_EQ(PlayerShip, player);
    EXPECT_TRUE(SameBytes(Camera, camera));
    EXPECT_NEAR(ShipAt(player).X, x, 1.0);
    EXPECT_NEAR(ShipAt(player).Z, z, 1.0);
    EXPECT_LT(ShipAt(player).Y, 200.0);
    EXPECT_TRUE(game->CheckInvariants(true).empty());
}

TEST_F(SaveSlotsTest, ASaveThatFailsLeavesTheOldSlotWhole) {
    PlayAndMark();
    ASSERT_TRUE(SaveGame(2));
    const std::vector<Bytes> old = SlotFiles(2);
    // Moves the game on from what the slot holds. Otherwise a save that did overwrite the slot
    // might write the same bytes and go unnoticed.
    game->Run(100);
    // A used slot makes FILE_SAVE ask before overwriting, which is the question the second command
    // in the loop answers.
    SaveSlots[2].Used = 1;
    SelectedSlot = 2;
    // Static, so the fault hook can read the current value without capturing it.
    static int32_t failing;
    SaveWriteFault = [](int32_t file) { return file == failing; };
    // Each file fails in turn. When the last one fails the five before it have had their turn, and
    // still none of them may have replaced its old version.
    for (failing = 0; failing < kSaveFileCount; ++failing) {
        SCOPED_TRACE(kSaveFileNames[failing]);
        Command("FILE_SAVE");
        Command("QUERYBUTTON1_OVERWRITE ?_YES");
        EXPECT_EQ(SlotFiles(2), old);
        for (const char* name : kSaveFileNames)
            EXPECT_FALSE(fs::exists(Slot(2) + name + ".tmp")) << name;
        EXPECT_TRUE(IsWindowOpen("QUERYWINDOW"));
        EXPECT_TRUE(GUIObjectExists("QUERYBUTTON2_SAVE ERROR_OK"));
        EXPECT_TRUE(timer.enabled);
        // Closes the error message, so the next round starts without a window left over from this
        // one.
        Command("QUERYBUTTON2_SAVE ERROR_OK");
        EXPECT_FALSE(IsWindowOpen("QUERYWINDOW"));
    }
    // An empty slot saves at once, and its failure shows too.
    SaveSlots[5].Used = 0;
    SelectedSlot = 5;
    // Ships and particles come before file 2, so this also shows that the files ahead of the
    // failing one are not left behind in a new slot.
    failing = 2;
    Command("FILE_SAVE");
    EXPECT_TRUE(GUIObjectExists("QUERYBUTTON2_SAVE ERROR_OK"));
    EXPECT_FALSE(fs::exists(Slot(5) + "store0.dat"));
    SaveWriteFault = nullptr;
    ClearGUI();
    // The old slot still loads.
    EXPECT_TRUE(LoadGame(2));
    // The mark from PlayAndMark, which was in the game when slot 2 was saved.
    EXPECT_EQ(AliensCaptured, 4);

    // The build makes the folder beside the game; without it nothing is written.
    EXPECT_TRUE(fs::is_directory(kvtest::SystemDir() + "/Saved Games"));
    // This removes every slot, so it has to come after the last load. The fault hook is already
    // off, so the save below can fail only for want of the folder.
    fs::remove_all(exe + "System/Saved Games");
    EXPECT_FALSE(SaveGame(3));
    EXPECT_FALSE(fs::exists(exe + "System/Saved Games"));
}

TEST_F(SaveSlotsTest, ADamagedSlotIsRefusedBeforeAnythingChanges) {
    PlayAndMark();
    ASSERT_TRUE(SaveGame(0));
    const std::vector<Bytes> good = SlotFiles(0);
    const std::size_t r = sizeof(TPlanet);
    using Damage = std::function<void(std::vector<Bytes>&)>;
    // One byte less leaves a file that is no longer a whole number of records. The file must not
    // be empty, which holds for the particles because PlayAndMark has just spawned two.
    auto truncate = [](int file) -> Damage { return [file](std::vector<Bytes>& f) { f[file].pop_back(); }; };
    struct Case {
        std::string what;
        Damage damage;
        // The default of -1 matches no file number, so all the files are written.
        int missing = -1; // a file left out
    };
    // Each patch changes one integer inside a file of the right size, so only a check of the
    // values can refuse it. The ship case writes at 368 * 1 + 4 = 372, in the second ship; the
    // missile case at 160 * 5 + 152 = 952, in record 5, which is slot 1 of planet 1.
    std::vector<Case> cases = {
        {"ship on planet 9", [](std::vector<Bytes>& f) { Put<i32>(f[0], 368 * 1 + 4, 9); }},
        {"missile target 500", [](std::vector<Bytes>& f) { Put<i32>(f[3], 160 * 5 + 152, 500); }},
        {"planet size 0", [r](std::vector<Bytes>& f) { Put<i32>(f[2], r * 2 + 284, 0); }},
        {"planet size 1", [r](std::vector<Bytes>& f) { Put<i32>(f[2], r * 3 + 284, 1); }},
        {"row count 600", [](std::vector<Bytes>& f) { Put<i32>(f[5], 8, 600); }},
        {"game state 7", [](std::vector<Bytes>& f) { Put<i32>(f[4], 0, 7); }},
        {"game state of the main menu", [](std::vector<Bytes>& f) { Put<i32>(f[4], 0, 1); }},
        {"player ship beyond the list", [](std::vector<Bytes>& f) { Put<i32>(f[4], 1032, 1000); }},
        {"radar index 25", [](std::vector<Bytes>& f) { Put<i32>(f[2], 368 + 84 * 77 + 64, 25); }},
        {"particle of kind 9", [](std::vector<Bytes>& f) { Put<i32>(f[1], 0, 9); }},
    };
    for (int file = 0; file < kSaveFileCount; ++file) {
        cases.push_back({std::string(kSaveFileNames[file]) + " a byte short", truncate(file)});
        cases.push_back({std::string(kSaveFileNames[file]) + " missing", [](std::vector<Bytes>&) {}, file});
    }
    // The running game the refused loads must leave alone.
    const std::vector<TShip> ships = Ships;
    // A hash stands in for a second copy of the planets, which would be compared again for every
    // case.
    const std::size_t planetsHash = std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(Planets), sizeof Planets));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Starts from the good files each time, so the damage of one case does not carry over into
        // the next.
        std::vector<Bytes> files = good;
        k.damage(files);
        // Emptied first, or the file a case leaves out would still be there from the case before.
        fs::remove_all(Slot(6));
        fs::create_directories(Slot(6));
        for (int i = 0; i < kSaveFileCount; ++i)
            if (i != k.missing) WriteFile(Slot(6) + kSaveFileNames[i], files[i]);
        // The refused load of the previous case ended in state 1, so the state is set back to a
        // running game for the check below to mean something.
        GameState = 3;
        SelectedSlot = 6;
        Command("FILE_LOAD");
        EXPECT_EQ(GameState, 1);
        EXPECT_TRUE(GUIObjectExists("START")) << "the main menu";
        EXPECT_TRUE(GUIObjectExists("QUERYBUTTON2_LOAD ERROR_OK"));
        EXPECT_TRUE(InputState.GUIEventName.Empty());
        EXPECT_TRUE(timer.enabled);
        EXPECT_TRUE(host.errorBoxes.empty());
        for (int i = 0; i < kSaveFileCount; ++i)
            if (i != k.missing) {
                // Refusing a slot must not alter or delete its files.
                EXPECT_EQ(ReadFile(Slot(6) + kSaveFileNames[i]), files[i]) << i;
            }
        // The main menu is showing by now, yet ships and planets are still those of the running
        // game: the load has to check all files before it copies anything.
        EXPECT_EQ(BytesOf(Ships.data(), Ships.size()), BytesOf(ships.data(), ships.size()));
        EXPECT_EQ(std::hash<std::string_view>{}(
                      std::string_view(reinterpret_cast<const char*>(Planets), sizeof Planets)),
                  planetsHash);
        Command("QUERYBUTTON2_LOAD ERROR_OK");
    }
    // A slot that was never saved fails the same way.
    SelectedSlot = 9;
    Command("FILE_LOAD");
    EXPECT_TRUE(GUIObjectExists("QUERYBUTTON2_LOAD ERROR_OK"));

    // The next new game plays normally.
    ClearGUI();
    // PlayAndMark changed the game setup, so the defaults are put back before the new game starts
    // from it.
    SetDefaultGameSetup();
    StartNewGame(false);
    // Drops what was gathered so far, so that only the 300 steps below are judged.
    game->Errors.clear();
    game->Violations.clear();
    game->Run(300);
    EXPECT_TRUE(game->Errors.empty());
    EXPECT_TRUE(game->Violations.empty());
}

TEST_F(SaveSlotsTest, EmptyListsSaveAsEmptyFilesAndLoadBackEmpty) {
    Ships.clear();
    Particles.clear();
    // With no ships left, nothing may still refer to one. A reference beyond the list makes a load
    // refuse the slot, so the player, the lock, the selection and the missile targets all become
    // -1.
    PlayerShip = -1;
    MissileLock.Target = -1;
    SpaceMapSelection = {-1, -1, -1, -1};
    for (auto& planet : DefenceMissiles)
        for (TDefenceMissile& m : planet)
            m.Target = -1;
    ASSERT_TRUE(SaveGame(7));
    // The file must be there with zero bytes, as a missing file would be refused.
    EXPECT_EQ(fs::file_size(Slot(7) + "store0.dat"), 0u);
    EXPECT_EQ(fs::file_size(Slot(7) + "store1.dat"), 0u);
    // Puts another game in memory, so the empty lists checked below have to come from the load.
    StartNewGame(false);
    ASSERT_TRUE(LoadGame(7));
    EXPECT_TRUE(Ships.empty());
    EXPECT_TRUE(Particles.empty());
    EXPECT_EQ(AlienCounts.AliensAway + AlienCounts.AliensAtHome, 0);
}

// The save text in the game's character set: a system whose date and time formats need letters
// that Windows-1252 lacks gets the classic formats, not their UTF-8 bytes as stray Latin letters.
TEST(SaveTimeText, IsTheSystemsFormatsInWindows1252OrTheClassicFormats) {
    // A system whose short date and long time formats write the texts given.
    struct TFixedFormats : std::time_put<wchar_t> {
        std::wstring Date, Time;
        TFixedFormats(std::wstring date, std::wstring time) : Date(std::move(date)), Time(std::move(time)) {}
        // Called once for each conversion: 'x' asks for the date, and whatever else is asked for
        // gets the time.
        iter_type do_put(iter_type out, std::ios_base&, wchar_t, const std::tm*, char format,
                         char) const override {
            for (wchar_t c : format == 'x' ? Date : Time)
                *out++ = c;
            return out;
        }
    };
    std::tm t{};
    // Years count from 1900 and months from 0, so this is 4 January 2027.
    t.tm_year = 127;
    t.tm_mon = 0;
    t.tm_mday = 4;
    t.tm_hour = 10;
    t.tm_min = 45;
    t.tm_sec = 29;
    const std::string classic = "01/04/27 10:45:29";
    EXPECT_EQ(kv::SaveTimeText(t, std::locale::classic()), classic);
    // The second row has letters beyond ASCII that Windows-1252 does hold: the micro sign becomes
    // B5 and the euro sign 80. In the last row only the time can't be written, yet the date falls
    // back to the classic form as well, so the two styles are never mixed.
    const struct {
        std::wstring Date, Time;
        std::string Shown;
    } cases[] = {
        {L"04.01.2027", L"10:45:29", "04.01.2027 10:45:29"},
        {L"4 janv. 2027", L"10:45:29 \u00b5\u20ac", "4 janv. 2027 10:45:29 \xB5\x80"},
        {L"2027\u5e7401\u670804\u65e5", L"10\u664245\u520629\u79d2", classic},
        {L"04.01.2027", L"10:45:29 \u043f\u043f", classic},
    };
    for (const auto& c : cases) {
        // The locale takes ownership of the new facet and deletes it when its last copy goes.
        const std::locale system(std::locale::classic(), new TFixedFormats(c.Date, c.Time));
        EXPECT_EQ(kv::SaveTimeText(t, system), c.Shown);
    }
}

} // namespace

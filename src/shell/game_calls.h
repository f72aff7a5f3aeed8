#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "simulation/contamination.h"

namespace kv {

// Every routine of other modules that start-up, activation, the tick and the input handlers call.
// The defaults only forward to the real routines; tests override them to record the order of calls.
class TGameCalls {
  public:
    virtual ~TGameCalls() = default;

    // Simulation.
    virtual void UpdateShips();
    virtual void UpdateDefenceMissiles();
    virtual void ProcessRadarUpdates();
    virtual void UpdateContamination();
    virtual void ComputePlanetStats(int32_t planet, TPlanetStats& stats);
    virtual void CheckMissionState();
    virtual void GameOver(int32_t reason);
    virtual void UpdateParticles();

    // Frame routines of the game states.
    virtual void MainMenuFrame();
    virtual void PlanetViewFrame();
    virtual void SpaceMapFrame();

    // Screens and files.
    virtual void ShowMainMenu();
    virtual void UpdateNewGameSettings();
    virtual void ShowGameOptions();
    virtual void DrawMessages();
    virtual void AddMessage(const std::string& text, bool dropWhenEnded);
    virtual void DrawFileSelector();
    virtual void DrawMissionInfoRows(int32_t prevTopRow);
    virtual void DrawWeaponInfo();
    virtual void HandleGUIEvents();
    virtual void ShowMissionInfo();
    virtual void AssignFunctionKey(int32_t slot, int32_t key);
    virtual void DetectTextRenderMode();
    virtual void UpdateReleaseCheck();
    virtual void StartNewGame(bool showProgress);

    // 3D and planet maps.
    virtual void UpdateCamera(bool snap);
    virtual void SetPlanetFog(int32_t planet, double factor);
    virtual void SetViewTransform();
    virtual void LoadGraphics3D();
    virtual void DisableFog();
    virtual void DrawPlanetMap(int32_t planet, int32_t x, int32_t y);
    virtual void CopyPlanetMapToRadar(int32_t planet);
    virtual void PreparePlanetTerrain(int32_t planet);
    virtual void CreatePlanetMapSurface(int32_t index, int32_t width, int32_t height);
    virtual void FreeGraphics3D();

    // GUI, pictures and fonts.
    virtual bool IsWindowOpen(const std::string& name);
    virtual int32_t GetGUIPosition(const std::string& name);
    virtual void ProcessGUI();
    virtual void DrawImage(int32_t x, int32_t y, int32_t image, int32_t pattern, int32_t alpha);
    virtual void DrawTextCentered(int32_t x, int32_t y, const std::string& text, int32_t font);
    virtual std::string GetKeyName(int32_t key);
    virtual void LoadPictureCollection(const std::string& path);
    virtual void LoadSystemFonts();

    // The planet view's calls into the scene, the simulation and the windows.
    virtual void DrawPlanetView();
    virtual void TurnRadarDishes(int32_t planet);
    virtual void LeaveToSpaceMap();
    virtual bool SelectPlayerCraft(int32_t planet);
    virtual void UpdatePanelPlanetStats(int32_t planet);
    virtual void DestroyShip(int32_t ship, bool downOnly);
    virtual bool FindTransportableAlien(int32_t planet, int32_t cellX, int32_t cellZ, bool take);
    virtual bool TransportAlienToShip();
    virtual std::string GetResearchText(int32_t index);
    virtual void AddMissionInfo(const std::vector<std::string>& texts, bool openWindow, bool clearNewMarks);
    virtual void AddAlienWorldObjective();
    virtual void LaunchDefenceMissile(int32_t planet, int32_t targetShip);
    virtual void ShowShipConfig();
    virtual bool CloseGUIWindow(const std::string& name);

    // The random generator's seeding from the clock.
    virtual void Randomize();
};

// The calls used when nothing else is installed.
TGameCalls& RealGameCalls();

} // namespace kv

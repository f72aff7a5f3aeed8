#include "render/pending_seams.h"

namespace kv {

namespace pending {
std::vector<TShipView> Ships;
PlanetStandIn Planets[5];
i32 CurrentPlanet = 0;
i32 GameState = 1;
i32 FrameCycle = 0;
TAlienCityView AlienCity;
i32 AlienCityFrame = 0;
bool Victory = false;
f64 VictoryAngle = 0;
f64 MissileSpace[5][3][2] = {};
bool NVidiaMode = false;
std::string ProgramFolder = "./";

void Reset() {
    Ships.clear();
    for (auto& p : Planets)
        p = PlanetStandIn{};
    CurrentPlanet = 0;
    GameState = 1;
    FrameCycle = 0;
    AlienCity = TAlienCityView{};
    AlienCityFrame = 0;
    Victory = false;
    VictoryAngle = 0;
    for (auto& a : MissileSpace)
        for (auto& b : a)
            b[0] = b[1] = 0;
    NVidiaMode = false;
}
} // namespace pending

// world/ ships
TShipView GetShipView(i32 ship) {
    return At(pending::Ships, ship);
}

// world/ planets
i32 GetCurrentPlanet() {
    return pending::CurrentPlanet;
}
i32 GetPlanetSize(i32 planet) {
    return At(pending::Planets, planet).Size;
}
TCellView GetCellView(i32 planet, i32 x, i32 z) {
    const auto& p = At(pending::Planets, planet);
    if (x < 0 || z < 0 || x >= p.Size || z >= p.Size) return TCellView{};
    return At(p.Cells, z * p.Size + x);
}
void GetPlanetOrbitOffset(i32 planet, f64& x, f64& z) {
    x = At(pending::Planets, planet).OrbitX;
    z = At(pending::Planets, planet).OrbitZ;
}

// shell/
i32 GetGameState() {
    return pending::GameState;
}
i32 GetFrameCycle() {
    return pending::FrameCycle;
}
void ClearFlyByActive() {}

// simulation/
TAlienCityView GetAlienCityView() {
    return pending::AlienCity;
}
i32 GetAlienCityFrame() {
    return pending::AlienCityFrame;
}
bool GetVictory() {
    return pending::Victory;
}
f64 GetVictoryAngle() {
    return pending::VictoryAngle;
}
void GetDefenceMissileSpacePosition(i32 planet, i32 slot, f64& x, f64& y) {
    x = At(At(pending::MissileSpace, planet), slot)[0];
    y = At(At(pending::MissileSpace, planet), slot)[1];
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

#include "render/space_map.h"

#include <cmath>

#include "gui/gui_objects.h"
#include "world/main_state.h"
#include "world/planet.h"

namespace kv {

f64 StarAngle = 0.0;

namespace {

constexpr f64 kTwoPi = 2 * M_PI;
constexpr f64 kHomeStarX = 1200, kHomeStarZ = 1200;
constexpr f64 kAlienStarX = 4000, kAlienStarZ = 2200;

f64 OrbitRadius(i32 planet) {
    return planet == kAlienWorld ? 400.0 : (planet + 1) * 200.0 + 200.0;
}

} // namespace

void UpdatePlanetOrbits() {
    const bool windowOpen = IsWindowOpen("");
    for (i32 p = 0; p < kPlanetCount; ++p) {
        TPlanet& planet = Planets[p];
        if (!windowOpen) {
            const f64 step = DegToRad(0.05);
            planet.OrbitAngle += planet.OrbitForward != 0 ? step : -step;
            if (planet.OrbitAngle > kTwoPi)
                planet.OrbitAngle -= kTwoPi;
            else if (planet.OrbitAngle < 0)
                planet.OrbitAngle += kTwoPi;
        }
        // The selected globe is turned by the mouse only.
        if (!(SpaceMapSelectionActive != 0 && SpaceMapSelection.Planet == p)) {
            planet.SpinWanted[1] += DegToRad(1.0);
            if (planet.SpinWanted[1] > kTwoPi) {
                planet.SpinWanted[1] -= kTwoPi;
                planet.Spin[1] -= kTwoPi;
            }
        }
        for (i32 i = 0; i < 3; ++i)
            if (planet.Spin[i] != planet.SpinWanted[i])
                planet.Spin[i] += (planet.SpinWanted[i] - planet.Spin[i]) / 8;
        const f64 r = OrbitRadius(p);
        planet.OrbitX = std::sin(planet.OrbitAngle) * r;
        planet.OrbitZ = std::cos(planet.OrbitAngle) * r;
    }
}

void GetPlanetSpacePosition(i32 planet, f64& x, f64& z) {
    x = 0;
    z = 0;
    if (planet < 0) return;
    const TPlanet& p = PlanetAt(planet);
    const bool alien = planet == kAlienWorld;
    x = (alien ? kAlienStarX : kHomeStarX) + p.OrbitX;
    z = (alien ? kAlienStarZ : kHomeStarZ) + p.OrbitZ;
}

void ResetSpaceMap() {
    StarAngle = 0.0;
}

} // namespace kv

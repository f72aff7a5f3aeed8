#include "simulation/alien_city.h"

namespace kv {

i32 AlienCityFrame = 0;

void RepelFromAlienCity(i32) {}
void UpdateAlienCity() {}

void ResetAlienCity() {
    AlienCityFrame = 0;
}

} // namespace kv

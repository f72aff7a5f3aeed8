#include "simulation/alien_city.h"

namespace kv {

i32 AlienCityFrame = 0;

} // namespace kv

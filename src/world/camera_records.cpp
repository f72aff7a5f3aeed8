/*
 * Defines the two shared camera records, both zeroed at start-up.
 */
#include "world/camera_records.h"

namespace kv {

TCamera Camera{};
TCamera SpaceMapCamera{};

} // namespace kv

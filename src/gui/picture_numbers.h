#pragma once
#include <cstdint>

namespace kv {

// The picture collection's size: pictures 0 to 219 are all used by number. The asset builder's
// manifest makes exactly this many.
constexpr int32_t kPictureCount = 220;

} // namespace kv

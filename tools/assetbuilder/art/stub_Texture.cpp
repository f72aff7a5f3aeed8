#include "art/recipes.h"
namespace ab { bool MakeTexture(int, kv::TPicture&) { return false; } }

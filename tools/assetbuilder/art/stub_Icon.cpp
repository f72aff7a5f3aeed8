#include "art/recipes.h"
namespace ab { bool MakeIcon(int, kv::TPicture&) { return false; } }

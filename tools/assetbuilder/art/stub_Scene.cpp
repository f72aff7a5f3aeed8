#include "art/recipes.h"
namespace ab { bool MakeScene(int, kv::TPicture&) { return false; } }

#include "art/art.h"

namespace ab {

void BuildPictures(const std::string& systemDir) { (void)systemDir; }

} // namespace ab

#include "builder.h"

namespace ab {

void BuildAll(const std::string& systemDir) { (void)systemDir; }

} // namespace ab

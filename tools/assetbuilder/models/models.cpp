#include "models/models.h"

namespace ab {

void BuildModels(const std::string& systemDir) { (void)systemDir; }

} // namespace ab

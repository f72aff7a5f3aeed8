#include "shell/program.h"

namespace kv {

int ProgramEntry() { return 0; }

} // namespace kv

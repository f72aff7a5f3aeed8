/*
 * Throws GameError for the checked arithmetic and access helpers, with one text per kind of
 * failure.
 */
#include "core/checked.h"

namespace kv {

void RaiseRangeError() { throw GameError("Range check error"); }
void RaiseOverflowError() { throw GameError("Integer overflow"); }
void RaiseInvalidOp() { throw GameError("Division by zero"); }

} // namespace kv

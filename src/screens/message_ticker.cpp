#include "screens/message_ticker.h"

namespace kv {

void AddMessage(const std::string&, bool) {}
void DrawMessages() {}

} // namespace kv

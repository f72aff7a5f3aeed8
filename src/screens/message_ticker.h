#pragma once
#include <string>

namespace kv {

// The message ticker. With dropWhenEnded set, the message is dropped once the game has ended.
// Filled by the ticker issue.
void AddMessage(const std::string& text, bool dropWhenEnded);
void DrawMessages();

} // namespace kv

#pragma once
#include <string>

#include "core/checked.h"
#include "core/short_string.h"

namespace kv {

// The message ticker: one message typed out at a time, 51 waiting behind it.
struct TMessageTicker {
    ShortString Text;      // being shown; empty when none
    i32 Start = 1;         // first character still shown (1-based)
    i32 Shown = 0;         // characters typed out so far
    i32 Hold = 0;          // ticks the whole message has been held; 80 ends the hold
    u8 Skip = 0;           // cut the hold once fully typed
    ShortString Queue[51]; // the used slots are always the first ones
};

extern TMessageTicker MessageTicker;

// Queues the text, or drops it: after the game's end when notAfterGameEnd, when the same text
// already waits (so an empty text always), or when all 51 slots are used.
void AddMessage(const std::string& text, bool notAfterGameEnd);
// Empties the queue; false also drops the message being shown, true lets it finish with a cut hold.
void ClearMessages(bool finishCurrent);
// Draws the ticker and advances it by one tick. Filled by the ticker issue.
void DrawMessages();
void ResetMessageTicker();

} // namespace kv

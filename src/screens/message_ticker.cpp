#include "screens/message_ticker.h"

#include "world/game_records.h"

namespace kv {

TMessageTicker MessageTicker;

void AddMessage(const std::string& text, bool notAfterGameEnd) {
    if (notAfterGameEnd && (GameEndState.Victory != 0 || GameEndState.Defeat != 0)) return;
    ShortString s(text);
    for (const ShortString& q : MessageTicker.Queue)
        if (q == s) return;
    for (ShortString& q : MessageTicker.Queue) {
        if (q.Empty()) {
            q = s;
            return;
        }
    }
}

void ClearMessages(bool finishCurrent) {
    TMessageTicker& t = MessageTicker;
    if (!finishCurrent) {
        t.Text = "";
        t.Shown = 0;
        t.Start = 1;
        t.Hold = 0;
    }
    if (!t.Text.Empty() && t.Hold < 80) t.Skip = finishCurrent ? 1 : 0;
    for (ShortString& q : t.Queue)
        q = "";
}

void DrawMessages() {}

void ResetMessageTicker() {
    MessageTicker = TMessageTicker();
}

} // namespace kv

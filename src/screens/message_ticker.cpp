/*
 * Types queued messages out one character per DrawMessages call, holds them, then removes them
 * from the left at the same pace. AddMessage only fills the queue; DrawMessages takes the front
 * entry once Text is empty, so drawing is also what moves the ticker on.
 */
#include "screens/message_ticker.h"

#include <algorithm>
#include <iterator>

#include "gui/fonts.h"
#include "gui/gui_objects.h"
#include "shell/game_window.h"
#include "world/game_records.h"
#include "world/main_state.h"

namespace kv {

TMessageTicker MessageTicker;

void AddMessage(const std::string& text, bool notAfterGameEnd) {
    if (notAfterGameEnd && (GameEndState.Victory != 0 || GameEndState.Defeat != 0)) return;
    ShortString s(text);
    // Only waiting messages are compared. The one on display has left the queue, so its text can
    // be queued again.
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
    // From a hold of 80 the message is already being removed, so there is nothing left to cut.
    if (!t.Text.Empty() && t.Hold < 80) t.Skip = finishCurrent ? 1 : 0;
    for (ShortString& q : t.Queue)
        q = "";
}

void DrawMessages() {
    TMessageTicker& t = MessageTicker;
    const int32_t w = GameWindow.DXDisplay->Width(), h = GameWindow.DXDisplay->Height();
    const int32_t font = w >= 1024 ? 8 : 9;
    if (t.Text.Empty()) {
        if (t.Queue[0].Empty()) return;
        t.Text = t.Queue[0];
        // Closing the gap keeps the used slots in front, which AddMessage needs to append in
        // order.
        for (std::size_t i = 0; i + 1 < std::size(t.Queue); ++i)
            t.Queue[i] = t.Queue[i + 1];
        t.Queue[std::size(t.Queue) - 1] = "";
        t.Start = 1;
        t.Shown = 0;
        t.Hold = 0;
    }
    int32_t y = 40;
    if (GameState == 3 && w >= 800) y = h - 180;
    const std::string_view text = t.Text.View();
    const int32_t len = t.Text.Length();
    const int32_t first = std::clamp(t.Start, 1, len + 1);
    const int32_t last = std::clamp(t.Shown, 0, len);
    // Centres the whole text, then moves right by the width of the removed characters, so the
    // remaining letters stay where they were. With ABCD and Start 3, CD is drawn one AB width
    // further right.
    const int32_t x = w / 2 + GetTextWidth(text.substr(0, static_cast<std::size_t>(first - 1)), font) -
                      GetTextWidth(text, font) / 2;
    if (last >= first)
        DrawText(x, y,
                 text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)),
                 font);
    if (t.Hold < 80 && t.Shown < len) ++t.Shown;
    if (t.Shown == len && t.Hold < 80) {
        if (!IsWindowOpen("")) ++t.Hold;
        if (t.Skip != 0) {
            t.Skip = 0;
            t.Hold = 80;
        }
    }
    if (t.Hold >= 80) {
        ++t.Start;
        // Ending only on equality would stall a one-character message for good.
        if (t.Start >= t.Shown) {
            t.Text = "";
            t.Start = 1;
            t.Shown = 0;
            t.Hold = 0;
        }
    }
}

void ResetMessageTicker() {
    MessageTicker = TMessageTicker();
}

} // namespace kv

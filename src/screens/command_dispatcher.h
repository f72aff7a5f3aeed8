#pragma once
#include <string>

namespace kv {

// The one kind of question window: "QUERYWINDOW" with the title as caption, the text word-wrapped
// into rows, and the buttons "QUERYBUTTON1_<title>_<caption1>" (only when caption1 is not empty)
// and "QUERYBUTTON2_<title>_<caption2>".
void ShowQueryWindow(const std::string& title, const std::string& text, const std::string& caption1,
                     const std::string& caption2);

// Acts on the command mailbox once per tick: the restore key, the settings window's live checks,
// then the first command that matches, which empties the mailbox. May change the game state, start
// or load a game, rebuild the display or request quit.
void HandleGUIEvents();

} // namespace kv

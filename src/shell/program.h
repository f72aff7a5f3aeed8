#pragma once

namespace kv {

// Runs the whole game: creates the main window, runs the message loop until it closes.
// Returns the process exit code.
int ProgramEntry();

} // namespace kv

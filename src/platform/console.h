// Preparing the console before the run writes to it: the progress messages are
// byte strings with their own line ends, which must reach standard output and
// standard error unchanged on every platform.
#pragma once

namespace tervol {

// Called once, first thing in the run. On Windows it puts standard output and
// standard error in binary mode (no LF to CR LF translation) and asks the
// console window, if there is one, to show UTF-8; elsewhere it does nothing.
void prepare_console();

// Whether standard error is shown on a terminal (a console window on Windows),
// where a line may be rewritten in place; false for a file or a pipe.
bool stderr_is_terminal();

}  // namespace tervol

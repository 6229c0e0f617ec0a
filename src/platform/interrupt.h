// An interrupted run (Ctrl-C, SIGINT, SIGTERM, a closed terminal) leaves no
// half-written file behind: the files being written have temporary names, and
// the handler removes every one entered here before the process ends. A
// console closed early (a pipe whose reader has gone) no longer ends the
// process: its writes fail and the run reports that at its end.
#pragma once

#include <string>

namespace tervol {

// Installed once, first thing in the run. On an interruption the handler
// erases the transient line on stderr, removes the temporary files, writes
// one line on stderr and ends the process with status 130 (SIGINT, Ctrl-C),
// 129 (SIGHUP) or 143 (SIGTERM, or the console window closed). A signal that
// was ignored when the program started stays ignored. SIGPIPE is ignored.
void install_interrupt_handling();

// Enters the temporary file `path` among those an interruption removes;
// returns its slot, or -1 when every slot is taken or the path is too long.
int enter_temporary(const std::string& path);

// Takes the file of `slot` out again (it has been renamed or removed).
void leave_temporary(int slot);

// Width in bytes of the line now shown on stderr that is rewritten in place
// (the progress of a long run), or 0 when none is shown: an interruption
// blanks it before its own message.
void set_transient_line_width(int width);

}  // namespace tervol

// Everything the run asks of the operating system, behind one header: the
// console, the output files, interruptions, the lock of the output directory
// and the plotter run. os_posix.cpp implements it on POSIX systems and
// os_windows.cpp on Windows; the build takes the one of its platform, so no
// caller ever asks which platform it is on.
#pragma once

#include <cstdio>
#include <string>

namespace tervol {

// ---------------------------------------------------------------------------
// The console. The progress messages are byte strings with their own line
// ends, which must reach standard output and standard error unchanged.

// Called once, first thing in the run. On Windows it puts standard output and
// standard error in binary mode (no LF to CR LF translation) and asks the
// console window, if there is one, to show UTF-8; elsewhere it does nothing.
void prepare_console();

// Whether standard error is shown on a terminal (a console window on Windows),
// where a line may be rewritten in place; false for a file or a pipe.
bool stderr_is_terminal();

// ---------------------------------------------------------------------------
// Output files, written under a temporary name and put in place in one step
// once complete, and removing files the run wrote.

// Removes one file; false when it could not be removed (the caller ignores it).
bool remove_file(const std::string& path);

// Creates `path` as a new, empty file open for writing bytes unchanged. Fails
// when anything already stands at that name (a file, a link): nullptr, and the
// reason as an errno value in `error`. The file is not handed to child
// processes, and may be removed while it is open (an interruption does so).
std::FILE* create_new_file(const std::string& path, int& error);

// Puts the closed file `from` in the place of `to` in one step: whatever file
// stands at `to` is replaced, a link there replaced itself rather than followed.
// False, and the reason as an errno value in `error`, when it fails.
bool replace_file(const std::string& from, const std::string& to, int& error);

// ---------------------------------------------------------------------------
// Interruptions. An interrupted run (Ctrl-C, SIGINT, SIGTERM, a closed
// terminal) leaves no half-written file behind: the files being written have
// temporary names, and the handler removes every one entered here before the
// process ends. A console closed early (a pipe whose reader has gone) no
// longer ends the process: its writes fail and the run reports that at its end.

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

// ---------------------------------------------------------------------------
// The lock that keeps a second run out of a directory while one is writing in
// it: an exclusive lock on a lock file, held until the run gives it up or the
// process ends (the system releases it then, however the run ends).

enum class lock_status { taken, held_by_another_process, failed };

// Opens `path` (creating it, empty, when missing; a link there is not
// followed) and takes its lock without waiting. `failed` leaves the reason as
// an errno value in `error`. The lock file is removed when the lock is given
// up, and also by an interruption; a lock file left by a run that was killed
// is simply taken over.
lock_status lock_for_this_process(const std::string& path, int& error);

// Removes the lock file and gives the lock up; nothing when none is held.
void give_up_lock();

// ---------------------------------------------------------------------------
// The plotter, started directly as a child process with the script path as
// one argument (no command interpreter in between), and waited for.
// Everything written to stdout and stderr so far is flushed before the child
// starts, so its messages follow the run's own on the console.

// The plotter program as the warnings name it: "gnuplot", looked up on PATH;
// on Windows ".\gnuplot\gnuplot", in the directory "gnuplot" of the working
// directory.
const char* plotter_program();

// Status of run_plotter when the plotter could not be started at all.
inline constexpr int plotter_not_started = -2;

// Runs the plotter on `script_path` (passed as one argument, blanks and all) and
// returns its exit status once it has ended; -1 when it ended by a signal,
// `plotter_not_started` when it could not be started (a run without a plotter
// still writes its scripts; the caller warns).
int run_plotter(const std::string& script_path);

// The warning for a plotter that could not be started, naming it.
std::string plotter_missing_warning();

}  // namespace tervol

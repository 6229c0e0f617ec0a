// Everything the run asks of the operating system, behind one header: the
// console, the output files, interruptions, the lock of the output directory
// and the plotter run. os_posix.cpp implements it on POSIX systems and
// os_windows.cpp on Windows; the build takes the one of its platform, so no
// caller ever asks which platform it is on.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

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
// Input files. Only a regular file is read: a device (/dev/zero), a FIFO, a
// socket or a directory at an input's name is told apart without ever waiting
// on it (the name is opened without blocking, then examined).

enum class input_kind { regular, directory, fifo, device, socket, other };

struct input_opening {
  std::FILE* file = nullptr;  // open for reading bytes unchanged; nullptr unless a regular file
  int error = 0;              // errno value when the name could not be opened at all
  input_kind kind = input_kind::regular;
  unsigned long long size = 0;  // bytes of a regular file when it was opened
};

// Opens `path` for reading. `file` is set only for a regular file; anything
// else is closed again at once and described by `kind` (or `error` when the
// name could not be opened). The file is not handed to child processes.
input_opening open_input_file(const std::string& path);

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
// one line on stderr and ends the process with status 128 plus the signal's
// number: 130 (SIGINT, Ctrl-C), 129 (SIGHUP), 143 (SIGTERM, or the console
// window closed), 131 (SIGQUIT), 138 (SIGUSR1), 142 (SIGALRM).
// A plotter still running is stopped and waited for first. A signal that
// was ignored when the program started stays ignored. SIGPIPE is ignored, and
// so is SIGXFSZ (a write past a file-size limit fails, and is reported like
// any other write that fails).
void install_interrupt_handling();

// What an interruption finds of the run's files in ./output/, for the line
// it writes: none in place yet (the earlier files stand as they were), all in
// place, or some (the earlier set is partly replaced). The run starts at
// `none`; `mixed`, once noted, stays.
enum class output_state { none = 0, all_in_place = 1, mixed = 2 };
void note_output_state(output_state state);

// Holds off the interruptions (the ending signals of POSIX systems, whose
// handler runs when allow_interruptions() lets them through; the console
// events of Windows, whose handler waits) for the few milliseconds in which
// the run puts its set of files in place. Not nested.
void hold_interruptions();
void allow_interruptions();

// Creates `path` as a new file holding `bytes` and has the system write it,
// with the directory entry that names it, to the disk before it returns;
// false and the reason as an errno value when it cannot (anything already at
// the name included).
bool write_durable_file(const std::string& path, std::string_view bytes, int& error);

// Called by the switch of an output set after each of its steps (a rename or
// a removal), `step` counting from 1. The program's own does nothing; it
// stands alone in output_switch_hook.cpp, so that a test build of the program
// can link one of its own in its place and stop the process at a chosen step.
void after_output_switch_step(int step);

// Enters the temporary file `path` among those an interruption removes;
// returns its slot, or -1 when every slot is taken or the path is too long.
int enter_temporary(const std::string& path);

// Takes the file of `slot` out again (it has been renamed or removed).
void leave_temporary(int slot);

// The numbered files prefix + five digits + suffix, 1 to `count` (at most
// 99999), are among those an interruption removes: the frames of an
// animation, too many for the slots. 0 takes them out again.
void set_numbered_temporaries(const std::string& prefix, const std::string& suffix, int count);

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

// Status of run_plotter when the plotter could not be started at all, and
// when the file for its messages could not be created (something that is no
// file stands at its name): nothing was started then.
inline constexpr int plotter_not_started = -2;
inline constexpr int plotter_capture_failed = -3;

// How the plotter is run: in which working directory (empty: the run's own),
// into which new file its stdout and stderr go while it runs (read back and
// removed at its end; an interruption removes it too), and for how many
// seconds at most before it is stopped.
struct plotter_setting {
  std::string working_directory;
  std::string capture_path;
  double time_limit_seconds = 600;
};

// What a plotter run came to: its exit status (-1 when it ended by a signal
// or was stopped, `plotter_not_started` when it could not be started), whether
// it ran past its time limit, and everything it wrote on stdout and stderr.
struct plotter_run {
  int status = plotter_not_started;
  bool timed_out = false;
  std::string messages;
  int capture_error = 0;  // errno value with plotter_capture_failed
};

// Runs the plotter on `script_path` (passed as one argument, blanks and all)
// and returns once it has ended. Its standard input is empty; its character
// set is UTF-8 whatever the user's locale, as the scripts are (the run's
// environment otherwise). It runs in a process group of its own; when it
// ends, is stopped, or the run is interrupted, whatever it left running there
// is stopped with it and waited for. A run killed outright takes the plotter
// with it: on Linux the plotter gets SIGKILL when the run's process ends, on
// Windows it runs in a job that ends with the run.
plotter_run run_plotter(const std::string& script_path, const plotter_setting& setting);

// Whether the plotter can run in a staging directory of its own (see
// link_to): true on POSIX systems; on Windows it runs in the working
// directory.
bool plotter_staging_supported();

// Creates the directory `path`, readable and writable only by the user; false
// and the reason as an errno value in `error` when it cannot (anything already
// at that name included).
bool create_private_directory(const std::string& path, int& error);

// Makes `link` a symbolic link to the absolute path of `target`; false and
// the reason as an errno value when it cannot (always on Windows).
bool link_to(const std::string& target, const std::string& link, bool is_directory, int& error);

// Removes an empty directory, or a link; false when it cannot.
bool remove_directory(const std::string& path);

// The warning for a plotter that could not be started, naming it.
std::string plotter_missing_warning();

}  // namespace tervol

// Starting the plotter. The plotter is started directly as a child process, with
// the script path as one argument (no command interpreter in between), and
// waited for. Everything written to stdout and stderr so far is flushed before
// the child starts, so its messages follow the run's own on the console.
#pragma once

#include <string>

namespace tervol {

#ifdef _WIN32
// The plotter program, in the directory "gnuplot" of the working directory.
inline constexpr const char* plotter_program = ".\\gnuplot\\gnuplot";
#else
// The plotter program, looked up on PATH.
inline constexpr const char* plotter_program = "gnuplot";
#endif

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

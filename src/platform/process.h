// Starting the plotter. The plotter is started directly as a child process, with
// the script path as one argument (no command interpreter in between), and
// waited for. The console is flushed before the child starts.
#pragma once

#include <string>

namespace tervol {

// Runs the plotter on `script_path` and returns its exit status, or -1 when it
// could not be started (a warning line is then printed on stderr, once per run).
int run_plotter(const std::string& script_path);

}  // namespace tervol

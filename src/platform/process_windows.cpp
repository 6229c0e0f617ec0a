// The plotter run on Windows: the program ".\gnuplot\gnuplot.exe" beside the
// working directory's files is started directly by CreateProcessA (no command
// interpreter, so no character of the title has a meaning to a shell), with the
// script path quoted as one argument; the run waits for it to end and takes its
// exit code. The child inherits the console and the standard handles.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/process.h"

namespace tervol {

namespace {

// The executable itself: CreateProcessA adds no ".exe" to an application name.
constexpr const char* plotter_executable = ".\\gnuplot\\gnuplot.exe";

}  // namespace

int run_plotter(const std::string& script_path) {
  // The console's records and any pending diagnostics must reach the console
  // before the plotter writes to it.
  std::fflush(nullptr);

  // argv[0] is the program path as the child's runtime reads it, argv[1] the
  // script path, blanks and all.
  const std::string line = quoted_argument(plotter_program) + " " + quoted_argument(script_path);
  std::vector<char> command_line(line.begin(), line.end());
  command_line.push_back('\0');

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  if (!CreateProcessA(plotter_executable, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &child)) {
    return plotter_not_started;
  }
  CloseHandle(child.hThread);

  int status = -1;
  if (WaitForSingleObject(child.hProcess, INFINITE) == WAIT_OBJECT_0) {
    DWORD code = 0;
    if (GetExitCodeProcess(child.hProcess, &code)) status = static_cast<int>(code);
  }
  CloseHandle(child.hProcess);
  return status;
}

}  // namespace tervol

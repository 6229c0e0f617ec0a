// The plotter run on POSIX systems: posix_spawnp with an argument vector, the
// standard streams inherited, and a wait for the child to end.
#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>

extern char** environ;

namespace tervol {

int run_plotter(const std::string& script_path) {
  // The console's records and any pending diagnostics must reach the terminal
  // before the plotter writes to the same streams.
  std::fflush(nullptr);

  char* argv[] = {const_cast<char*>(plotter_program), const_cast<char*>(script_path.c_str()), nullptr};
  // The run ignores SIGPIPE; the plotter gets the default back.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  int error = posix_spawnp(&child, plotter_program, nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return plotter_not_started;

  int status = 0;
  pid_t waited = 0;
  do {
    waited = waitpid(child, &status, 0);
  } while (waited == -1 && errno == EINTR);
  if (waited == -1) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return -1;
}

}  // namespace tervol

// The operating-system layer on POSIX systems.
//  - Console: the streams already pass bytes through unchanged.
//  - Files: open(2) with O_EXCL, which never follows a link at the name, and
//    rename(2), which replaces the directory entry of the target.
//  - Interruptions: one handler for SIGINT, SIGHUP and SIGTERM that uses only
//    async-signal-safe calls (write, unlink, _exit).
//  - Lock: flock(2) on the lock file, whose descriptor stays open (and out of
//    child processes) until the lock is given up. The file is removed while
//    still locked; a run that opened it just before and locks it just after
//    finds that its file is no longer the one of that name, and starts again
//    with the new one, so that two runs never both hold "the" lock.
//  - Plotter: posix_spawnp with an argument vector, the standard streams
//    inherited, and a wait for the child to end.
#include "platform/os.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/interrupt_slots.h"

extern char** environ;

namespace tervol {

// ---------------------------------------------------------------------------
// Console.

void prepare_console() {}

bool stderr_is_terminal() { return isatty(STDERR_FILENO) == 1; }

// ---------------------------------------------------------------------------
// Files.

bool remove_file(const std::string& path) { return std::remove(path.c_str()) == 0; }

std::FILE* create_new_file(const std::string& path, int& error) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    error = errno;
    close(fd);
    unlink(path.c_str());
  }
  return file;
}

bool replace_file(const std::string& from, const std::string& to, int& error) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  error = errno;
  return false;
}

// ---------------------------------------------------------------------------
// Interruptions.

namespace {

void write_all(const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(STDERR_FILENO, bytes, size);
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

extern "C" void end_interrupted_run(int signal_number) {
  using namespace interrupt_slots;
  const int width = transient_width.load();
  if (width > 0) {
    static const char blanks[] = "                                                                                ";
    write_all("\r", 1);
    for (int left = width; left > 0; left -= static_cast<int>(sizeof blanks - 1))
      write_all(blanks, left < static_cast<int>(sizeof blanks - 1) ? left : sizeof blanks - 1);
    write_all("\r", 1);
  }
  for (int k = 0; k < count; ++k)
    if (used[k].load() != 0) unlink(paths[k]);
  write_all(message, sizeof message - 1);
  _exit(signal_number == SIGINT ? 130 : signal_number == SIGHUP ? 129 : 143);
}

}  // namespace

void install_interrupt_handling() {
  struct sigaction action {};
  action.sa_handler = end_interrupted_run;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGHUP, SIGTERM}) sigaddset(&action.sa_mask, s);
  for (int s : {SIGINT, SIGHUP, SIGTERM}) {
    struct sigaction previous {};
    if (sigaction(s, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(s, &action, nullptr);
  }
  signal(SIGPIPE, SIG_IGN);
}

// ---------------------------------------------------------------------------
// Lock.

namespace {

int lock_fd = -1;
int lock_slot = -1;
std::string lock_path;

}  // namespace

lock_status lock_for_this_process(const std::string& path, int& error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
      error = errno;
      return lock_status::failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      error = errno;
      close(fd);
      return error == EWOULDBLOCK ? lock_status::held_by_another_process : lock_status::failed;
    }
    struct stat held {}, named {};
    if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      lock_fd = fd;
      lock_path = path;
      lock_slot = enter_temporary(path);  // an interruption removes it with the others
      return lock_status::taken;
    }
    close(fd);  // removed by the run that held it: try the file of that name now
  }
  error = EAGAIN;
  return lock_status::failed;
}

void give_up_lock() {
  if (lock_fd < 0) return;
  unlink(lock_path.c_str());
  leave_temporary(lock_slot);
  close(lock_fd);
  lock_fd = -1;
  lock_slot = -1;
}

// ---------------------------------------------------------------------------
// Plotter.

const char* plotter_program() { return "gnuplot"; }

int run_plotter(const std::string& script_path) {
  // The console's records and any pending diagnostics must reach the terminal
  // before the plotter writes to the same streams.
  std::fflush(nullptr);

  char* argv[] = {const_cast<char*>(plotter_program()), const_cast<char*>(script_path.c_str()), nullptr};
  // The run ignores SIGPIPE; the plotter gets the default back.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  int error = posix_spawnp(&child, plotter_program(), nullptr, &attributes, argv, environ);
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

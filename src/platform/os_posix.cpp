// The operating-system layer on POSIX systems.
//  - Console: the streams already pass bytes through unchanged.
//  - Files: open(2) with O_EXCL, which never follows a link at the name, and
//    rename(2), which replaces the directory entry of the target.
//  - Interruptions: one handler for the ending signals that uses only
//    async-signal-safe calls (write, unlink, kill, waitpid, _exit); they are
//    blocked while the output set is switched, and delivered after it.
//  - Lock: flock(2) on the lock file, whose descriptor stays open (and out of
//    child processes) until the lock is given up. The file is removed while
//    still locked; a run that opened it just before and locks it just after
//    finds that its file is no longer the one of that name, and starts again
//    with the new one, so that two runs never both hold "the" lock.
//  - Plotter: fork and execvpe with an argument vector, in a process group of
//    its own that dies with the run (PR_SET_PDEATHSIG on Linux), and a wait
//    for the child and for what its group left behind.
#include "platform/os.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/interrupt_slots.h"

extern char** environ;

namespace tervol {

// ---------------------------------------------------------------------------
// Console.

void prepare_console() {}

bool stderr_is_terminal() { return isatty(STDERR_FILENO) == 1; }

// ---------------------------------------------------------------------------
// Files.

input_opening open_input_file(const std::string& path) {
  input_opening opening;
  // O_NONBLOCK: a FIFO without a writer opens at once instead of waiting.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    opening.error = errno;
    return opening;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    opening.error = errno;
    close(fd);
    return opening;
  }
  if (!S_ISREG(st.st_mode)) {
    opening.kind = S_ISDIR(st.st_mode)                          ? input_kind::directory
                   : S_ISFIFO(st.st_mode)                       ? input_kind::fifo
                   : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? input_kind::device
                   : S_ISSOCK(st.st_mode)                       ? input_kind::socket
                                                                : input_kind::other;
    close(fd);
    return opening;
  }
  opening.size = static_cast<unsigned long long>(st.st_size);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  opening.file = fdopen(fd, "rb");
  if (opening.file == nullptr) {
    opening.error = errno;
    close(fd);
  }
  return opening;
}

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

bool write_durable_file(const std::string& path, std::string_view bytes, int& error) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno;
    return false;
  }
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      ok = false;
      error = n < 0 ? errno : EIO;
    }
  }
  if (ok && fsync(fd) != 0) ok = false, error = errno;
  if (close(fd) != 0 && ok) ok = false, error = errno;
  if (!ok) {
    unlink(path.c_str());
    return false;
  }
  // The directory entry too: the name must reach the disk with the bytes.
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int dir = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

bool create_private_directory(const std::string& path, int& error) {
  if (mkdir(path.c_str(), 0700) == 0) return true;
  error = errno;
  return false;
}

bool link_to(const std::string& target, const std::string& link, bool, int& error) {
  char* absolute = realpath(target.c_str(), nullptr);
  if (absolute == nullptr) {
    error = errno;
    return false;
  }
  const int made = symlink(absolute, link.c_str());
  error = errno;
  std::free(absolute);
  return made == 0;
}

bool remove_directory(const std::string& path) { return rmdir(path.c_str()) == 0 || unlink(path.c_str()) == 0; }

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

// The signals that end a run the way Ctrl-C does.
constexpr int ending_signals[] = {SIGINT, SIGHUP, SIGTERM, SIGQUIT, SIGUSR1, SIGALRM};

// Stops the plotter's process group and waits for the plotter and for the
// members of its group that became this process's children (see
// start_plotter); returns what waitpid gave for the plotter itself.
// Async-signal-safe: the interruption handler calls it too.
pid_t stop_plotter_group(pid_t plotter, int* status) {
  kill(-plotter, SIGKILL);
  pid_t waited = 0;
  do {
    waited = waitpid(plotter, status, 0);
  } while (waited == -1 && errno == EINTR);
  for (;;) {
    const pid_t member = waitpid(-plotter, nullptr, 0);
    if (member > 0 || (member == -1 && errno == EINTR)) continue;
    break;
  }
  return waited;
}

// C linkage, as a signal handler has, and internal linkage, so that two copies
// of this source in one program (the benchmarks') do not clash.
extern "C" {
static void end_interrupted_run(int signal_number) {
  using namespace interrupt_slots;
  const int width = transient_width.load();
  if (width > 0) {
    static const char blanks[] = "                                                                                ";
    write_all("\r", 1);
    for (int left = width; left > 0; left -= static_cast<int>(sizeof blanks - 1))
      write_all(blanks, left < static_cast<int>(sizeof blanks - 1) ? left : sizeof blanks - 1);
    write_all("\r", 1);
  }
  // A plotter still drawing is stopped and waited for, so that no picture
  // changes after the run has ended.
  if (const int plotter = plotter_process.load(); plotter > 0) {
    int status = 0;
    stop_plotter_group(plotter, &status);
  }
  // The files first, then the staging directories, inner ones before the
  // ones that hold them.
  for (int k = 0; k < count; ++k)
    if (used[k].load() != 0) unlink(paths[k]);
  char numbered[numbered_part_size * 2 + 8];
  for (int k = 1, last = numbered_count.load(); k <= last; ++k) {
    numbered_name(numbered, k);
    unlink(numbered);
  }
  for (int pass = 0; pass < 2; ++pass)
    for (int k = count - 1; k >= 0; --k)
      if (used[k].load() != 0) rmdir(paths[k]);
  std::size_t size = 0;
  const char* line = interrupted_message(size);
  write_all(line, size);
  _exit(128 + signal_number);
}
}

// Blocks (SIG_BLOCK) or lets through (SIG_UNBLOCK) the ending signals.
void mask_ending_signals(int how) {
  sigset_t ending;
  sigemptyset(&ending);
  for (int s : ending_signals) sigaddset(&ending, s);
  pthread_sigmask(how, &ending, nullptr);
}

}  // namespace

void hold_interruptions() {
  mask_ending_signals(SIG_BLOCK);
  interrupt_slots::holding.store(1);
}

void allow_interruptions() {
  interrupt_slots::holding.store(0);
  mask_ending_signals(SIG_UNBLOCK);
}

void install_interrupt_handling() {
  struct sigaction action {};
  action.sa_handler = end_interrupted_run;
  sigemptyset(&action.sa_mask);
  for (int s : ending_signals) sigaddset(&action.sa_mask, s);
  for (int s : ending_signals) {
    struct sigaction previous {};
    if (sigaction(s, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(s, &action, nullptr);
  }
  signal(SIGPIPE, SIG_IGN);
  // A file-size limit makes the write fail, and the run reports it as any
  // other write that fails.
  signal(SIGXFSZ, SIG_IGN);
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

namespace {

// Whether the character set the environment selects is UTF-8. The run itself
// never changes its own locale; it only asks what a child would get.
bool environment_is_utf8() {
  locale_t chosen = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (chosen == static_cast<locale_t>(nullptr)) return false;
  const std::string codeset = nl_langinfo_l(CODESET, chosen);
  freelocale(chosen);
  return codeset == "UTF-8";
}

// The environment of the plotter: the run's own, but with a UTF-8 character
// set when the run's is not (no LANG, LANG=C, a locale that is not
// installed). The scripts are UTF-8; under another character set the plotter
// warns on every script that sets its encoding, and draws the accents of the
// others as it pleases.
std::vector<std::string> plotter_environment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  if (environment_is_utf8()) return env;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    locale_t candidate = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
    if (candidate == static_cast<locale_t>(nullptr)) continue;
    freelocale(candidate);
    std::erase_if(env, [](const std::string& v) { return v.starts_with("LC_ALL="); });
    env.push_back(std::string("LC_ALL=") + name);
    break;
  }
  return env;
}

std::string read_whole(int fd) {
  std::string bytes;
  if (lseek(fd, 0, SEEK_SET) != 0) return bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  return bytes;
}

// Starts the plotter: argv[0] looked up on PATH, its stdout and stderr into
// `capture`, stdin empty, in `directory` (empty: this one), with `envp`. It
// leads a process group of its own, gets the default action back for the
// signals this process ignores or blocks, and on Linux dies with this process
// however it ends (PR_SET_PDEATHSIG); this process also becomes the reaper of
// what the plotter leaves orphaned, so that it can wait for the whole group.
// The interruptions are held off from before the child exists until its id is
// where the handler finds it. Returns the child's id, or -1 when the program
// could not be started.
pid_t start_plotter(char* const* argv, char* const* envp, int capture, const std::string& directory) {
#ifdef __linux__
  prctl(PR_SET_CHILD_SUBREAPER, 1);
#endif
  // Tells the parent why the program did not start: the child writes errno
  // there when exec fails; a successful exec closes it unwritten.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  const pid_t parent = getpid();
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
#ifdef __linux__
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);  // the run ended before the line above
#endif
    setpgid(0, 0);
    for (int s : {SIGPIPE, SIGXFSZ}) signal(s, SIG_DFL);
    dup2(capture, STDOUT_FILENO);
    dup2(capture, STDERR_FILENO);
    const int empty = open("/dev/null", O_RDONLY);
    if (empty >= 0 && empty != STDIN_FILENO) dup2(empty, STDIN_FILENO), close(empty);
    int error = 0;
    if (!directory.empty() && chdir(directory.c_str()) != 0) error = errno;
    if (error == 0) {
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      execvpe(argv[0], argv, envp);
      error = errno;
    }
    ssize_t ignored = write(report[1], &error, sizeof error);
    (void)ignored;
    _exit(127);
  }
  if (child > 0) {
    setpgid(child, child);  // the group exists before the handler can stop it
    interrupt_slots::plotter_process.store(child);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  close(report[1]);
  if (child < 0) {
    close(report[0]);
    return -1;
  }
  int error = 0;
  ssize_t n = 0;
  do {
    n = read(report[0], &error, sizeof error);
  } while (n == -1 && errno == EINTR);
  close(report[0]);
  if (n > 0) {
    int status = 0;
    stop_plotter_group(child, &status);
    interrupt_slots::plotter_process.store(0);
    return -1;
  }
  return child;
}

}  // namespace

bool plotter_staging_supported() { return true; }

plotter_run run_plotter(const std::string& script_path, const plotter_setting& setting) {
  // The console's records and any pending diagnostics must reach the terminal
  // before the plotter starts.
  std::fflush(nullptr);
  plotter_run result;

  // What the plotter says goes into a file of its own, read back at its end;
  // whatever a run left at its name goes first (an empty directory too).
  if (unlink(setting.capture_path.c_str()) != 0 && errno == EISDIR) rmdir(setting.capture_path.c_str());
  const int capture = open(setting.capture_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (capture < 0) {
    result.status = plotter_capture_failed;
    result.capture_error = errno;
    return result;
  }
  const int capture_slot = enter_temporary(setting.capture_path);

  std::vector<std::string> env = plotter_environment();
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(plotter_program()), const_cast<char*>(script_path.c_str()), nullptr};
  const pid_t child = start_plotter(argv, envp.data(), capture, setting.working_directory);
  if (child < 0) {
    close(capture);
    unlink(setting.capture_path.c_str());
    leave_temporary(capture_slot);
    result.status = plotter_not_started;
    return result;
  }

  // Waits for the plotter, stopping it when it runs past its limit. Its end is
  // seen first without reaping it, so that its process group is still its own
  // when whatever it left running there is stopped.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(setting.time_limit_seconds);
  for (;;) {
    siginfo_t info{};
    const int seen = waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT);
    if (seen == 0 && info.si_pid == child) break;
    if (seen == -1 && errno != EINTR) break;
    if (std::chrono::steady_clock::now() > limit) {
      result.timed_out = true;
      break;
    }
    usleep(2000);
  }
  int status = 0;
  const pid_t waited = stop_plotter_group(child, &status);
  interrupt_slots::plotter_process.store(0);

  result.messages = read_whole(capture);
  close(capture);
  unlink(setting.capture_path.c_str());
  leave_temporary(capture_slot);
  result.status = !result.timed_out && waited == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace tervol

// Interruptions on POSIX systems: one handler for SIGINT, SIGHUP and SIGTERM
// that uses only async-signal-safe calls (write, unlink, _exit).
#include "platform/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include "platform/interrupt_slots.h"

namespace tervol {

namespace {

// write may take fewer bytes than asked, so the rest is sent again; an error ends the attempt
// silently, since the handler has nowhere to report it.
void write_all(const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(STDERR_FILENO, bytes, size);
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Files are removed before the message claims so. _exit skips atexit functions and stream
// flushing, which are not async-signal-safe.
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
  // Each of the three signals blocks the other two while the handler runs, so a second one cannot
  // interrupt the clean-up.
  for (int s : {SIGINT, SIGHUP, SIGTERM}) sigaddset(&action.sa_mask, s);
  for (int s : {SIGINT, SIGHUP, SIGTERM}) {
    struct sigaction previous {};
    // A program started under nohup, for example, has SIGHUP ignored and keeps it so.
    if (sigaction(s, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(s, &action, nullptr);
  }
  // Writing to a closed pipe then fails with EPIPE instead of ending the process.
  signal(SIGPIPE, SIG_IGN);
}

}  // namespace tervol

// The progress line of a long run: on a terminal, one line on stderr rewritten
// in place at most ten times a second and erased at the end; anywhere else
// nothing at all. The console and the files are the same either way.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "driver/progress.h"
#include "support.h"

namespace {

using namespace tervol_test;
using field = tervol::parameter_field;

TEST(progress_text, step_time_and_burned_share_or_the_phase) {
  tervol::step_record step;
  step.i = 1234;
  step.tempo = 0.1234;
  EXPECT_EQ(tervol::progress_text(step, 0.456), "passo 1234  t = 0.1234 s  queimado  46 %");
  EXPECT_EQ(tervol::progress_text(step, 1.02), "passo 1234  t = 0.1234 s  queimado 100 %");
  step.i = 2000001;
  step.tempo = 2.000001;
  EXPECT_EQ(tervol::progress_text(step, -1), "passo 2000001  t = 2.0000 s  despressurização");
}

// The example motor with a time step that makes about a second of march.
void lay_second_long_run(const fs::path& dir) {
  lay_fixture("type6_bates", dir);
  set_field(dir / "motor.par", field::time_step, " 2.000E-05 :: passo");
}

TEST(progress_line, only_on_a_terminal_and_erased_at_the_end) {
  // Not a terminal: stderr stays empty.
  scratch_dir plain("progress-plain");
  lay_second_long_run(plain.path());
  run_result quiet = run_in(plain.path(), "/nonexistent");
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  ASSERT_EQ(quiet.err.find("passo"), std::string::npos) << quiet.err;

  // A terminal: stderr on a pseudo-terminal, read while the run goes on.
  scratch_dir shown("progress-tty");
  lay_second_long_run(shown.path());
  int master = -1, slave = -1;
  // A machine without /dev/pts (a bare chroot, some containers) has no
  // terminal to offer: the terminal half cannot be tried there.
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
    GTEST_SKIP() << "no pseudo-terminal can be opened here (" << std::strerror(errno) << "; is /dev/pts mounted?)";
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  run_options options;
  options.path_env = "/nonexistent";
  options.stderr_fd = slave;
  const auto start = std::chrono::steady_clock::now();
  const started_run run = start_in(shown.path(), options);
  close(slave);
  std::string tty;
  for (;;) {
    char buf[4096];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n > 0) {
      tty.append(buf, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO: the run and everything it started have closed the terminal
    }
  }
  close(master);
  run_result r = finish_run(run, shown.path(), options);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(r.status, 0) << tty;

  // Only the plotter's warning and the progress went to the terminal.
  const std::string warning = "tervol: aviso: o programa de gráficos";
  const std::size_t warned = tty.find(warning);
  ASSERT_NE(warned, std::string::npos) << tty;
  const std::string progress = tty.substr(0, warned);

  // Pieces between carriage returns: each line shown rewrites the one before;
  // blanks as wide as the widest line since the last erasure erase it (before
  // a console message, such as the end of the burn, and at the end), and the
  // carriage return after them leaves an empty piece.
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < progress.size();) {
    ASSERT_EQ(progress[at], '\r') << progress;
    std::size_t next = progress.find('\r', at + 1);
    if (next == std::string::npos) next = progress.size();
    pieces.push_back(progress.substr(at + 1, next - at - 1));
    at = next;
  }
  ASSERT_GE(pieces.size(), 4u) << progress;
  std::size_t widest = 0, rewrites = 0;
  long last_step = 0;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const std::string& piece = pieces[k];
    if (piece.empty()) {
      EXPECT_TRUE(k > 0 && !pieces[k - 1].empty() && pieces[k - 1].find_first_not_of(' ') == std::string::npos)
          << "a return without an erasure before it, piece " << k;
      continue;
    }
    if (piece.find_first_not_of(' ') == std::string::npos) {  // an erasure
      EXPECT_EQ(piece.size(), widest) << "piece " << k;
      widest = 0;
      continue;
    }
    const std::string text = piece.substr(0, piece.find_last_not_of(' ') + 1);
    ASSERT_EQ(text.rfind("passo ", 0), 0u) << piece;
    EXPECT_TRUE(text.find(" s  queimado ") != std::string::npos || text.ends_with(" s  despressurização")) << text;
    const long step = std::stol(text.substr(6));
    EXPECT_GT(step, last_step) << text;
    last_step = step;
    widest = std::max(widest, piece.size());
    ++rewrites;
  }
  // It ends erased.
  EXPECT_EQ(pieces.back(), "");
  EXPECT_EQ(widest, 0u);
  EXPECT_GE(rewrites, 2u);
  EXPECT_LE(static_cast<double>(rewrites), seconds * 10 + 1) << rewrites << " lines in " << seconds << " s";

  // Never on the console or in the files.
  EXPECT_EQ(r.out, quiet.out);
  EXPECT_EQ(differences(snapshot(shown.path() / "output"), snapshot(plain.path() / "output")), "");
}

}  // namespace

// The plotter run: one argument per script path, the exit status handed back,
// a plotter that cannot be started told apart, and the signals it starts with.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/os.h"
#include "support.h"

namespace {

using namespace tervol_test;

// A fresh directory for a stand-in plotter that records its argument count and
// its arguments, one per line.
class plotter_run : public ::testing::Test {
 protected:
  // The stand-in, first on PATH from here to the end of the test, ending with `status`.
  void install(int status) {
    path_.reset();
    path_.emplace(stand_in_plotter(dir_.path(), "printf '%s\\n' \"$#\" \"$@\" > '" + args_file() + "'", status));
  }
  std::string args_file() const { return (dir_.path() / "args.txt").string(); }
  std::string recorded_args() const { return read_file(args_file()); }
  tervol::plotter_setting setting() const {
    tervol::plotter_setting s;
    s.capture_path = (dir_.path() / "capture.tmp").string();
    return s;
  }
  int status_of(const std::string& script) const { return tervol::run_plotter(script, setting()).status; }

  scratch_dir dir_{"platform"};
  std::optional<path_first> path_;
};

TEST_F(plotter_run, receives_a_path_with_blanks_as_one_argument_and_returns_its_status) {
  install(0);
  EXPECT_EQ(status_of("./output/Motor 1_forca.gnu"), 0);
  EXPECT_EQ(recorded_args(), "1\n./output/Motor 1_forca.gnu\n");

  install(3);
  EXPECT_EQ(status_of("a  b'c\"d"), 3);
  EXPECT_EQ(recorded_args(), "1\na  b'c\"d\n");
}

// A plotter that cannot be started is told apart from one that fails; the
// warning is the caller's, so nothing is printed here.
TEST_F(plotter_run, missing_plotter_is_reported_to_the_caller_only) {
  const fs::path empty = dir_.path() / "empty";
  fs::create_directories(empty);
  const path_first nothing_there(empty, true);
  testing::internal::CaptureStderr();
  EXPECT_EQ(status_of("./output/x_forca.gnu"), tervol::plotter_not_started);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(tervol::plotter_missing_warning(),
            "o programa de gráficos 'gnuplot' não pôde ser iniciado; os gráficos não serão gerados");
}

// A plotter that never ends is stopped at its time limit, and whatever it
// started in its process group with it; what it said is kept.
TEST_F(plotter_run, a_plotter_past_its_limit_is_stopped_with_what_it_started) {
  const std::string pid_file = (dir_.path() / "child.pid").string();
  const path_first plotter(
      stand_in_plotter(dir_.path(), "echo drawing >&2; sleep 60 & echo $! > '" + pid_file + "'; wait"));
  tervol::plotter_setting s = setting();
  s.time_limit_seconds = 0.3;
  const auto start = std::chrono::steady_clock::now();
  const tervol::plotter_run run = tervol::run_plotter("x.gnu", s);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_TRUE(run.timed_out);
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(run.messages, "drawing\n");
  EXPECT_LT(seconds, 10.0);
  const pid_t left = static_cast<pid_t>(std::stol(read_file(pid_file)));
  // The grandchild is gone (killed, and reaped by init, or a zombie at most
  // for an instant).
  bool gone = false;
  for (int k = 0; k < 200 && !gone; ++k) {
    gone = kill(left, 0) != 0 || read_file("/proc/" + std::to_string(left) + "/stat").find(") Z") != std::string::npos;
    if (!gone) usleep(10000);
  }
  EXPECT_TRUE(gone);
  EXPECT_FALSE(fs::exists(s.capture_path));
}

// The plotter runs with a UTF-8 character set when the run's own is not, and
// with the run's locale untouched when it is.
TEST_F(plotter_run, the_plotter_gets_a_utf8_character_set) {
  const std::string env_file = (dir_.path() / "env.txt").string();
  const path_first plotter(stand_in_plotter(dir_.path(), "echo \"LC_ALL=$LC_ALL\" > '" + env_file + "'"));
  const char* saved = std::getenv("LC_ALL");
  const std::string old = saved ? saved : "";
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(status_of("x.gnu"), 0);
  const std::string under_c = read_file(env_file);
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_EQ(status_of("x.gnu"), 0);
  const std::string under_utf8 = read_file(env_file);
  if (saved) setenv("LC_ALL", old.c_str(), 1);
  else unsetenv("LC_ALL");
  EXPECT_TRUE(under_c == "LC_ALL=C.UTF-8\n" || under_c == "LC_ALL=C.utf8\n") << under_c;
  EXPECT_EQ(under_utf8, "LC_ALL=C.UTF-8\n");
}

// The run ignores SIGPIPE; the plotter must not inherit that.
TEST_F(plotter_run, plotter_starts_with_the_default_sigpipe) {
  const path_first plotter(stand_in_plotter(dir_.path(), "grep '^SigIgn' /proc/self/status > '" + args_file() + "'"));
  signal(SIGPIPE, SIG_IGN);
  EXPECT_EQ(status_of("x.gnu"), 0);
  signal(SIGPIPE, SIG_DFL);
  const std::string line = recorded_args();  // "SigIgn:\t<hex mask>"
  ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
  const unsigned long long mask = std::stoull(line.substr(line.find_first_not_of("SigIgn:\t ")), nullptr, 16);
  EXPECT_EQ(mask & (1ull << (SIGPIPE - 1)), 0u) << line;
}

TEST_F(plotter_run, remove_file_removes_one_file_and_reports_a_missing_one) {
  const fs::path f = dir_.path() / "00001.txt";
  std::ofstream(f) << "x\n";
  EXPECT_TRUE(tervol::remove_file(f.string()));
  EXPECT_FALSE(fs::exists(f));
  EXPECT_FALSE(tervol::remove_file(f.string()));
}

}  // namespace

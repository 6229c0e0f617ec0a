// The plotter run: one argument per script path, the exit status handed back,
// a plotter that cannot be started told apart, and the signals it starts with.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files.h"
#include "platform/process.h"

namespace fs = std::filesystem;

namespace {

// A fresh directory with a stand-in plotter, PATH pointing at it first.
class stand_in_plotter : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tervol_platform_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    const char* old = std::getenv("PATH");
    old_path_ = old ? old : "";
    had_path_ = old != nullptr;
  }
  void TearDown() override {
    if (had_path_) setenv("PATH", old_path_.c_str(), 1);
    else unsetenv("PATH");
    fs::remove_all(dir_);
  }

  // Writes an executable "gnuplot" into bin/ that records its argument count and
  // its arguments, one per line, and exits with `status`.
  fs::path install(int status) {
    fs::path bin = dir_ / "bin";
    fs::create_directories(bin);
    fs::path script = bin / "gnuplot";
    std::ofstream out(script);
    out << "#!/bin/sh\n"
        << "printf '%s\\n' \"$#\" \"$@\" > '" << (dir_ / "args.txt").string() << "'\n"
        << "exit " << status << "\n";
    out.close();
    chmod(script.c_str(), 0755);
    setenv("PATH", (bin.string() + ":" + old_path_).c_str(), 1);
    return bin;
  }

  std::string recorded_args() const {
    std::ifstream in(dir_ / "args.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
  std::string old_path_;
  bool had_path_ = false;
};

TEST_F(stand_in_plotter, receives_a_path_with_blanks_as_one_argument_and_returns_its_status) {
  install(0);
  EXPECT_EQ(tervol::run_plotter("./output/Motor 1_forca.gnu"), 0);
  EXPECT_EQ(recorded_args(), "1\n./output/Motor 1_forca.gnu\n");

  install(3);
  EXPECT_EQ(tervol::run_plotter("a  b'c\"d"), 3);
  EXPECT_EQ(recorded_args(), "1\na  b'c\"d\n");
}

// A plotter that cannot be started is told apart from one that fails; the
// warning is the caller's, so nothing is printed here.
TEST_F(stand_in_plotter, missing_plotter_is_reported_to_the_caller_only) {
  fs::path empty = dir_ / "empty";
  fs::create_directories(empty);
  setenv("PATH", empty.c_str(), 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(tervol::run_plotter("./output/x_forca.gnu"), tervol::plotter_not_started);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(tervol::plotter_missing_warning(),
            "o programa de gráficos 'gnuplot' não pôde ser iniciado; os gráficos não serão gerados");
}

// The run ignores SIGPIPE; the plotter must not inherit that.
TEST_F(stand_in_plotter, plotter_starts_with_the_default_sigpipe) {
  fs::path bin = install(0);
  std::ofstream(bin / "gnuplot") << "#!/bin/sh\ngrep '^SigIgn' /proc/self/status > '"
                                 << (dir_ / "args.txt").string() << "'\n";
  signal(SIGPIPE, SIG_IGN);
  EXPECT_EQ(tervol::run_plotter("x.gnu"), 0);
  signal(SIGPIPE, SIG_DFL);
  const std::string line = recorded_args();  // "SigIgn:\t<hex mask>"
  ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
  const unsigned long long mask = std::stoull(line.substr(line.find_first_not_of("SigIgn:\t ")), nullptr, 16);
  EXPECT_EQ(mask & (1ull << (SIGPIPE - 1)), 0u) << line;
}

TEST_F(stand_in_plotter, remove_file_removes_one_file_and_reports_a_missing_one) {
  fs::path f = dir_ / "00001.txt";
  std::ofstream(f) << "x\n";
  EXPECT_TRUE(tervol::remove_file(f.string()));
  EXPECT_FALSE(fs::exists(f));
  EXPECT_FALSE(tervol::remove_file(f.string()));
}

}  // namespace

// What the test suites share: files and their CR LF records, one scratch
// directory, the motors of the unit tests with the grains and propellant they
// share, a sink that keeps the rows of a march, a sink that keeps its records
// and the records of one statement, a stand-in plotter, and the one runner that
// starts a program in a directory with its console captured. Without gtest, so
// that the benchmarks can use the motors too.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <numbers>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "grain/grain.h"
#include "model/burn_rate_table.h"
#include "model/motor.h"
#include "model/propellant.h"
#include "model/run_parameters.h"
#include "records/format.h"

namespace tervol_test {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Files and records.

inline std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes `bytes` as the whole file `p`; returns `p`.
inline fs::path write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
  return p;
}

// Every file under `dir` (relative name, then its bytes), to show that a run
// left a directory exactly as it was.
inline std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (auto& f : fs::recursive_directory_iterator(dir))
    if (f.is_regular_file()) files[fs::relative(f.path(), dir).generic_string()] = read_file(f.path());
  return files;
}

// The names whose bytes differ between two snapshots (or that only one has),
// one per line; "" when they are the same. Short enough for a failure message.
inline std::string differences(const std::map<std::string, std::string>& a,
                               const std::map<std::string, std::string>& b) {
  std::string out;
  for (const auto& [name, bytes] : a) {
    auto other = b.find(name);
    if (other == b.end()) out += "only in the first: " + name + "\n";
    else if (other->second != bytes) out += "bytes differ: " + name + "\n";
  }
  for (const auto& [name, bytes] : b)
    if (a.find(name) == a.end()) out += "only in the second: " + name + "\n";
  return out;
}

// Records of a file whose records end in CR LF. A line feed without its CR
// gives a record "<bare LF>", bytes after the last line end a record
// "<no line end>" followed by them, so that a comparison of records fails.
inline std::vector<std::string> crlf_records(const std::string& bytes) {
  std::vector<std::string> records;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t lf = bytes.find('\n', start);
    if (lf == std::string::npos) {
      records.push_back("<no line end>" + bytes.substr(start));
      break;
    }
    if (lf == start || bytes[lf - 1] != '\r') {
      records.push_back("<bare LF>");
    } else {
      records.push_back(bytes.substr(start, lf - 1 - start));
    }
    start = lf + 1;
  }
  return records;
}

inline std::vector<std::string> file_records(const fs::path& p) { return crlf_records(read_file(p)); }

// Replaces line `index` (from 0) of a text file, e.g. one value of a parameter file.
inline void set_line(const fs::path& p, std::size_t index, const std::string& text) {
  std::istringstream in(read_file(p));
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  lines.at(index) = text;
  std::string all;
  for (auto& l : lines) all += l + "\n";
  write_file(p, all);
}

// Replaces the line of field `f` of a parameter file that holds one value per
// line in the fields' order.
inline void set_field(const fs::path& p, tervol::parameter_field f, const std::string& text) {
  set_line(p, static_cast<std::size_t>(static_cast<int>(f) - 1), text);
}

// Where two byte strings first differ, as "line L, column C" (both from 1,
// lines ending in LF), with the two lines shown; empty when they are equal.
inline std::string first_difference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  const std::size_t line_start = at == 0 ? 0 : expected.rfind('\n', at - 1) + 1;  // npos + 1 = 0
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(expected.begin(), expected.begin() + at, '\n'));
  auto line_at = [line_start](const std::string& s) {
    if (line_start >= s.size()) return std::string("<end of file>");
    return s.substr(line_start, s.find('\n', line_start) - line_start);
  };
  return "line " + std::to_string(line) + ", column " + std::to_string(at - line_start + 1) + "\n  expected: " +
         line_at(expected) + "\n  actual:   " + line_at(actual);
}

// ---------------------------------------------------------------------------
// The scratch directory.

// A fresh directory ".../tervol-<tag>-XXXXXX" under the system's temporary
// directory, removed with all it holds afterwards. A `working` one also holds
// output/ and temp/, as a run finds them, and is the working directory for the
// object's lifetime; the previous working directory comes back afterwards.
class scratch_dir {
 public:
  enum mode { plain, working };

  explicit scratch_dir(const std::string& tag, mode m = plain) {
    std::string pattern = (fs::temp_directory_path() / ("tervol-" + tag + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
    if (m == working) {
      fs::create_directory(path_ / "output");
      fs::create_directory(path_ / "temp");
      previous_ = fs::current_path();
      fs::current_path(path_);
    }
  }
  ~scratch_dir() {
    std::error_code ec;
    if (!previous_.empty()) fs::current_path(previous_, ec);
    fs::remove_all(path_, ec);
  }
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
  fs::path previous_;  // empty unless the directory was entered
};

// ---------------------------------------------------------------------------
// Motors of the unit tests.

// A small KNSu 65/35 motor: a tube of 50 mm by 20 mm, 100 mm long, burning in
// its port, on a 10 mm throat, with the solver settings of a normal run.
inline tervol::run_parameters knsu_motor() {
  tervol::run_parameters p;
  p.throat_diameter = 0.01;
  p.grain_outer_diameter = 0.05;
  p.grain_core_diameter = 0.02;
  p.grain_length = 0.1;
  p.grain_type = 2;
  p.propellant_density = 1800;
  p.a = 8.26e-5;
  p.n = 0.319;
  p.atmospheric_pressure = 101325;
  p.time_step = 1e-3;
  p.max_steps = 100000;
  p.max_iterations = 200;
  p.tolerance = 1;
  p.relax = 0.25;
  p.ho = 1e4;
  p.Cd = 0.95;
  p.Et = 0.95;
  p.tab_pq = 0;
  p.prop = 0;
  return p;
}

// The grain of a test of the grain geometry: De = 50 mm, Di = 20 mm,
// L = 100 mm, density 1800 kg/m3, of type `grain_type`, read from "motor.par"
// whose first line is a heading (field f on line f + 1).
inline tervol::run_parameters tube_params(std::int32_t grain_type) {
  tervol::run_parameters p;
  p.parameter_file_name.replace(0, 9, "motor.par");
  p.title.replace(0, 5, "teste");
  p.grain_outer_diameter = 0.05;
  p.grain_core_diameter = 0.02;
  p.grain_length = 0.1;
  p.grain_type = grain_type;
  p.propellant_density = 1800;
  p.time_step = 0.001;
  p.tolerance = 1e-6;
  for (int f = 1; f <= tervol::parameter_field_count; ++f) p.line_of.line[f] = f + 1;
  return p;
}

// The grain of the geometry tests (De = 50 mm, Di = 20 mm, L = 100 mm) at a
// density of 1750 kg/m3, on a 10 mm throat, for the tests of the port.
inline tervol::run_parameters port_motor(std::int32_t grain_type) {
  tervol::run_parameters p = tube_params(grain_type);
  p.throat_diameter = 0.01;
  p.propellant_density = 1750;
  p.activation_rate = 0.02;
  p.atmospheric_pressure = 101325;
  p.max_iterations = 200;
  return p;
}

// The grain after burning 2 mm in one step (for type 4, `steps` steps of it).
inline tervol::grain_state burned(tervol::run_parameters& p, int steps = 1) {
  tervol::grain_state g = tervol::grain_setup(p);
  for (int i = 1; i <= steps; ++i) {
    const double dx = 0.002 / steps;
    g.free_volume_prev = g.free_volume;
    g.x += dx;
    tervol::grain_advance(g, p, {dx / p.time_step, dx}, i);
  }
  return g;
}

// A burn-rate table without rows, for the laws of motors that read none.
inline const tervol::burn_rate_table no_table{};

// A KNSB-like constant-property propellant (k 1.1361, k2 1.042, M 39.9,
// T0 1600 K, 1750 kg/m3).
inline tervol::constant_propellant knsb_propellant() {
  tervol::constant_propellant p;
  p.name = "KNSB";
  p.density = 1750;
  p.k = 1.1361;
  p.k2 = 1.042;
  p.M = 39.9;
  p.T0 = 1600;
  return p;
}

// One segment of a stack: De by Di, L long, burning on `faces`, `spacing`
// behind the segment before it.
inline tervol::segment_description segment(double De, double Di, double L, unsigned faces, double spacing = 0) {
  tervol::segment_description s;
  s.outer_diameter = De;
  s.core_diameter = Di;
  s.length = L;
  s.faces = faces;
  s.spacing = spacing;
  return s;
}

// A sink that keeps the rows of a march, in order.
struct collected_steps : tervol::step_sink {
  std::vector<tervol::step_record> rows;
  void put_step(const tervol::step_record& step, const tervol::grain_state&) override { rows.push_back(step); }
};

// A sink that drops the rows of a march, counting their pressure-search
// iterations (the benchmarks' sink).
struct iteration_count : tervol::step_sink {
  std::int64_t iterations = 0;
  void put_step(const tervol::step_record& step, const tervol::grain_state&) override {
    iterations += step.iteracoes;
  }
};

// A sink that keeps the records written to it, in order (for a console, each
// with its carriage-control byte).
struct record_log : tervol::record_sink {
  std::vector<std::string> records;
  void put_record(std::string_view bytes) override { records.emplace_back(bytes); }
};

// The records of one formatted statement, and of one free-form statement.
inline std::vector<std::string> formatted(std::string_view format, std::initializer_list<tervol::item> items) {
  record_log sink;
  tervol::write_formatted(sink, format, items);
  return sink.records;
}

inline std::vector<std::string> formatted(std::string_view format, const std::vector<tervol::item>& items) {
  record_log sink;
  tervol::write_formatted(sink, tervol::compile_format(format), std::span<const tervol::item>(items));
  return sink.records;
}

inline std::vector<std::string> free_form(std::initializer_list<tervol::item> items) {
  record_log sink;
  tervol::write_free_form(sink, items);
  return sink.records;
}

// s right-justified in `width` bytes (as it is when longer).
inline std::string pad(std::size_t width, const std::string& s) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

inline std::string blanks(std::size_t n) { return std::string(n, ' '); }

inline constexpr double inf = std::numeric_limits<double>::infinity();
inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A console whose records nobody reads.
using unread_console = tervol::no_records;
inline unread_console unread;

// ---------------------------------------------------------------------------
// The plotter.

// Writes an executable "gnuplot" into `dir`/bin that runs the shell commands
// `body` ($1 is the script it is given), then, as a plotter does, leaves a
// small complete picture (a PNG's signature and IEND chunk, or a GIF's
// signature and trailer) at the name of the script's "set out" line, and ends
// with `status`; returns the bin directory, to be put first on a PATH.
inline fs::path stand_in_plotter(const fs::path& dir, const std::string& body, int status = 0) {
  const fs::path bin = dir / "bin";
  fs::create_directories(bin);
  const std::string draw =
      "out=$(sed -n \"s/^ *set out[a-z]* '\\(.*\\)'.*$/\\1/p\" \"$1\" 2>/dev/null | head -n 1 | sed \"s/''/'/g\")\n"
      "case \"$out\" in\n"
      "  '') ;;\n"
      "  *.gif) printf 'GIF89a;' > \"$out\" ;;\n"
      "  *) printf '\\211PNG\\r\\n\\032\\n\\000\\000\\000\\000IEND\\256B`\\202' > \"$out\" ;;\n"
      "esac\n";
  write_file(bin / "gnuplot", "#!/bin/sh\n" + body + "\n" + draw + "exit " + std::to_string(status) + "\n");
  fs::permissions(bin / "gnuplot", fs::perms::owner_all);
  return bin;
}

// The commands of a stand-in plotter that, for every run, appends to `log` a
// line "run <argument count> [<first argument>]" and then the script it was
// given as it stood at that moment.
inline std::string logging_plotter(const fs::path& log) {
  return "{ printf 'run %s [%s]\\n' \"$#\" \"$1\"; cat \"$1\"; } >> '" + log.string() + "'";
}

// PATH with `dir` in front of it for the object's lifetime (only `dir` with
// `alone`); afterwards PATH is as it was, or unset again.
class path_first {
 public:
  explicit path_first(const fs::path& dir, bool alone = false) {
    const char* old = std::getenv("PATH");
    had_ = old != nullptr;
    old_ = had_ ? old : "";
    const std::string path = alone || old_.empty() ? dir.string() : dir.string() + ":" + old_;
    setenv("PATH", path.c_str(), 1);
  }
  ~path_first() {
    if (had_) setenv("PATH", old_.c_str(), 1);
    else unsetenv("PATH");
  }
  path_first(const path_first&) = delete;
  path_first& operator=(const path_first&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

// Whether an executable "gnuplot" stands in a directory of PATH.
inline bool plotter_on_path() {
  const char* path = std::getenv("PATH");
  const std::string dirs = path ? path : "";
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    if (access((fs::path(dirs.substr(start, end - start)) / "gnuplot").c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Fixtures of tests/runs/.

inline fs::path fixture_path(const std::string& name) { return fs::path(TERVOL_SOURCE_DIR) / "tests" / "runs" / name; }

// The fixtures of tests/runs/, in name order: the 25-value motors (motor.par,
// with the named twin of named/) and the named motors alone (motor.toml).
inline std::vector<std::string> fixture_names() {
  std::vector<std::string> names;
  for (auto& d : fs::directory_iterator(fs::path(TERVOL_SOURCE_DIR) / "tests" / "runs"))
    if (d.is_directory()) names.push_back(d.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Whether the fixture is a 25-value parameter file (which has a named twin).
inline bool is_parameter_fixture(const std::string& name) { return fs::exists(fixture_path(name) / "motor.par"); }

// The fixtures of 25-value parameter files, in name order.
inline std::vector<std::string> parameter_fixture_names() {
  std::vector<std::string> names = fixture_names();
  std::erase_if(names, [](const std::string& name) { return !is_parameter_fixture(name); });
  return names;
}

// The command-line arguments of the fixture's run (a sweep, a target): the
// lines of its file "args", one argument each; none without the file.
inline std::vector<std::string> fixture_arguments(const std::string& name) {
  std::vector<std::string> args;
  std::istringstream in(read_file(fixture_path(name) / "args"));
  for (std::string line; std::getline(in, line);) args.push_back(line);
  return args;
}

// The fixtures of single runs, in name order: all but those run with
// arguments (a sweep writes its table alone, no file of a run).
inline std::vector<std::string> single_run_fixture_names() {
  std::vector<std::string> names = fixture_names();
  std::erase_if(names, [](const std::string& name) { return !fixture_arguments(name).empty(); });
  return names;
}

// Copies the input files of the fixture tests/runs/<name> (not its expected
// outputs, nor its arguments) into `dir` and adds output/ and temp/.
inline void lay_fixture(const std::string& name, const fs::path& dir, bool with_dirs = true) {
  fs::create_directories(dir);
  for (const auto& f : fs::directory_iterator(fixture_path(name)))
    if (f.is_regular_file() && f.path().filename() != "args")
      fs::copy_file(f.path(), dir / f.path().filename(), fs::copy_options::overwrite_existing);
  if (with_dirs) {
    fs::create_directory(dir / "output");
    fs::create_directory(dir / "temp");
  }
}

// ---------------------------------------------------------------------------
// Running a program.

// The program under test. Only the whole-run tests, which depend on it, are
// built with its path; the other suites start nothing but a stand-in.
#ifdef TERVOL_EXE
inline const std::string program_under_test = TERVOL_EXE;
#else
inline const std::string program_under_test;
#endif

struct run_result {
  int status = -1;  // the exit status, 128 + the signal for a killed program
  std::string out;
  std::string err;
  long max_rss_kib = 0;  // peak resident set of the program
  double seconds = 0;    // wall time from start to end
};

// How a program is started, beyond its working directory.
struct run_options {
  std::string path_env;                    // PATH of the run; empty: the PATH of the test
  std::string exe = program_under_test;    // the executable
  fs::path stdout_to;                      // the console goes here instead of the capture
  std::vector<std::string> args;           // arguments after the program's name
  int stderr_fd = -1;                      // stderr goes to this descriptor instead of the capture
  std::function<void()> in_child;          // runs in the child right before the executable starts
};

struct started_run {
  pid_t pid = -1;
  std::chrono::steady_clock::time_point start;
};

inline fs::path capture_file(const fs::path& dir, const char* stream) {
  return dir.parent_path() / (dir.filename().string() + "." + stream);
}

// Starts `options.exe` in `dir` with stdout and stderr captured in files beside
// `dir`, stdin on /dev/null; finish_run() waits for it and collects them.
inline started_run start_in(const fs::path& dir, const run_options& options = {}) {
  if (options.exe.empty()) throw std::logic_error("no program to run");
  const fs::path out_file = options.stdout_to.empty() ? capture_file(dir, "stdout") : options.stdout_to;
  const fs::path err_file = capture_file(dir, "stderr");
  std::vector<std::string> words = {options.exe};
  words.insert(words.end(), options.args.begin(), options.args.end());
  started_run run;
  run.start = std::chrono::steady_clock::now();
  run.pid = fork();
  if (run.pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    int o = open(out_file.c_str(), O_WRONLY | O_CREAT | (options.stdout_to.empty() ? O_TRUNC : 0), 0644);
    int e = options.stderr_fd >= 0 ? options.stderr_fd : open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0) _exit(126);
    dup2(o, 1);
    dup2(e, 2);
    int nul = open("/dev/null", O_RDONLY);
    if (nul >= 0) dup2(nul, 0);
    if (!options.path_env.empty()) setenv("PATH", options.path_env.c_str(), 1);
    if (options.in_child) options.in_child();
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    execv(options.exe.c_str(), argv.data());
    _exit(127);
  }
  return run;
}

inline run_result finish_run(const started_run& run, const fs::path& dir, const run_options& options = {}) {
  run_result r;
  int st = 0;
  rusage usage{};
  wait4(run.pid, &st, 0, &usage);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - run.start).count();
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  r.max_rss_kib = usage.ru_maxrss;
  if (options.stderr_fd < 0) {
    r.err = read_file(capture_file(dir, "stderr"));
    fs::remove(capture_file(dir, "stderr"));
  }
  if (options.stdout_to.empty()) {
    r.out = read_file(capture_file(dir, "stdout"));
    fs::remove(capture_file(dir, "stdout"));
  }
  return r;
}

inline run_result run_in(const fs::path& dir, const run_options& options) {
  return finish_run(start_in(dir, options), dir, options);
}

// Runs the program under test in `dir` with PATH set to `path_env` (empty: the
// PATH of the test), stdout and stderr captured.
inline run_result run_in(const fs::path& dir, const std::string& path_env = "") {
  run_options options;
  options.path_env = path_env;
  return run_in(dir, options);
}

// Runs `exe` on the fixture `name`, with the fixture's arguments, without a
// plotter on PATH and compares what it leaves (the files of output/ and temp/
// but the pictures, "stdout", "stderr" and "status") with the fixture's
// expected/ directory. Returns one
// line per difference, naming the file and the line and column of its first
// differing byte; "" when every byte is as stored. `prepare`, when given,
// changes the laid-out inputs before the run (a named twin in place of the
// parameter file).
inline std::string expected_output_differences(const std::string& name, const std::string& exe,
                                               const std::function<void(const fs::path&)>& prepare = {}) {
  const fs::path expected = fixture_path(name) / "expected";
  if (!fs::exists(expected)) return "no expected outputs: run tools/regenerate_expected.sh\n";
  scratch_dir dir(name);
  scratch_dir no_plotter("noplot");
  lay_fixture(name, dir.path());
  if (prepare) prepare(dir.path());
  run_options options;
  options.path_env = no_plotter.path().string();
  options.exe = exe;
  options.args = fixture_arguments(name);
  const run_result r = run_in(dir.path(), options);

  std::map<std::string, std::string> got;
  for (const char* sub : {"output", "temp"})
    for (auto& [file, bytes] : snapshot(dir.path() / sub))
      if (!file.ends_with(".png") && !file.ends_with(".gif")) got[std::string(sub) + "/" + file] = bytes;
  got["stdout"] = r.out;
  got["stderr"] = r.err;
  got["status"] = std::to_string(r.status) + "\n";
  const std::map<std::string, std::string> want = snapshot(expected);

  std::string out;
  for (const auto& [file, bytes] : want) {
    auto it = got.find(file);
    if (it == got.end()) {
      out += file + ": expected, not written\n";
    } else if (std::string where = first_difference(bytes, it->second); !where.empty()) {
      out += file + ": first difference at " + where + "\n";
    }
  }
  for (const auto& [file, bytes] : got)
    if (!want.count(file)) out += file + ": written, not expected\n";
  return out;
}

}  // namespace tervol_test

// Support for whole-run tests: a fresh working directory made from a fixture of
// tests/runs/, and the tervol executable run in it with its console captured.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tervol_test {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// Every file under `dir` (relative name, then its bytes), to show that a run
// left a directory exactly as it was.
inline std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (auto& f : fs::recursive_directory_iterator(dir))
    if (f.is_regular_file()) files[fs::relative(f.path(), dir).string()] = read_file(f.path());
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

// Records of a file whose records end in CR LF; fails the caller's checks by
// returning a record "<bare LF>" when a line feed stands without its CR.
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

// A fresh directory under the system's temporary directory, removed afterwards.
class scratch_dir {
 public:
  explicit scratch_dir(const std::string& tag) {
    std::string tmpl = (fs::temp_directory_path() / ("tervol-" + tag + "-XXXXXX")).string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    path_ = mkdtemp(buf.data());
  }
  ~scratch_dir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A fresh working directory holding output/ and temp/, made the current one
// for the test's lifetime; the previous working directory is restored after.
class working_dir {
 public:
  explicit working_dir(const std::string& tag) : dir_(tag), previous_(fs::current_path()) {
    fs::create_directory(dir_.path() / "output");
    fs::create_directory(dir_.path() / "temp");
    fs::current_path(dir_.path());
  }
  ~working_dir() {
    std::error_code ec;
    fs::current_path(previous_, ec);
  }
  const fs::path& path() const { return dir_.path(); }

 private:
  scratch_dir dir_;
  fs::path previous_;
};

inline fs::path fixture_path(const std::string& name) { return fs::path(TERVOL_SOURCE_DIR) / "tests" / "runs" / name; }

// The fixtures of tests/runs/, in name order.
inline std::vector<std::string> fixture_names() {
  std::vector<std::string> names;
  for (auto& d : fs::directory_iterator(fs::path(TERVOL_SOURCE_DIR) / "tests" / "runs"))
    if (d.is_directory()) names.push_back(d.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Copies the input files of the fixture tests/runs/<name> (not its expected
// outputs) into `dir` and adds output/ and temp/.
inline void lay_fixture(const std::string& name, const fs::path& dir, bool with_dirs = true) {
  fs::create_directories(dir);
  for (const auto& f : fs::directory_iterator(fixture_path(name)))
    if (f.is_regular_file()) fs::copy_file(f.path(), dir / f.path().filename(), fs::copy_options::overwrite_existing);
  if (with_dirs) {
    fs::create_directory(dir / "output");
    fs::create_directory(dir / "temp");
  }
}

// Where two byte strings first differ, as "line L, column C" (both from 1,
// lines ending in LF), with the two lines shown; empty when they are equal.
inline std::string first_difference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  const std::size_t line_start = at == 0 ? 0 : expected.rfind('\n', at - 1) + 1;  // npos + 1 = 0
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(expected.begin(), expected.begin() + at, '\n'));
  auto line_of = [line_start](const std::string& s) {
    if (line_start >= s.size()) return std::string("<end of file>");
    return s.substr(line_start, s.find('\n', line_start) - line_start);
  };
  return "line " + std::to_string(line) + ", column " + std::to_string(at - line_start + 1) + "\n  expected: " +
         line_of(expected) + "\n  actual:   " + line_of(actual);
}

struct run_result {
  int status = -1;
  std::string out;
  std::string err;
};

// How a whole run is started, beyond its working directory.
struct run_options {
  std::string path_env;                // PATH of the run; empty: the PATH of the test
  std::string exe = TERVOL_EXE;        // the executable
  fs::path stdout_to;                  // the console goes here instead of the capture
  std::vector<std::string> args;       // arguments after the program's name
  int stderr_fd = -1;                  // stderr goes to this descriptor instead of the capture
  std::function<void()> in_child;      // runs in the child right before the executable starts
};

// Starts `options.exe` in `dir` with stdout and stderr captured in files beside
// `dir`, stdin on /dev/null; finish_run() waits for it and collects them.
inline pid_t start_in(const fs::path& dir, const run_options& options = {}) {
  fs::path out_file = options.stdout_to.empty() ? dir.parent_path() / (dir.filename().string() + ".stdout")
                                                : options.stdout_to;
  fs::path err_file = dir.parent_path() / (dir.filename().string() + ".stderr");
  std::vector<std::string> words = {options.exe};
  words.insert(words.end(), options.args.begin(), options.args.end());
  pid_t pid = fork();
  if (pid == 0) {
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
  return pid;
}

inline run_result finish_run(pid_t pid, const fs::path& dir, const run_options& options = {}) {
  fs::path out_file = dir.parent_path() / (dir.filename().string() + ".stdout");
  fs::path err_file = dir.parent_path() / (dir.filename().string() + ".stderr");
  run_result r;
  int st = 0;
  waitpid(pid, &st, 0);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  if (options.stderr_fd < 0) {
    r.err = read_file(err_file);
    fs::remove(err_file);
  }
  if (options.stdout_to.empty()) {
    r.out = read_file(out_file);
    fs::remove(out_file);
  }
  return r;
}

inline run_result run_in(const fs::path& dir, const run_options& options) {
  return finish_run(start_in(dir, options), dir, options);
}

// Runs `exe` (the tervol executable by default) in `dir` with PATH set to
// `path_env` (empty: the PATH of the test), stdout and stderr captured.
// `stdout_to`, when given, receives the console instead of the capture.
inline run_result run_in(const fs::path& dir, const std::string& path_env = "", const std::string& exe = TERVOL_EXE,
                         const fs::path& stdout_to = {}) {
  run_options options;
  options.path_env = path_env;
  options.exe = exe;
  options.stdout_to = stdout_to;
  return run_in(dir, options);
}

}  // namespace tervol_test

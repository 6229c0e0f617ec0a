// Whole runs whose output cannot be written: a file that cannot be created, a
// full disk (a file-size limit, which fails a write the same way), a directory
// that is missing. Every such run must stop at that file with one Portuguese
// line on stderr naming it and a non-zero status, leave the files written
// before it as they were, write nothing after it and leave no temporary file.
// A link planted at an output name is replaced, never written through.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support.h"

namespace {

using namespace tervol_test;
using field = tervol::parameter_field;

struct write_failure {
  const char* name;
  const char* fixture;
  std::function<void(const fs::path&)> change;  // the run directory, before the run
  std::string file;                             // the file the report names
  std::vector<std::string> completed;           // complete before the failure, yet never put in place
  std::vector<std::string> not_written;         // must not exist afterwards
  bool march_done = false;   // the failure comes after the march and its end message
  std::string plotter = "";  // what the plotter does besides drawing nothing
  long file_size_limit = 0;  // bytes a file of the run may hold (0: no limit)
};

// The disk is full for a file of the run once it holds `bytes`: a file-size
// limit fails the write the way a full disk does (SIGXFSZ ignored).
std::function<void()> disk_full_at(long bytes) {
  return [bytes] {
    rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, SIG_IGN);
  };
}

std::vector<write_failure> write_failures() {
  const std::string out = "./output/Motor 1";
  const std::vector<std::string> after_table = {out + "_resultados.txt", out + "_forca.gnu", out + ".eng"};
  const std::vector<std::string> scripts = {out + "_forca.gnu", out + "_pressao.gnu", out + "_Kn.gnu",
                                            out + "_fm.gnu", out + "_ve.gnu"};
  auto directory_at = [](const std::string& name) {
    return [name](const fs::path& d) { fs::create_directory(d / name); };
  };
  return {
      {"table_is_a_directory", "type6_bates", directory_at(out + ".txt"), out + ".txt", {}, after_table},
      // Rows fill several blocks: the disk is found full while the march runs.
      {"table_on_a_full_disk", "type6_bates", [](const fs::path&) {}, out + ".txt", {}, after_table, false, "",
       64 * 1024},
      // A hundred rows stay in the buffer until the table is closed.
      {"short_table_on_a_full_disk", "type6_bates",
       [=](const fs::path& d) { set_field(d / "motor.par", field::max_steps, "       100 :: passos"); }, out + ".txt", {},
       after_table, false, "", 10 * 1024},
      {"results_is_a_directory", "type6_bates", directory_at(out + "_resultados.txt"), out + "_resultados.txt",
       {out + ".txt"}, scripts, true},
      {"third_plot_script_is_a_directory", "type6_bates", directory_at(out + "_Kn.gnu"), out + "_Kn.gnu",
       {out + ".txt", out + "_resultados.txt", out + "_forca.gnu", out + "_pressao.gnu"},
       {out + "_fm.gnu", out + "_ve.gnu"}, true},
      {"motor_file_is_a_directory", "type6_bates", directory_at(out + ".eng"), out + ".eng",
       {out + ".txt", out + "_resultados.txt"}, {out + "_forca.gnu"}, true},
      // The plotter run on the first script takes the output directory (where
      // its script really is) away.
      {"output_directory_vanishes", "type6_bates", [](const fs::path&) {}, out + "_pressao.gnu",
       {}, {out + "_Kn.gnu"}, true, "rm -rf \"$(dirname \"$(readlink -f \"$1\")\")\""},
      {"frame_is_a_directory", "type4_activation", directory_at("temp/00001.txt"), "./temp/00001.txt", {},
       {"./output/Ativacao_resultados.txt"}},
  };
}

// Names of temporary files (hidden, ending in ".tmp") under `dir`.
std::vector<std::string> temporaries_under(const fs::path& dir) {
  std::vector<std::string> names;
  if (!fs::exists(dir)) return names;
  for (auto& f : fs::recursive_directory_iterator(dir)) {
    const std::string name = f.path().filename().string();
    if (name.size() > 4 && name.substr(name.size() - 4) == ".tmp") names.push_back(name);
  }
  return names;
}

TEST(write_failure, stops_the_run_naming_the_file) {
  for (const write_failure& c : write_failures()) {
    SCOPED_TRACE(c.name);
    scratch_dir dir(c.name);
    lay_fixture(c.fixture, dir.path());
    fs::path bin = stand_in_plotter(dir.path(), c.plotter);
    c.change(dir.path());
    const bool in_the_way = fs::is_directory(dir.path() / c.file);
    run_options options;
    options.path_env = bin.string() + ":/usr/bin:/bin";
    if (c.file_size_limit > 0) options.in_child = disk_full_at(c.file_size_limit);
    run_result r = run_in(dir.path(), options);

    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.err.rfind("tervol: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
    // A run stopped in the march does not end it on the console either.
    EXPECT_EQ(r.out.find("FIM DOS CALCULOS") != std::string::npos, c.march_done) << r.out;

    // The run's files take their places as one set at its end: a failed run
    // puts none in place, not even those it had completed.
    for (const std::string& f : c.completed) EXPECT_FALSE(fs::exists(dir.path() / f)) << f;
    for (const std::string& f : c.not_written) EXPECT_FALSE(fs::exists(dir.path() / f)) << f;
    EXPECT_EQ(temporaries_under(dir.path()), std::vector<std::string>{});
    // A directory that stood in the way is the user's, and stays.
    if (in_the_way) {
      EXPECT_TRUE(fs::is_directory(dir.path() / c.file)) << c.file;
    }
  }
}

// A failed run removes its incomplete file and leaves the earlier run's files,
// of the same title, exactly as they were.
TEST(write_failure, keeps_the_files_of_the_earlier_run) {
  scratch_dir dir("earlier");
  lay_fixture("type6_bates", dir.path());
  run_options options;
  options.path_env = stand_in_plotter(dir.path(), "").string() + ":/usr/bin:/bin";
  ASSERT_EQ(run_in(dir.path(), options).status, 0);
  const auto before = snapshot(dir.path() / "output");
  ASSERT_GE(before.size(), 8u);
  options.in_child = disk_full_at(64 * 1024);
  run_result r = run_in(dir.path(), options);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tervol: ./output/Motor 1.txt: erro ao gravar o arquivo (arquivo grande demais)\n");
  EXPECT_EQ(differences(snapshot(dir.path() / "output"), before), "");
  EXPECT_EQ(temporaries_under(dir.path()), std::vector<std::string>{});
}

// A link planted at a file's name (here to a file of someone else, or to
// /dev/full) is replaced by the run's file, never written through.
TEST(planted_link, is_replaced_by_the_file_of_the_run) {
  struct link_case {
    const char* fixture;
    std::vector<std::string> names;
  };
  const link_case cases[] = {
      {"type6_bates",
       {"output/Motor 1.txt", "output/Motor 1_resultados.txt", "output/Motor 1_Kn.gnu", "output/Motor 1.eng"}},
      {"type4_activation", {"temp/00001.txt", "output/Ativacaoplot_gif.gnu"}},
  };
  for (const link_case& c : cases) {
    SCOPED_TRACE(c.fixture);
    scratch_dir dir(std::string("link-") + c.fixture);
    lay_fixture(c.fixture, dir.path());
    const fs::path victim = dir.path() / "victim.txt";
    write_file(victim, "not the run's\n");
    for (std::size_t k = 0; k < c.names.size(); ++k)
      fs::create_symlink(k % 2 == 0 ? victim : fs::path("/dev/full"), dir.path() / c.names[k]);
    run_options options;
    options.path_env = stand_in_plotter(dir.path(), "").string() + ":/usr/bin:/bin";
    run_result r = run_in(dir.path(), options);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(victim), "not the run's\n");
    for (const std::string& name : c.names) {
      if (name.rfind("temp/", 0) == 0) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / name))) << name;  // the run's frame, removed
      } else {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() / name))) << name;
      }
    }
  }
}

}  // namespace

namespace {

// A directory the run needs is checked before its first write: the results of
// an earlier run stay as they were, byte for byte, and nothing is shown on the
// console.
TEST(missing_directory, stops_the_run_before_anything_is_written) {
  struct missing_case {
    const char* name;
    const char* fixture;
    std::function<void(const fs::path&)> change;
    const char* report;
  };
  const missing_case cases[] = {
      // The activation-front grain writes its frames into ./temp/ while it burns.
      {"frame_directory", "type4_activation", [](const fs::path& d) { fs::remove_all(d / "temp"); },
       "tervol: ./temp/: o diretório não existe; o grão tipo 4 grava nele os quadros da animação"},
      {"frame_directory_is_a_file", "type4_activation",
       [](const fs::path& d) {
         fs::remove_all(d / "temp");
         write_file(d / "temp", "");
       },
       "tervol: ./temp/: não é um diretório"},
  };
  for (const missing_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir(c.name);
    lay_fixture(c.fixture, dir.path());
    fs::path bin = stand_in_plotter(dir.path(), "");
    const std::string path = bin.string() + ":/usr/bin:/bin";
    ASSERT_EQ(run_in(dir.path(), path).status, 0);
    const auto before = snapshot(dir.path() / "output");
    c.change(dir.path());
    run_result r = run_in(dir.path(), path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind(c.report, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(differences(snapshot(dir.path() / "output"), before), "");
  }
}

}  // namespace

namespace {

// Parameters of the example motor for a run of a million steps (about ten
// seconds), of which the tests see only the start.
void make_long(const fs::path& dir) {
  set_field(dir / "motor.par", field::time_step, " 1.000E-07 :: passo");
  set_field(dir / "motor.par", field::max_steps, "   1000000 :: passos");
}

// Waits until `ready` holds, at most twenty seconds.
bool wait_until(const std::function<bool()>& ready) {
  for (int k = 0; k < 10000; ++k) {
    if (ready()) return true;
    usleep(2000);
  }
  return false;
}

// The run's table is being written: its temporary file holds a first block.
std::function<bool()> table_under_way(const fs::path& dir) {
  return [dir] {
    std::error_code ec;
    return fs::file_size(dir / "output" / ".Motor 1.txt.tmp", ec) >= 256 * 1024 && !ec;
  };
}

// An interrupted run removes what it was writing, says so on one line, ends
// with the status of its signal, and leaves the files of the earlier run of
// the same title byte for byte as they were.
TEST(interruption, removes_the_incomplete_files_and_keeps_the_earlier_ones) {
  struct interruption_case {
    const char* name;
    int signal_number;
    int status;
    bool in_plotter;  // the signal comes while the plotter runs, not in the march
  };
  const interruption_case cases[] = {
      {"sigint_in_the_march", SIGINT, 130, false},
      {"sigterm_in_the_march", SIGTERM, 143, false},
      {"sighup_in_the_march", SIGHUP, 129, false},
      {"sigint_in_the_plotter", SIGINT, 130, true},
  };
  for (const interruption_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir(c.name);
    lay_fixture("type6_bates", dir.path());
    run_options options;
    options.path_env = stand_in_plotter(dir.path(), "").string() + ":/usr/bin:/bin";
    ASSERT_EQ(run_in(dir.path(), options).status, 0);  // the earlier run, complete
    const auto before = snapshot(dir.path() / "output");

    std::function<bool()> ready;
    if (c.in_plotter) {
      options.path_env = stand_in_plotter(dir.path(), "touch '" + (dir.path() / "plotting").string() + "'; sleep 3").string() + ":/usr/bin:/bin";
      ready = [&] { return fs::exists(dir.path() / "plotting"); };
    } else {
      make_long(dir.path());
      ready = table_under_way(dir.path());
    }
    const started_run run = start_in(dir.path(), options);
    const bool under_way = wait_until(ready);
    kill(run.pid, under_way ? c.signal_number : SIGKILL);
    run_result r = finish_run(run, dir.path(), options);
    ASSERT_TRUE(under_way);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err,
              "tervol: execução interrompida; os arquivos incompletos foram apagados e os de execuções anteriores "
              "ficaram como estavam\n");
    EXPECT_EQ(differences(snapshot(dir.path() / "output"), before), "");
    EXPECT_EQ(temporaries_under(dir.path()), std::vector<std::string>{});
  }
}

// Whether the process `pid` is gone (or a zombie about to be reaped by init).
bool process_gone(pid_t pid) {
  if (kill(pid, 0) != 0) return true;
  return read_file("/proc/" + std::to_string(pid) + "/stat").find(") Z") != std::string::npos;
}

// SIGTERM while the real plotter draws the pictures of a motor changed since
// the earlier run: every file of the earlier run, pictures included, keeps its
// bytes, nothing of the new run is left, and the plotter (with what it
// started) is stopped before the run ends; an activation-front run interrupted
// in its march leaves ./temp/ as it found it.
TEST(interruption, in_the_plot_phase_keeps_the_earlier_set_whole) {
  if (!plotter_on_path()) GTEST_SKIP() << "gnuplot is not on PATH";
  struct plot_case {
    const char* fixture;
    bool in_the_march;  // the signal comes in the march (type 4 with its frames)
  };
  for (const plot_case& c : {plot_case{"type6_bates", false}, plot_case{"type4_activation", true}}) {
    SCOPED_TRACE(c.fixture);
    scratch_dir dir(std::string("plot-phase-") + c.fixture);
    lay_fixture(c.fixture, dir.path());
    write_file(dir.path() / "temp" / "mine.txt", "a file of the user's\n");
    ASSERT_EQ(run_in(dir.path()).status, 0);  // the earlier run, real plotter
    const auto before = snapshot(dir.path() / "output");
    const auto temp_before = snapshot(dir.path() / "temp");
    set_field(dir.path() / "motor.par", field::throat_diameter, " 9.000E-03 :: garganta");  // another motor

    // The real plotter draws, then waits with a child of its own.
    const fs::path marker = dir.path() / "plotting";
    const fs::path pid_file = dir.path() / "sleeper.pid";
    const std::string real = "/usr/bin/gnuplot";
    run_options options;
    std::function<bool()> ready;
    if (c.in_the_march) {
      set_field(dir.path() / "motor.par", field::time_step, " 1.000E-05 :: passo");
      ready = [&] {
        int frames = 0;
        for (auto& f : fs::directory_iterator(dir.path() / "temp")) frames += f.path().filename() != "mine.txt";
        return frames >= 20;
      };
    } else {
      options.path_env = stand_in_plotter(dir.path(), real + " \"$1\"; touch '" + marker.string() +
                                                          "'; sleep 60 & echo $! > '" + pid_file.string() + "'; wait")
                             .string() +
                         ":/usr/bin:/bin";
      ready = [&] { return fs::exists(pid_file) && !read_file(pid_file).empty(); };
    }
    const started_run run = start_in(dir.path(), options);
    const bool under_way = wait_until(ready);
    kill(run.pid, under_way ? SIGTERM : SIGKILL);
    const run_result r = finish_run(run, dir.path(), options);
    ASSERT_TRUE(under_way);
    EXPECT_EQ(r.status, 143) << r.err;
    EXPECT_EQ(differences(snapshot(dir.path() / "output"), before), "");
    EXPECT_EQ(differences(snapshot(dir.path() / "temp"), temp_before), "");
    EXPECT_EQ(temporaries_under(dir.path()), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(dir.path() / "output" / ".tervol-graficos.tmp"));
    if (!c.in_the_march) {
      const pid_t sleeper = static_cast<pid_t>(std::stol(read_file(pid_file)));
      EXPECT_TRUE(wait_until([&] { return process_gone(sleeper); }));
    }
  }
}

// While a run writes in a directory, a second run there refuses at once and
// writes nothing; the first goes on undisturbed.
TEST(run_lock, a_second_run_in_the_same_directory_refuses_at_once) {
  scratch_dir dir("lock");
  lay_fixture("type6_bates", dir.path());
  make_long(dir.path());
  run_options options;
  options.path_env = stand_in_plotter(dir.path(), "").string() + ":/usr/bin:/bin";
  const started_run first = start_in(dir.path(), options);
  const bool under_way = wait_until(table_under_way(dir.path()));
  if (!under_way) kill(first.pid, SIGKILL);
  ASSERT_TRUE(under_way);

  // The second run is started from a copy of the directory's inputs in a
  // directory of its own name, so that its console files do not mix.
  scratch_dir other("lock-second");
  auto files_but_the_table = [&] {
    auto files = snapshot(dir.path() / "output");
    files.erase(".Motor 1.txt.tmp");
    files.erase(".Motor 1.csv.tmp");
    return files;
  };
  const auto before = files_but_the_table();
  run_options second = options;
  second.in_child = [&] {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
  };
  run_result r = run_in(other.path(), second);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "tervol: ./output/: outra execução do tervol está gravando neste diretório; espere que ela termine ou "
            "execute em outro diretório\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(differences(files_but_the_table(), before), "");

  kill(first.pid, SIGTERM);
  EXPECT_EQ(finish_run(first, dir.path(), options).status, 143);
  EXPECT_FALSE(fs::exists(dir.path() / "output" / ".tervol.lock"));

  // A lock file left by a run that was killed outright is no lock: the next
  // run takes it over and removes it at its end.
  set_field(dir.path() / "motor.par", field::time_step, " 1.000E-03 :: passo");
  write_file(dir.path() / "output" / ".tervol.lock", "");
  run_result after = run_in(dir.path(), options);
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_FALSE(fs::exists(dir.path() / "output" / ".tervol.lock"));
}

// Messages that once misled: each names what is really wrong.
TEST(messages, name_what_is_really_in_the_way) {
  struct message_case {
    const char* name;
    std::function<void(const fs::path&)> change;
    int status;
    std::string err;  // a line stderr holds
  };
  const std::string out = "./output/Motor 1";
  const message_case cases[] = {
      // A directory at the table's hidden temporary name (not the table's name).
      {"temporary_in_the_way", [](const fs::path& d) { fs::create_directories(d / "output" / ".Motor 1.txt.tmp" / "x"); },
       1,
       "tervol: ./output/Motor 1.txt: não foi possível criar o arquivo temporário ./output/.Motor 1.txt.tmp (o "
       "arquivo já existe; apague-o)\n"},
      // A link planted at the lock's name.
      {"lock_is_a_link",
       [](const fs::path& d) { fs::create_symlink(d / "elsewhere", d / "output" / ".tervol.lock"); }, 1,
       "tervol: ./output/.tervol.lock: não foi possível criar o arquivo de trava (há um link simbólico com esse "
       "nome; apague-o)\n"},
      // One step: "1 passo".
      {"one_step", [](const fs::path& d) { set_field(d / "motor.par", field::max_steps, "         1 :: passos"); }, 0,
       "tervol: aviso: a queima não terminou em max_steps = 1 passo: o motor está cortado"},
  };
  for (const message_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir(c.name);
    lay_fixture("type6_bates", dir.path());
    c.change(dir.path());
    run_options options;
    options.path_env = stand_in_plotter(dir.path(), "").string() + ":/usr/bin:/bin";
    const run_result r = run_in(dir.path(), options);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

}  // namespace

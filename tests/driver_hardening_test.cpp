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
      // Frames of 50001 nodes: one every 300 steps keeps them within 1 GB.
      set_field(dir.path() / "motor.par", field::time_step, " 1.000E-05 :: passo");
      set_field(dir.path() / "motor.par", field::freq, "       300 :: freq");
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

// A run killed outright while the plotter draws takes the plotter with it;
// the next run completes nothing (no switch was begun) and runs as usual.
TEST(interruption, a_run_killed_outright_takes_its_plotter_with_it) {
#ifndef __linux__
  GTEST_SKIP() << "the plotter dies with the run on Linux and Windows only";
#endif
  scratch_dir dir("killed-with-plotter");
  lay_fixture("type6_bates", dir.path());
  const fs::path pid_file = dir.path() / "plotter.pid";
  run_options options;
  options.path_env = stand_in_plotter(dir.path(), "echo $$ > '" + pid_file.string() + ".new'; mv '" +
                                                      pid_file.string() + ".new' '" + pid_file.string() +
                                                      "'; exec sleep 60")
                         .string() +
                     ":/usr/bin:/bin";
  const started_run run = start_in(dir.path(), options);
  const bool drawing = wait_until([&] { return fs::exists(pid_file); });
  kill(run.pid, SIGKILL);
  finish_run(run, dir.path(), options);
  ASSERT_TRUE(drawing);
  const pid_t plotter = static_cast<pid_t>(std::stol(read_file(pid_file)));
  EXPECT_TRUE(wait_until([&] { return process_gone(plotter); })) << "the plotter outlived the run";
  const run_result next = run_in(dir.path(), stand_in_plotter(dir.path(), "").string() + ":/usr/bin:/bin");
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(next.err, "");
  EXPECT_EQ(temporaries_under(dir.path()), std::vector<std::string>{});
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

namespace {

#ifdef TERVOL_SWITCH_PROBE_EXE
const std::string switch_probe = TERVOL_SWITCH_PROBE_EXE;
#endif

// Puts `dir` back to exactly the files of `files` (a snapshot of it).
void restore(const fs::path& dir, const std::map<std::string, std::string>& files) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto& [name, bytes] : files) {
    fs::create_directories((dir / name).parent_path());
    write_file(dir / name, bytes);
  }
}

// The switch of a run's files is interrupted after each of its steps in turn,
// by SIGTERM (held off until the switch ends) and by SIGKILL followed by the
// next run, here one that fails at once: output/ must hold the complete new
// set byte for byte, the earlier file the new motor no longer has (its .rse)
// gone, and nothing else; a killed switch is completed before anything else
// and said so, and the interrupted run never claims the earlier files stayed.
TEST(output_switch, interrupted_at_every_step_gives_the_new_set_whole) {
  scratch_dir dir("switch");
  lay_fixture("type6_bates", dir.path());
  fs::copy_file(fixture_path("type6_bates") / "named" / "motor.toml", dir.path() / "motor.toml");
  write_file(dir.path() / "tervol.in", "'motor.toml'\n");
  const std::string named = read_file(dir.path() / "motor.toml");
  run_options options;
  options.path_env = stand_in_plotter(dir.path(), "").string() + ":/usr/bin:/bin";

  // The earlier run has a case, so a .rse; the new one another throat, and none.
  write_file(dir.path() / "motor.toml", named + "\n[camara]\nmassa_vazia = \"300 g\"\n");
  ASSERT_EQ(run_in(dir.path(), options).status, 0);
  const auto earlier = snapshot(dir.path() / "output");
  ASSERT_EQ(earlier.count("Motor 1.rse"), 1u);
  std::string changed = named;
  changed.replace(changed.find("\"12 mm\""), 7, "\"11 mm\"");
  write_file(dir.path() / "motor.toml", changed);
  ASSERT_EQ(run_in(dir.path(), options).status, 0);
  const auto later = snapshot(dir.path() / "output");
  ASSERT_EQ(later.count("Motor 1.rse"), 0u);
  ASSERT_NE(differences(earlier, later), "");

  for (const char* kind : {"TERM", "KILL"}) {
    int steps = 0;
    for (int k = 1;; ++k) {
      SCOPED_TRACE(std::string(kind) + " after step " + std::to_string(k));
      restore(dir.path() / "output", earlier);
      run_options probe = options;
      probe.exe = switch_probe;
      const std::string stop = std::string(kind) + ":" + std::to_string(k);
      probe.in_child = [stop] { setenv("TERVOL_TEST_SWITCH_STOP", stop.c_str(), 1); };
      const run_result r = run_in(dir.path(), probe);
      if (r.status == 0) break;  // k is past the last step
      steps = k;
      if (std::string(kind) == "TERM") {
        EXPECT_EQ(r.status, 143);
        EXPECT_EQ(r.err, "tervol: execução interrompida; os arquivos desta execução já estavam todos no lugar\n");
      } else {
        ASSERT_EQ(r.status, 128 + SIGKILL) << r.err;
        EXPECT_TRUE(fs::exists(dir.path() / "output" / ".tervol-troca"));
        // The next run fails on its first file, after completing the switch.
        write_file(dir.path() / "tervol.in", "'ausente.toml'\n");
        const run_result next = run_in(dir.path(), options);
        write_file(dir.path() / "tervol.in", "'motor.toml'\n");
        EXPECT_EQ(next.status, 1);
        EXPECT_NE(next.err.find("tervol: aviso: a troca dos arquivos de ./output/ que uma execução interrompida "
                                "deixou pela metade foi completada: "),
                  std::string::npos)
            << next.err;
        EXPECT_NE(next.err.find("tervol: ausente.toml: não foi possível abrir o arquivo"), std::string::npos)
            << next.err;
      }
      EXPECT_EQ(differences(snapshot(dir.path() / "output"), later), "");
    }
    // Every file of the set is a step of its own, and the .rse's removal one more.
    EXPECT_EQ(steps, static_cast<int>(later.size()) + 1) << kind;
  }
}

}  // namespace

namespace {

// The example motor by names, as `dir`/motor.toml named by tervol.in, with
// output/ and temp/ beside it; returns its text.
std::string lay_named_example(const fs::path& dir) {
  const fs::path example = fs::path(TERVOL_SOURCE_DIR) / "examples" / "knsu_bates";
  fs::create_directories(dir / "output");
  fs::create_directories(dir / "temp");
  fs::copy_file(example / "motor.par", dir / "motor.par");
  write_file(dir / "tervol.in", "'motor.toml'\n");
  const std::string text = read_file(example / "motor.toml");
  write_file(dir / "motor.toml", text);
  return text;
}

// `text` with its first `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::logic_error("no '" + from + "' in the motor");
  return text.replace(at, from.size(), to);
}

// The example by names with `change` applied to its text.
std::function<void(const fs::path&)> named_motor(const std::function<std::string(std::string)>& change) {
  return [change](const fs::path& d) { write_file(d / "motor.toml", change(lay_named_example(d))); };
}

// The example's parameter file named by tervol.in, with `change` applied.
std::function<void(const fs::path&)> parameter_file(const std::function<void(const fs::path&)>& change) {
  return [change](const fs::path& d) {
    lay_named_example(d);
    write_file(d / "tervol.in", "'motor.par'\n");
    change(d / "motor.par");
  };
}

std::string repeated(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t k = 0; k < times; ++k) out += piece;
  return out;
}

// Hostile inputs, each refused at once (no hang, no crash, nothing written)
// with one line naming the file and, where the fault has one, its line.
TEST(hostile_input, is_refused_by_one_line_naming_where) {
  struct hostile {
    const char* name;
    std::function<void(const fs::path&)> lay;
    std::string err;  // the one line on stderr
    std::vector<std::string> args = {};
    int status = 1;
  };
  const std::string nesting =
      ": aninhamento de mais de 64 níveis (chaves com pontos, tabelas e listas umas dentro das outras): nenhum motor "
      "precisa de tanto";
  const std::string bom = "o arquivo começa com duas marcas de ordem de bytes (BOM, os bytes EF BB BF); só uma é "
                          "permitida: grave o arquivo de novo como UTF-8 sem BOM";
  const std::string long_name = repeated("b", 1 << 19);
  const std::vector<hostile> cases = {
      {"dotted key 150000 levels deep",
       [&](const fs::path& d) {
         lay_named_example(d);
         write_file(d / "motor.toml", "titulo = \"x\"\na" + repeated(".a", 150000) + " = 1\n");
       },
       "tervol: motor.toml, linha 2" + nesting},
      {"lists 100000 levels deep",
       [&](const fs::path& d) {
         lay_named_example(d);
         write_file(d / "motor.toml",
                    "titulo = \"x\"\n# lists\nx = " + repeated("[", 100000) + repeated("]", 100000) + "\n");
       },
       "tervol: motor.toml, linha 3" + nesting},
      {"inline tables 65 levels deep", named_motor([&](std::string t) {
         return t + "x = " + repeated("{a = ", 65) + "1" + repeated("}", 65) + "\n";
       }),
       "tervol: motor.toml, linha 30" + nesting},
      {"motor file is /dev/zero",
       [](const fs::path& d) {
         lay_named_example(d);
         write_file(d / "tervol.in", "'/dev/zero'\n");
       },
       "tervol: /dev/zero: não foi possível abrir o arquivo (é um dispositivo, não um arquivo comum)"},
      {"motor file is a FIFO",
       [](const fs::path& d) {
         lay_named_example(d);
         fs::remove(d / "motor.toml");
         mkfifo((d / "motor.toml").c_str(), 0600);
       },
       "tervol: motor.toml: não foi possível abrir o arquivo (é um FIFO, não um arquivo comum)"},
      {"tervol.in is /dev/zero",
       [](const fs::path& d) {
         lay_named_example(d);
         fs::remove(d / "tervol.in");
         fs::create_symlink("/dev/zero", d / "tervol.in");
       },
       "tervol: tervol.in: não foi possível abrir o arquivo (é um dispositivo, não um arquivo comum)"},
      {"burn-rate table of a named file is a FIFO",
       [](const fs::path& d) {
         const std::string t = lay_named_example(d);
         write_file(d / "motor.toml",
                    replaced(replaced(t, "a = 1.007e-4", "tabela = \"fifo.txt\"\n"), "n = 0.319", ""));
         mkfifo((d / "fifo.txt").c_str(), 0600);
       },
       "tervol: fifo.txt: não foi possível abrir o arquivo (é um FIFO, não um arquivo comum)"},
      {"tabela_pq.txt is /dev/zero", parameter_file([](const fs::path& par) {
         set_field(par, field::tab_pq, "         1 :: tab_pq");
         fs::create_symlink("/dev/zero", par.parent_path() / "tabela_pq.txt");
       }),
       "tervol: tabela_pq.txt: não foi possível abrir o arquivo (é um dispositivo, não um arquivo comum)"},
      {"motor file is a directory",
       [](const fs::path& d) {
         lay_named_example(d);
         fs::remove(d / "motor.toml");
         fs::create_directory(d / "motor.toml");
       },
       "tervol: motor.toml: não foi possível abrir o arquivo (é um diretório)"},
      {"motor file of more than 1 MiB", named_motor([&](std::string t) { return t + "#" + repeated("x", 1 << 20); }),
       "tervol: motor.toml: arquivo grande demais para um arquivo de motor (mais de 1 MiB)"},
      {"named file with two byte-order marks",
       named_motor([](std::string t) { return "\xEF\xBB\xBF\xEF\xBB\xBF" + t; }), "tervol: motor.toml, linha 1: " + bom},
      {"parameter file with two byte-order marks",
       parameter_file([](const fs::path& par) { write_file(par, "\xEF\xBB\xBF\xEF\xBB\xBF" + read_file(par)); }),
       "tervol: motor.par, linha 1: " + bom},
      {"a quoted key twice", named_motor([](std::string t) { return t + "\"x y\" = 1\n\"x y\" = 2\n"; }),
       "tervol: motor.toml, linha 31: chave repetida \"x y\": cada chave aparece uma só vez"},
      {"k of 1.7", named_motor([](std::string t) {
         return replaced(t, "nome = \"KNSu 65/35\"", "nome = \"Meu\"\nk = 1.7\nmassa_molar = 40\ntemperatura_chama = 1600");
       }),
       "tervol: motor.toml, linha 7: [propelente] k: deve ser maior que 1 e menor que 5/3 (1.667, o de um gás "
       "monoatômico); encontrado 1.700E+00"},
      {"grain length of 1e-30 m",
       named_motor([](std::string t) { return replaced(t, "comprimento = \"100 mm\"", "comprimento = 1e-30"); }),
       "tervol: motor.toml, linha 15: [grao] comprimento: deve estar entre 0.1 mm e 100 m (os arquivos de motor o "
       "escrevem em mm); encontrado 1.000E-30 m"},
      {"motor length of 1e308 m",
       named_motor([](std::string t) { return t + "[camara]\ncomprimento_motor = 1e308\n"; }),
       "tervol: motor.toml, linha 31: [camara] comprimento_motor: deve estar entre 0.1 mm e 100 m (os arquivos de "
       "motor o escrevem em mm); encontrado 1.000+308 m"},
      {"grain length of 1e-30 m in the parameter file",
       parameter_file([](const fs::path& par) { set_field(par, field::grain_length, " 1.000E-30 :: L"); }),
       "tervol: motor.par, linha 5: o comprimento do grão deve estar entre 0.1 mm e 100 m (os arquivos de motor o "
       "escrevem em mm) (L = 1.000E-30)"},
      {"empty title", named_motor([](std::string t) { return replaced(t, "titulo = \"KNSu BATES\"", "titulo = \"\""); }),
       "tervol: motor.toml, linha 3: o título está em branco; ele dá nome aos arquivos de ./output/ (sem ele seriam "
       "arquivos ocultos como ./output/.txt)"},
      {"propellant name with CR LF and ESC", named_motor([](std::string t) {
         return replaced(t, "nome = \"KNSu 65/35\"", "nome = \"KNDX\\r\\n\\u001b[2J\"");
       }),
       "tervol: motor.toml, linha 6: [propelente] nome: o nome 'KNDX???[2J' contém um caractere de controle (byte 0x0D "
       "na posição 5); ele vai para o arquivo de resultados e o resumo e só pode conter caracteres visíveis"},
      {"300000 delays", named_motor([](std::string t) {
         return t + "[camara]\natrasos = [" + repeated("4, ", 299999) + "4]\n";
       }),
       "tervol: motor.toml, linha 31: [camara] atrasos: a lista tem 300000 atrasos; o máximo é 20"},
      {"101 segments", named_motor([](std::string t) {
         const std::string head = t.substr(0, t.find("[grao]"));
         return head + repeated("[[segmento]]\ndiametro_externo = \"50 mm\"\ndiametro_alma = \"20 mm\"\n"
                                "comprimento = \"1 mm\"\n",
                                101) +
                t.substr(t.find("[bocal]"));
       }),
       "tervol: motor.toml, linha 411: [[segmento]]: a pilha tem 101 segmentos; o máximo é 100"},
      {"a file name of half a megabyte", named_motor([&](std::string t) {
         return replaced(replaced(t, "a = 1.007e-4", "tabela = \"" + long_name + "\"\n"), "n = 0.319", "");
       }),
       "tervol: " + repeated("b", 256) + "...: não foi possível abrir o arquivo (nome de arquivo longo demais)"},
      {"frames of every step", named_motor([](std::string t) {
         return replaced(t, "tipo = 6", "tipo = 4\nquadros_a_cada = 1\ntaxa_ativacao = \"0.2 m/s\"");
       }),
       "tervol: motor.toml, linha 13: com [grao] quadros_a_cada = 1 e [simulacao] passos_max = 100000, a animação "
       "pode gravar 100000 quadros de 501 nós em ./temp/ (até 2.6 GB); o limite é 10000 quadros e 1 GB: use [grao] "
       "quadros_a_cada = 10 ou mais (ou 0, sem animação)"},
      {"--tarefas twice", named_motor([](std::string t) { return t; }),
       "tervol: --tarefas: dada duas vezes; dê o número de tarefas uma vez só",
       {"--varrer", "bocal.diametro_garganta=6mm:12mm:3", "--tarefas", "2", "--tarefas", "3"}, 2},
  };
  for (const hostile& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir("hostile");
    c.lay(dir.path());
    run_options options;
    options.path_env = stand_in_plotter(dir.path(), "").string() + ":/usr/bin:/bin";
    options.args = c.args;
    // A run that would hang is ended by its own alarm (status 142).
    options.in_child = [] { alarm(20); };
    const run_result r = run_in(dir.path(), options);
    EXPECT_EQ(r.status, c.status) << r.err.substr(0, 400);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.err);
    if (c.status == 1) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err.substr(0, 400);
    }
    EXPECT_TRUE(fs::is_empty(dir.path() / "output"));
    EXPECT_TRUE(fs::is_empty(dir.path() / "temp"));
  }
}

}  // namespace

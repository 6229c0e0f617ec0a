// The plot scripts record by record, the order of script and plotter run, the
// title inside the scripts' quoted strings, and the title check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "records/error.h"
#include "records/text.h"
#include "reports/names.h"
#include "reports/plots.h"
#include "reports/table.h"
#include "support.h"

namespace {

using namespace tervol_test;

// A fresh working directory with output/ and temp/.
class plot_script_files : public ::testing::Test {
 protected:
  // A stand-in plotter first on PATH to the end of the test, logging every run.
  void stand_in_plotter() {
    // The qualified name is needed: inside the class the plain name finds this member function
    // instead of the helper. A test that wants the real plotter simply does not call it, and the
    // optional then stays empty.
    plotter_.emplace(tervol_test::stand_in_plotter(dir_.path(), logging_plotter(log_path())));
  }
  fs::path log_path() const { return dir_.path() / "plotter.log"; }

  scratch_dir dir_{"plots", scratch_dir::working};
  std::optional<path_first> plotter_;
};

// The line number and the file name are there for the title check, whose reports open with them:
// "motor.par, linha 1: ".
tervol::run_parameters titled(const std::string& title) {
  tervol::run_parameters params;
  params.title = tervol::make_text(title);
  params.line_of[tervol::parameter_field::title] = 1;
  params.parameter_file_name = tervol::make_text("motor.par");
  return params;
}

// In the order of the plotter runs. The scripts for fm and ve have an underscore before the
// suffix, but the pictures they draw have none.
const char* const script_suffixes[] = {"_forca.gnu", "_pressao.gnu", "_Kn.gnu", "_fm.gnu", "_ve.gnu"};

TEST_F(plot_script_files, five_scripts_each_complete_before_its_plotter_run) {
  stand_in_plotter();
  // The two leading blanks must not reach the file names, while the blank inside the title must.
  tervol::write_plot_scripts(titled("  Motor 1"));

  // The other four scripts differ from this one in records 2, 6 and 8 alone, so the loop below
  // copies it and replaces indexes 1, 5 and 7.
  const std::vector<std::string> forca = {
      " set term png nocrop enhanced size 1280, 720",
      " set out './output/Motor 1_forca.png'",
      " set style data lines",
      " set grid",
      " set xlabel 't (s)'",
      " set ylabel 'F (N)'",
      " set timestamp",
      "plot './output/Motor 1.txt' using 2:3 notitle with lines linetype -1 linewidth 2",
  };
  EXPECT_EQ(crlf_records(read_file("output/Motor 1_forca.gnu")), forca);

  struct expected_script {
    std::string out, ylabel, plot;
  };
  const expected_script others[] = {
      {" set out './output/Motor 1_pressao.png'", " set ylabel 'pressão (bar)'",
       "plot './output/Motor 1.txt' using 2:5 notitle with lines linetype -1 linewidth 2"},
      {" set out './output/Motor 1_Kn.png'", " set ylabel 'Kn (adim)'",
       "plot './output/Motor 1.txt' using 2:6 notitle with lines linetype -1 linewidth 2"},
      {" set out './output/Motor 1fm.png'", " set ylabel 'Fluxo de Massa (g/s)'",
       "plot './output/Motor 1.txt' using 2:7 notitle with lines linetype -1 linewidth 2"},
      {" set out './output/Motor 1ve.png'", " set ylabel 'Velocidade de Ejeção (m/s)'",
       "plot './output/Motor 1.txt' using 2:8 notitle with lines linetype -1 linewidth 2"},
  };
  std::string expected_log;
  for (int s = 0; s < 5; ++s) {
    const std::string path = std::string("./output/Motor 1") + script_suffixes[s];
    const std::string script = read_file(path);
    // Script 0 was compared above; script s has its expectations at others[s - 1].
    if (s > 0) {
      std::vector<std::string> expected = forca;
      expected[1] = others[s - 1].out;
      expected[5] = others[s - 1].ylabel;
      expected[7] = others[s - 1].plot;
      EXPECT_EQ(crlf_records(script), expected) << path;
    }
    // The path with its blank reaches the plotter as one argument.
    expected_log += "run 1 [" + path + "]\n" + script;
  }
  // One comparison of the whole log covers the order of the runs, their number and what each one
  // read: a repeated or additional run would fail it too.
  EXPECT_EQ(read_file(log_path()), expected_log);
}

// Record 2 is one record for every title: a plotter command split over two
// lines would end its string at the line's end and run the rest as a command.
TEST_F(plot_script_files, a_long_title_keeps_every_record_whole) {
  stand_in_plotter();
  const std::string payload = std::string(61, 'A') + "system(\"touch PWNED\")#";
  for (const std::string& T : {std::string(49, 'M'), std::string(50, 'M'), std::string(60, 'M'), payload,
                               std::string(128, 'M'), std::string(64, '\'')}) {
    SCOPED_TRACE(T);
    tervol::write_plot_scripts(titled(T));
    // A run of apostrophes goes between double quotes as it is (the plotter
    // misreads doubled ones in a row); any other title between apostrophes.
    const bool apostrophes = T[0] == '\'';
    const std::string Q = apostrophes ? T : tervol::apostrophes_doubled(T);
    const std::string quote = apostrophes ? "\"" : "'";
    const char* pictures[] = {"_forca.png", "_pressao.png", "_Kn.png", "fm.png", "ve.png"};
    for (int s = 0; s < 5; ++s) {
      auto records = crlf_records(read_file("output/" + T + script_suffixes[s]));
      ASSERT_EQ(records.size(), 8u) << script_suffixes[s];
      EXPECT_EQ(records[1], " set out " + quote + "./output/" + Q + pictures[s] + quote);
      EXPECT_EQ(records[7].rfind("plot " + quote + "./output/" + Q + ".txt" + quote + " using 2:", 0), 0u)
          << records[7];
    }
  }
}

TEST_F(plot_script_files, apostrophes_of_the_title_are_doubled_inside_the_strings_only) {
  stand_in_plotter();
  EXPECT_EQ(tervol::apostrophes_doubled("Motor 1"), "Motor 1");
  // Apostrophes at the start, inside and in a pair at the end: four become eight, with no special
  // case for neighbours.
  EXPECT_EQ(tervol::apostrophes_doubled("'d'Ouro''"), "''d''Ouro''''");

  tervol::write_plot_scripts(titled("Motor d'Ouro"));
  // The file on disk keeps the single apostrophe, and so does the path handed to the plotter,
  // checked last.
  auto records = crlf_records(read_file("output/Motor d'Ouro_fm.gnu"));
  ASSERT_EQ(records.size(), 8u);
  EXPECT_EQ(records[1], " set out './output/Motor d''Ourofm.png'");
  EXPECT_EQ(records[7], "plot './output/Motor d''Ouro.txt' using 2:7 notitle with lines linetype -1 linewidth 2");
  EXPECT_NE(read_file(log_path()).find("run 1 [./output/Motor d'Ouro_fm.gnu]\n"), std::string::npos);
}

// With the real plotter: a title with a blank and an apostrophe gets all five
// pictures.
TEST_F(plot_script_files, the_plotter_draws_every_picture) {
  if (!plotter_on_path()) GTEST_SKIP() << "gnuplot is not on PATH";
  tervol::run_parameters params = titled("Motor d'Ouro 1");
  // The scripts plot ./output/Motor d'Ouro 1.txt, so the table has to be filled and closed before
  // they run.
  tervol::time_history_table table(params);
  tervol::step_record step;
  for (int i = 1; i <= 20; ++i) {
    step.i = i;
    step.tempo = i * 0.01;
    // Rises from 20 N to 110 N at rows 10 and 11 and falls back to 20 N, so the curve has a range
    // to draw.
    step.Fd = i * (21 - i);
    step.p = 1e5 * i;
    step.K = 100 + i;
    step.fmt = 0.001 * i;
    step.Ve = 10.0 * i;
    table.put_step(step);
  }
  table.close();
  tervol::write_plot_scripts(params);
  for (const char* picture : {"_forca.png", "_pressao.png", "_Kn.png", "fm.png", "ve.png"}) {
    const std::string png = read_file(std::string("output/Motor d'Ouro 1") + picture);
    ASSERT_GT(png.size(), 8u) << picture;
    // These eight bytes are the PNG signature. They show that a picture was written, not what it
    // looks like.
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << picture;
  }
}

}  // namespace

// Texts made of the bytes that mean something to the plotter (apostrophes
// single and in runs, double quotes, backquotes around a command, macros,
// comment and command separators): the real plotter reads each string back as
// the very text, and runs nothing.
TEST_F(plot_script_files, every_text_is_read_back_as_itself_and_runs_nothing) {
  if (!plotter_on_path()) GTEST_SKIP() << "gnuplot is not on PATH";
  const char* pieces[] = {"a", "'", "''", "\"", "`", "`touch PWNED`", " ", ";", "#", "@x", "$1", "\\", "é"};
  std::uint32_t state = 12345;
  auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  std::vector<std::string> texts = {"''", "'", "a''b", "'a", "a'", "''''", "a'''b"};
  while (texts.size() < 300) {
    std::string t;
    for (std::uint32_t n = 1 + (next() >> 16) % 8; n > 0; --n) t += pieces[(next() >> 16) % std::size(pieces)];
    texts.push_back(t);
  }
  std::string script = "x = 'macro'\n";
  for (const std::string& t : texts) script += "print " + tervol::plot_string(t) + "\n";
  write_file("strings.gnu", script);
  ASSERT_EQ(std::system("gnuplot strings.gnu > printed.txt 2>&1"), 0) << read_file("printed.txt");
  std::string expected;
  for (const std::string& t : texts) expected += t + "\n";
  EXPECT_EQ(read_file("printed.txt"), expected);
  EXPECT_FALSE(fs::exists("PWNED"));
}

// Whole runs of the tervol executable on the fixtures of tests/runs/: the files
// it writes, its console, and the runs that must stop before writing anything.
#include <gtest/gtest.h>
#include <locale.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support.h"

namespace {

using namespace tervol_test;
using pf = tervol::parameter_field;

// Lines of a parameter file, to be changed by a test case.
std::vector<std::string> lines_of(const fs::path& p) {
  std::vector<std::string> lines;
  std::istringstream in(read_file(p));
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Whether `bytes` are a whole PNG: its signature, and its IEND chunk at the end.
bool complete_png(const std::string& bytes) {
  static const std::string iend("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
  return bytes.starts_with("\x89PNG") && bytes.ends_with(iend);
}

std::string title_of(const fs::path& dir) {
  std::string first = lines_of(dir / "motor.par").at(0);
  auto q = first.find('\'', 1);
  return first.substr(1, q - 1);
}

double field(const std::string& row, int column) {
  std::istringstream in(row);
  std::string w;
  for (int c = 1; c <= column; ++c) in >> w;
  return std::stod(w);
}

bool starts_with(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The openings of the design warnings that end a run.
bool is_design_warning(const std::string& line) {
  for (const char* opening : {"a pressão máxima na câmara ", "a razão entre a seção da alma ", "o fluxo de massa na alma ",
                              "a busca da pressão não convergiu "}) {
    if (starts_with(line, std::string("tervol: aviso: ") + opening)) return true;
  }
  return false;
}

class every_fixture : public testing::TestWithParam<std::string> {};

// Every 25-value fixture runs to the end and writes every file with its fixed
// layout.
TEST_P(every_fixture, completes_with_all_files) {
  scratch_dir dir(GetParam());
  lay_fixture(GetParam(), dir.path());
  write_file(dir.path() / "temp" / "notes.txt", "not written by tervol\n");
  run_result r = run_in(dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  // Neither tervol nor the plotter had anything to complain about; the plotter
  // only reports the frame count of an animation, a grain without a loaded
  // mass is told that it gets no motor file, and the design warnings of the
  // motor come last.
  std::string complaints;
  std::istringstream err_lines(r.err);
  bool design_warnings = false;
  for (std::string l; std::getline(err_lines, l);) {
    if (is_design_warning(l)) {
      design_warnings = true;
    } else if ((l.find(" frames in animation sequence") == std::string::npos &&
                l.find("tervol: aviso: o arquivo de motor ") != 0) ||
               design_warnings) {
      complaints += l + "\n";
    }
  }
  EXPECT_EQ(complaints, "");

  // Console: the run's messages in their order, a final line break.
  EXPECT_NE(r.out.find(" ::: INCIANDO CALCULOS :::\r\n"), std::string::npos) << r.out;
  auto desp = r.out.find("\r\n ::: DESPRESSURIZOU :::\r\n");
  auto fim = r.out.find("\r\n\r\n\r\n::: FIM DOS CALCULOS :::\r\n");
  ASSERT_NE(desp, std::string::npos) << r.out;
  ASSERT_NE(fim, std::string::npos) << r.out;
  EXPECT_LT(desp, fim);
  EXPECT_EQ(r.out.back(), '\n');

  const std::string T = title_of(dir.path());
  const fs::path out = dir.path() / "output";
  double dt = 0;
  {
    auto lines = lines_of(dir.path() / "motor.par");
    dt = std::stod(lines.at(15));
  }

  // Table: a header of 205 bytes and rows of 211 bytes, steps 1, 2, ... without
  // a gap, time the step index times the time step.
  auto table = crlf_records(read_file(out / (T + ".txt")));
  ASSERT_GE(table.size(), 2u);
  EXPECT_EQ(table[0].size(), 205u);
  EXPECT_TRUE(starts_with(table[0], "#      i      tempo (s)"));
  for (std::size_t k = 1; k < table.size(); ++k) {
    ASSERT_EQ(table[k].size(), 211u) << "row " << k;
    ASSERT_EQ(static_cast<long>(field(table[k], 1)), static_cast<long>(k));
    ASSERT_NEAR(field(table[k], 2), k * dt, k * dt * 1e-4);
  }

  // Results: heading, 32 echo records, class and summary.
  auto results = crlf_records(read_file(out / (T + "_resultados.txt")));
  ASSERT_GT(results.size(), 40u);
  EXPECT_EQ(results[1], "::: PARAMETROS DE ENTRADA DA SIMULAÇÃO :::");
  EXPECT_EQ(results[3], "'" + T + "' :: Titulo (Até 128 caracteres)");
  EXPECT_EQ(results[36], "::: RESULTADOS DA SIMULAÇÃO :::");
  EXPECT_EQ(std::count_if(results.begin(), results.end(), [](auto& s) { return starts_with(s, "CLASSE: "); }), 1);
  EXPECT_TRUE(starts_with(results.back(), "     Velocidade de ejeção efetiva média (m/s)  = "));

  // Plot scripts and their pictures (the plotter is on PATH in the test suite).
  const char* scripts[] = {"_forca", "_pressao", "_Kn", "_fm", "_ve"};
  const char* pictures[] = {"_forca", "_pressao", "_Kn", "fm", "ve"};
  for (int s = 0; s < 5; ++s) {
    auto script = crlf_records(read_file(out / (T + scripts[s] + ".gnu")));
    EXPECT_EQ(script.size(), 8u);
    std::string png = read_file(out / (T + pictures[s] + ".png"));
    ASSERT_GT(png.size(), 8u) << T + pictures[s] + ".png";
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  }
  // The summary picture, after them.
  EXPECT_GT(crlf_records(read_file(out / (T + "_resumo.gnu"))).size(), 20u);
  std::string summary_png = read_file(out / (T + "_resumo.png"));
  ASSERT_GT(summary_png.size(), 8u);
  EXPECT_EQ(summary_png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  for (auto& f : fs::directory_iterator(out)) {
    std::string bytes = read_file(f.path());
    if (f.path().extension() == ".png" || f.path().extension() == ".gif") continue;
    EXPECT_EQ(bytes.find("\r\r\n"), std::string::npos) << f.path();
  }

  // The run leaves ./temp/ as it found it.
  std::set<std::string> temp_files;
  for (auto& f : fs::directory_iterator(dir.path() / "temp")) temp_files.insert(f.path().filename().string());
  EXPECT_EQ(temp_files, std::set<std::string>{"notes.txt"});
}

INSTANTIATE_TEST_SUITE_P(runs, every_fixture, testing::ValuesIn(parameter_fixture_names()),
                         [](const auto& info) { return info.param; });

// The console of a tubular run, byte for byte. The grain of type6_bates
// (De = 50 mm, Di = 20 mm, L = 100 mm, both ends burning) burns through its web
// of (50 - 20) / 2 = 15 mm long before half its length, 50 mm, has burned
// away: the burn ends on the web, with its line.
TEST(whole_run, console_of_a_tubular_motor) {
  scratch_dir dir("console");
  lay_fixture("type6_bates", dir.path());
  run_result r = run_in(dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            " ::: INCIANDO CALCULOS :::\r\nx > (Re-Ri)\r\n ::: DESPRESSURIZOU :::\r\n\r\n\r\n"
            "::: FIM DOS CALCULOS :::\r\n");
}

// The activation-front grain: its set-up lines, no depressurisation rows, and
// an animated picture.
TEST(whole_run, activation_front_grain_animates) {
  scratch_dir dir("type4");
  lay_fixture("type4_activation", dir.path());
  run_result r = run_in(dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(starts_with(r.out, "delta_grao = ")) << r.out;
  EXPECT_NE(r.out.find("\r\nativacao = "), std::string::npos) << r.out;
  std::string gif = read_file(dir.path() / "output" / "Ativacaoprogresso.gif");
  ASSERT_GT(gif.size(), 4u);
  EXPECT_EQ(gif.substr(0, 4), "GIF8");
  auto script = crlf_records(read_file(dir.path() / "output" / "Ativacaoplot_gif.gnu"));
  EXPECT_GT(script.size(), 10u);
  EXPECT_EQ(script[6], "set xrange [       -.0010:        .1010]");
}

// Titles reach the plotter as text: apostrophes, a command hidden after a long
// run of letters (once able to spill into a line of its own) and an ordinary
// long title neither break a script nor run anything, and get their pictures.
TEST(whole_run, titles_stay_text_and_get_their_pictures) {
  struct title_case {
    const char* name;
    std::string line;  // the title line of the parameter file
    std::string T;     // the title in the file names
  };
  const std::string payload = std::string(61, 'A') + "system(\"touch PWNED\")#";
  const title_case cases[] = {
      {"apostrophes", "'O''Neil'' ; system \"touch PWNED\" ; ''x' :: Titulo",
       "O'Neil' ; system \"touch PWNED\" ; 'x"},
      {"command_after_61_letters", "'" + payload + "' :: Titulo", payload},
      {"long_title", "'Motor KNSu BATES 38mm - ensaio estatico numero 3 de 2024' :: Titulo",
       "Motor KNSu BATES 38mm - ensaio estatico numero 3 de 2024"},
      // Two apostrophes in a row, or one first: once no pictures and a stray
      // file "output/a'"; now between double quotes, where a backquote or a
      // double quote must not run anything either.
      {"two_apostrophes", "'a'''' b' :: Titulo", "a'' b"},
      {"apostrophe_first", "'''x' :: Titulo", "'x"},
      {"two_apostrophes_and_a_backquote", "'a''''`touch PWNED`' :: Titulo", "a''`touch PWNED`"},
      {"two_apostrophes_and_a_double_quote", "'a''''\"; system(\"touch PWNED\") #' :: Titulo",
       "a''\"; system(\"touch PWNED\") #"},
  };
  for (const title_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir(c.name);
    lay_fixture("type6_bates", dir.path());
    set_field(dir.path() / "motor.par", pf::title, c.line);
    run_result r = run_in(dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const fs::path& d : {dir.path(), dir.path() / "output", fs::current_path()})
      EXPECT_FALSE(fs::exists(d / "PWNED")) << d;
    for (const char* picture : {"_forca.png", "_pressao.png", "_Kn.png", "fm.png", "ve.png", "_resumo.png"})
      EXPECT_TRUE(complete_png(read_file(dir.path() / "output" / (c.T + picture)))) << picture;
    EXPECT_EQ(snapshot(dir.path() / "output").size(), 16u);  // no stray file beside the run's own
  }
}

// Whether the locale `name` is installed here.
bool locale_installed(const char* name) {
  locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
  if (l == static_cast<locale_t>(nullptr)) return false;
  freelocale(l);
  return true;
}

// Runs the example motor with the real plotter under LC_ALL=`locale` (none of
// the locale variables set when empty) and checks that it says nothing on
// stderr and draws every picture whole; returns the summary picture's bytes.
std::string quiet_example_run(const char* locale) {
  SCOPED_TRACE(std::string("LC_ALL=") + locale);
  const fs::path example = fs::path(TERVOL_SOURCE_DIR) / "examples" / "knsu_bates";
  scratch_dir dir("example");
  for (const char* f : {"tervol.in", "motor.par"}) fs::copy(example / f, dir.path() / f);
  fs::create_directory(dir.path() / "output");
  fs::create_directory(dir.path() / "temp");
  run_options options;
  options.in_child = [locale] {
    for (const char* v : {"LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LC_NUMERIC", "LC_TIME"})
      unsetenv(v);
    if (*locale != '\0') setenv("LC_ALL", locale, 1);
  };
  run_result r = run_in(dir.path(), options);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const char* picture : {"_forca.png", "_pressao.png", "_Kn.png", "fm.png", "ve.png", "_resumo.png"})
    EXPECT_TRUE(complete_png(read_file(dir.path() / "output" / ("KNSu BATES" + std::string(picture))))) << picture;
  EXPECT_FALSE(fs::exists(dir.path() / "output" / ".tervol-gnuplot.tmp"));
  EXPECT_FALSE(fs::exists(dir.path() / "output" / ".tervol-graficos.tmp"));
  return read_file(dir.path() / "output" / "KNSu BATES_resumo.png");
}

// The example motor is sound: its run says nothing on stderr whatever the
// locale (none at all, as in most containers, C or C.UTF-8), and its summary
// picture, full of accents and without a date, is the same byte for byte in
// each: the accents are drawn as under UTF-8.
TEST(whole_run, example_motor_prints_no_warning_in_any_locale) {
  if (!plotter_on_path()) GTEST_SKIP() << "gnuplot is not on PATH";
  const std::string utf8 = quiet_example_run("C.UTF-8");
  EXPECT_TRUE(quiet_example_run("") == utf8) << "no locale";
  EXPECT_TRUE(quiet_example_run("C") == utf8) << "LC_ALL=C";
}

// The same in Portuguese, where that locale is installed.
TEST(whole_run, example_motor_prints_no_warning_in_portuguese) {
  if (!plotter_on_path()) GTEST_SKIP() << "gnuplot is not on PATH";
  if (!locale_installed("pt_BR.UTF-8")) GTEST_SKIP() << "the locale pt_BR.UTF-8 is not installed here";
  EXPECT_TRUE(quiet_example_run("pt_BR.UTF-8") == quiet_example_run("C.UTF-8"));
}

// The burn-rate table the guide gives for the example motor's propellant, run
// on the example motor, gives the class and designation the guide states.
TEST(whole_run, the_guides_burn_rate_table_gives_the_guides_motor) {
  const std::string guide = read_file(fs::path(TERVOL_SOURCE_DIR) / "docs" / "guia.md");
  const std::size_t intro = guide.find("A tabela fica:");
  ASSERT_NE(intro, std::string::npos);
  const std::size_t open = guide.find("```\n", intro);
  const std::size_t close = guide.find("```", open + 4);
  ASSERT_NE(close, std::string::npos);
  const std::string table = guide.substr(open + 4, close - open - 4);
  EXPECT_NE(guide.find("classe H, 235,16 N·s, `H167`, sem aviso", close), std::string::npos);

  scratch_dir dir("guide-table");
  const fs::path example = fs::path(TERVOL_SOURCE_DIR) / "examples" / "knsu_bates";
  for (const char* f : {"tervol.in", "motor.par"}) fs::copy(example / f, dir.path() / f);
  fs::create_directory(dir.path() / "output");
  fs::create_directory(dir.path() / "temp");
  write_file(dir.path() / "tabela_pq.txt", table);
  set_line(dir.path() / "motor.par", 23, "         1 :: tab_pq");
  run_result r = run_in(dir.path(), "/nonexistent");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("aviso: a busca"), std::string::npos) << r.err;
  const std::string results = read_file(dir.path() / "output" / "KNSu BATES_resultados.txt");
  EXPECT_NE(results.find("CLASSE: H - "), std::string::npos);
  EXPECT_NE(results.find("Impulso total (N.s)           =        235.16"), std::string::npos) << results;
  EXPECT_NE(read_file(dir.path() / "output" / "KNSu BATES.eng").find("\nH167 "), std::string::npos);
}

// A directory at a picture's name: that picture is reported and left out, the
// others take their places, and the run ends with status 3.
TEST(whole_run, a_directory_at_a_picture_name_is_reported) {
  scratch_dir dir("picture-directory");
  lay_fixture("type6_bates", dir.path());
  const std::string T = title_of(dir.path());
  fs::create_directory(dir.path() / "output" / (T + "_Kn.png"));
  run_options options;
  options.path_env = stand_in_plotter(dir.path(), "").string() + ":/usr/bin:/bin";
  run_result r = run_in(dir.path(), options);
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(r.err, "tervol: aviso: o gráfico ./output/" + T +
                       "_Kn.png não foi gerado: não foi possível pô-lo no lugar (é um diretório)\n");
  EXPECT_TRUE(fs::is_directory(dir.path() / "output" / (T + "_Kn.png")));
  for (const char* picture : {"_forca.png", "_pressao.png", "fm.png", "ve.png", "_resumo.png"})
    EXPECT_TRUE(complete_png(read_file(dir.path() / "output" / (T + picture)))) << picture;
}

// Names left in ./output/ by an earlier run that was killed (an empty
// directory at the plotter's old messages file, a staging directory holding
// a directory at the messages' name) are no missing plotter: the run draws
// every picture and says nothing.
TEST(whole_run, names_left_by_a_killed_run_are_no_missing_plotter) {
  scratch_dir dir("stale-names");
  lay_fixture("type6_bates", dir.path());
  const std::string T = title_of(dir.path());
  fs::create_directory(dir.path() / "output" / ".tervol-gnuplot.tmp");
  fs::create_directories(dir.path() / "output" / ".tervol-graficos.tmp" / "gnuplot.txt");
  run_options options;
  options.path_env = stand_in_plotter(dir.path(), "").string() + ":/usr/bin:/bin";
  const run_result r = run_in(dir.path(), options);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const char* picture : {"_forca.png", "_pressao.png", "_Kn.png", "fm.png", "ve.png", "_resumo.png"})
    EXPECT_TRUE(complete_png(read_file(dir.path() / "output" / (T + picture)))) << picture;
  EXPECT_FALSE(fs::exists(dir.path() / "output" / ".tervol-graficos.tmp"));
}

// A link planted at a picture's name (aimed, say, at a file of the user's) is
// replaced by the picture; the file it points to keeps its bytes.
TEST(whole_run, links_at_picture_names_are_replaced_not_written_through) {
  if (!plotter_on_path()) GTEST_SKIP() << "gnuplot is not on PATH";
  scratch_dir dir("picture-links");
  lay_fixture("type4_activation", dir.path());
  const std::string T = title_of(dir.path());
  const fs::path victim = dir.path() / "victim.txt";
  write_file(victim, "keep me\n");
  const std::vector<std::string> pictures = {"_forca.png", "_pressao.png", "_Kn.png", "fm.png",
                                             "ve.png",     "_resumo.png",  "progresso.gif"};
  for (const std::string& p : pictures) fs::create_symlink(victim, dir.path() / "output" / (T + p));
  // What a run killed outright left in the staging directory is no obstacle.
  fs::create_directories(dir.path() / "output" / ".tervol-graficos.tmp" / "output");
  fs::create_symlink(victim, dir.path() / "output" / ".tervol-graficos.tmp" / "output" / (T + "_forca.png"));
  run_result r = run_in(dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("gráfico"), std::string::npos) << r.err;  // the fixture's own design warning aside
  EXPECT_EQ(read_file(victim), "keep me\n");
  for (const std::string& p : pictures) {
    const fs::path picture = dir.path() / "output" / (T + p);
    EXPECT_FALSE(fs::is_symlink(picture)) << p;
    const std::string bytes = read_file(picture);
    EXPECT_TRUE(p.ends_with(".gif") ? bytes.starts_with("GIF8") && bytes.ends_with(";") : complete_png(bytes)) << p;
  }
}

// A plotter that fails, or leaves a picture cut short or empty, is reported
// once per picture, naming it; the other files stand and the run ends with
// status 3. A missing plotter stays a warning with status 0 (no_plotter_on_path).
TEST(whole_run, plotter_failures_are_reported_per_picture) {
  struct failure_case {
    const char* name;
    std::string body;  // the stand-in's commands before it draws
    int status;
    const char* reason;
  };
  const failure_case cases[] = {
      {"exits_non_zero", "echo 'line 8: undefined variable: x' >&2", 1,
       "o gnuplot terminou com o código 1 (o gnuplot disse: line 8: undefined variable: x)"},
      {"cut_short", "trap 'head -c 10 \"$out\" > cut; mv cut \"$out\"' EXIT", 0, "o arquivo ficou incompleto"},
      {"empty", "trap ': > \"$out\"' EXIT", 0, "o arquivo ficou vazio"},
  };
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir(c.name);
    lay_fixture("type6_bates", dir.path());
    const std::string T = title_of(dir.path());
    run_options options;
    options.path_env = stand_in_plotter(dir.path(), c.body, c.status).string() + ":/usr/bin:/bin";
    run_result r = run_in(dir.path(), options);
    EXPECT_EQ(r.status, 3) << r.err;
    for (const char* picture : {"_forca.png", "_pressao.png", "_Kn.png", "fm.png", "ve.png", "_resumo.png"}) {
      const std::string line = "tervol: aviso: o gráfico ./output/" + T + picture + " não foi gerado: " + c.reason + "\n";
      EXPECT_NE(r.err.find(line), std::string::npos) << line << r.err;
      EXPECT_FALSE(fs::exists(dir.path() / "output" / (T + picture))) << picture;
    }
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 6) << r.err;
    EXPECT_TRUE(fs::exists(dir.path() / "output" / (T + "_resultados.txt")));
    EXPECT_FALSE(fs::exists(dir.path() / "output" / ".tervol-graficos.tmp"));
  }
}

// A motor on a throat too small for its narrow port (with a first pressure step
// that lets the search find its high pressure at ignition): the chamber
// pressure and the port mass flux pass their limits, and the run ends with one
// line for each, listed in the summary picture too.
TEST(whole_run, design_warnings_end_the_run) {
  scratch_dir dir("warnings");
  lay_fixture("type6_bates", dir.path());
  set_field(dir.path() / "motor.par", pf::throat_diameter, " 4.000E-03 :: Diâmetro da garganta (m)");
  set_field(dir.path() / "motor.par", pf::grain_core_diameter, " 8.000E-03 :: Diâmetro da alma do grão (m)");
  set_field(dir.path() / "motor.par", pf::tolerance, " 1.000E-03 :: Tolerância");
  set_field(dir.path() / "motor.par", pf::ho, " 1.000E+06 :: ho");
  run_result r = run_in(dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines;
  std::istringstream err_lines(r.err);
  for (std::string l; std::getline(err_lines, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 2u) << r.err;
  EXPECT_TRUE(starts_with(lines[0], "tervol: aviso: a pressão máxima na câmara é de ")) << lines[0];
  EXPECT_TRUE(starts_with(lines[1], "tervol: aviso: o fluxo de massa na alma chega a ")) << lines[1];
  const std::string script = read_file(dir.path() / "output" / "Motor 1_resumo.gnu");
  EXPECT_NE(script.find("'• Pressão máxima de "), std::string::npos);
  EXPECT_NE(script.find("'• Fluxo de massa na alma de "), std::string::npos);
}

// Input files saved with a UTF-8 byte-order mark (Notepad does this) give the
// run they give without it, byte for byte.
TEST(whole_run, byte_order_marks_of_the_inputs_are_skipped) {
  scratch_dir plain("plain"), marked("marked");
  lay_fixture("table_burn_rate", plain.path());
  lay_fixture("table_burn_rate", marked.path());
  for (const char* f : {"tervol.in", "motor.par", "tabela_pq.txt"})
    write_file(marked.path() / f, "\xEF\xBB\xBF" + read_file(marked.path() / f));
  run_result a = run_in(plain.path(), "/nonexistent");
  run_result b = run_in(marked.path(), "/nonexistent");
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(b.out, a.out);
  std::size_t compared = 0;
  for (auto& f : fs::directory_iterator(plain.path() / "output")) {
    const fs::path name = f.path().filename();
    EXPECT_EQ(read_file(marked.path() / "output" / name), read_file(f.path())) << name;
    ++compared;
  }
  EXPECT_GE(compared, 8u);
}

// Without a plotter the run still ends normally with every text output, and
// says so once on stderr.
TEST(whole_run, no_plotter_on_path) {
  scratch_dir dir("noplot");
  lay_fixture("type6_bates", dir.path());
  run_result r = run_in(dir.path(), "/nonexistent");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  for (const char* s : {".txt", "_resultados.txt", "_forca.gnu", "_pressao.gnu", "_Kn.gnu", "_fm.gnu", "_ve.gnu"})
    EXPECT_TRUE(fs::exists(dir.path() / "output" / (std::string("Motor 1") + s))) << s;
  EXPECT_FALSE(fs::exists(dir.path() / "output" / "Motor 1_forca.png"));

  // With stdout and stderr on one screen the warning starts on a line of its
  // own, and the console's bytes around it are those of the console alone.
  run_options merged;
  merged.path_env = "/nonexistent";
  merged.in_child = [] { dup2(1, 2); };
  run_result both = run_in(dir.path(), merged);
  ASSERT_EQ(both.status, 0);
  EXPECT_EQ(both.out, r.out + r.err) << both.out;
  EXPECT_NE(both.out.find(":::\r\ntervol: aviso: "), std::string::npos) << both.out;

  // The animation of the activation front misses the plotter too: still once.
  scratch_dir front("noplot-front");
  lay_fixture("type4_activation", front.path());
  run_result animated = run_in(front.path(), "/nonexistent");
  ASSERT_EQ(animated.status, 0) << animated.err;
  const std::string plotter_missing = "tervol: aviso: o programa de gráficos";
  const std::size_t first = animated.err.find(plotter_missing);
  ASSERT_NE(first, std::string::npos) << animated.err;
  EXPECT_EQ(animated.err.find(plotter_missing, first + 1), std::string::npos) << animated.err;
}

// A console that cannot be written to (a full disk behind a redirection, a pipe
// whose reader has gone, as in "tervol | true") is a failed run, not a silent
// success, and not a run cut short: every file is written all the same.
TEST(whole_run, a_console_that_cannot_be_written_fails_the_run_after_all_files) {
  scratch_dir reference("console-ok");
  lay_fixture("type6_bates", reference.path());
  ASSERT_EQ(run_in(reference.path(), "/nonexistent").status, 0);
  const auto expected = snapshot(reference.path() / "output");

  struct console_case {
    const char* name;
    std::function<void()> in_child;
  };
  const console_case cases[] = {
      {"full_disk",
       [] {
         int full = open("/dev/full", O_WRONLY);
         if (full >= 0) dup2(full, 1);
       }},
      {"closed_pipe",
       [] {
         int ends[2];
         if (pipe(ends) != 0) _exit(126);
         close(ends[0]);
         dup2(ends[1], 1);
       }},
  };
  for (const console_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir(std::string("console-") + c.name);
    lay_fixture("type6_bates", dir.path());
    run_options options;
    options.path_env = "/nonexistent";
    options.in_child = c.in_child;
    run_result r = run_in(dir.path(), options);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("tervol: saída padrão: erro ao gravar\n"), std::string::npos) << r.err;
    EXPECT_EQ(differences(snapshot(dir.path() / "output"), expected), "");
  }
}

// Runs that cannot go on stop before any output file is written, with one
// Portuguese line on stderr and a non-zero status.
struct refused_case {
  const char* name;
  std::function<void(const fs::path&)> change;
  const char* message;  // a part of the one-line report
};

std::vector<refused_case> refused_cases() {
  return {
      {"no_pointer_file", [](const fs::path& d) { fs::remove(d / "tervol.in"); }, "tervol.in"},
      {"no_parameter_file", [](const fs::path& d) { fs::remove(d / "motor.par"); }, "motor.par"},
      {"real_for_an_integer", [](const fs::path& d) { set_field(d / "motor.par", pf::grain_type, "2.0 :: grao"); },
       "motor.par, linha 6"},
      {"text_for_a_real", [](const fs::path& d) { set_field(d / "motor.par", pf::throat_diameter, "garganta :: x"); },
       "motor.par, linha 2"},
      {"file_ends_early",
       [](const fs::path& d) {
         auto lines = lines_of(d / "motor.par");
         std::string all;
         for (int k = 0; k < 10; ++k) all += lines[k] + "\n";
         write_file(d / "motor.par", all);
       },
       "motor.par"},
      {"no_output_directory", [](const fs::path& d) { fs::remove_all(d / "output"); }, "./output/"},
      {"slash_in_title", [](const fs::path& d) { set_field(d / "motor.par", pf::title, "'../x' :: Titulo"); },
       "motor.par, linha 1"},
      // A NUL would cut every output name short to "./output/A".
      {"nul_in_title",
       [](const fs::path& d) { set_field(d / "motor.par", pf::title, std::string("'A\0B' :: Titulo", 15)); },
       "motor.par, linha 1: o título 'A?B' contém um caractere de controle (byte 0x00"},
      {"decimal_comma_in_the_throat", [](const fs::path& d) { set_field(d / "motor.par", pf::throat_diameter, "0,008 :: garganta"); },
       "motor.par, linha 2: número com vírgula decimal, encontrado '0,008'; escreva o decimal com ponto (0.008)"},
      {"decimal_comma_in_the_outer_diameter",
       [](const fs::path& d) { set_field(d / "motor.par", pf::grain_outer_diameter, " 2,5E-02 :: De"); },
       "motor.par, linha 3: número com vírgula decimal, encontrado '2,5E-02'; escreva o decimal com ponto (2.5E-02)"},
      {"decimal_comma_in_the_table",
       [](const fs::path& d) {
         set_field(d / "motor.par", pf::tab_pq, "1 :: tab_pq");
         write_file(d / "tabela_pq.txt", "p n a\n1.0E5 0.3 1.0E-4\n1,0E+06 0.3 1.0E-4\n");
       },
       "tabela_pq.txt, linha 3: número com vírgula decimal, encontrado '1,0E+06'"},
      {"relax_zero", [](const fs::path& d) { set_field(d / "motor.par", pf::relax, "0.0 :: relax"); },
       "motor.par, linha 20: o fator de relaxação deve ser positivo (relax = 0.000E+00)"},
      {"negative_outer_diameter", [](const fs::path& d) { set_field(d / "motor.par", pf::grain_outer_diameter, "-0.05 :: De"); },
       "motor.par, linha 3: o diâmetro externo do grão não pode ser negativo"},
      {"no_ambient_pressure", [](const fs::path& d) { set_field(d / "motor.par", pf::atmospheric_pressure, "0.0 :: patm"); },
       "motor.par, linha 15: a pressão atmosférica deve ser positiva"},
      {"unknown_propellant", [](const fs::path& d) { set_field(d / "motor.par", pf::prop, "7 :: prop"); },
       "motor.par, linha 25"},
      {"no_time_steps", [](const fs::path& d) { set_field(d / "motor.par", pf::max_steps, "0 :: passos"); },
       "motor.par, linha 17"},
      {"time_step_zero", [](const fs::path& d) { set_field(d / "motor.par", pf::time_step, "0.0 :: passo"); },
       "motor.par, linha 16"},
      {"time_step_negative", [](const fs::path& d) { set_field(d / "motor.par", pf::time_step, "-1.0E-3 :: passo"); },
       "motor.par, linha 16"},
      {"missing_burn_rate_table", [](const fs::path& d) { set_field(d / "motor.par", pf::tab_pq, "1 :: tab_pq"); },
       "tabela_pq.txt"},
      {"burn_rate_table_with_blank_line",
       [](const fs::path& d) {
         set_field(d / "motor.par", pf::tab_pq, "1 :: tab_pq");
         write_file(d / "tabela_pq.txt", "p n a\n1.0E6 0.3 1.0E-4\n\n");
       },
       "tabela_pq.txt"},
      {"burn_rate_table_without_rows",
       [](const fs::path& d) {
         set_field(d / "motor.par", pf::tab_pq, "1 :: tab_pq");
         write_file(d / "tabela_pq.txt", "p n a\n");
       },
       "tabela_pq.txt"},
  };
}

TEST(whole_run, refused_before_any_output) {
  for (const refused_case& c : refused_cases()) {
    SCOPED_TRACE(c.name);
    scratch_dir dir(c.name);
    lay_fixture("type6_bates", dir.path());
    c.change(dir.path());
    run_result r = run_in(dir.path());
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(starts_with(r.err, "tervol: ")) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    if (fs::exists(dir.path() / "output")) {
      EXPECT_TRUE(fs::is_empty(dir.path() / "output"));
    }
  }
}

}  // namespace

// The motor files of whole runs: every fixture's file, freshly written and as
// stored among its expected outputs, read by the simulators' rules and held to
// the 2 % shape and 1 % impulse goals against the run's own table and results;
// the warning and the comment of a burn cut by max_steps; and every 25-value
// fixture's named twin with a case, whose RASP file gives the case and whose RockSim
// file the mass along the burn, all its other outputs as the fixture's.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <cstdio>

#include "csv_reading.h"
#include "eng_reading.h"
#include "grain/grain.h"
#include "input/parameters.h"
#include "reports/eng.h"
#include "rse_reading.h"
#include "support.h"

namespace {

using namespace tervol_test;
using field = tervol::parameter_field;

// How far the file's curve may stray from a fixture's rows, as a share of the
// peak: 2 %, but for the cigarette burner, whose pressure solution jumps by 21 %
// of the peak every 7 ms a thousand times over: no hundred points follow that,
// and the line through its band that keeps the impulse stays within a quarter
// of the peak; nor for the motor whose search has too few iterations, whose
// thrust drops to zero every other step for its first fifth of a second, a
// band of an eighth of the peak, within a tenth.
double shape_goal(const std::string& fixture) {
  if (fixture == "type1_cigarette") return 0.25;
  return fixture == "named_search_limit" ? 0.1 : 0.02;
}

// One motor file against its table and results file: the strict reading, the
// shape and impulse goals, and the class of the results file's total impulse.
void check_motor_file(const std::string& fixture, const fs::path& output, const std::string& title) {
  const motor_file f = read_motor_file(read_file(output / (title + ".eng")));
  EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
  const std::vector<tervol::curve_point> rows = table_rows(read_file(output / (title + ".txt")));
  ASSERT_FALSE(rows.empty());
  EXPECT_LE(shape_error(f.points, rows), shape_goal(fixture));
  const double J = results_impulse(read_file(output / (title + "_resultados.txt")));
  EXPECT_NEAR(tervol::curve_impulse(f.points), J, 0.01 * J);
  ASSERT_EQ(f.header.size(), 7u);
  EXPECT_EQ(class_of(f.header[0]), nfpa_class(J)) << J << " N s";
}

// The title of a fixture: the first line of its parameter file, or the
// "titulo" of its named motor file.
std::string title_of(const std::string& fixture) {
  if (!is_parameter_fixture(fixture)) {
    const std::string text = read_file(fixture_path(fixture) / "motor.toml");
    const std::size_t key = text.find("\ntitulo = \"");
    const std::size_t start = text.find('"', key) + 1;
    return text.substr(start, text.find('"', start) - start);
  }
  std::istringstream in(read_file(fixture_path(fixture) / "motor.par"));
  std::string first;
  std::getline(in, first);
  return first.substr(1, first.find('\'', 1) - 1);
}

class motor_file_of_fixture : public testing::TestWithParam<std::string> {};

// Each fixture's motor file, freshly written and as stored among its expected
// outputs; a fixture without a loaded mass gets no file and one line saying so.
// A motor with a case (a named one with [camara], or a stack) has its RockSim
// file too, which passes the strict reader (a cut burn's unburned propellant
// counts in its case's mass).
TEST_P(motor_file_of_fixture, loads_in_simulators_and_follows_the_table) {
  const std::string title = title_of(GetParam());
  scratch_dir dir(GetParam());
  scratch_dir no_plotter("noplot");
  lay_fixture(GetParam(), dir.path());
  const run_result r = run_in(dir.path(), no_plotter.path().string());
  ASSERT_EQ(r.status, 0) << r.err;
  const fs::path expected = fixture_path(GetParam()) / "expected" / "output";
  if (!fs::exists(dir.path() / "output" / (title + ".eng"))) {
    EXPECT_NE(r.err.find("tervol: aviso: o arquivo de motor ./output/" + title + ".eng não foi gravado: "),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(expected / (title + ".eng")));
    return;
  }
  EXPECT_EQ(r.err.find("arquivo de motor"), std::string::npos) << r.err;
  for (const fs::path& output : {dir.path() / "output", expected}) {
    SCOPED_TRACE(output == expected ? "expected outputs" : "fresh run");
    if (!fs::exists(output)) continue;
    check_motor_file(GetParam(), output, title);
    if (!fs::exists(output / (title + ".rse"))) continue;
    const rse_file g = read_rse_file(read_file(output / (title + ".rse")));
    EXPECT_TRUE(g.problems.empty()) << ::testing::PrintToString(g.problems);
  }
}

INSTANTIATE_TEST_SUITE_P(runs, motor_file_of_fixture, testing::ValuesIn(single_run_fixture_names()),
                         [](const auto& info) { return info.param; });

// A burn cut short by max_steps: the files are written, one line on stderr says
// the burn did not end, and the motor file says its curve is cut and gives
// the propellant burned as its propellant mass.
TEST(motor_file_of_a_cut_burn, warns_and_says_so) {
  scratch_dir dir("cut");
  scratch_dir no_plotter("noplot");
  lay_fixture("type6_bates", dir.path());
  set_field(dir.path() / "motor.par", field::max_steps, "       500 :: Numero máximo de passos");
  const run_result r = run_in(dir.path(), no_plotter.path().string());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("tervol: aviso: a queima não terminou em max_steps = 500 passos: "
                       "o motor está cortado, e os resultados e as curvas também\n"),
            std::string::npos)
      << r.err;
  const std::string title = title_of("type6_bates");
  const motor_file f = read_motor_file(read_file(dir.path() / "output" / (title + ".eng")));
  EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
  EXPECT_NE(std::find(f.comments.begin(), f.comments.end(),
                      "; Curva cortada: a queima nao terminou em max_steps = 500 passos"),
            f.comments.end());
  EXPECT_TRUE(fs::exists(dir.path() / "output" / (title + "_resultados.txt")));
  // Without a case the motor's mass is the loaded propellant; of it the
  // header's propellant is only what burned.
  ASSERT_EQ(f.header.size(), 7u);
  EXPECT_EQ(f.header[5], read_motor_file(read_file(fixture_path("type6_bates") / "expected" / "output" /
                                                   (title + ".eng")))
                             .header[5]);
  EXPECT_LT(number(f.header[4]), 0.5 * number(f.header[5]));
}

// ---------------------------------------------------------------------------
// Named motors with a case.

std::string si(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

std::string replaced_once(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

tervol::run_parameters fixture_params(const std::string& fixture) {
  const std::string text = read_file(fixture_path(fixture) / "motor.par");
  return tervol::read_parameter_text({text, "motor.par"});
}

// The fixture laid out with its named twin, the [camara] table `chamber`
// added to it.
void lay_twin_with_case(const std::string& fixture, const fs::path& dir, const std::string& chamber) {
  lay_fixture(fixture, dir);
  const fs::path twin = fixture_path(fixture) / "named";
  fs::copy_file(twin / "tervol.in", dir / "tervol.in", fs::copy_options::overwrite_existing);
  write_file(dir / "motor.toml", read_file(twin / "motor.toml") + "\n[camara]\n" + chamber);
}

// Every output but the pictures, by its name under the run's directory, as
// expected_output_differences compares them.
std::map<std::string, std::string> outputs_of(const fs::path& dir, const run_result& r) {
  std::map<std::string, std::string> got;
  for (const char* sub : {"output", "temp"})
    for (auto& [file, bytes] : snapshot(dir / sub))
      if (!file.ends_with(".png") && !file.ends_with(".gif")) got[std::string(sub) + "/" + file] = bytes;
  got["stdout"] = r.out;
  got["stderr"] = r.err;
  got["status"] = std::to_string(r.status) + "\n";
  return got;
}

class case_of_fixture : public testing::TestWithParam<std::string> {};

// The twin with a case 6 mm wider and 45 mm longer than its grain, of 250 g,
// with three delays: the RASP file has the case's size, the delays and the
// total mass, its points and comments are the fixture's (and one comment with
// the case's mass); the RockSim file has the same points, the same motor, and
// a mass curve from the loaded motor down to the case; every other output,
// the console and the warnings are the fixture's.
TEST_P(case_of_fixture, motor_files_give_the_case_and_the_rest_is_the_twins) {
  const std::string title = title_of(GetParam());
  const tervol::run_parameters params = fixture_params(GetParam());
  scratch_dir dir(GetParam());
  scratch_dir no_plotter("noplot");
  lay_twin_with_case(GetParam(), dir.path(),
                     "diametro_motor = " + si(params.grain_outer_diameter + 0.006) + "\ncomprimento_motor = " +
                         si(tervol::grain_length_of(params) + 0.045) +
                         "\nmassa_vazia = \"250 g\"\natrasos = [8, 3, \"5000 ms\", 3]\n");
  const run_result r = run_in(dir.path(), no_plotter.path().string());
  std::map<std::string, std::string> got = outputs_of(dir.path(), r);
  std::map<std::string, std::string> want = snapshot(fixture_path(GetParam()) / "expected");
  const std::string eng = "output/" + title + ".eng", rse = "output/" + title + ".rse";
  if (!want.count(eng)) {
    // No motor file: the RockSim file says so beside the RASP file.
    EXPECT_FALSE(got.count(rse));
    const std::string line = "tervol: aviso: o arquivo de motor ./output/" + title + ".rse não foi gravado: ";
    const std::size_t at = got["stderr"].find(line);
    ASSERT_NE(at, std::string::npos) << got["stderr"];
    got["stderr"].erase(at, got["stderr"].find('\n', at) + 1 - at);
    EXPECT_EQ(got, want);
    return;
  }
  ASSERT_TRUE(got.count(eng) && got.count(rse)) << r.err;
  const std::string eng_bytes = got[eng], rse_bytes = got[rse], twin_eng = want[eng];
  got.erase(eng);
  got.erase(rse);
  want.erase(eng);
  // The CSV's centre of gravity is the motor's, the case's with the grain's:
  // every other column is the twin's.
  const std::string csv = "output/" + title + ".csv";
  const csv_file case_csv = read_csv_file(got[csv]), twin_csv = read_csv_file(want[csv]);
  got.erase(csv);
  want.erase(csv);
  EXPECT_EQ(got, want);
  ASSERT_EQ(case_csv.rows.size(), twin_csv.rows.size());
  for (std::size_t k = 0; k < case_csv.rows.size(); ++k) {
    std::vector<std::string> a = case_csv.rows[k], b = twin_csv.rows[k];
    ASSERT_EQ(a.size(), 9u);
    a.pop_back();
    b.pop_back();
    ASSERT_EQ(a, b) << k;
  }

  const motor_file f = read_motor_file(eng_bytes);
  const motor_file twin = read_motor_file(twin_eng);
  EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
  ASSERT_EQ(f.header.size(), 7u);
  ASSERT_EQ(twin.header.size(), 7u);
  EXPECT_EQ(f.header[0], twin.header[0]);
  EXPECT_EQ(number(f.header[1]), std::round((params.grain_outer_diameter + 0.006) * 10000) / 10);
  EXPECT_EQ(number(f.header[2]), std::round((tervol::grain_length_of(params) + 0.045) * 10000) / 10);
  EXPECT_EQ(f.header[3], "3-5-8");  // sorted, each once
  EXPECT_EQ(f.header[4], twin.header[4]);
  EXPECT_NEAR(number(f.header[5]), number(twin.header[4]) + 0.25, 1e-5);
  std::vector<std::string> comments = f.comments;
  const std::string case_line = "; Massa vazia do motor (kg) = 0.25000; massa total (kg) = " + f.header[5];
  const auto line = std::find(comments.begin(), comments.end(), case_line);
  ASSERT_NE(line, comments.end()) << ::testing::PrintToString(comments);
  comments.erase(line);
  EXPECT_EQ(comments, twin.comments);
  const std::vector<std::string> records = crlf_records(eng_bytes), twin_records = crlf_records(twin_eng);
  ASSERT_GE(records.size(), f.points.size());
  EXPECT_TRUE(std::equal(records.end() - f.points.size(), records.end(), twin_records.end() - f.points.size()));

  const rse_file g = read_rse_file(rse_bytes);
  EXPECT_TRUE(g.problems.empty()) << ::testing::PrintToString(g.problems);
  EXPECT_EQ(g.engine.at("code"), f.header[0]);
  EXPECT_EQ(g.engine.at("dia"), f.header[1]);
  EXPECT_EQ(g.engine.at("len"), f.header[2]);
  EXPECT_EQ(g.engine.at("delays"), "3,5,8");
  EXPECT_NEAR(number(g.engine.at("propWt")), 1000 * number(f.header[4]), 0.005);
  EXPECT_NEAR(number(g.engine.at("initWt")), 1000 * number(f.header[5]), 0.005);
  ASSERT_EQ(g.points.size(), f.points.size());
  for (std::size_t k = 0; k < g.points.size(); ++k)
    EXPECT_EQ("   " + g.points[k].t_text + " " + g.points[k].f_text, records[records.size() - f.points.size() + k]);
}

INSTANTIATE_TEST_SUITE_P(runs, case_of_fixture, testing::ValuesIn(parameter_fixture_names()),
                         [](const auto& info) { return info.param; });

// The loaded propellant mass stated in a results file, kg.
double results_loaded_mass(const std::string& bytes) {
  for (const std::string& r : crlf_records(bytes)) {
    const std::string label = " = Massa total embarcada de propelente no motor ";
    if (r.ends_with(label)) return std::stod(r.substr(0, r.size() - label.size()));
  }
  return std::nan("");
}

// Significant figures of a plain decimal.
int significant_figures(const std::string& text) {
  const std::size_t first = text.find_first_of("123456789");
  if (first == std::string::npos) return 0;
  int n = 0;
  for (std::size_t k = first; k < text.size(); ++k) n += text[k] != '.';
  return n;
}

// Named motors with a case, each read by the simulators' strict rules: a burn
// cut by max_steps gives the propellant it burned as the propellant mass (the
// rest, what the CSV's last row leaves, goes with the case: the total stays the
// loaded motor's), and the RockSim file ends at the case and the rest; the
// delays come sorted and once each; a micro motor's masses keep four
// significant figures. Every file opens its RockSim data at t = 0 with the
// loaded motor.
TEST(motor_files_of_named_motors, give_the_masses_and_delays_a_simulator_reads) {
  const std::string bates = read_file(fixture_path("type6_bates") / "named" / "motor.toml");
  const std::string micro_grain = "[grao]\ntipo = 6\ndiametro_externo = \"6 mm\"\ndiametro_alma = \"2 mm\"\n"
                                  "comprimento = \"10 mm\"\n\n[bocal]\ndiametro_garganta = \"1 mm\"\n";
  const std::string bates_grain = bates.substr(bates.find("[grao]"), bates.find("[simulacao]") - bates.find("[grao]"));
  struct motor_case {
    const char* name;
    std::string motor;
    double empty_mass;  // kg
    const char* eng_delays;
    const char* rse_delays;
    bool cut;
  };
  const motor_case cases[] = {
      {"queima cortada",
       replaced_once(bates, "[simulacao]\n", "[simulacao]\npassos_max = 500\n") +
           "\n[camara]\nmassa_vazia = \"300 g\"\n",
       0.3, "P", "P", true},
      {"atrasos", bates + "\n[camara]\nmassa_vazia = \"300 g\"\natrasos = [7, 5, 7, \"3000 ms\", 0]\n", 0.3, "0-3-5-7",
       "0,3,5,7", false},
      {"micro",
       replaced_once(replaced_once(bates, bates_grain, micro_grain), "passo_tempo = \"1 ms\"", "passo_tempo = \"0.1 ms\"") +
           "\n[camara]\nmassa_vazia = \"2 g\"\natrasos = [4]\n",
       0.002, "4", "4", false},
  };
  for (const motor_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir("named");
    scratch_dir no_plotter("noplot");
    fs::create_directory(dir.path() / "output");
    fs::create_directory(dir.path() / "temp");
    write_file(dir.path() / "tervol.in", "'motor.toml'\n");
    write_file(dir.path() / "motor.toml", c.motor);
    const run_result r = run_in(dir.path(), no_plotter.path().string());
    ASSERT_EQ(r.status, 0) << r.err;
    const fs::path out = dir.path() / "output";
    const std::string title = "Motor 1";  // the BATES twin's
    const motor_file f = read_motor_file(read_file(out / (title + ".eng")));
    const std::string rse_bytes = read_file(out / (title + ".rse"));
    const rse_file g = read_rse_file(rse_bytes);
    EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
    EXPECT_TRUE(g.problems.empty()) << ::testing::PrintToString(g.problems);
    ASSERT_EQ(f.header.size(), 7u);

    const double loaded = results_loaded_mass(read_file(out / (title + "_resultados.txt")));
    const csv_file history = read_csv_file(read_file(out / (title + ".csv")));
    ASSERT_FALSE(history.rows.empty());
    const double left = csv_value(history.rows.back()[7]);
    const double burned = c.cut ? loaded - left : loaded;
    if (c.cut) {
      EXPECT_GT(left, 0.5 * loaded);  // half a second of a two-second burn
    } else {
      EXPECT_LT(left, 1e-9 * loaded);
    }
    for (const std::string& mass : {f.header[4], f.header[5], g.engine.at("propWt"), g.engine.at("initWt")})
      EXPECT_GE(significant_figures(mass), 4) << mass;
    EXPECT_NEAR(number(f.header[4]), burned, 5e-4 * burned);
    EXPECT_NEAR(number(f.header[5]), loaded + c.empty_mass, 5e-4 * (loaded + c.empty_mass));
    EXPECT_NEAR(number(g.engine.at("propWt")), 1000 * burned, 5e-4 * 1000 * burned);
    EXPECT_NEAR(number(g.engine.at("initWt")), 1000 * (loaded + c.empty_mass), 5e-4 * 1000 * (loaded + c.empty_mass));
    EXPECT_EQ(f.header[3], c.eng_delays);
    EXPECT_EQ(g.engine.at("delays"), c.rse_delays);
    // At launch, the loaded motor's centre of gravity: the CSV's first row
    // is a step later, when hardly anything has burned.
    EXPECT_NEAR(g.launch.cg, 1000 * csv_value(history.rows.front()[8]), 0.02);

    int cut_lines = 0;
    for (const std::string& line : f.comments)
      cut_lines += line.starts_with("; Massa de propelente do cabecalho = a queimada (kg) = " + f.header[4] + "; os ");
    EXPECT_EQ(cut_lines, c.cut ? 1 : 0) << ::testing::PrintToString(f.comments);
    EXPECT_EQ(rse_bytes.find("e o propelente que resta fica no motor") != std::string::npos, c.cut);
  }
}

// A case without its mass: one warning, and the RASP file's comment; the
// motor is the grain's size, plugged, and both masses the propellant's.
TEST(motor_files_of_a_case_without_mass, warn_once_that_the_flight_is_optimistic) {
  const std::string title = title_of("type6_bates");
  scratch_dir dir("nomass");
  scratch_dir no_plotter("noplot");
  lay_twin_with_case("type6_bates", dir.path(), "atrasos = \"P\"\n");
  const run_result r = run_in(dir.path(), no_plotter.path().string());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string warning =
      "tervol: aviso: o motor não tem massa vazia ([camara] massa_vazia): os arquivos de motor dão só a massa do "
      "propelente, e a simulação de voo sairá otimista\n";
  std::string err = r.err;
  ASSERT_NE(err.find(warning), std::string::npos) << err;
  err.erase(err.find(warning), warning.size());
  EXPECT_EQ(err, read_file(fixture_path("type6_bates") / "expected" / "stderr"));
  const motor_file f = read_motor_file(read_file(dir.path() / "output" / (title + ".eng")));
  EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
  ASSERT_EQ(f.header.size(), 7u);
  EXPECT_EQ(f.header[1] + " " + f.header[2] + " " + f.header[3], "50 100 P");
  EXPECT_EQ(f.header[4], f.header[5]);
  EXPECT_NE(std::find(f.comments.begin(), f.comments.end(),
                      "; Falta a massa vazia do motor ([camara] massa_vazia): a massa total e so a do propelente, e a "
                      "simulacao de voo sai otimista"),
            f.comments.end());
  const rse_file g = read_rse_file(read_file(dir.path() / "output" / (title + ".rse")));
  EXPECT_TRUE(g.problems.empty()) << ::testing::PrintToString(g.problems);
  EXPECT_EQ(g.engine.at("initWt"), g.engine.at("propWt"));
}

// A stack with a case: both motor files pass their strict readers, the total
// mass is the propellant and the case, and the centre of gravity goes from
// the loaded motor's, forward of the middle, to the empty case's middle.
TEST(motor_files_of_a_stack, give_the_case_and_a_moving_centre) {
  scratch_dir dir("stackcase");
  scratch_dir no_plotter("noplot");
  fs::create_directory(dir.path() / "output");
  fs::create_directory(dir.path() / "temp");
  write_file(dir.path() / "tervol.in", "'motor.toml'\n");
  write_file(dir.path() / "motor.toml",
             "titulo = \"KNSB 3 segmentos\"\n[propelente]\nnome = \"KNSB fino\"\ndensidade = \"1750 kg/m3\"\n"
             "[[segmento]]\ndiametro_externo = \"48 mm\"\ndiametro_alma = \"18 mm\"\ncomprimento = \"75 mm\"\n"
             "espacamento = \"3 mm\"\n"
             "[[segmento]]\ndiametro_externo = \"48 mm\"\ndiametro_alma = \"18 mm\"\ncomprimento = \"75 mm\"\n"
             "espacamento = \"3 mm\"\n"
             "[[segmento]]\ndiametro_externo = \"48 mm\"\ndiametro_alma = \"20 mm\"\ncomprimento = \"75 mm\"\n"
             "faces = [\"alma\", \"dianteira\"]\n"
             "[camara]\ndiametro_interno = \"50 mm\"\ndiametro_motor = \"54 mm\"\ncomprimento_motor = \"300 mm\"\n"
             "massa_vazia = \"620 g\"\natrasos = [4, 6]\n"
             "[bocal]\ndiametro_garganta = \"12 mm\"\ndiametro_saida = \"30 mm\"\nsemiangulo_divergente = 12\n");
  const run_result r = run_in(dir.path(), no_plotter.path().string());
  ASSERT_EQ(r.status, 0) << r.err;
  const motor_file f = read_motor_file(read_file(dir.path() / "output" / "KNSB 3 segmentos.eng"));
  EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
  ASSERT_EQ(f.header.size(), 7u);
  EXPECT_EQ(f.header[1] + " " + f.header[2] + " " + f.header[3], "54 300 4-6");
  EXPECT_NEAR(number(f.header[5]), number(f.header[4]) + 0.62, 1e-5);
  const rse_file g = read_rse_file(read_file(dir.path() / "output" / "KNSB 3 segmentos.rse"));
  EXPECT_TRUE(g.problems.empty()) << ::testing::PrintToString(g.problems);
  EXPECT_EQ(g.engine.at("delays"), "4,6");
  ASSERT_GE(g.points.size(), 3u);
  // Loaded, the propellant's centre is near the stack's middle (0.1155 m of a
  // 0.231 m stack, the aft core a little wider); at the end only the case
  // remains, at the motor's middle.
  EXPECT_LT(g.points.front().cg, 150.0);
  EXPECT_NEAR(g.points.back().cg, 150.0, 0.05);
  EXPECT_NEAR(g.points.back().m, 620.0, 0.005 * 1000 * number(f.header[4]));
}

}  // namespace

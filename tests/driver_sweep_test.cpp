// The sweep of one key of a motor (tervol --varrer) and its target search
// (--alvo), run as a user runs them, against single runs of the same motors;
// and the design checks that name a dead motor's cause, on whole runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "driver/sweep.h"
#include "input/named_motor.h"
#include "input/parameters.h"
#include "support.h"

namespace tervol {
namespace {

using namespace tervol_test;

const fs::path example_dir = fs::path(TERVOL_SOURCE_DIR) / "examples" / "knsu_bates";

// The example motor laid out in `dir`, with empty output/ and temp/.
void lay_example(const fs::path& dir) {
  fs::create_directories(dir / "output");
  fs::create_directories(dir / "temp");
  for (const char* f : {"tervol.in", "motor.par"}) fs::copy_file(example_dir / f, dir / f);
}

run_result run_with(const fs::path& dir, std::vector<std::string> args) {
  run_options options;
  options.path_env = "/nonexistent";  // no plotter: the pictures are not what is tested here
  options.args = std::move(args);
  return run_in(dir, options);
}

// The number after "=" on the results file's line that holds `label`.
double result_figure(const fs::path& results, const std::string& label) {
  for (const std::string& line : file_records(results))
    if (line.find(label) != std::string::npos) return std::stod(line.substr(line.find('=') + 1));
  ADD_FAILURE() << label << " not in " << results;
  return std::nan("");
}

// The design warnings of a run's stderr (the plotter's missing left out).
std::vector<std::string> design_lines(const std::string& err) {
  std::vector<std::string> lines;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("tervol: aviso: ", 0) == 0 && line.find("gnuplot") == std::string::npos) lines.push_back(line);
  return lines;
}

// The rows of a sweep table (its records that are not headings), split at blanks.
std::vector<std::vector<std::string>> table_rows(const std::vector<std::string>& records) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& r : records) {
    if (r.empty() || r[0] == '#') continue;
    std::istringstream in(r);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    rows.push_back(words);
  }
  return rows;
}

// The values of a sweep from `start` to `end`: `points` values, the first and
// the last among them, in points - 1 equal intervals.
std::vector<double> evenly_spaced(double start, double end, std::size_t points) {
  std::vector<double> values;
  for (std::size_t k = 0; k < points; ++k)
    values.push_back(start + (end - start) * static_cast<double>(k) / static_cast<double>(points - 1));
  return values;
}

// Every row of a 13-point throat sweep of the example motor has the figures of
// a run of tervol on that motor with that throat; the sweep writes its table
// and picture script and no file of any single run, and shows the table on
// the console as its file holds it.
TEST(sweep, rows_equal_single_runs) {
  scratch_dir scratch("sweep");
  const fs::path dir = scratch.path() / "sweep";
  lay_example(dir);
  const run_result swept = run_with(dir, {"--varrer", "bocal.diametro_garganta=6mm:12mm:13", "--tarefas", "4"});
  ASSERT_EQ(swept.status, 0) << swept.err;
  std::vector<std::string> names;
  for (const auto& f : fs::directory_iterator(dir / "output")) names.push_back(f.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"KNSu BATES_varredura.gnu", "KNSu BATES_varredura.txt"}));
  const std::vector<std::string> records = file_records(dir / "output" / "KNSu BATES_varredura.txt");
  std::string console;
  for (const std::string& r : records) console += r + "\r\n";
  EXPECT_EQ(swept.out, console);

  const auto rows = table_rows(records);
  const std::vector<double> values = evenly_spaced(0.006, 0.012, 13);
  ASSERT_EQ(rows.size(), values.size());
  for (std::size_t k = 0; k < values.size(); ++k) {
    SCOPED_TRACE(k);
    const fs::path single = scratch.path() / ("single" + std::to_string(k));
    lay_example(single);
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", values[k]);
    set_field(single / "motor.par", parameter_field::throat_diameter, text);
    const run_result one = run_with(single, {});
    ASSERT_EQ(one.status, 0) << one.err;
    const fs::path results = single / "output" / "KNSu BATES_resultados.txt";
    const std::vector<std::string>& row = rows[k];
    ASSERT_GE(row.size(), 11u);
    EXPECT_DOUBLE_EQ(std::stod(row[0]), std::round(values[k] * 1e9) / 1e6);
    EXPECT_EQ(std::stod(row[1]), result_figure(results, "Impulso total (N.s)"));
    EXPECT_EQ(std::stod(row[3]), result_figure(results, "Pressão máxima (bar)"));
    EXPECT_EQ(std::stod(row[4]), result_figure(results, "Pressão média (bar)"));
    EXPECT_EQ(std::stod(row[5]), result_figure(results, "Tervol máximo (N)"));
    EXPECT_EQ(std::stod(row[6]), result_figure(results, "Tempo de queima total (s)"));
    EXPECT_EQ(design_lines(one.err).empty(), row[10] == "-");
  }
}

// A named motor file sweeps as the 25-value file it was converted from: the
// same table, byte for byte.
TEST(sweep, named_file_as_its_parameter_file) {
  scratch_dir scratch("sweep-named");
  const fs::path par = scratch.path() / "par";
  const fs::path named = scratch.path() / "named";
  lay_example(par);
  lay_example(named);
  const run_result converted = run_with(par, {"--converter"});
  ASSERT_EQ(converted.status, 0) << converted.err;
  write_file(named / "motor.toml", converted.out);
  write_file(named / "tervol.in", "'motor.toml'\n");
  const std::vector<std::string> args = {"--varrer", "grao.comprimento=80mm:120mm:5"};
  ASSERT_EQ(run_with(par, args).status, 0);
  const run_result from_named = run_with(named, args);
  ASSERT_EQ(from_named.status, 0) << from_named.err;
  EXPECT_EQ(read_file(named / "output" / "KNSu BATES_varredura.txt"),
            read_file(par / "output" / "KNSu BATES_varredura.txt"));
}

// The runs of a sweep on many threads give, bit for bit, the totals of the
// same runs one after another: the march keeps nothing between runs or across
// threads.
TEST(sweep, threads_give_the_runs_in_sequence) {
  const std::string text = read_file(example_dir / "motor.par");
  const run_parameters base = read_parameter_text(in_memory_text{text, "motor.par"});
  const std::string named = named_motor_text(base);
  const motor_description motor = read_named_motor(in_memory_text{named, "motor.toml"});
  const burn_rate_table table;
  std::vector<run_input> variants;
  for (double v : sweep_values(0.006, 0.012, 13))
    variants.push_back(variant_parameters(motor, "bocal.diametro_garganta", v, base, table));
  const std::vector<run_figures> together = run_variants(variants, table, 13);
  ASSERT_EQ(together.size(), variants.size());
  for (std::size_t k = 0; k < variants.size(); ++k) {
    SCOPED_TRACE(k);
    const run_figures alone = run_figures_of(variants[k], table);
    const run_totals& a = alone.totals;
    const run_totals& b = together[k].totals;
    for (auto [x, y] : {std::pair{a.total_impulse, b.total_impulse}, std::pair{a.max_pressure, b.max_pressure},
                        std::pair{a.mean_pressure, b.mean_pressure}, std::pair{a.max_thrust, b.max_thrust},
                        std::pair{a.mass_flow_sum, b.mass_flow_sum}, std::pair{alone.peak_Kn, together[k].peak_Kn}})
      EXPECT_EQ(std::bit_cast<std::uint64_t>(x), std::bit_cast<std::uint64_t>(y));
    EXPECT_EQ(a.row_count, b.row_count);
    EXPECT_EQ(alone.designation, together[k].designation);
    EXPECT_EQ(alone.warnings, together[k].warnings);
  }
}

// A stack of two segments, its forward core `core` (a text of the named file).
std::string small_stack(const std::string& core) {
  return "titulo = \"Pilha\"\n[propelente]\nnome = \"KNSu 65/35\"\ndensidade = 1800\na = 8.26e-05\nn = 0.319\n"
         "[[segmento]]\ndiametro_externo = \"30 mm\"\ndiametro_alma = " + core + "\ncomprimento = \"40 mm\"\n"
         "[[segmento]]\ndiametro_externo = \"30 mm\"\ndiametro_alma = \"10 mm\"\ncomprimento = \"40 mm\"\n"
         "[camara]\nmassa_vazia = 0.1\n[bocal]\ndiametro_garganta = \"7 mm\"\n";
}

void lay_stack(const fs::path& dir, const std::string& core) {
  fs::create_directories(dir / "output");
  fs::create_directories(dir / "temp");
  write_file(dir / "tervol.in", "pilha.toml\n");
  write_file(dir / "pilha.toml", small_stack(core));
}

// A stack sweeps by a segment's key: each row has the figures and warnings of
// a run of tervol on the stack with that value (its grain set up from its
// segments, marching with the stack's model), and the rows differ with the
// value. A value that no segment can have is refused as in a file.
TEST(sweep, segment_key_of_a_stack) {
  scratch_dir scratch("sweep-stack");
  const fs::path dir = scratch.path() / "sweep";
  lay_stack(dir, "\"10 mm\"");
  const run_result swept = run_with(dir, {"--varrer", "segmento.1.diametro_alma=8mm:14mm:3"});
  ASSERT_EQ(swept.status, 0) << swept.err;
  const auto rows = table_rows(file_records(dir / "output" / "Pilha_varredura.txt"));
  const std::vector<double> values = evenly_spaced(0.008, 0.014, 3);
  ASSERT_EQ(rows.size(), values.size());
  for (std::size_t k = 0; k < values.size(); ++k) {
    SCOPED_TRACE(k);
    const fs::path single = scratch.path() / ("single" + std::to_string(k));
    char core[64];
    std::snprintf(core, sizeof core, "%.17g", values[k]);
    lay_stack(single, core);
    const run_result one = run_with(single, {});
    ASSERT_EQ(one.status, 0) << one.err;
    const fs::path results = single / "output" / "Pilha_resultados.txt";
    const std::vector<std::string>& row = rows[k];
    ASSERT_GE(row.size(), 11u);
    EXPECT_EQ(std::stod(row[1]), result_figure(results, "Impulso total (N.s)"));
    EXPECT_EQ(std::stod(row[3]), result_figure(results, "Pressão máxima (bar)"));
    EXPECT_EQ(std::stod(row[4]), result_figure(results, "Pressão média (bar)"));
    EXPECT_EQ(std::stod(row[6]), result_figure(results, "Tempo de queima total (s)"));
    EXPECT_EQ(design_lines(one.err).empty(), row[10] == "-") << one.err;
  }
  EXPECT_NE(rows.front()[3], rows.back()[3]);  // a wider forward core burns less area: less pressure

  const fs::path refused = scratch.path() / "refused";
  lay_stack(refused, "\"10 mm\"");
  const run_result wide = run_with(refused, {"--varrer", "segmento.1.diametro_alma=8mm:30mm:3"});
  EXPECT_EQ(wide.status, 1);
  EXPECT_NE(wide.err.find("a alma do segmento 1 deve ser zero ou menor que o diâmetro externo"), std::string::npos)
      << wide.err;
  EXPECT_TRUE(fs::is_empty(refused / "output"));
}

// --alvo finds the example's own throat from its own peak pressure, prints it
// with that motor's figures and changes none of the user's files; a target
// the range does not reach is told, with the range of the figure.
TEST(sweep, target_within_the_range) {
  scratch_dir scratch("sweep-target");
  const fs::path dir = scratch.path() / "m";
  lay_example(dir);
  ASSERT_EQ(run_with(dir, {}).status, 0);
  const double peak_bar = result_figure(dir / "output" / "KNSu BATES_resultados.txt", "Pressão máxima (bar)");
  const auto before = snapshot(dir);
  char target[64];
  std::snprintf(target, sizeof target, "pressao_maxima=%.4fbar", peak_bar);
  const run_result found = run_with(dir, {"--varrer", "bocal.diametro_garganta=6mm:12mm:13", "--alvo", target});
  ASSERT_EQ(found.status, 0) << found.err;
  const std::string tag = "com bocal.diametro_garganta = ";
  const std::size_t at = found.out.find(tag);
  ASSERT_NE(at, std::string::npos) << found.out;
  const double throat_mm = std::stod(found.out.substr(at + tag.size()));
  EXPECT_NEAR(throat_mm, 8.0, 8.0 * 0.005);
  const auto after = snapshot(dir);
  for (const auto& [name, bytes] : before) {
    if (name.rfind("output/", 0) != 0) {
      EXPECT_EQ(after.at(name), bytes) << name;
    }
  }

  const run_result missed = run_with(dir, {"--varrer", "bocal.diametro_garganta=6mm:12mm:4", "--alvo",
                                           "pressao_maxima=9MPa"});
  EXPECT_EQ(missed.status, 1);
  EXPECT_NE(missed.err.find("não é alcançado na varredura"), std::string::npos) << missed.err;
}

// Numbers without a unit are SI on the command line as in the file: the
// sweep's ends in m give the sweep in mm, and a target in Pa the target in MPa.
TEST(sweep, numbers_without_unit_are_si) {
  scratch_dir scratch("sweep-si");
  std::string table[2], console[2];
  const std::vector<std::string> forms[2] = {
      {"--varrer", "bocal.diametro_garganta=6mm:12mm:4", "--alvo", "pressao_maxima=5MPa"},
      {"--varrer", "bocal.diametro_garganta=0.006:0.012:4", "--alvo", "pressao_maxima=5000000"}};
  for (int k = 0; k < 2; ++k) {
    const fs::path dir = scratch.path() / std::to_string(k);
    lay_example(dir);
    const run_result r = run_with(dir, forms[k]);
    ASSERT_EQ(r.status, 0) << r.err;
    table[k] = read_file(dir / "output" / "KNSu BATES_varredura.txt");
    console[k] = r.out;
  }
  EXPECT_EQ(table[0], table[1]);
  EXPECT_EQ(console[0], console[1]);
  EXPECT_NE(console[1].find("pressao_maxima = 50.0000 bar (5.0000 MPa)"), std::string::npos) << console[1];
}

// A motor's own pressure limit is the one its rows are told of and its
// picture draws, named as the user's; a limit cannot be swept, and a value
// no motor can have is refused as in the file.
TEST(sweep, the_motors_own_limit) {
  scratch_dir scratch("sweep-limits");
  const fs::path dir = scratch.path() / "m";
  lay_example(dir);
  write_file(dir / "tervol.in", "'motor.toml'\n");
  write_file(dir / "motor.toml", read_file(example_dir / "motor.toml") + "\n[limites]\npressao_maxima = \"3 MPa\"\n");
  const run_result r = run_with(dir, {"--varrer", "bocal.diametro_garganta=6mm:12mm:4"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> records = file_records(dir / "output" / "KNSu BATES_varredura.txt");
  const auto rows = table_rows(records);
  ASSERT_EQ(rows.size(), 4u);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const bool above = std::stod(rows[k][3]) > 30;  // p_max (bar)
    EXPECT_EQ(records[3 + k].find("acima de 3.00 MPa (limite informado)") != std::string::npos, above) << records[3 + k];
  }
  EXPECT_GT(std::stod(rows[0][3]), 30);
  EXPECT_LT(std::stod(rows[3][3]), 30);
  const std::string script = read_file(dir / "output" / "KNSu BATES_varredura.gnu");
  EXPECT_NE(script.find(", 30.0 title 'limite da câmara, informado (3.00 MPa)' with lines"), std::string::npos)
      << script;

  const auto before = snapshot(dir);
  const run_result limit = run_with(dir, {"--varrer", "limites.pressao_maxima=2MPa:4MPa:3"});
  EXPECT_EQ(limit.status, 1);
  EXPECT_NE(limit.err.find("um limite só muda os avisos"), std::string::npos) << limit.err;
  const run_result heavy = run_with(dir, {"--varrer", "camara.massa_vazia=100g:3kg:3"});
  EXPECT_EQ(heavy.status, 1);
  EXPECT_NE(heavy.err.find("com camara.massa_vazia = 3000.000000 g: motor.toml, linha 1: [camara] massa_vazia: 3 kg "
                           "é mais que a massa de um cilindro maciço de aço"),
            std::string::npos)
      << heavy.err;
  EXPECT_EQ(differences(before, snapshot(dir)), "");
}

// The records of a script that start with `head`.
std::vector<std::string> records_starting(const std::vector<std::string>& records, const std::string& head) {
  std::vector<std::string> found;
  for (const std::string& r : records)
    if (r.rfind(head, 0) == 0) found.push_back(r);
  return found;
}

// The sweep's picture: its legend below the plot, off the casing limit; for
// a throat also the Kn (initial and peak) and the peak port flux with its
// limit; the value --alvo found marked by a line across the panels and a
// point on its figure's panel, where the search's motor has it. A length
// swept without a target draws neither. With gnuplot the picture is whole.
TEST(sweep, picture_marks_the_target_and_what_limits_a_throat) {
  scratch_dir scratch("sweep-picture");
  const fs::path dir = scratch.path() / "m";
  lay_example(dir);
  run_options options;
  options.path_env = plotter_on_path() ? std::string(std::getenv("PATH")) : "/nonexistent";
  options.args = {"--varrer", "bocal.diametro_garganta=6mm:12mm:7", "--alvo", "pressao_maxima=3MPa"};
  const run_result found = run_in(dir, options);
  ASSERT_EQ(found.status, 0) << found.err;
  const std::string tag = "com bocal.diametro_garganta = ";
  const std::size_t at = found.out.find(tag);
  ASSERT_NE(at, std::string::npos) << found.out;
  const double throat_mm = std::stod(found.out.substr(at + tag.size()));
  const std::vector<std::string> script = file_records(dir / "output" / "KNSu BATES_varredura.gnu");

  const std::vector<std::string> arrow = records_starting(script, "set arrow 1 from first ");
  ASSERT_EQ(arrow.size(), 1u);
  EXPECT_NEAR(std::stod(arrow[0].substr(23)), throat_mm, 1e-6);
  const std::vector<std::string> value_label = records_starting(script, "set label 1 '");
  ASSERT_EQ(value_label.size(), 1u);
  EXPECT_NEAR(std::stod(value_label[0].substr(13)), throat_mm, 1e-6);
  ASSERT_EQ(records_starting(script, "set multiplot ").size(), 1u);
  EXPECT_NE(records_starting(script, "set multiplot ")[0].find("; alvo: pressao_maxima = 30.0000 bar"),
            std::string::npos);
  const std::vector<std::string> point = records_starting(script, "set label 2 '' at ");
  ASSERT_EQ(point.size(), 1u);
  std::istringstream xy(point[0].substr(18));
  double x = 0, y = 0;
  char comma = 0;
  xy >> x >> comma >> y;
  EXPECT_NEAR(x, throat_mm, 1e-6);
  EXPECT_NEAR(y, 30.0, 30.0 * 1e-5);  // bar, on the pressure panel
  const std::size_t pressure_plot =
      std::find(script.begin(), script.end(), records_starting(script, "plot '")[1]) - script.begin();
  const std::size_t point_at = std::find(script.begin(), script.end(), point[0]) - script.begin();
  EXPECT_LT(point_at, pressure_plot);
  EXPECT_EQ(script[pressure_plot + 1], "unset label 2");
  EXPECT_EQ(records_starting(script, "set key below").size(), 1u);
  EXPECT_TRUE(records_starting(script, "set key top").empty());
  EXPECT_EQ(records_starting(script, "set multiplot layout 2, 2 ").size(), 1u);
  const std::vector<std::string> plots = records_starting(script, "plot '");
  ASSERT_EQ(plots.size(), 4u);
  EXPECT_NE(plots[2].find("using 1:8 title 'Kn inicial'"), std::string::npos);
  EXPECT_NE(plots[2].find("using 1:9 title 'Kn máximo'"), std::string::npos);
  EXPECT_NE(plots[3].find("using 1:10 title 'fluxo máximo na alma'"), std::string::npos);
  EXPECT_NE(plots[3].find("1406 title 'limite de queima erosiva (1406 kg/(m²·s))'"), std::string::npos);
  if (plotter_on_path()) {
    const std::string png = read_file(dir / "output" / "KNSu BATES_varredura.png");
    EXPECT_TRUE(png.starts_with("\x89PNG") && png.find("IEND") != std::string::npos);
  }

  options.args = {"--varrer", "grao.comprimento=80mm:120mm:3"};
  ASSERT_EQ(run_in(dir, options).status, 0);
  const std::vector<std::string> length = file_records(dir / "output" / "KNSu BATES_varredura.gnu");
  EXPECT_EQ(records_starting(length, "plot '").size(), 2u);
  EXPECT_TRUE(records_starting(length, "set arrow").empty());
  EXPECT_TRUE(records_starting(length, "set label").empty());
  EXPECT_EQ(records_starting(length, "set key below").size(), 1u);
}

// Requests that cannot give a sweep are refused on one line, before anything
// is written.
TEST(sweep, refusals) {
  struct row {
    std::vector<std::string> args;
    int status;
    std::string words;
    const char* fixture = nullptr;  // the motor swept; none: the example
  };
  const std::vector<row> rows = {
      {{"--varrer", "bocal.diametro_gargant=6mm:12mm:13"}, 1, "a mais próxima é 'bocal.diametro_garganta'"},
      {{"--varrer", "segmento.2.diametro_alma=18mm:24mm:7"}, 1, "o motor não tem [[segmento]]"},
      {{"--varrer", "bocal.diametro_garganta=6mm:12mm"}, 2, "CHAVE=INICIO:FIM:PONTOS"},
      {{"--varrer", "bocal.diametro_garganta=6mm:12mm:1"}, 2, "de 2 a 10000"},
      {{"--varrer", "bocal.diametro_garganta=6kg:12mm:3"}, 1, "'6kg'"},
      {{"--varrer", "grao.diametro_alma=18mm:60mm:3"}, 1,
       "com grao.diametro_alma = 60.000000 mm: motor.par, linha 4: a alma deve ser menor"},
      {{"--alvo", "pressao_maxima=6.9MPa"}, 2, "só vale com --varrer"},
      {{"--varrer", "bocal.diametro_garganta=6mm:12mm:3", "--alvo", "massa=3"}, 2, "FIGURA=VALOR"},
      {{"--varrer", "bocal.diametro_garganta=6mm:12mm:3", "--tarefas", "0"}, 2, "--tarefas"},
      // Values of a library propellant's gas that no propellant has, each
      // blamed on its own key.
      {{"--varrer", "propelente.k=0.9:1.2:4"}, 1,
       "com propelente.k = 0.900000 : motor.toml, linha 5: [propelente] k: deve ser maior que 1", "named_target"},
      {{"--varrer", "propelente.massa_molar=-10kg/kmol:40kg/kmol:3"}, 1,
       "[propelente] massa_molar: o valor deve ser positivo (-1.000E+01)", "named_target"},
      {{"--varrer", "propelente.temperatura_chama=0K:1600K:3"}, 1,
       "[propelente] temperatura_chama: o valor deve ser positivo (0.000E+00)", "named_target"},
      // A count of a port shape takes whole values; a shape key of a segment
      // of another form would run one motor at every value; a size beyond
      // the case is refused as in a file.
      {{"--varrer", "segmento.2.aletas=4:9:4"}, 1,
       "'segmento.2.aletas' só toma valores inteiros, e a faixa de 4 a 9 em 4 pontos dá 5.666667", "named_finocyl"},
      {{"--varrer", "segmento.2.aletas=4.5:8:3"}, 1, "a faixa de 4.500000 a 8 em 3 pontos dá 4.500000", "named_finocyl"},
      {{"--varrer", "segmento.2.aletas=4:8:5", "--alvo", "pressao_maxima=25bar"}, 1,
       "--alvo: 'segmento.2.aletas' só toma valores inteiros", "named_finocyl"},
      {{"--varrer", "segmento.1.comprimento_aleta=4mm:8mm:3"}, 1,
       "'segmento.1.comprimento_aleta': o segmento 1 tem forma \"circular\", que não usa esta chave", "named_finocyl"},
      {{"--varrer", "segmento.3.comprimento_aleta=4mm:20mm:3"}, 1,
       "com segmento.3.comprimento_aleta = 20.000000 mm: motor.toml, linha 24: [[segmento]] 3 comprimento_aleta: as "
       "aletas vão além do diâmetro externo", "named_finocyl"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.args.back());
    scratch_dir scratch("sweep-refused");
    const fs::path dir = scratch.path() / "m";
    if (r.fixture) {
      lay_fixture(r.fixture, dir);
    } else {
      lay_example(dir);
    }
    const run_result result = run_with(dir, r.args);
    EXPECT_EQ(result.status, r.status);
    EXPECT_NE(result.err.find(r.words), std::string::npos) << result.err;
    EXPECT_TRUE(fs::is_empty(dir / "output"));
  }
}

// The motor of a new user (a 12 mm throat over a 10 mm core, a short tube
// burning in its port) is told that it does not pressurise because of its
// throat, and that its port chokes, and is never told to widen its core; a
// longer one that pressurises is told of its port alone; the example motor
// warns of nothing.
TEST(design_checks, dead_motor_and_choked_port_on_whole_runs) {
  scratch_dir scratch("dead");
  struct row {
    const char* name;
    const char* length;
    const char* outer;
    bool dead;
  };
  for (const row& c : {row{"dead", "3.000E-02", "3.000E-02", true}, row{"alive", "1.000E-01", "5.000E-02", false}}) {
    SCOPED_TRACE(c.name);
    const fs::path dir = scratch.path() / c.name;
    lay_example(dir);
    set_field(dir / "motor.par", parameter_field::throat_diameter, "12.0E-03");
    set_field(dir / "motor.par", parameter_field::grain_core_diameter, "10.0E-03");
    set_field(dir / "motor.par", parameter_field::grain_outer_diameter, c.outer);
    set_field(dir / "motor.par", parameter_field::grain_length, c.length);
    set_field(dir / "motor.par", parameter_field::grain_type, "2");
    const run_result r = run_with(dir, {});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = design_lines(r.err);
    ASSERT_EQ(lines.size(), c.dead ? 2u : 1u) << r.err;
    if (c.dead) {
      EXPECT_NE(lines[0].find("o motor não vai funcionar como projetado; o Kn inicial é de"), std::string::npos);
      EXPECT_NE(lines[0].find("a garganta é grande demais para a área de queima"), std::string::npos);
    }
    EXPECT_NE(lines.back().find("a seção da alma é menor que a da garganta"), std::string::npos);
    EXPECT_EQ(r.err.find("aumente o diâmetro da alma"), std::string::npos);
  }

  const fs::path example = scratch.path() / "example";
  lay_example(example);
  const run_result e = run_with(example, {});
  ASSERT_EQ(e.status, 0);
  EXPECT_TRUE(design_lines(e.err).empty()) << e.err;
}

// With a limit on the user's processes that lets only some of the asked
// threads start, the sweep runs on those (or on its own thread) and gives the
// table of a sweep without the limit; nothing is left behind.
TEST(sweep, a_thread_limit_runs_on_the_threads_that_start) {
  scratch_dir scratch("sweep-threads");
  const fs::path free_dir = scratch.path() / "free";
  const fs::path limited = scratch.path() / "limited";
  lay_example(free_dir);
  lay_example(limited);
  const std::vector<std::string> args = {"--varrer", "bocal.diametro_garganta=6mm:12mm:40", "--tarefas", "300"};
  ASSERT_EQ(run_with(free_dir, args).status, 0);
  // The limit holds for a user other than root: the run is that of "nobody".
  if (geteuid() == 0) fs::permissions(scratch.path(), fs::perms::all, fs::perm_options::add);
  for (const auto& f : fs::recursive_directory_iterator(limited))
    fs::permissions(f.path(), fs::perms::all, fs::perm_options::add);
  fs::permissions(limited, fs::perms::all, fs::perm_options::add);
  run_options options;
  options.path_env = "/nonexistent";
  options.args = args;
  options.in_child = [] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(125);
    const rlimit few{20, 20};
    setrlimit(RLIMIT_NPROC, &few);
  };
  const run_result r = run_in(limited, options);
  if (r.status == 125) GTEST_SKIP() << "cannot run as another user";
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(limited / "output" / "KNSu BATES_varredura.txt"),
            read_file(free_dir / "output" / "KNSu BATES_varredura.txt"));
  EXPECT_FALSE(fs::exists(limited / "output" / ".tervol.lock"));
}

// The sweep's table and picture take their places as one set, like a run's:
// a link planted at the picture's name is replaced, never written through,
// and SIGTERM while the plotter draws leaves the earlier sweep's files as
// they were, and says so.
TEST(sweep, files_switch_as_one_set) {
  scratch_dir dir("sweep-set", scratch_dir::working);
  lay_example(dir.path());
  const fs::path victim = dir.path() / "victim.txt";
  write_file(victim, "a file of the user's\n");
  fs::create_symlink(victim, dir.path() / "output" / "KNSu BATES_varredura.png");
  run_options options;
  options.path_env = stand_in_plotter(dir.path(), "").string() + ":/usr/bin:/bin";
  options.args = {"--varrer", "bocal.diametro_garganta=6mm:12mm:5"};
  ASSERT_EQ(run_in(dir.path(), options).status, 0);
  EXPECT_EQ(read_file(victim), "a file of the user's\n");
  EXPECT_FALSE(fs::is_symlink(dir.path() / "output" / "KNSu BATES_varredura.png"));
  const auto before = snapshot(dir.path() / "output");
  ASSERT_EQ(before.size(), 3u);

  const fs::path marker = dir.path() / "plotting";
  options.path_env = stand_in_plotter(dir.path(), "touch '" + marker.string() + "'; exec sleep 60").string() +
                     ":/usr/bin:/bin";
  options.args = {"--varrer", "bocal.diametro_garganta=7mm:11mm:4"};
  const started_run run = start_in(dir.path(), options);
  bool drawing = false;
  for (int k = 0; k < 10000 && !drawing; ++k, usleep(2000)) drawing = fs::exists(marker);
  kill(run.pid, drawing ? SIGTERM : SIGKILL);
  const run_result r = finish_run(run, dir.path(), options);
  ASSERT_TRUE(drawing);
  EXPECT_EQ(r.status, 143);
  EXPECT_EQ(r.err.substr(r.err.rfind("tervol: ")),
            "tervol: execução interrompida; os arquivos incompletos foram apagados e os de execuções anteriores "
            "ficaram como estavam\n");
  EXPECT_EQ(differences(snapshot(dir.path() / "output"), before), "");
}

}  // namespace
}  // namespace tervol

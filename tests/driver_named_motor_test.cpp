// Whole runs of named motor files: each 25-value fixture's named twin
// (tests/runs/<fixture>/named/) and the file that "tervol --converter" prints
// for it run byte for byte as the fixture's parameter file; a named file that cannot give a run is
// refused on one line before anything is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support.h"

namespace {

using namespace tervol_test;

class named_twins : public testing::TestWithParam<std::string> {};

// The twin's tervol.in names its motor.toml; the other inputs (tabela_pq.txt)
// stay the fixture's.
TEST_P(named_twins, run_as_the_parameter_file) {
  const fs::path twin = fixture_path(GetParam()) / "named";
  ASSERT_TRUE(fs::exists(twin / "motor.toml")) << "every 25-value fixture has a named twin";
  EXPECT_EQ(expected_output_differences(GetParam(), program_under_test,
                                        [&](const fs::path& dir) {
                                          for (const char* f : {"tervol.in", "motor.toml"})
                                            fs::copy_file(twin / f, dir / f, fs::copy_options::overwrite_existing);
                                        }),
            "");
}

// --converter prints the named file and changes nothing; that file, named in
// tervol.in, runs the same motor.
TEST_P(named_twins, converted_file_runs_as_the_parameter_file) {
  EXPECT_EQ(expected_output_differences(GetParam(), program_under_test,
                                        [](const fs::path& dir) {
                                          const auto before = snapshot(dir);
                                          run_options options;
                                          options.args = {"--converter"};
                                          const run_result r = run_in(dir, options);
                                          ASSERT_EQ(r.status, 0) << r.err;
                                          ASSERT_EQ(r.err, "");
                                          ASSERT_EQ(differences(before, snapshot(dir)), "");
                                          write_file(dir / "convertido.toml", r.out);
                                          write_file(dir / "tervol.in", "convertido.toml\n");
                                        }),
            "");
}

INSTANTIATE_TEST_SUITE_P(runs, named_twins, testing::ValuesIn(parameter_fixture_names()),
                         [](const auto& info) { return info.param; });

// The example's named file runs its parameter file's motor, byte for byte.
TEST(named_motor_file, example_runs_as_its_parameter_file) {
  const fs::path example = fs::path(TERVOL_SOURCE_DIR) / "examples" / "knsu_bates";
  scratch_dir no_plotter("noplot");
  std::map<std::string, std::string> outputs[2];
  std::string console[2];
  for (int k = 0; k < 2; ++k) {
    scratch_dir dir(k == 0 ? "example_par" : "example_toml");
    for (const char* f : {"tervol.in", "motor.par", "motor.toml"}) fs::copy(example / f, dir.path() / f);
    if (k == 1) write_file(dir.path() / "tervol.in", "'motor.toml'\n");
    fs::create_directory(dir.path() / "output");
    fs::create_directory(dir.path() / "temp");
    const run_result r = run_in(dir.path(), no_plotter.path().string());
    ASSERT_EQ(r.status, 0) << r.err;
    outputs[k] = snapshot(dir.path() / "output");
    console[k] = r.out + r.err;
  }
  EXPECT_EQ(outputs[0].size(), 9u);  // table, results, motor file, six scripts
  EXPECT_EQ(differences(outputs[0], outputs[1]), "");
  EXPECT_EQ(console[0], console[1]);
}

struct refused_case {
  const char* name;
  std::string motor;    // the named file
  std::string message;  // the whole line after "tervol: "
};

const std::string title = "titulo = \"Motor 1\"\n";
const std::string propellant = "[propelente]\nnome = \"KNSu 65/35\"\ndensidade = 1750\na = 1.007e-4\nn = 0.319\n";
const std::string grain = "[grao]\ntipo = 6\ndiametro_externo = \"50 mm\"\ndiametro_alma = \"20 mm\"\ncomprimento = 0.1\n";
const std::string nozzle = "[bocal]\ndiametro_garganta = \"12 mm\"\n";

// Line numbers: title 1, [propelente] 2..6, [grao] 7..11, [bocal] 12..13.
std::vector<refused_case> refused_cases() {
  const std::string motor = title + propellant + grain;
  return {
      {"misspelt key", motor + "[bocal]\ndiametro_garganat = \"12 mm\"\n",
       "motor.toml, linha 13: chave desconhecida \"diametro_garganat\" em [bocal]; a mais próxima é "
       "\"diametro_garganta\""},
      {"misspelt table", motor + nozzle + "[simulacoes]\npasso_tempo = 1e-3\n",
       "motor.toml, linha 14: chave desconhecida \"simulacoes\" no arquivo; a mais próxima é \"simulacao\""},
      {"unit of another kind", motor + "[bocal]\ndiametro_garganta = \"12 MPa\"\n",
       "motor.toml, linha 13: [bocal] diametro_garganta: \"MPa\" é unidade de pressão, não de comprimento; as "
       "unidades de comprimento são m, cm, mm, in"},
      {"unknown unit", motor + "[bocal]\ndiametro_garganta = \"12 mn\"\n",
       "motor.toml, linha 13: [bocal] diametro_garganta: unidade desconhecida \"mn\"; as unidades de comprimento são "
       "m, cm, mm, in"},
      {"decimal comma in a text", motor + "[bocal]\ndiametro_garganta = \"1,2 cm\"\n",
       "motor.toml, linha 13: [bocal] diametro_garganta: vírgula decimal em \"1,2 cm\"; escreva o decimal com ponto "
       "(\"1.2 cm\")"},
      {"decimal comma in a number", motor + "[bocal]\ndiametro_garganta = 0,012\n",
       "motor.toml, linha 13: vírgula decimal no número da coluna 22; escreva o decimal com ponto (2.5, não 2,5)"},
      {"wrong type", title + propellant + "[grao]\ntipo = \"6\"\n" + nozzle,
       "motor.toml, linha 8: [grao] tipo: esperado um número inteiro (sem ponto decimal nem aspas)"},
      {"number for a text", "titulo = 7\n" + propellant + grain + nozzle,
       "motor.toml, linha 1: titulo: esperado um texto entre aspas"},
      {"duplicate key", motor + "[bocal]\ndiametro_garganta = 0.012\ndiametro_garganta = 0.012\n",
       "motor.toml, linha 14: chave repetida \"diametro_garganta\": cada chave aparece uma só vez"},
      {"missing required key", motor + "[bocal]\ncoeficiente_descarga = 0.95\n",
       "motor.toml, linha 12: [bocal] diametro_garganta: chave obrigatória ausente"},
      {"no title", propellant + grain + nozzle,
       "motor.toml, linha 1: titulo: chave obrigatória ausente (o título da simulação, que dá nome aos arquivos)"},
      {"grain and segments", motor + nozzle + "[[segmento]]\ndiametro_externo = 0.05\ncomprimento = 0.1\n",
       "motor.toml, linha 14: [[segmento]]: o arquivo tem [grao] e [[segmento]]; descreva o grão com um só deles"},
      {"relax zero", motor + nozzle + "[simulacao]\nrelaxacao = 0\n",
       "motor.toml, linha 15: o fator de relaxação deve ser positivo ([simulacao] relaxacao = 0.000E+00)"},
      {"port as wide as the grain", title + propellant +
                                        "[grao]\ntipo = 6\ndiametro_externo = 0.05\ndiametro_alma = \"5 cm\"\n" +
                                        nozzle,
       "motor.toml, linha 10: a alma deve ser menor que o diâmetro externo do grão (5.000E-02) ([grao] "
       "diametro_alma = 5.000E-02)"},
      {"negative throat", motor + "[bocal]\ndiametro_garganta = \"-12 mm\"\n",
       "motor.toml, linha 13: o diâmetro da garganta deve ser positivo ([bocal] diametro_garganta = -1.200E-02)"},
      {"not TOML", "titulo = \"Motor 1\n",
       "motor.toml, linha 1: erro de sintaxe TOML na coluna 18"},
      {"a segment wider than its chamber",
       title + propellant + nozzle + "[camara]\ndiametro_interno = \"40 mm\"\n" +
           "[[segmento]]\ndiametro_externo = 0.05\ncomprimento = 0.1\n",
       "motor.toml, linha 11: [[segmento]] 1: o segmento 1 tem diâmetro externo de 50 mm, maior que o diâmetro "
       "interno da câmara (40 mm)"},
      {"a segment's port as wide as the segment",
       title + propellant + nozzle + "[[segmento]]\ndiametro_externo = 0.05\ncomprimento = 0.1\n" +
           "[[segmento]]\ndiametro_externo = 0.05\ndiametro_alma = \"50 mm\"\ncomprimento = 0.1\n",
       "motor.toml, linha 12: [[segmento]] 2 diametro_alma: a alma do segmento 2 deve ser zero ou menor que o "
       "diâmetro externo (5.000E-02 m)"},
      {"overlapping ranges",
       title +
           "[propelente]\nnome = \"Meu KN\"\ndensidade = 1800\nk = 1.13\nmassa_molar = 40\n"
           "temperatura_chama = 1650\n"
           "[[propelente.faixa]]\npressao_min = \"0.1 MPa\"\npressao_max = \"2 MPa\"\na = \"8 mm/s/MPa^n\"\nn = 0.3\n"
           "[[propelente.faixa]]\npressao_min = \"1.5 MPa\"\npressao_max = \"9 MPa\"\na = \"6 mm/s/MPa^n\"\nn = 0.4\n" +
           grain + nozzle,
       "motor.toml, linha 13: [[propelente.faixa]]: a faixa de 1.500E+06 a 9.000E+06 Pa sobrepõe a da linha 8 "
       "(1.000E+05 a 2.000E+06 Pa)"},
  };
}

TEST(named_motor_file, refused_before_any_output) {
  for (const refused_case& c : refused_cases()) {
    SCOPED_TRACE(c.name);
    scratch_dir dir("named");
    lay_fixture("type6_bates", dir.path());
    write_file(dir.path() / "tervol.in", "'motor.toml'\n");
    write_file(dir.path() / "motor.toml", c.motor);
    const run_result r = run_in(dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tervol: " + c.message + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(fs::is_empty(dir.path() / "output"));
  }
}

// A stack of segments runs from its named file: its echo numbers each
// segment's values, the "Projeto" section gives its figures, the summary
// picture shows them, and the warnings of a narrow port name the aft segment
// and the segment where the port mass flux peaks.
TEST(named_stack, runs_with_its_segments_echoed_and_its_design_figures) {
  scratch_dir dir("stack");
  fs::create_directory(dir.path() / "output");
  fs::create_directory(dir.path() / "temp");
  write_file(dir.path() / "tervol.in", "pilha.toml\n");
  const std::string segment = "[[segmento]]\ndiametro_externo = \"48 mm\"\ndiametro_alma = \"14 mm\"\n"
                              "comprimento = \"90 mm\"\nespacamento = \"2 mm\"\n";
  write_file(dir.path() / "pilha.toml", "titulo = \"Pilha\"\n[propelente]\nnome = \"KNSB fino\"\n" + segment +
                                            segment + segment + "faces = [\"alma\", \"dianteira\"]\n" +
                                            "[bocal]\ndiametro_garganta = \"11 mm\"\n");
  const run_result r = run_in(dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> results = file_records(dir.path() / "output" / "Pilha_resultados.txt");
  auto has = [&](const std::vector<std::string>& records, const std::string& text) {
    return std::any_of(records.begin(), records.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
  };
  for (const char* echo : {" 4.800E-02 :: [[segmento]] 1 diametro_externo (m)", " 1.400E-02 :: [[segmento]] 3 diametro_alma (m)",
                           "'alma, dianteira, traseira' :: [[segmento]] 2 faces", "'alma, dianteira' :: [[segmento]] 3 faces",
                           " 2.000E-03 :: [[segmento]] 3 espacamento (m)", " 2.760E-01 :: [camara] comprimento (m)"})
    EXPECT_TRUE(has(results, echo)) << echo;
  EXPECT_FALSE(has(results, "[grao]"));
  for (const char* figure : {"     Kn inicial = ", "     Kn máximo = ", "     Kn final = ",
                             "     Razão alma/garganta inicial (segmento 3, o último) = 1.62",
                             "     Razão alma/garganta mínima (segmento 1) = 1.62",
                             "     Fluxo de massa máximo na alma = ", ", no fim do segmento 3 em t = ",
                             "     Carregamento volumétrico = ", "     Fim do web do segmento 1 = ",
                             "     Fim do web do segmento 3 = "})
    EXPECT_TRUE(has(results, figure)) << figure;
  const std::vector<std::string> picture = file_records(dir.path() / "output" / "Pilha_resumo.gnu");
  for (const char* figure : {"'Kn inicial / máx. / final'", "'Alma/garganta inicial / mín.'", "'1.62 / 1.62'",
                             "'Carregamento volumétrico'", "'Fim do web'", "(seg. 3)"})
    EXPECT_TRUE(has(picture, figure)) << figure;
  EXPECT_NE(r.err.find("tervol: aviso: a razão entre a seção da alma e a da garganta é de 1.62 no início da queima"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("kg/(m²·s) no fim do segmento 3 em t = "), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("a massa não fecha"), std::string::npos) << r.err;
}

// The converter reads a 25-value file only, and says why it cannot convert.
TEST(named_motor_file, converter_refusals) {
  struct converter_case {
    const char* name;
    std::function<void(const fs::path&)> change;
    std::string message;
  };
  const converter_case cases[] = {
      {"already named", [](const fs::path& d) { write_file(d / "tervol.in", "'motor.toml'\n"); },
       "tervol: motor.toml: já é um arquivo com nomes; --converter lê um arquivo de 25 valores\n"},
      {"tab_pq 2", [](const fs::path& d) { set_field(d / "motor.par", tervol::parameter_field::tab_pq, "2 :: tab_pq"); },
       "tervol: motor.par, linha 24: tab_pq = 2 não tem equivalente no arquivo com nomes (0: sem tabela, 1: "
       "tabela)\n"},
      {"decimal comma", [](const fs::path& d) { set_field(d / "motor.par", tervol::parameter_field::throat_diameter, "0,012 :: garganta"); },
       "tervol: motor.par, linha 2: número com vírgula decimal, encontrado '0,012'; escreva o decimal com ponto "
       "(0.012)\n"},
  };
  for (const converter_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir("convert");
    lay_fixture("type6_bates", dir.path());
    fs::copy_file(fixture_path("type6_bates") / "named" / "motor.toml", dir.path() / "motor.toml");
    c.change(dir.path());
    const auto before = snapshot(dir.path());
    run_options options;
    options.args = {"--converter"};
    const run_result r = run_in(dir.path(), options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(differences(before, snapshot(dir.path())), "");
  }
}

// The records of a run's results file and the rows of its table, for a named
// motor laid in a scratch directory of the BATES fixture.
struct named_run {
  run_result result;
  std::vector<std::string> results;
  std::vector<std::string> table;
  std::string summary;
};

named_run run_named(const std::string& name, const std::string& motor) {
  scratch_dir dir(name);
  lay_fixture("type6_bates", dir.path());
  write_file(dir.path() / "tervol.in", "'motor.toml'\n");
  write_file(dir.path() / "motor.toml", motor);
  named_run r;
  r.result = run_in(dir.path());
  if (fs::exists(dir.path() / "output" / "M_resultados.txt")) {
    r.results = file_records(dir.path() / "output" / "M_resultados.txt");
    r.table = file_records(dir.path() / "output" / "M.txt");
    r.summary = read_file(dir.path() / "output" / "M_resumo.gnu");
  }
  return r;
}

std::size_t index_of(const std::vector<std::string>& records, const std::string& record) {
  return static_cast<std::size_t>(std::find(records.begin(), records.end(), record) - records.begin());
}

double column(const std::string& row, int c) {
  std::istringstream in(row);
  std::string w;
  for (int k = 1; k <= c; ++k) in >> w;
  return std::stod(w);
}

// A library propellant with a fixed exit: the results file echoes the named
// values one record each and ends with the "Projeto" section after the
// summary; the table's a and n are the ranges' in force; the summary picture
// shows the propellant's and nozzle's figures.
TEST(named_motor_file, library_propellant_with_a_fixed_exit) {
  const named_run r = run_named("knsb", "titulo = \"M\"\n[propelente]\nnome = \"KNSB fino\"\n" + grain +
                                            "[bocal]\ndiametro_garganta = \"12 mm\"\ndiametro_saida = \"24 mm\"\n");
  ASSERT_EQ(r.result.status, 0) << r.result.err;
  EXPECT_EQ(r.result.err.find("tervol: aviso: a massa não fecha"), std::string::npos) << r.result.err;
  const std::vector<std::string>& f = r.results;
  for (const char* echo : {"'M' :: titulo", "'KNSB fino' :: [propelente] nome",
                           " 1.749E+03 :: [propelente] densidade (kg/m3)", " 1.042E+00 :: [propelente] k_bifasico",
                           " 1.010E+05 :: [[propelente.faixa]] 1 pressao_min (Pa)",
                           " 2.400E-02 :: [bocal] diametro_saida (m)",
                           " 1.500E+01 :: [bocal] semiangulo_divergente (graus)",
                           "       200 :: [simulacao] iteracoes_max"}) {
    EXPECT_LT(index_of(f, echo), index_of(f, "::: RESULTADOS DA SIMULAÇÃO :::")) << echo;
  }
  const std::size_t project = index_of(f, "::: PROJETO :::");
  ASSERT_LT(project, f.size());
  EXPECT_GT(project, index_of(f, "     :: Parâmetros baseados na massa de propelente embarcada (real) :: "));
  std::string section;
  for (std::size_t k = project; k < f.size(); ++k) section += f[k] + "\n";
  for (const char* figure : {"c* entregue = ", "c* ideal = ", "Cf ideal na pressão média = ",
                             "Cf entregue na pressão média = ", "Pressão de saída mínima = ",
                             "Pressão de saída máxima = ", "Diâmetro de saída ótimo na pressão média = "}) {
    EXPECT_NE(section.find(figure), std::string::npos) << figure;
  }
  for (const char* figure : {"'c* entregue'", "'Cf ideal / entregue'", "'Pressão de saída'", "'Saída ótima'"}) {
    EXPECT_NE(r.summary.find(figure), std::string::npos) << figure;
  }
  // The rows' a and n: the KNSB fino range holding the previous step's pressure.
  ASSERT_GT(r.table.size(), 10u);
  double p_prev = 101325;
  for (std::size_t k = 1; k < r.table.size(); ++k) {
    const double n = column(r.table[k], 15);
    const double expected = p_prev < 806715 ? 0.6247 : p_prev < 1503110 ? -0.3142 : p_prev < 3792250 ? -0.013
                            : p_prev < 7032900                           ? 0.5354
                                                                         : 0.0638;
    ASSERT_EQ(n, expected) << r.table[k];
    p_prev = column(r.table[k], 5) * 1e5;
  }
}

// "KNSu 65/35" runs the original fits and "KNSU" Nakka's constants: the same
// grain and nozzle give different pressures (the original keeps only the gas
// fraction of the burned mass, and its own gas).
TEST(named_motor_file, knsu_of_the_fits_and_of_the_library_differ) {
  const std::string rest = grain + nozzle;
  const named_run fits =
      run_named("fits", "titulo = \"M\"\n[propelente]\nnome = \"KNSu 65/35\"\ndensidade = 1795\n"
                        "a = \"8.26 mm/s/MPa^n\"\nn = 0.319\n" + rest);
  const named_run library = run_named("library", "titulo = \"M\"\n[propelente]\nnome = \"KNSU\"\n" + rest);
  ASSERT_EQ(fits.result.status, 0) << fits.result.err;
  ASSERT_EQ(library.result.status, 0) << library.result.err;
  auto peak = [](const named_run& r) {
    double p = 0;
    for (std::size_t k = 1; k < r.table.size(); ++k) p = std::max(p, column(r.table[k], 5));
    return p;
  };
  EXPECT_GT(std::abs(peak(library) / peak(fits) - 1), 0.05) << peak(library) << " bar against " << peak(fits);
  EXPECT_EQ(index_of(fits.results, "::: PROJETO :::"), fits.results.size());  // the 25-value file's results
}

// A user's propellant whose data start above the ignition's pressure: one
// warning after the run says how long and how far the pressure was outside
// them, and the propellant is conserved (no mass warning).
TEST(named_motor_file, users_propellant_outside_its_data) {
  const named_run r = run_named(
      "user", "titulo = \"M\"\n[propelente]\nnome = \"Meu KNSB\"\ndensidade = 1750\nk = 1.1361\n"
              "k_bifasico = 1.042\nmassa_molar = 39.9\ntemperatura_chama = 1600\n"
              "[[propelente.faixa]]\npressao_min = \"1 MPa\"\npressao_max = \"3 MPa\"\na = \"8.26 mm/s/MPa^n\"\n"
              "n = 0.319\n" + grain + nozzle);
  ASSERT_EQ(r.result.status, 0) << r.result.err;
  const std::string opening = "tervol: aviso: a pressão ficou fora das faixas de dados da taxa de queima por ";
  const std::size_t first = r.result.err.find(opening);
  ASSERT_NE(first, std::string::npos) << r.result.err;
  EXPECT_EQ(r.result.err.find(opening, first + 1), std::string::npos);
  EXPECT_NE(r.result.err.find("abaixo da faixa mais baixa", first), std::string::npos) << r.result.err;
  EXPECT_EQ(r.result.err.find("a massa não fecha"), std::string::npos) << r.result.err;
  EXPECT_NE(index_of(r.results, " 1.000E+06 :: [[propelente.faixa]] 1 pressao_min (Pa)"), r.results.size());
}

}  // namespace

// Whole runs of named motor files: each 25-value fixture's named twin
// (tests/runs/<fixture>/named/) and the file that "tervol --converter" prints
// for it run byte for byte as the fixture's parameter file; a named file that cannot give a run is
// refused on one line before anything is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "csv_reading.h"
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
  EXPECT_EQ(outputs[0].size(), 10u);  // table and its CSV, results, motor file, six scripts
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

// A run of the named file `motor` in a scratch directory of the BATES
// fixture whose output/ holds an earlier run's table, and what it changed
// there ("" when it left every file as it was).
struct refused_run {
  run_result result;
  std::string changes;
};

refused_run run_refused(const std::string& motor) {
  scratch_dir dir("named");
  lay_fixture("type6_bates", dir.path());
  write_file(dir.path() / "tervol.in", "'motor.toml'\n");
  write_file(dir.path() / "motor.toml", motor);
  write_file(dir.path() / "output" / "Motor 1.txt", "an earlier run's table\n");
  const auto before = snapshot(dir.path());
  refused_run r;
  r.result = run_in(dir.path());
  r.changes = differences(before, snapshot(dir.path()));
  return r;
}

TEST(named_motor_file, refused_before_any_output) {
  for (const refused_case& c : refused_cases()) {
    SCOPED_TRACE(c.name);
    const refused_run r = run_refused(c.motor);
    EXPECT_EQ(r.result.status, 1);
    EXPECT_EQ(r.result.err, "tervol: " + c.message + "\n");
    EXPECT_EQ(r.result.out, "");
    EXPECT_EQ(r.changes, "");
  }
}

// What a rocketeer mistypes: a unit left out, a percentage for a fraction, a
// key in the wrong table, a name cut short, a list of tables in single
// brackets. Each is refused on one line that names the key whose value is
// wrong and what to write instead, and the run writes nothing.
struct mistaken_file {
  const char* name;
  std::string motor;
  std::string key;   // the file, the line and the key the message names
  std::string hint;  // what the message says to write or where the key goes
};

std::vector<mistaken_file> mistaken_files() {
  const std::string knsb = "[propelente]\nnome = \"KNSB fino\"\n";
  const std::string grain38 = "[grao]\ntipo = 6\ndiametro_externo = \"38 mm\"\ndiametro_alma = \"12 mm\"\n"
                              "comprimento = \"70 mm\"\n";  // lines 4..8 after a title and knsb
  const std::string throat = "[bocal]\ndiametro_garganta = \"8 mm\"\n";
  std::string stack;  // three segments of 33 mm, 167 mm end to end; lines 4..15
  for (const char* length : {"55.66 mm", "55.67 mm", "55.67 mm"})
    stack += std::string("[[segmento]]\ndiametro_externo = \"33 mm\"\ndiametro_alma = \"12 mm\"\ncomprimento = \"") +
             length + "\"\n";
  const std::string head = title + knsb;
  const std::string motor = head + grain38;
  return {
      {"a stack's case shorter than its chamber", head + stack + throat + "[camara]\ncomprimento_motor = \"50 mm\"\n",
       "motor.toml, linha 19: [camara] comprimento_motor:", "mais curto que a câmara (167 mm"},
      {"a stack's case narrower than its segments", head + stack + throat + "[camara]\ndiametro_motor = \"30 mm\"\n",
       "motor.toml, linha 19: [camara] diametro_motor:", "mais estreito que a câmara (33 mm"},
      {"a nozzle efficiency in percent", motor + throat + "eficiencia = 90\n", "motor.toml, linha 11: [bocal] eficiencia:",
       "é uma fração, no máximo 1 (0.90 para 90 %): para 90 %, escreva 0.9"},
      {"Et in percent", motor + throat + "eficiencia_temperatura = 95\n",
       "motor.toml, linha 11: [bocal] eficiencia_temperatura:", "para 95 %, escreva 0.95"},
      {"Cd above 1", motor + throat + "coeficiente_descarga = 1.5\n",
       "motor.toml, linha 11: [bocal] coeficiente_descarga:", "1.5 passa de 1; o coeficiente de descarga é uma fração"},
      {"a case mass in grams without its unit", motor + throat + "[camara]\nmassa_vazia = 260\n",
       "motor.toml, linha 12: [camara] massa_vazia:", "cilindro maciço de aço do tamanho do motor (38 mm por 70 mm: "
       "0.635 kg), e nenhuma caixa pesa tanto; um número sem unidade está em kg: para 260 g, escreva \"260 g\""},
      {"a density in g/cm3 without its unit", head + "densidade = 1.80\n" + grain38 + throat,
       "motor.toml, linha 4: [propelente] densidade:",
       "um número sem unidade está em kg/m3: para 1.8 g/cm3, escreva \"1.8 g/cm3\""},
      {"a throat in mm without its unit, before an exit", motor + "[bocal]\ndiametro_garganta = 6.9\n"
                                                           "diametro_saida = \"20 mm\"\n",
       "motor.toml, linha 10: [bocal] diametro_garganta:",
       "não é mais estreita que o grão (diametro_externo = 38 mm), e o bocal fecha o tubo que o envolve; um número "
       "sem unidade está em m: para 6.9 mm, escreva \"6.9 mm\""},
      {"a throat in mm without its unit, no exit", motor + "[bocal]\ndiametro_garganta = 6.9\n",
       "motor.toml, linha 10: [bocal] diametro_garganta:", "para 6.9 mm, escreva \"6.9 mm\""},
      {"a stack's throat wider than its chamber", head + stack + "[bocal]\ndiametro_garganta = \"40 mm\"\n",
       "motor.toml, linha 17: [bocal] diametro_garganta:", "que a câmara (diâmetro interno de 33 mm)"},
      {"an exit wider than the motor", motor + throat + "diametro_saida = \"45 mm\"\n",
       "motor.toml, linha 11: [bocal] diametro_saida:", "passa do diâmetro do motor (38 mm: sem diametro_motor, o do grão)"},
      {"an exit in mm without its unit", motor + throat + "diametro_saida = 20\n" + "[camara]\ndiametro_motor = \"40 mm\"\n",
       "motor.toml, linha 11: [bocal] diametro_saida:",
       "(diametro_motor = 40 mm); um número sem unidade está em m: para 20 mm, escreva \"20 mm\""},
      {"the throat in [grao]", motor + "diametro_garganta = \"8 mm\"\n" + throat,
       "motor.toml, linha 9: chave desconhecida \"diametro_garganta\" em [grao]", "\"diametro_garganta\" pertence a [bocal]"},
      {"the case mass in [bocal]", motor + throat + "massa_vazia = \"620 g\"\n",
       "motor.toml, linha 11: chave desconhecida \"massa_vazia\" em [bocal]", "\"massa_vazia\" pertence a [camara]"},
      {"the faces in [grao]", motor + "faces = [\"alma\"]\n" + throat,
       "motor.toml, linha 9: chave desconhecida \"faces\" em [grao]", "\"faces\" pertence a [[segmento]]"},
      {"the title in a table", motor + throat + "[simulacao]\ntitulo = \"B\"\n",
       "motor.toml, linha 12: chave desconhecida \"titulo\" em [simulacao]", "pertence ao topo do arquivo"},
      {"a length in three tables", motor + throat + "comprimento = \"70 mm\"\n",
       "motor.toml, linha 11: chave desconhecida \"comprimento\" em [bocal]",
       "\"comprimento\" pertence a [grao], a [[segmento]] ou a [camara]"},
      {"a family name for a propellant", title + "[propelente]\nnome = \"KNSB\"\n" + grain38 + throat,
       "motor.toml, linha 3: [propelente] nome:",
       "\"KNSB\" não é um propelente da biblioteca; os mais próximos são \"KNSB fino\" e \"KNSB grosso\""},
      {"a propellant name misspelt", title + "[propelente]\nnome = \"KNSB fine\"\n" + grain38 + throat,
       "motor.toml, linha 3: [propelente] nome:", "o mais próximo é \"KNSB fino\""},
      {"segments in single brackets", head + "[segmento]\ndiametro_externo = \"33 mm\"\ncomprimento = \"50 mm\"\n"
                                             "[segmento]\ndiametro_externo = \"33 mm\"\ncomprimento = \"50 mm\"\n" + throat,
       "motor.toml, linha 7: a tabela [segmento] aparece de novo",
       "uma lista de tabelas se escreve [[segmento]], com colchetes duplos, uma vez para cada segmento"},
      {"a rated pressure in MPa without its unit", motor + throat + "[limites]\npressao_maxima = 10\n",
       "motor.toml, linha 12: [limites] pressao_maxima:",
       "não passa da pressão ambiente (101325 Pa): o tubo não aguentaria nem a ignição; um número sem unidade está "
       "em Pa: para 10 MPa ou 10 bar, escreva \"10 MPa\" ou \"10 bar\""},
      {"a least port ratio below 1", motor + throat + "[limites]\nrazao_alma_garganta_minima = 0.5\n",
       "motor.toml, linha 12: [limites] razao_alma_garganta_minima:", "o mínimo é ao menos 1"},
      {"a flux limit of the wrong kind", motor + throat + "[limites]\nfluxo_maximo = \"2 lb/in2\"\n",
       "motor.toml, linha 12: [limites] fluxo_maximo:", "as unidades de fluxo de massa são kg/m2/s, lb/in2/s"},
      {"a limit misspelt", motor + throat + "[limites]\npressao_max = \"8 MPa\"\n",
       "motor.toml, linha 12: chave desconhecida \"pressao_max\" em [limites]",
       "a mais próxima é \"pressao_maxima\" (\"pressao_max\" pertence a [[propelente.faixa]])"},
  };
}

TEST(named_motor_file, mistaken_files_refused_naming_the_key_and_the_hint) {
  for (const mistaken_file& c : mistaken_files()) {
    SCOPED_TRACE(c.name);
    const refused_run r = run_refused(c.motor);
    const std::string& err = r.result.err;
    EXPECT_EQ(r.result.status, 1);
    EXPECT_EQ(r.result.out, "");
    EXPECT_EQ(err.rfind("tervol: " + c.key, 0), 0u) << err;
    EXPECT_NE(err.find(c.hint), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(r.changes, "");
  }
}

// The [limites] of a motor change its warnings and nothing else: a limit
// below the motor's peak pressure, or its flux, warns naming the user's
// limit, and every other byte of the run is its twin's without the table.
TEST(named_motor_file, own_limits_change_only_the_warnings) {
  const fs::path twin = fixture_path("type6_bates") / "named";
  scratch_dir no_plotter("noplot");
  std::map<std::string, std::string> outputs[2];
  std::string err[2];
  for (int k = 0; k < 2; ++k) {
    scratch_dir dir(k == 0 ? "limits-none" : "limits-own");
    lay_fixture("type6_bates", dir.path());
    fs::copy_file(twin / "tervol.in", dir.path() / "tervol.in", fs::copy_options::overwrite_existing);
    std::string motor = read_file(twin / "motor.toml");
    if (k == 1) motor += "[limites]\npressao_maxima = \"0.8 MPa\"\nfluxo_maximo = \"200 kg/m2/s\"\n";
    write_file(dir.path() / "motor.toml", motor);
    const run_result r = run_in(dir.path(), no_plotter.path().string());
    ASSERT_EQ(r.status, 0) << r.err;
    outputs[k] = snapshot(dir.path() / "output");
    err[k] = r.err;
  }
  EXPECT_EQ(differences(outputs[0], outputs[1]), "bytes differ: Motor 1_resumo.gnu\n");
  EXPECT_EQ(err[0], read_file(fixture_path("type6_bates") / "expected" / "stderr"));
  EXPECT_NE(err[1].find("acima de 0.80 MPa, o limite informado em [limites] pressao_maxima: "), std::string::npos)
      << err[1];
  EXPECT_NE(err[1].find(" s, acima de 200 kg/(m²·s), o limite informado em [limites] fluxo_maximo: "),
            std::string::npos)
      << err[1];
  const std::string& summary = outputs[1].at("Motor 1_resumo.gnu");
  EXPECT_NE(summary.find("'  0.80 MPa (limite informado)'"), std::string::npos) << summary;  // the box wraps it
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
  std::string csv;
  std::string velocity_script;  // M_ve.gnu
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
    r.csv = read_file(dir.path() / "output" / "M.csv");
    r.velocity_script = read_file(dir.path() / "output" / "M_ve.gnu");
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

namespace {

// An over-expanded fixed exit (expansion ratio 12 on a 12 mm throat): the run
// goes on until the chamber is back at the ambient pressure, within the
// search's tolerance, the last row of the table and of its CSV; the nozzle,
// separated below 0.4 times the ambient, pushes through the tail-off; the
// warning says the thrust there is the cut nozzle's; the exhaust-velocity
// picture starts at zero; the delivered c* is a firing's, the throat times
// the pressure integral over the loaded propellant.
TEST(named_motor_file, over_expanded_fixed_exit_ends_at_the_ambient) {
  const named_run r = run_named("overexpanded", "titulo = \"M\"\n[propelente]\nnome = \"KNSB fino\"\n" + grain +
                                                    "[bocal]\ndiametro_garganta = \"12 mm\"\ndiametro_saida = 0.0415692\n");
  ASSERT_EQ(r.result.status, 0) << r.result.err;
  const csv_file history = read_csv_file(r.csv);
  EXPECT_TRUE(history.problems.empty()) << ::testing::PrintToString(history.problems);
  ASSERT_EQ(history.rows.size() + 1, r.table.size());
  const double pa = 101325, tolerance = 0.1;
  const double last_p = csv_value(history.rows.back()[2]);
  EXPECT_LE(last_p - pa, tolerance);
  EXPECT_GE(last_p, pa);
  EXPECT_NEAR(column(r.table.back(), 5), pa * 1e-5, 1e-4);  // bar
  // The tail-off: every row above the ambient but the last, and the rows
  // below 7 bar (over-expanded there) with thrust while the throat is choked.
  std::size_t pushing = 0;
  for (std::size_t k = 0; k + 1 < history.rows.size(); ++k) {
    const double p = csv_value(history.rows[k][2]), F = csv_value(history.rows[k][1]);
    EXPECT_GT(p - pa, tolerance) << k;
    EXPECT_GE(F, 0) << k;
    if (csv_value(history.rows[k][3]) == 0 && p < 7e5 && p > 2 * pa) {
      EXPECT_GT(F, 0) << k;
      ++pushing;
    }
  }
  EXPECT_GE(pushing, 3u);
  EXPECT_NE(r.result.err.find("o empuxo calculado nesses passos é o do bocal cortado onde ele se descola"),
            std::string::npos)
      << r.result.err;
  EXPECT_EQ(r.result.err.find("a massa não fecha"), std::string::npos) << r.result.err;
  EXPECT_NE(r.velocity_script.find("\r\n set yrange [0:*]\r\n"), std::string::npos) << r.velocity_script;

  // c* = At * integral of p dt / loaded mass, the integral over the rows with
  // flow, from the CSV.
  double integral = 0;
  for (std::size_t k = 0; k < history.rows.size(); ++k)
    if (csv_value(history.rows[k][4]) > 0) integral += csv_value(history.rows[k][2]) * 1e-3;
  const double At = std::numbers::pi * 0.012 * 0.012 / 4;
  double loaded = 0;
  std::string c_star;
  for (const std::string& line : r.results) {
    if (line.starts_with("     Velocidade característica c* entregue = ")) c_star = line;
    const std::string label = " = Massa total embarcada de propelente no motor ";
    if (line.ends_with(label)) loaded = std::stod(line.substr(0, line.size() - label.size()));
  }
  ASSERT_GT(loaded, 0);
  ASSERT_FALSE(c_star.empty());
  EXPECT_NEAR(std::stod(c_star.substr(c_star.find('=') + 2)), At * integral / loaded, 0.1);
}

}  // namespace

// Whole runs of named motor files: each fixture's named twin (tests/runs/<fixture>/named/)
// and the file that "tervol --converter" prints for it run byte for byte as the
// fixture's 25-value parameter file; a named file that cannot give a run is
// refused on one line before anything is written.
#include <gtest/gtest.h>

#include <algorithm>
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
  ASSERT_TRUE(fs::exists(twin / "motor.toml")) << "every fixture has a named twin";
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

INSTANTIATE_TEST_SUITE_P(runs, named_twins, testing::ValuesIn(fixture_names()),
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
      {"a stack, not yet", title + propellant + nozzle + "[[segmento]]\ndiametro_externo = 0.05\ncomprimento = 0.1\n",
       "motor.toml, linha 9: [[segmento]]: a pilha de segmentos ainda não está disponível nesta versão do tervol"},
      {"a fixed exit, not yet", motor + nozzle + "diametro_saida = \"30 mm\"\n",
       "motor.toml, linha 14: [bocal] diametro_saida: o bocal de saída fixa ainda não está disponível nesta versão "
       "do tervol"},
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

}  // namespace

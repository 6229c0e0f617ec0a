// The command line: the program runs on the files of its working directory and
// takes no argument but --help and --version. Neither those nor any other
// argument runs the simulation or touches a file.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support.h"

namespace {

using namespace tervol_test;

std::set<std::string> files_under(const fs::path& dir) {
  std::set<std::string> names;
  for (auto& f : fs::recursive_directory_iterator(dir)) names.insert(fs::relative(f.path(), dir).string());
  return names;
}

TEST(arguments, only_help_version_and_converter_are_known_and_none_runs_the_motor) {
  struct argument_case {
    std::vector<std::string> args;
    int status;
    std::string out_start;  // the start of stdout
    std::string err_start;  // the start of stderr
  };
  const std::string usage = "uso: tervol [--help | --version | --converter]\n";
  const argument_case cases[] = {
      {{"--help"}, 0, usage, ""},
      {{"--version"}, 0, "tervol ", ""},
      {{"--converter"}, 0, "# Motor de motor.par, convertido por tervol --converter", ""},
      {{"--converter", "x"}, 2, "", "tervol: argumento não reconhecido: 'x'"},
      {{"outro.par"}, 2, "",
       "tervol: argumento não reconhecido: 'outro.par' (o programa lê tervol.in e não recebe argumentos)\n" + usage},
      {{"-h"}, 2, "", "tervol: argumento não reconhecido: '-h'"},
      {{""}, 2, "", "tervol: argumento não reconhecido: ''"},
      {{"--help", "motor.par"}, 2, "", "tervol: argumento não reconhecido: 'motor.par'"},
      {{"--version", "--help"}, 2, "", "tervol: argumento não reconhecido: '--help'"},
      // Control bytes reach the terminal escaped, never as an escape sequence.
      {{"a\x1b[2J\tb"}, 2, "", "tervol: argumento não reconhecido: 'a\\x1B[2J\\x09b'"},
  };
  for (const argument_case& c : cases) {
    SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
    scratch_dir dir("args");
    lay_fixture("type6_bates", dir.path());
    const std::set<std::string> before = files_under(dir.path());
    run_options options;
    options.args = c.args;
    run_result r = run_in(dir.path(), options);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out.substr(0, c.out_start.size()), c.out_start) << r.out;
    EXPECT_EQ(r.err.substr(0, c.err_start.size()), c.err_start) << r.err;
    if (c.status == 0) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.out, "");
      EXPECT_NE(r.err.find(usage), std::string::npos) << r.err;  // the usage follows the complaint
    }
    EXPECT_EQ(files_under(dir.path()), before);
  }
}

// The usage says what the program reads and writes.
TEST(arguments, help_names_the_inputs_and_the_outputs) {
  scratch_dir dir("help");
  run_options options;
  options.args = {"--help"};
  run_result r = run_in(dir.path(), options);
  ASSERT_EQ(r.status, 0);
  for (const char* name :
       {"tervol.in", "tabela_pq.txt", "./output/", "./temp/", "T.txt", "T.csv", "T_resultados.txt", "--version",
        "--calibrar ENSAIO [--ajustar-n]", "T_calibracao.txt", "T_calibrado.toml", "T_calibracao.png"})
    EXPECT_NE(r.out.find(name), std::string::npos) << name;
  EXPECT_EQ(r.out.back(), '\n');
  // The status of a run whose pictures failed is documented with the others.
  EXPECT_NE(r.out.find("  3                os arquivos gravados, mas algum gráfico não foi gerado\n"), std::string::npos);
}

}  // namespace

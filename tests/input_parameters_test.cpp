// The pointer file and the parameter file it names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/parameters.h"
#include "records/error.h"
#include "records/text.h"
#include "support.h"

namespace {

using namespace tervol_test;
using tervol::run_error;
using tervol::run_parameters;

// A parameter file as a user writes it: labels after the values, blank lines
// between them, a title with a blank in apostrophes, leading blanks.
const char* const sample_file =
    "'Motor 1' :: Titulo\n"
    "   2.0E-02  :: Diâmetro da garganta (m)\n"
    "\n"
    "5.0E-02, 9.9 :: Diâmetro externo\n"
    "2.0E-02\n"
    "1.000E-01 :: Comprimento\n"
    "         6 :: grao\n"
    "0\n"
    "1.5D-3\n"
    "3.0e-02 :: diâmetro 2\n"
    "1.0E-02 :: diâmetro 1\n"
    "0.05 qualquer texto\n"
    "\t1750\n"
    "1.007E-04\n"
    "0.319\n"
    "101325\n"
    "1.0E-03\n"
    "100000\n"
    "200\n"
    "1.0\n"
    "0.25\n"
    "1.0E+04\n"
    "0.95\n"
    "0.95\n"
    "0 :: tab_pq\n"
    "2 :: prop\n"
    "linhas depois do último valor não são lidas\n";

// Follows the whole path from pointer file to parameters: tervol.in gives the name, and that file
// gives 25 values, one per line, in a fixed order. The sample has 27 lines: 25 values, one blank
// line and a closing line of text that must not disturb the read.
TEST(read_parameters, reads_the_25_values_and_their_lines) {
  scratch_dir dir("params", scratch_dir::working);
  write_file("tervol.in", "'motor.par'\n");
  write_file("motor.par", sample_file);
  run_parameters p = tervol::read_parameters();
  EXPECT_EQ(p.parameter_file_name, tervol::make_text("motor.par"));
  EXPECT_EQ(p.title, tervol::make_text("Motor 1"));
  EXPECT_EQ(p.throat_diameter, 0.02);
  // The line reads "5.0E-02, 9.9": only its first number counts, and the core diameter comes from
  // the next line, not from 9.9.
  EXPECT_EQ(p.grain_outer_diameter, 0.05);
  EXPECT_EQ(p.grain_core_diameter, 0.02);
  EXPECT_EQ(p.grain_length, 0.1);
  EXPECT_EQ(p.grain_type, 6);
  EXPECT_EQ(p.freq, 0);
  // Written as 1.5D-3, so a D exponent must be read like an E exponent.
  EXPECT_EQ(p.activation_rate, 0.0015);
  EXPECT_EQ(p.cone_diameter_2, 0.03);
  EXPECT_EQ(p.cone_diameter_1, 0.01);
  EXPECT_EQ(p.plug_length, 0.05);
  EXPECT_EQ(p.propellant_density, 1750.0);
  EXPECT_EQ(p.a, 1.007e-4);
  EXPECT_EQ(p.n, 0.319);
  EXPECT_EQ(p.atmospheric_pressure, 101325.0);
  EXPECT_EQ(p.time_step, 1.0e-3);
  EXPECT_EQ(p.max_steps, 100000);
  EXPECT_EQ(p.max_iterations, 200);
  EXPECT_EQ(p.tolerance, 1.0);
  EXPECT_EQ(p.relax, 0.25);
  EXPECT_EQ(p.ho, 1.0e4);
  EXPECT_EQ(p.Cd, 0.95);
  EXPECT_EQ(p.Et, 0.95);
  EXPECT_EQ(p.tab_pq, 0);
  EXPECT_EQ(p.prop, 2);
  // The blank third line moves every later value one line down.
  using tervol::parameter_field;
  EXPECT_EQ(p.line_of[parameter_field::title], 1);
  EXPECT_EQ(p.line_of[parameter_field::throat_diameter], 2);
  EXPECT_EQ(p.line_of[parameter_field::grain_outer_diameter], 4);
  EXPECT_EQ(p.line_of[parameter_field::grain_type], 7);
  EXPECT_EQ(p.line_of[parameter_field::prop], 26);
}

// The pointer file: what it names, and the runs that stop before the
// parameter file is read.
TEST(read_parameters, pointer_file_cases) {
  // One column serves both results, because the loop stores either the title or the error text in
  // the same string. The unenclosed "./sub/motor.par" is cut at its slash to ".", which is a
  // directory, hence that message.
  const struct {
    const char* name;
    std::string pointer;
    std::string outcome;  // the title read, or the error report
  } cases[] = {
      {"enclosed name", "'motor.par'\n", "Motor 1"},
      {"unenclosed name and a label", "motor.par :: arquivo de parâmetros\n", "Motor 1"},
      {"blank lines and blanks inside the apostrophes", "\n\n  '  motor.par  '\n", "Motor 1"},
      {"only the first value counts", "motor.par outro.par\nterceiro.par\n", "Motor 1"},
      {"CR LF pointer file", "motor.par\r\n", "Motor 1"},
      {"enclosed relative path", "'./sub/motor.par'\n", "Sub"},
      {"unenclosed relative path ends at its slash", "./sub/motor.par\n", ".: não foi possível abrir o arquivo (é um diretório)"},
      {"empty name", "\n''\n", "tervol.in, linha 2: nome do arquivo de parâmetros em branco"},
      {"slash leaves the name blank", "/\n", "tervol.in, linha 1: nome do arquivo de parâmetros em branco"},
      {"empty pointer file", "", "tervol.in, linha 1: fim do arquivo (arquivo vazio), esperado um texto"},
      {"missing parameter file", "nada.par\n", "nada.par: não foi possível abrir o arquivo (arquivo ou diretório inexistente)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir("pointer", scratch_dir::working);
    write_file("tervol.in", c.pointer);
    // Both parameter files exist in every case and differ only in their title, so "Motor 1" or
    // "Sub" shows which one was opened.
    write_file("motor.par", sample_file);
    fs::create_directory("sub");
    // Everything after the first line feed of the sample is kept and "Sub" takes the place of its
    // title line, so the other 24 values stay readable.
    write_file("sub/motor.par", std::string("Sub\n") + (std::string(sample_file).substr(std::string(sample_file).find('\n') + 1)));
    std::string outcome;
    try {
      outcome = tervol::trimmed(tervol::read_parameters().title);
    } catch (const run_error& e) {
      outcome = e.what();
    }
    EXPECT_EQ(outcome, c.outcome);
  }
  // A new scratch directory in which nothing is written, so the pointer file itself is what cannot
  // be opened.
  scratch_dir dir("no-pointer", scratch_dir::working);
  try {
    tervol::read_parameters();
    ADD_FAILURE() << "read without tervol.in";
  } catch (const run_error& e) {
    EXPECT_STREQ(e.what(), "tervol.in: não foi possível abrir o arquivo (arquivo ou diretório inexistente)");
  }
}

// Parameter files that cannot be read to their end name the file as the
// pointer file gives it and the line of the failing value.
TEST(read_parameters, stops_at_the_value_that_cannot_be_read) {
  // Splits the sample into lines without their line feeds; entry k is line k + 1 of the file. Text
  // after the last line feed would be lost, so the sample has to end with one.
  auto lines = [] {
    std::vector<std::string> l;
    std::string all = sample_file;
    for (std::size_t s = 0, e; (e = all.find('\n', s)) != std::string::npos; s = e + 1) l.push_back(all.substr(s, e - s));
    return l;
  }();
  // Puts the line feeds back and stops at the shorter of count and the list, so 99 means the whole
  // file and a smaller count cuts it off early.
  auto join = [](const std::vector<std::string>& l, std::size_t count) {
    std::string all;
    for (std::size_t k = 0; k < count && k < l.size(); ++k) all += l[k] + "\n";
    return all;
  };
  std::vector<std::string> real_for_integer = lines;
  real_for_integer[6] = "2.0 :: grao";
  std::vector<std::string> word_for_real = lines;
  word_for_real[1] = "garganta";
  std::vector<std::string> title_words = lines;
  title_words[0] = "Meu motor :: Titulo";

  const struct {
    const char* name;
    std::string file;
    std::string error;
  } cases[] = {
      {"real for an integer", join(real_for_integer, 99), "motor.par, linha 7: esperado um número inteiro, encontrado '2.0'"},
      {"text for a real", join(word_for_real, 99), "motor.par, linha 2: esperado um número real, encontrado 'garganta'"},
      // Eleven lines hold the first ten values (line 3 is blank).
      {"file ends early", join(lines, 11), "motor.par, linha 12: fim do arquivo, esperado um número real"},
      {"file ends at the last value", join(lines, 25), "motor.par, linha 26: fim do arquivo, esperado um número inteiro"},
      {"empty file", "", "motor.par, linha 1: fim do arquivo (arquivo vazio), esperado um texto"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir("fails", scratch_dir::working);
    // The pointer has a leading blank, yet the expected messages begin directly with "motor.par".
    write_file("tervol.in", " motor.par\n");
    write_file("motor.par", c.file);
    try {
      tervol::read_parameters();
      ADD_FAILURE() << "no error";
    } catch (const run_error& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }

  // A title without apostrophes ends at its first blank, leaving "Meu". The rest of the line must
  // be skipped, or "motor" would be taken for the throat diameter and the read would throw.
  scratch_dir dir("title", scratch_dir::working);
  write_file("tervol.in", "motor.par\n");
  write_file("motor.par", join(title_words, 99));
  EXPECT_EQ(tervol::read_parameters().title, tervol::make_text("Meu"));
}

}  // namespace

namespace {

// A decimal comma on any line of the parameter file is refused naming that
// line, the text read from memory.
TEST(read_parameter_text, decimal_comma_refused_on_every_line) {
  const std::vector<std::string> values = {
      "'Motor 1'", "1.2E-02", "5.0E-02", "2.0E-02", "1.0E-01", "6",    "0",    "0.0",     "0.0",
      "0.0",       "0.0",     "1750",    "1.007E-04", "0.319", "1.013E+05", "1.0E-03", "100000", "200",
      "1.0",       "0.25",    "1.0E+04", "0.95",    "0.95",    "0",    "0"};
  auto text_of = [&](const std::vector<std::string>& v) {
    std::string text;
    for (const std::string& line : v) text += line + " :: rótulo\n";
    return text;
  };
  const run_parameters p = tervol::read_parameter_text({text_of(values), "m.par"});
  EXPECT_EQ(p.parameter_file_name, tervol::make_text("m.par"));
  EXPECT_EQ(p.grain_outer_diameter, 0.05);
  EXPECT_EQ(p.line_of[tervol::parameter_field::prop], 25);
  for (std::size_t line = 2; line <= values.size(); ++line) {
    SCOPED_TRACE(line);
    std::vector<std::string> changed = values;
    changed[line - 1] = "2,5E-02";
    std::string what = "<accepted>";
    try {
      tervol::read_parameter_text({text_of(changed), "m.par"});
    } catch (const run_error& e) {
      what = e.what();
    }
    EXPECT_EQ(what, "m.par, linha " + std::to_string(line) +
                        ": número com vírgula decimal, encontrado '2,5E-02'; escreva o decimal com ponto (2.5E-02)");
  }
}

}  // namespace

// Free-form reading: separators, null values, slashes, repeat counts, texts,
// numbers, record ends, the end of the file, and inputs that are no text at all.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "records/error.h"
#include "records/reader.h"
#include "support.h"

namespace {

using namespace tervol_test;
using tervol::free_form_reader;
using tervol::read_item;
using tervol::run_error;

// Runs small inputs through free_form_reader and compares the values, or the error text, with what
// is expected. The table tests write the input to a scratch file, carry out a short program of
// read and skip statements on one reader, and turn the items into a string; error_of does the same
// but keeps the message of the run_error. Since one reader serves all statements of a program,
// each expected string also shows where the statement before it left the file. The remaining tests
// drive the reader directly, for line numbers, record counts, unopenable paths, very long lines
// and random bytes.
std::string shortest(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// For a text of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the result
// is empty.
std::string trimmed_text(const std::string& t) { return t.substr(0, t.find_last_not_of(' ') + 1); }

// Runs a program of read statements on `bytes` and shows what the items hold
// afterwards. The program lists statements separated by '|'; each is a list of
// items, i (integer), r (real), t (text of 128 bytes), or s alone for a record
// skip. Items start as -1, -1.5 and "old", so a null value shows as that.
// The result shows the statements' items the same way: "1 2.5 [abc]|7".
// The bytes are handed over in memory; run_program_on_file reads them from a
// file, and the two must agree.
std::string run_program_with(free_form_reader& in, const std::string& program) {
  std::string shown;
  std::size_t start = 0;
  for (;;) {
    std::size_t bar = program.find('|', start);
    std::string statement = program.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    std::vector<std::int32_t> ints;
    std::vector<double> reals;
    std::vector<std::string> texts;
    ints.reserve(statement.size());
    reals.reserve(statement.size());
    texts.reserve(statement.size());
    std::vector<read_item> items;
    std::string kinds;
    for (char c : statement) {
      if (c == 'i') items.emplace_back(ints.emplace_back(-1));
      if (c == 'r') items.emplace_back(reals.emplace_back(-1.5));
      if (c == 't') items.emplace_back(texts.emplace_back(std::string("old") + std::string(125, ' ')));
      if (c == 'i' || c == 'r' || c == 't') kinds += c;
    }
    if (statement == "s") {
      in.skip_record();
    } else {
      in.read(items);
    }
    std::size_t ki = 0, kr = 0, kt = 0;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      if (k > 0) shown += ' ';
      if (kinds[k] == 'i') shown += std::to_string(ints[ki++]);
      if (kinds[k] == 'r') shown += shortest(reals[kr++]);
      if (kinds[k] == 't') {
        EXPECT_EQ(texts[kt].size(), 128u);
        shown += "[" + trimmed_text(texts[kt++]) + "]";
      }
    }
    if (statement == "s") shown += "s";
    if (bar == std::string::npos) break;
    shown += '|';
    start = bar + 1;
  }
  return shown;
}

std::string run_program(const std::string& bytes, const std::string& program) {
  free_form_reader in(tervol::in_memory_text{bytes, "f.txt"});
  return run_program_with(in, program);
}

std::string run_program_on_file(const std::string& bytes, const std::string& program) {
  scratch_dir dir("reader");
  free_form_reader in(write_file(dir.path() / "f.txt", bytes).string(), "f.txt");
  return run_program_with(in, program);
}

// The error report of a program that must fail, or "no error".
std::string error_of(const std::string& bytes, const std::string& program) {
  std::string from_memory = "no error", from_file = "no error";
  try {
    run_program(bytes, program);
  } catch (const run_error& e) {
    from_memory = e.what();
  }
  try {
    run_program_on_file(bytes, program);
  } catch (const run_error& e) {
    from_file = e.what();
  }
  EXPECT_EQ(from_memory, from_file) << "a file and the same text in memory read differently";
  return from_memory;
}

// Used by both tables: expected holds the shown items in the first and the error message in the
// second. The name only labels a failed comparison.
struct read_case {
  const char* name;
  std::string bytes;
  const char* program;
  std::string expected;
};

TEST(free_form_reader, reads_values_by_the_rules_of_free_form_input) {
  const std::string long_text(130, 'x');
  const read_case cases[] = {
      {"label after the value", "   2.0E-02  :: Diâmetro da garganta (m)\n", "r", "0.02"},
      {"second number lost", "1.5, 2.5\n3\n", "r|r", "1.5|3"},
      {"blank lines skipped", "\n   \n\t\n42 :: x\n", "i", "42"},
      {"values spread over lines", "1 2\n3 4\n5 6 7\n", "rrr|rrr", "1 2 3|5 6 7"},
      {"tabs separate", "1\t2\n", "ii", "1 2"},
      {"unenclosed text ends at a blank", "Meu motor\n", "t", "[Meu]"},
      {"enclosed text keeps blanks", "'Meu motor' :: Titulo\n", "t", "[Meu motor]"},
      {"doubled apostrophe", "'O''Neil'\n", "t", "[O'Neil]"},
      {"quotation marks", "\"a \"\"b\"\" /,c\" x\n", "t", "[a \"b\" /,c]"},
      {"unenclosed text ends at a slash", "./saida/motor.par\n", "t", "[.]"},
      {"enclosed path", "'./saida/motor.par'\n", "t", "[./saida/motor.par]"},
      {"unenclosed text ends at a comma", "a,b\n", "tt", "[a] [b]"},
      {"enclosed text goes on in the next record", "'abc\ndef' 5\n", "ti", "[abcdef] 5"},
      {"delimiter at the end of a record closes", "'abc'\n'def'\n", "tt", "[abc] [def]"},
      {"long enclosed text cut", "'" + long_text + "'\n", "t", "[" + long_text.substr(0, 128) + "]"},
      {"exponent letters", "1.5D-3 1.5e-3 1.5d-3 1.5E-3\n", "rrrr", "0.0015 0.0015 0.0015 0.0015"},
      {"real forms", ".5 5. 5 +5 -.5e+1 1E2\n", "rrrrrr", "0.5 5 5 5 -5 100"},
      {"real underflows to zero", "1e-400\n", "r", "0"},
      {"integer limits", "2147483647 -2147483648 +7 007\n", "iiii", "2147483647 -2147483648 7 7"},
      {"slash first leaves items", "/ 5\n6\n", "ii|i", "-1 -1|6"},
      {"slash after a value", "5/6\n7\n", "ii|i", "5 -1|7"},
      {"slash after an enclosed value", "'a'/ 'b'\n", "tt", "[a] [old]"},
      {"null between commas", "1,,3\n", "iii", "1 -1 3"},
      {"null with blanks between commas", "1, ,3\n", "iii", "1 -1 3"},
      {"leading comma is a null", ",2\n", "ii", "-1 2"},
      {"comma after blanks is one separator", "1 , 2\n", "ii", "1 2"},
      {"null across a record end", "1,\n,3\n", "iii", "1 -1 3"},
      {"repeat count", "3*7\n", "iii", "7 7 7"},
      {"repeated nulls", "2*,5\n", "iii", "-1 -1 5"},
      {"repeated nulls before a blank", "2* 5\n", "iii", "-1 -1 5"},
      {"repeated text", "2*'a b' x\n", "ttt", "[a b] [a b] [x]"},
      {"repeat across items", "2*1.5 3\n", "rrr", "1.5 1.5 3"},
      {"repeat longer than the statement", "3*2\n9\n", "ii|i", "2 2|9"},
      {"CR LF records", "1\r\n2\r\n'ab'\r\nxy\r\n", "i|i|t|t", "1|2|[ab]|[xy]"},
      {"no final line feed", "1\n2", "i|i", "1|2"},
      {"CR at the end of the file", "7\r", "i", "7"},
      {"CR LF empty records", "\r\n\r\n8\r\n", "i", "8"},
      {"skip header then values", "p n a\n1 2 3\n", "s|rrr", "s|1 2 3"},
      {"skip an empty record", "h\n\n4\n", "s|s|i", "s|s|4"},
      {"byte-order mark before a text", "\xEF\xBB\xBF'Motor 1' :: Titulo\n", "t", "[Motor 1]"},
      {"byte-order mark before an unenclosed name", "\xEF\xBB\xBFmotor.par\n", "t", "[motor.par]"},
      {"byte-order mark before a number", "\xEF\xBB\xBF-42\n", "i", "-42"},
      {"byte-order mark elsewhere is text", "x\n\xEF\xBB\xBF" "b\n", "s|t", "s|[\xEF\xBB\xBF" "b]"},
      // Commas that separate values, not decimal commas.
      {"comma and a blank", "1.0, 2.0\n", "rr", "1 2"},
      {"comma and blanks", "8.0e-3,  9.9e-3\n", "rr", "0.008 0.0099"},
      {"comma after a point", "3.0E6,0.32,1.0E-4\n", "rrr", "3e+06 0.32 1e-04"},
      {"comma after an exponent", "1e6,5\n", "ri", "1e+06 5"},
      {"comma and a sign", "1,-2\n", "ii", "1 -2"},
      {"comma after an enclosed text", "'a',5\n", "ti", "[a] 5"},
      {"text with a comma and a digit", "a,5\n", "tt", "[a] [5]"},
  };
  for (const read_case& c : cases) {
    EXPECT_EQ(run_program(c.bytes, c.program), c.expected) << c.name;
    EXPECT_EQ(run_program_on_file(c.bytes, c.program), c.expected) << c.name << ", from a file";
  }
}

TEST(free_form_reader, reports_the_file_the_line_and_what_was_found) {
  const std::string binary("\x01\x02\xff\xfe\0abc", 8);
  const read_case cases[] = {
      {"real for an integer", "1\n\n2.0 :: grao\n", "i|i", "f.txt, linha 3: esperado um número inteiro, encontrado '2.0'"},
      {"text for a real", "garganta :: x\n", "r", "f.txt, linha 1: esperado um número real, encontrado 'garganta'"},
      {"trailing letter", "1.5x\n", "r", "f.txt, linha 1: esperado um número real, encontrado '1.5x'"},
      {"point alone", ".\n", "r", "f.txt, linha 1: esperado um número real, encontrado '.'"},
      {"exponent without digits", "1e\n", "r", "f.txt, linha 1: esperado um número real, encontrado '1e'"},
      {"exponent without mantissa", "e5\n", "r", "f.txt, linha 1: esperado um número real, encontrado 'e5'"},
      {"two points", "1.5.2\n", "r", "f.txt, linha 1: esperado um número real, encontrado '1.5.2'"},
      {"double sign", "--5\n", "r", "f.txt, linha 1: esperado um número real, encontrado '--5'"},
      {"hexadecimal", "0x10\n", "r", "f.txt, linha 1: esperado um número real, encontrado '0x10'"},
      {"infinity word", "inf\n", "r", "f.txt, linha 1: esperado um número real, encontrado 'inf'"},
      {"exponent for an integer", "1e3\n", "i", "f.txt, linha 1: esperado um número inteiro, encontrado '1e3'"},
      {"sign alone", "+\n", "i", "f.txt, linha 1: esperado um número inteiro, encontrado '+'"},
      {"enclosed text for an integer", "'5'\n", "i", "f.txt, linha 1: esperado um número inteiro, encontrado o texto '5'"},
      {"complex constant", "(1.0, 2.0) x\n", "r",
       "f.txt, linha 1: esperado um número real, encontrado um número complexo '(1.0, 2.0)'"},
      {"integer too large", "2147483648\n", "i",
       "f.txt, linha 1: número inteiro fora do intervalo de 32 bits, encontrado '2147483648'"},
      {"real too large", "1e999\n", "r", "f.txt, linha 1: número real fora do intervalo, encontrado '1e999'"},
      {"zero repeat count", "0*5\n", "i", "f.txt, linha 1: contagem de repetição zero, encontrado '0*'"},
      {"file ends before a value", "1\n2\n", "i|i|r", "f.txt, linha 3: fim do arquivo, esperado um número real"},
      {"file ends inside a statement", "1 2\n", "rrr", "f.txt, linha 2: fim do arquivo, esperado um número real"},
      {"file ends on a blank line", "1 2\n\n", "rrr",
       "f.txt, linha 2: linha em branco no fim do arquivo, esperado um número real"},
      {"empty file skipped", "", "s", "f.txt, linha 1: fim do arquivo (arquivo vazio)"},
      {"empty file read", "", "t", "f.txt, linha 1: fim do arquivo (arquivo vazio), esperado um texto"},
      {"skip past the end", "h\n", "s|s", "f.txt, linha 2: fim do arquivo, esperada mais uma linha"},
      {"enclosed text never closed", "x\n'abc\ndef\n", "s|t",
       "f.txt, linha 2: fim do arquivo dentro do texto entre apóstrofos que começa nesta linha"},
      {"long value cut", std::string(100, '9') + "x\n", "i",
       "f.txt, linha 1: esperado um número inteiro, encontrado '" + std::string(40, '9') + "...'"},
      {"binary bytes shown readable", binary + "\n", "r", "f.txt, linha 1: esperado um número real, encontrado '?????abc'"},
      // A decimal comma: digits, a comma and a digit. After a point or an
      // exponent, and before a blank, the comma only separates values.
      {"decimal comma", "2,5E-02 :: De\n", "r",
       "f.txt, linha 1: número com vírgula decimal, encontrado '2,5E-02'; escreva o decimal com ponto (2.5E-02)"},
      {"decimal comma of a fraction", "x\n0,008\n", "s|r",
       "f.txt, linha 2: número com vírgula decimal, encontrado '0,008'; escreva o decimal com ponto (0.008)"},
      {"decimal comma, signed, second item", "1.0E6 -0,3 1e-4\n", "rrr",
       "f.txt, linha 1: número com vírgula decimal, encontrado '-0,3'; escreva o decimal com ponto (-0.3)"},
      {"decimal comma for an integer", "6,0\n", "i",
       "f.txt, linha 1: número com vírgula decimal, encontrado '6,0'; escreva o decimal com ponto (6.0)"},
      {"decimal comma after a repeat count", "2*1,5\n", "rr",
       "f.txt, linha 1: número com vírgula decimal, encontrado '1,5'; escreva o decimal com ponto (1.5)"},
      {"decimal comma, long digits cut", std::string(30, '1') + ",5\n", "r",
       "f.txt, linha 1: número com vírgula decimal, encontrado '" + std::string(24, '1') + "...,5'; escreva o "
       "decimal com ponto (" + std::string(24, '1') + "....5)"},
      {"accents kept, cut at a whole character", std::string(39, 'a') + "ção\n", "r",
       "f.txt, linha 1: esperado um número real, encontrado '" + std::string(39, 'a') + "...'"},
  };
  for (const read_case& c : cases) {
    EXPECT_EQ(error_of(c.bytes, c.program), c.expected) << c.name;
  }
}

TEST(free_form_reader, record_skips_report_the_end_when_asked) {
  scratch_dir dir("reader");
  const struct {
    std::string bytes;
    int records;
  } cases[] = {{"", 0}, {"a\nb\nc\n", 3}, {"a\nb\nc", 3}, {"a\nb\nc\n\n", 4}, {"a\r\n\r\nc\r\n", 3}, {"\n", 1}};
  // A final line feed ends the last record and does not open another: "a\nb\nc" and "a\nb\nc\n"
  // both have 3, while a further "\n" adds an empty fourth. With true, skip_record returns false
  // at the end instead of throwing.
  for (const auto& c : cases) {
    free_form_reader in(write_file(dir.path() / "s.txt", c.bytes).string());
    int n = 0;
    while (in.skip_record(true)) ++n;
    EXPECT_EQ(n, c.records) << c.bytes;
    EXPECT_FALSE(in.skip_record(true));  // and stays at the end
    // The skips that found the end must not advance the line count.
    EXPECT_EQ(in.line(), c.records);
  }
}

TEST(free_form_reader, value_line_is_where_the_value_was_found) {
  scratch_dir dir("reader");
  free_form_reader in(write_file(dir.path() / "v.txt", "\n\n  5\n'a\nb'\n").string());
  std::int32_t i = 0;
  std::string t(128, ' ');
  in.read({i});
  EXPECT_EQ(in.value_line(), 3);
  in.read({t});
  EXPECT_EQ(in.value_line(), 4);
  EXPECT_EQ(trimmed_text(t), "ab");
}

TEST(free_form_reader, files_that_cannot_be_opened) {
  scratch_dir dir("reader");
  // Returns "opened" when no error is thrown, so an unexpected success shows up in the comparison.
  auto message = [](const std::string& path, const std::string& shown_name) -> std::string {
    try {
      free_form_reader in(path, shown_name);
    } catch (const run_error& e) {
      return e.what();
    }
    return "opened";
  };
  EXPECT_EQ(message((dir.path() / "nada.par").string(), "nada.par"),
            "nada.par: não foi possível abrir o arquivo (arquivo ou diretório inexistente)");
  std::string on_directory = message(dir.path().string(), "pasta");
  // rfind with position 0 tests for a prefix; the reason in parentheses is left open.
  EXPECT_EQ(on_directory.rfind("pasta: não foi possível abrir o arquivo (", 0), 0u) << on_directory;
}

// Very long lines are read in bounded pieces: a value after megabytes of
// blanks, a record of megabytes skipped, a value of megabytes refused briefly.
TEST(free_form_reader, lines_of_megabytes) {
  scratch_dir dir("reader");
  const std::string mega(5 << 20, ' ');
  const std::string bytes = mega + "7\n" + std::string(5 << 20, 'z') + "\n8\n" + std::string(3 << 20, '1') + "\n";
  free_form_reader in(write_file(dir.path() / "l.txt", bytes).string(), "l.txt");
  std::int32_t i = 0;
  in.read({i});
  EXPECT_EQ(i, 7);
  in.skip_record();
  in.read({i});
  EXPECT_EQ(i, 8);
  std::string what;
  try {
    in.read({i});
  } catch (const run_error& e) {
    what = e.what();
  }
  EXPECT_EQ(what, "l.txt, linha 4: esperado um número inteiro, encontrado '" + std::string(40, '1') + "...'");
}

// Random bytes, NUL bytes included, read as every kind of item: nothing
// crashes, and every failure is one short readable line.
TEST(free_form_reader, binary_garbage_gives_one_line_reports) {
  scratch_dir dir("reader");
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 gen(12345);
  for (int round = 0; round < 40; ++round) {
    std::string bytes(1 + gen() % 20000, '\0');
    for (char& b : bytes) b = static_cast<char>(gen() & 0xff);
    // Odd rounds end in a line feed; the others end wherever the random bytes do.
    if (round % 2) bytes += '\n';
    free_form_reader in(write_file(dir.path() / "g.bin", bytes).string(), "g.bin");
    std::int32_t i = 0;
    double r = 0;
    std::string t(128, ' ');
    // The loop has no condition of its own: it ends at the report of the file's end. Until then
    // the same reader goes on after each failure, so a failed statement must leave it usable.
    for (int statement = 0;; ++statement) {
      try {
        switch (statement % 4) {
          case 0: in.read({t, t}); break;
          case 1: in.read({r}); break;
          case 2: in.read({i}); break;
          default: in.skip_record(); break;
        }
      } catch (const run_error& e) {
        std::string what = e.what();
        EXPECT_EQ(what.rfind("g.bin, linha ", 0), 0u) << what;
        EXPECT_LT(what.size(), 200u) << what;
        // The cast keeps the UTF-8 bytes of accented letters above 0x20 where char is signed. Line
        // feeds and other control bytes fail here.
        for (char c : what) ASSERT_GE(static_cast<unsigned char>(c), 0x20) << what;
        if (what.find("fim do arquivo") != std::string::npos) break;
      }
      // Stops the test if the reader no longer advances, which would otherwise loop forever.
      ASSERT_LT(statement, 1000000);
    }
  }
}

}  // namespace

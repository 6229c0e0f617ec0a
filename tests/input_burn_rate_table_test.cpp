// The burn-rate table "tabela_pq.txt": the records counted, the rows read, and
// the tables that stop the run.
#include <gtest/gtest.h>

#include <string>

#include "input/burn_rate_table.h"
#include "records/error.h"
#include "support.h"

namespace {

using namespace tervol_test;
using tervol::burn_rate_table;
using tervol::run_error;

// Pins down how the burn-rate table is loaded: which layouts give the same rows, how many rows are
// kept, and which error text stops a run. Each test sets up a scratch directory, writes the table
// there and only then calls the loader, which takes no argument and finds the file by its fixed
// name. Rows come back as three parallel vectors, so one index addresses the pressure, n and a of
// a row; failures arrive as a run_error whose whole message is compared.
const std::string header = "p(Pa)      n        a\n";
// The last row has no line feed, so each case chooses its own ending: "\n", nothing, or the "\n\n"
// that fails further down.
const std::string three_rows =
    " 1.000E+06  0.300  1.200E-04\n"
    " 3.000E+06  0.320  1.000E-04\n"
    " 6.000E+06  0.340  8.500E-05";

TEST(load_burn_rate_table, rows_in_file_order) {
  // All four layouts hold the same three rows, so one set of checks serves them all.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"final line feed", header + three_rows + "\n"},
      {"no final line feed", header + three_rows},
      {"CR LF", "p n a\r\n1.0E6 0.3 1.2E-4\r\n3.0E6 0.32 1.0E-4\r\n6.0E6 0.34 8.5E-5\r\n"},
      {"a fourth number ignored", header + "1.0E6 0.3 1.2E-4 99\n3.0E6,0.32,1.0E-4 :: x\n6.0E6\t0.34\t8.5E-5 7 8\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir("table", scratch_dir::working);
    write_file("tabela_pq.txt", c.bytes);
    burn_rate_table t = tervol::load_burn_rate_table();
    // ASSERT rather than EXPECT: with fewer rows the indexing below would run past the end of the
    // vectors.
    ASSERT_EQ(t.pressure.size(), 3u);
    ASSERT_EQ(t.n.size(), 3u);
    ASSERT_EQ(t.a.size(), 3u);
    EXPECT_EQ(t.pressure[0], 1.0e6);
    EXPECT_EQ(t.n[0], 0.3);
    EXPECT_EQ(t.a[0], 1.2e-4);
    EXPECT_EQ(t.pressure[1], 3.0e6);
    EXPECT_EQ(t.n[1], 0.32);
    EXPECT_EQ(t.a[1], 1.0e-4);
    EXPECT_EQ(t.pressure[2], 6.0e6);
    EXPECT_EQ(t.n[2], 0.34);
    EXPECT_EQ(t.a[2], 8.5e-5);
  }
}

// A row with a decimal comma is refused naming its line; the table is handed
// over in memory.
TEST(read_burn_rate_table, decimal_comma_refused_with_its_line) {
  const burn_rate_table t = tervol::read_burn_rate_table({header + three_rows, "tabela_pq.txt"});
  EXPECT_EQ(t.pressure.size(), 3u);
  const struct {
    const char* row;
    const char* line;
  } cases[] = {{"1,0E+06 0.3 1.2E-4", "3"}, {"1.0E+06 0,3 1.2E-4", "3"}, {"1.0E+06 0.3\n1,2E-4", "4"}};
  for (const auto& [row, line] : cases) {
    SCOPED_TRACE(row);
    std::string what = "<accepted>";
    try {
      tervol::read_burn_rate_table({header + " 5.0E+05 0.3 1.0E-4\n" + row + "\n", "tabela_pq.txt"});
    } catch (const run_error& e) {
      what = e.what();
    }
    EXPECT_EQ(what.rfind(std::string("tabela_pq.txt, linha ") + line +
                             ": número com vírgula decimal, encontrado '",
                         0),
              0u)
        << what;
  }
}

TEST(load_burn_rate_table, exponent_before_coefficient) {
  scratch_dir dir("table", scratch_dir::working);
  write_file("tabela_pq.txt", "cabeçalho\n2.0E+06 0.45 1.5E-05\n");
  burn_rate_table t = tervol::load_burn_rate_table();
  ASSERT_EQ(t.pressure.size(), 1u);
  EXPECT_EQ(t.pressure[0], 2.0e6);
  EXPECT_EQ(t.n[0], 0.45);
  EXPECT_EQ(t.a[0], 1.5e-5);
}

TEST(load_burn_rate_table, at_most_10000_rows) {
  scratch_dir dir("table", scratch_dir::working);
  std::string bytes = header;
  for (int k = 1; k <= 10500; ++k) bytes += std::to_string(k) + ".0E3 0.3 1.0E-4\n";
  write_file("tabela_pq.txt", bytes);
  burn_rate_table t = tervol::load_burn_rate_table();
  ASSERT_EQ(t.pressure.size(), 10000u);
  EXPECT_EQ(t.pressure[0], 1.0e3);
  // Index 9999 is the row written for k = 10000, so the first 10000 rows are kept and the last 500
  // dropped without an error.
  EXPECT_EQ(t.pressure[9999], 10000.0e3);
}

// A lone header is a valid table of zero rows, unlike the zero-byte file below, which stops the
// run.
TEST(load_burn_rate_table, header_only_gives_no_rows) {
  scratch_dir dir("table", scratch_dir::working);
  write_file("tabela_pq.txt", header);
  burn_rate_table t = tervol::load_burn_rate_table();
  EXPECT_TRUE(t.pressure.empty());
}

TEST(load_burn_rate_table, tables_that_stop_the_run) {
  const struct {
    const char* name;
    std::string bytes;
    bool exists;
    std::string error;
  } cases[] = {
      {"missing", "", false, "tabela_pq.txt: não foi possível abrir o arquivo (arquivo ou diretório inexistente)"},
      {"empty", "", true, "tabela_pq.txt, linha 1: fim do arquivo (arquivo vazio)"},
      // The empty fifth record is counted as a fourth row that the read pass
      // does not find: the report names that blank line, the last there is.
      {"empty line after the rows", header + three_rows + "\n\n", true,
       "tabela_pq.txt, linha 5: linha em branco no fim do arquivo, esperado um número real"},
      {"row of two numbers", header + "1.0E6 0.3\n3.0E6 0.32 1.0E-4\n", true,
       "tabela_pq.txt, linha 4: fim do arquivo, esperado um número real"},
      {"value that is no real", header + "1.0E6 0.3 1.2E-4\n3.0E6 n/d 1.0E-4\n", true,
       "tabela_pq.txt, linha 3: esperado um número real, encontrado 'n'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir("table", scratch_dir::working);
    if (c.exists) write_file("tabela_pq.txt", c.bytes);
    try {
      tervol::load_burn_rate_table();
      ADD_FAILURE() << "loaded";
    } catch (const run_error& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

}  // namespace

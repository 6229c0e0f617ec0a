// Fuzz target of the burn-rate table: the input is the text of "tabela_pq.txt",
// handed to the reader in memory. A table that
// loads has at most 10000 rows and three columns of that length. A run_error is
// an expected outcome; anything else is a finding.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "input/burn_rate_table.h"
#include "records/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string table_file = "tabela_pq.txt";
  try {
    tervol::burn_rate_table t =
        tervol::read_burn_rate_table({std::string_view(reinterpret_cast<const char*>(data), size), table_file});
    const std::size_t rows = t.pressure.size();
    if (rows > static_cast<std::size_t>(tervol::table_row_limit)) tervol_fuzz::broken("row count out of range");
    if (t.n.size() != rows || t.a.size() != rows) tervol_fuzz::broken("columns of different lengths");
  } catch (const tervol::run_error& e) {
    if (std::string_view(e.what()).rfind(table_file, 0) != 0)
      tervol_fuzz::broken("error report does not name the table file");
  }
  return 0;
}

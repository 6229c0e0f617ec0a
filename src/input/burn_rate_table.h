// The burn-rate table "tabela_pq.txt": a header record, then one row per record
// of pressure (Pa), exponent n and coefficient a, read when tab_pq = 1.
#pragma once

#include <cstdint>
#include <string>

#include "model/burn_rate_table.h"
#include "records/reader.h"

namespace tervol {

inline constexpr std::int32_t table_row_limit = 10000;

// Count pass, then read pass. Throws run_error on a missing file, an empty file,
// a value that is not a real, or fewer rows than counted records.
burn_rate_table load_burn_rate_table(const std::string& path = "tabela_pq.txt");

// The same from the text of a table already in memory.
burn_rate_table read_burn_rate_table(const in_memory_text& text);

}  // namespace tervol

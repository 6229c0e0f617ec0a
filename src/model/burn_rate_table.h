// The burn-rate table of "tabela_pq.txt" as read: one row per record of
// pressure (Pa), exponent n and coefficient a, in file order.
#pragma once

#include <cstdint>
#include <vector>

namespace tervol {

struct burn_rate_table {
  std::vector<double> pressure;  // Pa
  std::vector<double> n;
  std::vector<double> a;  // m/s/Pa^n
  std::int32_t row_count = 0;
};

}  // namespace tervol

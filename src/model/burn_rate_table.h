// The burn-rate table of "tabela_pq.txt" as read: one row per record of
// pressure (Pa), exponent n and coefficient a, in file order; the three
// columns have the same length, the number of rows.
#pragma once

#include <vector>

namespace tervol {

struct burn_rate_table {
  std::vector<double> pressure;  // Pa
  std::vector<double> n;
  std::vector<double> a;  // m/s/Pa^n
};

}  // namespace tervol

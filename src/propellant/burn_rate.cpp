/*
 * Power-law evaluation and a linear table scan that keeps file order.
 */
#include "propellant/burn_rate.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "numeric/elementary.h"

namespace tervol {

double burn_rate(double a, double n, double p) { return a * cr_pow(p, n); }

std::optional<burn_rate_row> burn_rate_lookup(const burn_rate_table& table, double p) {
  // Columns of unequal length are cut to the shortest, keeping every index valid.
  const std::size_t rows = std::min({table.pressure.size(), table.n.size(), table.a.size()});
  if (rows == 0) return std::nullopt;
  // Kept when p exceeds every pressure or is NaN.
  std::size_t chosen = rows - 1;
  for (std::size_t i = 0; i < rows; ++i) {
    if (table.pressure[i] >= p) {
      chosen = i;
      break;
    }
  }
  return burn_rate_row{table.pressure[chosen], table.n[chosen], table.a[chosen]};
}

}  // namespace tervol

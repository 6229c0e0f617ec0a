#include "propellant/burn_rate.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "numeric/elementary.h"

namespace tervol {

double burn_rate(const run_parameters& params, double p) { return params.a * cr_pow(p, params.n); }

void burn_rate_lookup(run_parameters& params, const burn_rate_table& table, double p) {
  const std::size_t rows = std::min({static_cast<std::size_t>(std::max(table.row_count, 0)), table.pressure.size(),
                                     table.n.size(), table.a.size()});
  if (rows == 0) return;
  std::size_t chosen = rows - 1;
  for (std::size_t i = 0; i < rows; ++i) {
    if (table.pressure[i] >= p) {
      chosen = i;
      break;
    }
  }
  params.a = table.a[chosen];
  params.n = table.n[chosen];
}

}  // namespace tervol

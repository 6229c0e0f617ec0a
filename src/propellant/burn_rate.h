// The burn-rate law r = a * p^n and the lookup of a and n in the burn-rate table
// by the chamber pressure of the previous step.
#pragma once

#include <optional>

#include "model/burn_rate_table.h"

namespace tervol {

// a * p^n (m/s), a in m/s/Pa^n, p in Pa; NaN when p^n is undefined.
double burn_rate(double a, double n, double p);

// One row of the burn-rate table.
struct burn_rate_row {
  double pressure;  // Pa
  double n;
  double a;  // m/s/Pa^n
};

// The first row, in file order, whose pressure is greater than or equal to p
// (Pa), else the last row. No interpolation and no sorting. No row for a table
// without rows.
std::optional<burn_rate_row> burn_rate_lookup(const burn_rate_table& table, double p);

}  // namespace tervol

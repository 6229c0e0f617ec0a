// The burn-rate law r = a * p^n and the lookup of a and n in the burn-rate table
// by the chamber pressure of the previous step.
#pragma once

#include "input/burn_rate_table.h"
#include "input/parameters.h"

namespace tervol {

// a * p^n (m/s) with the a and n in effect, p in Pa; NaN when p^n is undefined.
double burn_rate(const run_parameters& params, double p);

// Sets params.a and params.n from the first row, in file order, whose pressure is
// greater than or equal to p (Pa), else from the last row. No interpolation and
// no sorting. A table without rows leaves a and n as they are.
void burn_rate_lookup(run_parameters& params, const burn_rate_table& table, double p);

}  // namespace tervol

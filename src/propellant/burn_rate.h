// The burn-rate law r = a * p^n and the lookup of a and n in the burn-rate table.
#pragma once

#include "input/burn_rate_table.h"
#include "input/parameters.h"

namespace tervol {

// a * p^n with the a and n in effect, m/s.
double burn_rate(const run_parameters& params, double p);

// Sets params.a and params.n from the first row whose pressure is not below p,
// else from the last row. The table must have at least one row.
void burn_rate_lookup(run_parameters& params, const burn_rate_table& table, double p);

}  // namespace tervol

// Values of a parameter file that the run has no meaning for and that would
// crash, divide by zero or run without end. They are refused after reading and
// before any output is written; every other value runs as read.
#pragma once

#include "model/burn_rate_table.h"
#include "model/run_parameters.h"

namespace tervol {

// Throws run_error naming the field, its line and its value for: `prop` outside
// 0..3, `throat_diameter`, `atmospheric_pressure` or `time_step` zero, negative
// or not finite, `max_steps` below 1, and a burn-rate table without rows when
// `tab_pq` = 1.
void check_runnable(const run_parameters& params, const burn_rate_table& table);

}  // namespace tervol

// The time march: the burning phase, then the depressurisation of the chamber
// (not for the activation-front grain), one row per step, and the run totals.
#pragma once

#include "ballistics/step.h"
#include "grain/grain.h"
#include "input/burn_rate_table.h"
#include "input/parameters.h"

namespace tervol {

// Runs both phases, hands each row to `rows`, prints " ::: DESPRESSURIZOU :::"
// when the burning phase ends, and returns the totals with end_time and the two
// means formed (the message " ::: FIM DOS CALCULOS :::" is the driver's).
run_totals time_march(run_parameters& params, const burn_rate_table& table, grain_state& grain,
                      const run_constants& constants, step_sink& rows);

}  // namespace tervol

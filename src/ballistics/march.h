// The time march: the burning phase, then the depressurisation of the chamber
// (for a grain that depressurises), one row per step, and the run totals.
#pragma once

#include "ballistics/burn_rate_law.h"
#include "grain/grain.h"
#include "model/run_input.h"
#include "model/run_parameters.h"
#include "model/step.h"
#include "records/format.h"

namespace tervol {

// Thrust at or below which the depressurisation phase ends after its row, N;
// with a fixed nozzle exit the phase ends instead after the row whose chamber
// pressure is within `tolerance` of the ambient (or at it: a step without a
// pressure), whatever its thrust.
inline constexpr double tail_off_thrust = 0.3;

// Runs both phases from x = 0 and p = atmospheric_pressure, hands each row to
// `rows` in step order, writes the end line of the burn and
// " ::: DESPRESSURIZOU :::" to `console` when the burning phase ends, and
// returns the totals with end_time and the two means formed and with how the
// march ended (the message " ::: FIM DOS CALCULOS :::" is the driver's). Every
// step of both phases takes from each of `laws` the a and n in force at the
// previous step's pressure; the first, the motor's, is what the rows show,
// what the pressure solution burns at, and what the totals keep for the last
// step begun (`params` is not changed); a stack's segments burn each at its
// own (segment_state::law). A run in which no step begins (max_steps < 1) has
// end_time 0 and both means 0. `laws` must not be empty.
// The chamber and the nozzle are those of `model`. The newer models (any
// model but the original) burn at each step the propellant the faces' recession
// gives, no more than the grain has left, and end the burning phase once the
// loaded propellant is burned. A stack whose segments burn propellants of
// their own (model.mixture; `laws` then holds one law for each, by
// segment_state::law): each segment generates its own mass, at its density,
// no more than its propellant has left; the chamber's gas is the mixture of
// what they generate in the step (at ignition, of what they generate as they
// start; through the tail-off, the last mixture); the rows' r, x, a and n are
// those of the segment that generated the most gas (the totals' a and n stay
// the motor's law's), and the totals keep the burned mass of each propellant.
run_totals time_march(const run_parameters& params, const burn_rate_laws& laws, grain_state& grain,
                      const run_constants& constants, step_sink& rows, record_sink& console,
                      const motor_model& model);
run_totals time_march(const run_parameters& params, const burn_rate_laws& laws, grain_state& grain,
                      const run_constants& constants, step_sink& rows, record_sink& console);

}  // namespace tervol

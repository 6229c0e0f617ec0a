#include "ballistics/march.h"

#include <cstdint>
#include <optional>

#include "ballistics/chamber_solver.h"
#include "propellant/burn_rate.h"
#include "records/format.h"

namespace tervol {

namespace {

// Returns the pressure of the table row taken (0 when none is).
double take_rate_coefficients(run_parameters& params, const burn_rate_table& table, double p_prev,
                              step_record& step) {
  double row_pressure = 0;
  if (params.tab_pq == 1) {
    if (const std::optional<burn_rate_row> row = burn_rate_lookup(table, p_prev)) {
      params.a = row->a;
      params.n = row->n;
      row_pressure = row->pressure;
    }
  }
  step.a = params.a;
  step.n = params.n;
  return row_pressure;
}

// A table row is far from a pressure when its own is more than twice, or less
// than half, that pressure.
bool far_from(double row_pressure, double p) { return row_pressure > 2 * p || 2 * row_pressure < p; }

// A solved pressure lies above ambient; a search that ran out of iterations or
// met a trial pressure that is not a number leaves the step at ambient.
bool pressure_found(const step_record& step, const run_parameters& params) {
  return step.iteracoes <= params.max_iterations && step.p > params.atmospheric_pressure;
}

void put_row(step_sink& rows, const step_record& step, const grain_state& grain, run_totals& totals) {
  rows.put_step(step, grain);
  ++totals.row_count;
}

}  // namespace

run_totals time_march(run_parameters& params, const burn_rate_table& table, grain_state& grain,
                      const run_constants& constants, step_sink& rows, record_sink& console) {
  const double pa = params.atmospheric_pressure;
  const double dt = params.time_step;
  const std::int64_t max_steps = params.max_steps;

  run_totals totals;
  step_record step;
  chamber_solver chamber(params, constants);
  step.p = pa;
  step.x = grain.x;
  double p_prev = pa;

  // Burning phase.
  std::int64_t last_burning_step = 0;
  bool burned_out = false;
  for (std::int64_t i = 1; i <= max_steps; ++i) {
    last_burning_step = i;
    grain.free_volume_prev = grain.free_volume;
    const double row_pressure = take_rate_coefficients(params, table, p_prev, step);
    step.r = chamber.burn_rate_at(p_prev);
    const double dx = step.r * dt;
    grain.x = grain.x + dx;
    step.x = grain.x;
    step.i = static_cast<std::int32_t>(i);
    step.tempo = static_cast<double>(i) * dt;
    if (!grain_advance(grain, params, step.r, dx, step.i)) {  // the activation front has burned out
      burned_out = true;
      break;
    }
    chamber.solve(step, p_prev, {burning_area_of(grain), free_volume_of(grain), grain.free_volume_prev});
    if (!pressure_found(step, params)) {
      if (totals.unconverged_steps == 0) {
        totals.first_unconverged_time = step.tempo;
        totals.first_unconverged_start = p_prev;
        totals.first_unconverged_trial = chamber.last_trial_pressure();
        totals.first_unconverged_residual = chamber.last_residual();
      }
      ++totals.unconverged_steps;
      if (params.tab_pq == 1 && !table.pressure.empty() && far_from(row_pressure, p_prev)) {
        if (totals.unconverged_far_row_steps == 0) {
          totals.first_far_row_pressure = row_pressure;
          totals.first_far_row_start = p_prev;
        }
        ++totals.unconverged_far_row_steps;
      }
    }

    totals.total_impulse += step.Fd * dt;
    totals.mass_flow_sum += step.fmt;
    if (step.Fd >= totals.max_thrust) totals.max_thrust = step.Fd;
    if (step.p >= totals.max_pressure) totals.max_pressure = step.p;
    if (step.p > pa) totals.pressure_time_integral += step.p * dt;
    put_row(rows, step, grain, totals);

    const burn_end end = burn_end_test(grain, params);
    if (end.ends) {
      if (!end.line.empty()) write_free_form(console, {end.line});
      burned_out = true;
      break;
    }
    p_prev = step.p;
  }

  write_free_form(console, {" ::: DESPRESSURIZOU :::"});
  if (!burned_out) totals.end = march_end::burn_cut;

  if (!depressurises(grain)) {
    totals.end_time = step.tempo;
    totals.burnout_time = totals.end_time;
  } else {
    // Depressurisation phase: nothing burns; the chamber keeps the free volume it
    // had before the last burning step and empties through the nozzle.
    totals.burnout_time = step.tempo;
    grain.Ab = 0;
    grain.free_volume = grain.free_volume_prev;
    step.r = 0;
    step.dp = 0;
    bool tail_off_ended = false;
    for (std::int64_t j = last_burning_step + 1; j <= max_steps; ++j) {
      p_prev = step.p;
      take_rate_coefficients(params, table, p_prev, step);
      step.i = static_cast<std::int32_t>(j);
      step.tempo = static_cast<double>(j) * dt;
      chamber.solve(step, p_prev, {burning_area_of(grain), free_volume_of(grain), grain.free_volume_prev});

      totals.total_impulse += step.Fd * dt;
      totals.mass_flow_sum += step.fmt;
      put_row(rows, step, grain, totals);

      if (step.Fd <= tail_off_thrust) {
        tail_off_ended = true;
        break;
      }
    }
    if (burned_out && !tail_off_ended) totals.end = march_end::tail_off_cut;
    totals.end_time = step.tempo;
  }

  // A run in which no step began has no duration; its means are taken as 0
  // rather than 0 / 0.
  if (totals.end_time != 0) {
    totals.mean_pressure = totals.pressure_time_integral / totals.end_time;
    totals.mean_thrust = totals.total_impulse / totals.end_time;
  }
  return totals;
}

}  // namespace tervol

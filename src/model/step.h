// The values of one time step (one row of the time-history table), the totals
// of the run, in SI units.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tervol {

struct step_record {
  std::int32_t i = 0;
  double tempo = 0;  // s
  double Fd = 0;     // thrust, N
  double r = 0;      // burn rate, m/s
  double p = 0;      // chamber pressure, Pa
  double K = 0;      // Kn = Ab / throat_area
  double fmt = 0;    // nozzle mass flow, kg/s
  double Ve = 0;     // exhaust velocity, m/s
  double x = 0;      // burned distance, m
  double Cf = 0;     // thrust coefficient
  double Is = 0;     // specific impulse, s
  double dp = 0;     // last pressure step of the solution, Pa
  std::int32_t iteracoes = 0;
  double a = 0;  // burn-rate coefficient in effect
  double n = 0;  // burn-rate exponent in effect
  // Beside the row: the port mass flux at each port exit of the grain after
  // the step's update, kg/(m2 s), the propellant burning upstream of the exit
  // per second over its section. A stack has one exit at each segment's aft
  // end, forward end first, passing the gas of that segment and of those
  // forward of it; one of the ten types the port's one exit. 0 in the
  // depressurisation phase; no value where there is no exit (no port, a
  // solid or burned-out segment).
  std::vector<std::optional<double>> port_flux;
};

// How the march ended: complete (the burning phase by its end-of-burn test or,
// for the activation-front grain, by its geometry update; the depressurisation
// by the tail-off thrust), or cut by max_steps in the burning phase or in the
// depressurisation phase.
enum class march_end { complete, burn_cut, tail_off_cut };

struct run_totals {
  double total_impulse = 0;           // N s
  double mass_flow_sum = 0;           // kg/s
  double max_thrust = 0;              // N
  double max_pressure = 0;            // Pa
  double pressure_time_integral = 0;  // Pa s
  double burnout_time = 0;            // s
  double end_time = 0;                // s
  double mean_pressure = 0;           // Pa
  double mean_thrust = 0;             // N
  std::int64_t row_count = 0;         // rows written in the run
  // Burning steps whose pressure search found no pressure (it ran out of
  // iterations or met a trial pressure that is not a number) and so stand at
  // ambient pressure with zero thrust, and the time of the first of them (0
  // when there is none).
  std::int64_t unconverged_steps = 0;
  double first_unconverged_time = 0;  // s
  // What the first of them shows: the pressure it started from (the previous
  // step's), its search's last trial pressure and the gas balance there (kg
  // over the step; negative: more gas leaves through the throat than the
  // burning surface makes).
  double first_unconverged_start = 0;     // Pa
  double first_unconverged_trial = 0;     // Pa
  double first_unconverged_residual = 0;  // kg
  // Of them, those that burned at a burn-rate table row whose pressure is more
  // than twice, or less than half, the pressure the step started from, and
  // for the first of those the row's pressure and the step's.
  std::int64_t unconverged_far_row_steps = 0;
  double first_far_row_pressure = 0;  // Pa
  double first_far_row_start = 0;     // Pa
  march_end end = march_end::complete;

  // Beside the rows, for the figures and checks of the newer models.
  std::int32_t first_unconverged_step = 0;  // i of the first step without a pressure (0: none)
  std::int64_t burning_rows = 0;
  double flow_pressure_integral = 0;  // Pa s: p dt over every row with nozzle flow (c*)
  // The exit pressure over the burning rows with a choked throat, Pa (no such
  // row: exit_pressure_rows = 0 and both 0).
  std::int64_t exit_pressure_rows = 0;
  double min_exit_pressure = 0;
  double max_exit_pressure = 0;
  std::int64_t separated_rows = 0;  // burning rows whose exit pressure is below separation_ratio * pa
  // Burning steps whose previous pressure lay outside the burn-rate ranges, the
  // time of the first, and the farthest (Pa from the range used; above: over
  // the highest range, else below the lowest or between two).
  std::int64_t steps_outside_data = 0;
  double first_outside_time = 0;
  double farthest_outside = 0;
  double farthest_outside_pressure = 0;
  bool farthest_above = false;
  // A stack whose segments burn propellants of their own: the segment (from
  // 1, forward first) whose propellant's law was the farthest outside; 0
  // for a motor of one propellant.
  std::int32_t farthest_outside_segment = 0;
  // The gas stored in the free volume at the start and at the end of the run,
  // and the propellant volume burned (the sum of Ab dx over the burning
  // steps), for the mass check (kg, kg, m3; 0 for the original model).
  double stored_gas_start = 0;
  double stored_gas_end = 0;
  double burned_volume = 0;
  // The propellant mass burned, kg, for a stack whose segments burn
  // propellants of their own densities (0 otherwise: the density times the
  // burned volume).
  double burned_mass = 0;
  std::vector<double> burned_mass_by_propellant;  // kg, by propellant of such a stack
  // The newer models' burn ended because the loaded propellant was burned
  // before the grain's end test held.
  bool propellant_exhausted = false;
  // The burn-rate a and n in force at the latest step begun (a burn-rate
  // table or ranges take them anew at every step), what the results file
  // echoes; those of the parameters when no step began.
  double a_in_force = 0;
  double n_in_force = 0;
};

// Summerfield's criterion: the flow separates from the divergent wall where the
// exit pressure falls below this share of the ambient pressure.
inline constexpr double separation_ratio = 0.4;

}  // namespace tervol

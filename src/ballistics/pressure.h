// The chamber pressure of one time step: the gas mass balance of the chamber over
// the step (gas from the burning surface, less the nozzle outflow, against the
// change of the gas stored in the free volume), solved by a relaxed secant search
// from the previous step's pressure.
#pragma once

#include <cstdint>

#include "input/parameters.h"

namespace tervol {

// What one solution reads; none of it is changed by the solution. The burn-rate
// a and n, the propellant, the nozzle and the search settings come from params.
struct pressure_problem {
  const run_parameters* params;
  const run_constants* constants;
  double p_prev;            // pressure of the previous step, Pa
  double Ab;                // burning area after this step's update, m2
  double free_volume;       // free volume after this step's update, m3
  double free_volume_prev;  // free volume before this step's update, m3
};

// Residual of the balance at trial pressure P (Pa), kg over one step:
// (gas generated - nozzle outflow) * time_step - change of the stored gas.
// With mach_guard an exit Mach that is 0 or NaN (P <= pa) is taken as 0.1.
// NaN when P <= 0 (the fits and the powers of P are undefined there).
double mass_residual(const pressure_problem& problem, double P, bool mach_guard);

struct pressure_solution {
  double p;  // Pa; atmospheric_pressure when the search failed
  std::int32_t iteracoes;
};

// Solves for the step's pressure. `dp` (Pa) keeps the size of the last pressure
// step of the last iteration that ran (unchanged when none runs).
pressure_solution solve_pressure(const pressure_problem& problem, double& dp);

}  // namespace tervol

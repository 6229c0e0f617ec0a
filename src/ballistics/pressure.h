// The chamber pressure of one time step: the gas mass balance over the step,
// solved by a relaxed secant search from the previous step's pressure.
#pragma once

#include <cstdint>

#include "input/parameters.h"

namespace tervol {

// What one solution reads; none of it is changed by the solution.
struct pressure_problem {
  const run_parameters* params;
  const run_constants* constants;
  double p_prev;            // Pa
  double Ab;                // m2
  double free_volume;       // m3
  double free_volume_prev;  // m3
};

// Residual of the balance at trial pressure P, kg over one step.
double mass_residual(const pressure_problem& problem, double P, bool mach_guard);

struct pressure_solution {
  double p;
  std::int32_t iteracoes;
};

// Solves for the step's pressure. `dp` keeps the size of the last pressure step
// of the last iteration that ran (unchanged when none runs).
pressure_solution solve_pressure(const pressure_problem& problem, double& dp);

}  // namespace tervol

// The chamber pressure of one time step: the gas mass balance of the chamber over
// the step (gas from the burning surface, less the nozzle outflow, against the
// change of the gas stored in the free volume), solved by a relaxed secant search
// from the previous step's pressure.
#pragma once

#include <cstdint>

#include "ballistics/nozzle.h"
#include "model/run_parameters.h"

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

// A trial pressure's share of the balance: the chamber state at P and the two
// powers of the burn rate for the exponent n. All are functions of P (and n)
// and of the run's constants alone, so the march keeps the last one: a pressure
// that a step evaluates again (the previous step's solution at the start of the
// search, the solution for the step's nozzle values, the next step's burn rate)
// takes them from here instead of computing them anew, with the same bits.
struct trial_state {
  chamber_state chamber;
  bool chamber_valid = false;
  double n = 0;
  double Pn = 0;   // P^n
  double Pn1 = 0;  // P^(n + 1)
  bool powers_valid = false;
};

// solve_pressure that takes the chamber state and the powers from `last` where
// it holds them for a trial pressure (and exponent) bit for bit equal, and
// leaves in it those of the last trial pressure evaluated. Only for one run:
// the propellant, Et, Cd, the throat and the ambient pressure must not change.
pressure_solution solve_pressure(const pressure_problem& problem, double& dp, trial_state& last);

// The chamber state at p from `last`, or evaluated (and kept in `last`).
const chamber_state& chamber_at(const run_parameters& params, const run_constants& constants, double p,
                                trial_state& last);

}  // namespace tervol

// The chamber pressure of one time step: the gas mass balance of the chamber over
// the step (gas from the burning surface, less the nozzle outflow, against the
// change of the gas stored in the free volume), solved by a relaxed secant search
// from the previous step's pressure, and the step's nozzle values at the
// solution.
#pragma once

#include <cstdint>

#include "ballistics/nozzle.h"
#include "model/run_parameters.h"
#include "model/step.h"

namespace tervol {

// The grain's share of one step's balance, after the step's geometry update.
struct step_geometry {
  double Ab;                // burning area, m2 (0 once nothing burns)
  double free_volume;       // free volume after the update, m3
  double free_volume_prev;  // free volume before the update, m3
};

// Solves the steps of one run in turn. The burn-rate a and n, the propellant,
// the nozzle and the search settings are read from `params` at each call (a
// burn-rate table changes a and n between steps); the propellant, Et, Cd, the
// throat and the ambient pressure must not change during the run. Both
// arguments must outlive the solver.
//
// The solver keeps the chamber state and the burn-rate powers of the latest
// trial pressure: all are functions of the pressure (and of n) and of the run's
// constants alone, so a pressure evaluated again (the previous step's solution
// at the start of the search, the solution for the step's nozzle values, the
// next step's burn rate) takes them from there with the same bits instead of
// computing them anew.
class chamber_solver {
 public:
  chamber_solver(const run_parameters& params, const run_constants& constants);

  // The burn rate a p^n at pressure p (Pa), m/s.
  double burn_rate_at(double p);

  // Solves for the pressure of `step` from the previous step's pressure p_prev
  // (Pa): sets p (atmospheric_pressure when the search failed), iteracoes, dp
  // (the size of the last pressure step of the last iteration that ran;
  // unchanged when none runs) and the nozzle values fmt, Ve, Fd, Is, Cf and K.
  void solve(step_record& step, double p_prev, const step_geometry& geometry);

  // The last trial pressure of the latest search (Pa), before a failed search
  // fell back to ambient, and the balance there (kg over the step: gas
  // generated less nozzle outflow, less the change of the stored gas). What a
  // report says of a step whose search found no pressure.
  double last_trial_pressure() const { return last_trial_pressure_; }
  double last_residual() const { return last_residual_; }

 private:
  struct trial {
    chamber_state chamber;
    bool chamber_valid = false;
    double n = 0;
    double Pn = 0;   // P^n
    double Pn1 = 0;  // P^(n + 1)
    bool powers_valid = false;
  };
  struct search_result {
    double p;
    std::int32_t iteracoes;
  };

  // Brings the trial to pressure P, with its burn-rate powers.
  void evaluate_trial(double P);
  // Brings the trial's chamber state to pressure P.
  const chamber_state& chamber_at(double P);
  // The balance at the trial pressure, kg over one step: (gas generated -
  // nozzle outflow) * time_step - change of the stored gas. With mach_guard an
  // exit Mach that is 0 or NaN (P <= pa) is taken as 0.1. NaN when P <= 0.
  double residual(const step_geometry& geometry, double p_prev, bool mach_guard) const;
  // The relaxed secant search.
  search_result search(const step_geometry& geometry, double p_prev, double& dp);

  const run_parameters& params_;
  const run_constants& constants_;
  power_base pa_base_;
  trial last_;
  double last_trial_pressure_ = 0;
  double last_residual_ = 0;
};

}  // namespace tervol

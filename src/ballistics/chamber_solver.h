// The chamber pressure of one time step: the gas mass balance of the chamber over
// the step (gas from the burning surface, less the nozzle outflow, against the
// change of the gas stored in the free volume), solved from the previous step's
// pressure, and the step's nozzle values at the solution. Two configurations,
// chosen by the run's motor_model: the original (the fits, the balance that
// counts the freed-volume gas twice, the relaxed secant search that ends on its
// step) and the one of the newer motors (the corrected balance, the bracketed
// search that ends on the residual), each with the propellant and the nozzle
// of the model.
#pragma once

#include <cstdint>
#include <optional>

#include "ballistics/burn_rate_law.h"
#include "ballistics/nozzle.h"

#include "model/run_input.h"
#include "model/run_parameters.h"
#include "model/step.h"

namespace tervol {

// What a solved step gives beside its row.
struct step_solution {
  // The search found the step's pressure. The relaxed secant: it converged
  // above ambient; the bracketed search: it bracketed the balance's root (no
  // bracket: the motor does not pressurise there, and the step stands at
  // ambient pressure).
  bool pressure_found = true;
  nozzle_exit exit;  // the exit pressure and whether the throat is choked
};

// The model of the 25-value file.
const motor_model& original_motor_model();

// The grain's share of one step's balance, after the step's geometry update.
struct step_geometry {
  double Ab;                // burning area, m2 (0 once nothing burns)
  double free_volume;       // free volume after the update, m3
  double free_volume_prev;  // free volume before the update, m3
  // Volume of propellant the step burned, m3 (0 once nothing burns), for the
  // corrected balance.
  double burned_volume = 0;
  // A chamber whose gas changes from step to step (a stack of several
  // propellants): the gas mass the step generated (kg, in place of the
  // density times burned_volume) and the gas stored in the chamber before
  // the step, at the gas it had then (kg, in place of free_volume_prev
  // p_prev / (R T) at the step's gas).
  std::optional<double> generated_mass = std::nullopt;
  std::optional<double> stored_before = std::nullopt;
};

// Solves the steps of one run in turn. The burn-rate a and n of each step
// come with the step (the law in force at the previous pressure); the
// propellant, the nozzle and the search settings are read from `params`,
// which must not change during the run. Both arguments must outlive the
// solver.
//
// The solver keeps the chamber state and the burn-rate powers of the latest
// trial pressure: all are functions of the pressure (and of n) and of the run's
// constants alone, so a pressure evaluated again (the previous step's solution
// at the start of the search, the solution for the step's nozzle values, the
// next step's burn rate) takes them from there with the same bits instead of
// computing them anew.
class chamber_solver {
 public:
  // `model` must outlive the solver too.
  chamber_solver(const run_parameters& params, const run_constants& constants,
                 const motor_model& model = original_motor_model());

  // The burn rate a p^n at pressure p (Pa), m/s.
  double burn_rate_at(double p, const rate_coefficients& law);

  // Solves for the pressure of `step` from the previous step's pressure p_prev
  // (Pa), the burning surface generating gas at the burn rate of `law` at
  // each trial pressure: sets p (atmospheric_pressure when the search
  // failed), iteracoes, dp (the size of the last pressure step of the last
  // iteration that ran; unchanged when none runs) and the nozzle values fmt,
  // Ve, Fd, Is, Cf and K.
  step_solution solve(step_record& step, double p_prev, const step_geometry& geometry, const rate_coefficients& law);

  // Makes the chamber's gas, from this step on, `gas` (a mixture of the
  // propellants of a stack that burn their own); the chamber states known
  // of the former gas are dropped. The model must have a constant-property
  // propellant.
  void set_gas(const constant_gas& gas);
  const std::optional<constant_gas>& gas() const { return gas_; }

  // The gas stored in a free volume V (m3) at pressure p (Pa), p V / (R T), kg.
  double stored_gas(double p, double V);

  // The chamber state at pressure P, for the run's figures.
  const chamber_state& chamber_at(double P);

  const nozzle_setup& nozzle() const { return nozzle_; }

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
  // The chamber state at P.x, of the model's propellant.
  chamber_state evaluate(const power_base& P) const;
  // The balance at the trial pressure, kg over one step: (gas generated -
  // nozzle outflow) * time_step - change of the stored gas. With mach_guard an
  // exit Mach that is 0 or NaN (P <= pa) is taken as 0.1. NaN when P <= 0.
  double residual(const step_geometry& geometry, double p_prev, bool mach_guard) const;
  // The corrected balance: the gas fraction (1 - c) of the propellant the step
  // burned (the burning faces receded at the burn rate that advanced the
  // grain) is generated, and the gas that fills the freed volume is counted
  // only in the change of the stored gas. The generation is the propellant the
  // grain lost, so a run conserves its propellant to the tolerance of the
  // search.
  double corrected_residual(const step_geometry& geometry, double p_prev) const;
  // The relaxed secant search.
  search_result search(const step_geometry& geometry, double p_prev, double& dp);
  // The bracketed search; iteracoes counts every evaluation after the first.
  search_result bracketed_search(const step_geometry& geometry, double p_prev, double& dp, bool& found);

  const run_parameters& params_;
  const run_constants& constants_;
  const motor_model& model_;
  rate_coefficients law_;  // of the step being solved
  std::optional<constant_gas> gas_;
  nozzle_setup nozzle_;
  bool original_nozzle_;
  power_base pa_base_;
  trial last_;
  double last_trial_pressure_ = 0;
  double last_residual_ = 0;
};

}  // namespace tervol

#include "ballistics/chamber_solver.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "ballistics/nozzle.h"
#include "numeric/elementary.h"
#include "numeric/root_finder.h"
#include "propellant/burn_rate.h"
#include "propellant/fits.h"

namespace tervol {

namespace {

// Trial pressures at or above this are pulled back halfway towards it, Pa.
constexpr double pressure_ceiling = 1e10;

// Exit Mach used inside the search when the trial pressure gives none (P <= pa).
constexpr double guard_mach = 0.1;

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

}  // namespace

const motor_model& original_motor_model() {
  static const motor_model original;
  return original;
}

chamber_solver::chamber_solver(const run_parameters& params, const run_constants& constants, const motor_model& model)
    : params_(params),
      constants_(constants),
      model_(model),
      gas_(model.propellant ? std::optional<constant_gas>(constant_gas_of(*model.propellant)) : std::nullopt),
      nozzle_(nozzle_setup_of(model.nozzle, params, gas_)),
      original_nozzle_(!model.nozzle.exit_diameter && model.nozzle.efficiency == 1.0 && !model.propellant),
      pa_base_(power_base_of(params.atmospheric_pressure)) {}

chamber_state chamber_solver::evaluate(const power_base& base) const {
  if (gas_) return evaluate_chamber(*gas_, params_, constants_, base, pa_base_);
  return evaluate_chamber(params_, constants_, base, pa_base_);
}

void chamber_solver::set_gas(const constant_gas& gas) {
  if (gas_ && same_bits(gas_->k, gas.k) && same_bits(gas_->k2, gas.k2) && same_bits(gas_->R, gas.R) &&
      same_bits(gas_->T0, gas.T0))
    return;
  gas_ = gas;
  set_nozzle_gas(nozzle_, params_, gas);
  last_.chamber_valid = false;
  last_.powers_valid = false;
}

double chamber_solver::burn_rate_at(double p, const rate_coefficients& law) {
  if (last_.chamber_valid && last_.powers_valid && same_bits(last_.chamber.P, p) && same_bits(last_.n, law.n)) {
    return law.a * last_.Pn;
  }
  return burn_rate(law.a, law.n, p);
}

void chamber_solver::evaluate_trial(double P) {
  const bool chamber_known = last_.chamber_valid && same_bits(last_.chamber.P, P);
  const bool powers_known = chamber_known && last_.powers_valid && same_bits(last_.n, law_.n);
  if (powers_known) return;
  const power_base base = power_base_of(P);
  if (!chamber_known) {
    last_.chamber = evaluate(base);
    last_.chamber_valid = true;
  }
  if (model_.balance == mass_balance::corrected) return;  // no power of P in the corrected balance
  last_.n = law_.n;
  last_.Pn = cr_pow(base, law_.n);
  last_.Pn1 = cr_pow(base, law_.n + 1);
  last_.powers_valid = true;
}

const chamber_state& chamber_solver::chamber_at(double P) {
  if (!(last_.chamber_valid && same_bits(last_.chamber.P, P))) {
    last_.chamber = evaluate(power_base_of(P));
    last_.chamber_valid = true;
    last_.powers_valid = false;
  }
  return last_.chamber;
}

double chamber_solver::residual(const step_geometry& geometry, double p_prev, bool mach_guard) const {
  const chamber_state& c = last_.chamber;
  const double P = c.P;
  const double RT = c.RT;
  double N = c.mass_flow;
  if (mach_guard && (c.Me == 0 || std::isnan(c.Me))) {
    N = nozzle_mass_flow(P, guard_mach, c.gas.k, RT, params_.Cd, constants_.throat_area);
  }
  // Gas released by the burning surface at the burn rate of P, less the gas that
  // fills the volume the burned propellant leaves behind, kg/s.
  const double G = geometry.Ab * law_.a * (params_.propellant_density * (1 - c.gas.c) * last_.Pn - last_.Pn1 / RT);
  const double S = (geometry.free_volume * P - geometry.free_volume_prev * p_prev) / RT;
  return (G - N) * params_.time_step - S;
}

double chamber_solver::corrected_residual(const step_geometry& geometry, double p_prev) const {
  const chamber_state& c = last_.chamber;
  const double P = c.P;
  const double RT = c.RT;
  const double generated = geometry.generated_mass
                               ? *geometry.generated_mass
                               : params_.propellant_density * (1 - c.gas.c) * geometry.burned_volume;
  const double S = geometry.stored_before ? geometry.free_volume * P / RT - *geometry.stored_before
                                          : (geometry.free_volume * P - geometry.free_volume_prev * p_prev) / RT;
  return generated - c.mass_flow * params_.time_step - S;
}

double chamber_solver::stored_gas(double p, double V) { return p * V / chamber_at(p).RT; }

chamber_solver::search_result chamber_solver::bracketed_search(const step_geometry& geometry, double p_prev,
                                                               double& dp, bool& found) {
  const double pa = params_.atmospheric_pressure;
  // Each evaluation is the search's latest trial, what a failed search shows.
  auto F = [&](double P) {
    evaluate_trial(P);
    const double value = model_.balance == mass_balance::original ? residual(geometry, p_prev, false)
                                                                  : corrected_residual(geometry, p_prev);
    last_trial_pressure_ = P;
    last_residual_ = value;
    return value;
  };
  const double start = p_prev < pa ? pa : (p_prev > pressure_ceiling ? pressure_ceiling : p_prev);
  evaluate_trial(start);
  root_settings s;
  // The first bracket: p_prev + ho (a zero ho, which the relaxed secant
  // takes as standing still, would give no bracket: one pascal instead), then
  // widenings of 1/relax times the width, at least doubling it, so that the
  // widenings allowed reach any pressure.
  s.initial_step = params_.ho != 0 ? params_.ho : 1.0;
  const double growth = 1 / params_.relax;
  s.growth = growth > 1 ? growth : 1.0;
  s.lower = pa;
  s.upper = pressure_ceiling;
  s.step_tolerance = params_.tolerance;
  // The residual within the gas that a pressure change of the tolerance stores
  // in the free volume.
  s.residual_tolerance = params_.tolerance * geometry.free_volume / last_.chamber.RT;
  s.max_widenings = params_.max_iterations;
  s.max_iterations = params_.max_iterations;
  const root_result r = find_root(F, start, s);
  found = r.bracketed;
  const std::int32_t evaluations = static_cast<std::int32_t>(r.widenings - 1 + r.iterations);
  if (!r.bracketed) return {pa, evaluations};
  dp = r.high - r.low;
  return {r.x, evaluations};
}

chamber_solver::search_result chamber_solver::search(const step_geometry& geometry, double p_prev, double& dp) {
  const double pa = params_.atmospheric_pressure;
  auto F_at = [&](double P, bool mach_guard) {
    evaluate_trial(P);
    return residual(geometry, p_prev, mach_guard);
  };
  const std::int64_t max_iterations = params_.max_iterations;

  double h = params_.ho;
  double P = p_prev;
  double q = P;
  double Fq = F_at(P, false);
  std::int64_t j = 1;
  while (j <= max_iterations) {
    const double Pb = P;
    P = P + h;
    const double F = F_at(P, true);
    // Secant step from the two latest trials, formed with the residual of the
    // previous trial and added to the current one. Two trials with the same
    // residual give no slope: the step is then 0, so the next iteration stands
    // still and the tolerance test ends the search at the current trial (with a
    // tolerance of 0 or less the search runs out and falls back to ambient).
    const double slope_denominator = F - Fq;
    h = slope_denominator == 0 ? 0.0 : -params_.relax * Fq * (P - q) / slope_denominator;
    q = P;
    Fq = F;
    dp = std::abs(P - Pb);
    if (P <= pa) {
      P = std::abs(P) + pa;
    } else if (P >= pressure_ceiling) {
      P = (std::abs(P) + pressure_ceiling) / 2;
    }
    if (std::isnan(P)) {
      P = pa;
      break;
    }
    if (dp < params_.tolerance) break;
    ++j;
  }
  last_trial_pressure_ = q;
  last_residual_ = Fq;
  // A search that ran out without converging falls back to ambient pressure.
  if (j == max_iterations + 1) P = pa;
  return {P, static_cast<std::int32_t>(j)};
}

step_solution chamber_solver::solve(step_record& step, double p_prev, const step_geometry& geometry,
                                    const rate_coefficients& law) {
  law_ = law;
  step_solution out;
  if (model_.search == pressure_search::bracketed) {
    const search_result result = bracketed_search(geometry, p_prev, step.dp, out.pressure_found);
    step.p = result.p;
    step.iteracoes = result.iteracoes;
  } else {
    const search_result result = search(geometry, p_prev, step.dp);
    step.p = result.p;
    step.iteracoes = result.iteracoes;
    out.pressure_found = step.iteracoes <= params_.max_iterations && step.p > params_.atmospheric_pressure;
  }
  if (original_nozzle_) {
    const chamber_state& c = chamber_at(step.p);
    evaluate_nozzle(step, constants_, c, geometry.Ab);
    out.exit = {params_.atmospheric_pressure, c.Me >= 1};
  } else {
    out.exit = evaluate_nozzle(step, constants_, chamber_at(step.p), geometry.Ab, nozzle_, pa_base_);
  }
  return out;
}

}  // namespace tervol

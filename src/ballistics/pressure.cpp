#include "ballistics/pressure.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "ballistics/nozzle.h"
#include "numeric/elementary.h"
#include "propellant/fits.h"

namespace tervol {

namespace {

// Trial pressures at or above this are pulled back halfway towards it, Pa.
constexpr double pressure_ceiling = 1e10;

// Exit Mach used inside the search when the trial pressure gives none (P <= pa).
constexpr double guard_mach = 0.1;

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Brings `s` to trial pressure P with the logarithm of pa in `pa_base`.
void update_trial(trial_state& s, const run_parameters& params, const run_constants& constants, double P,
                  const power_base& pa_base) {
  const bool chamber_known = s.chamber_valid && same_bits(s.chamber.P, P);
  const bool powers_known = chamber_known && s.powers_valid && same_bits(s.n, params.n);
  if (powers_known) return;
  const power_base base = power_base_of(P);
  if (!chamber_known) {
    s.chamber = evaluate_chamber(params, constants, base, pa_base);
    s.chamber_valid = true;
  }
  s.n = params.n;
  s.Pn = cr_pow(base, params.n);
  s.Pn1 = cr_pow(base, params.n + 1);
  s.powers_valid = true;
}

// The residual at the trial pressure of `s`.
double residual(const pressure_problem& problem, const trial_state& s, bool mach_guard) {
  const run_parameters& params = *problem.params;
  const chamber_state& c = s.chamber;
  const double P = c.P;
  const double RT = c.RT;
  double N = c.mass_flow;
  if (mach_guard && (c.Me == 0 || std::isnan(c.Me))) {
    N = nozzle_mass_flow(P, guard_mach, c.gas.k, RT, params.Cd, problem.constants->throat_area);
  }
  // Gas released by the burning surface at the burn rate of P, less the gas that
  // fills the volume the burned propellant leaves behind, kg/s.
  const double G = problem.Ab * params.a * (params.propellant_density * (1 - c.gas.c) * s.Pn - s.Pn1 / RT);
  const double S = (problem.free_volume * P - problem.free_volume_prev * problem.p_prev) / RT;
  return (G - N) * params.time_step - S;
}

}  // namespace

double mass_residual(const pressure_problem& problem, double P, bool mach_guard) {
  trial_state s;
  update_trial(s, *problem.params, *problem.constants, P, power_base_of(problem.params->atmospheric_pressure));
  return residual(problem, s, mach_guard);
}

const chamber_state& chamber_at(const run_parameters& params, const run_constants& constants, double p,
                                trial_state& last) {
  if (!(last.chamber_valid && same_bits(last.chamber.P, p))) {
    last.chamber = evaluate_chamber(params, constants, power_base_of(p), power_base_of(params.atmospheric_pressure));
    last.chamber_valid = true;
    last.powers_valid = false;
  }
  return last.chamber;
}

pressure_solution solve_pressure(const pressure_problem& problem, double& dp) {
  trial_state last;
  return solve_pressure(problem, dp, last);
}

pressure_solution solve_pressure(const pressure_problem& problem, double& dp, trial_state& last) {
  const run_parameters& params = *problem.params;
  const double pa = params.atmospheric_pressure;
  const power_base pa_base = power_base_of(pa);
  auto F_at = [&](double P, bool mach_guard) {
    update_trial(last, params, *problem.constants, P, pa_base);
    return residual(problem, last, mach_guard);
  };
  const std::int64_t max_iterations = params.max_iterations;

  double h = params.ho;
  double P = problem.p_prev;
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
    h = slope_denominator == 0 ? 0.0 : -params.relax * Fq * (P - q) / slope_denominator;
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
    if (dp < params.tolerance) break;
    ++j;
  }
  // A search that ran out without converging falls back to ambient pressure.
  if (j == max_iterations + 1) P = pa;
  return {P, static_cast<std::int32_t>(j)};
}

}  // namespace tervol

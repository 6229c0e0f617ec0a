#include "ballistics/pressure.h"

#include <cmath>

#include "ballistics/nozzle.h"
#include "numeric/elementary.h"
#include "propellant/fits.h"

namespace tervol {

namespace {

// Trial pressures at or above this are pulled back halfway towards it, Pa.
constexpr double pressure_ceiling = 1e10;

// Exit Mach used inside the search when the trial pressure gives none (P <= pa).
constexpr double guard_mach = 0.1;

}  // namespace

double mass_residual(const pressure_problem& problem, double P, bool mach_guard) {
  const run_parameters& params = *problem.params;
  const gas_properties gas = evaluate_gas_properties(params.prop, P);
  const double T = params.Et * gas.T0;
  const double RT = gas.R * T;
  double Me = exit_mach(P, params.atmospheric_pressure, gas.k);
  if (mach_guard && (Me == 0 || std::isnan(Me))) Me = guard_mach;
  // Gas released by the burning surface at the burn rate of P, less the gas that
  // fills the volume the burned propellant leaves behind, kg/s.
  const double G = problem.Ab * params.a *
                   (params.propellant_density * (1 - gas.c) * cr_pow(P, params.n) - cr_pow(P, params.n + 1) / RT);
  const double N = nozzle_mass_flow(P, Me, gas.k, RT, params.Cd, problem.constants->throat_area);
  const double S = (problem.free_volume * P - problem.free_volume_prev * problem.p_prev) / RT;
  return (G - N) * params.time_step - S;
}

pressure_solution solve_pressure(const pressure_problem& problem, double& dp) {
  const run_parameters& params = *problem.params;
  const double pa = params.atmospheric_pressure;
  const std::int64_t max_iterations = params.max_iterations;

  double h = params.ho;
  double P = problem.p_prev;
  double q = P;
  double Fq = mass_residual(problem, P, false);
  std::int64_t j = 1;
  while (j <= max_iterations) {
    const double Pb = P;
    P = P + h;
    const double F = mass_residual(problem, P, true);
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

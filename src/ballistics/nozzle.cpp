#include "ballistics/nozzle.h"

#include <cmath>

#include "numeric/elementary.h"
#include "propellant/fits.h"

namespace tervol {

namespace {

// T0 / T at the exit: 1 + (k - 1) / 2 * Me^2.
double stagnation_ratio(double k, double Me) { return 1 + (k - 1) / 2 * (Me * Me); }

}  // namespace

double exit_mach(double P, double pa, double k) {
  return std::sqrt((cr_pow(P / pa, (k - 1) / k) - 1) / (k - 1) * 2);
}

double nozzle_mass_flow(double P, double Me, double k, double RT, double Cd, double throat_area) {
  const double exponent = -(k + 1) / (k - 1);
  if (Me < 1) return Cd * throat_area * P * Me * std::sqrt(k / RT * cr_pow(stagnation_ratio(k, Me), exponent));
  return Cd * throat_area * P * std::sqrt(k / RT * cr_pow((k + 1) / 2, exponent));
}

void evaluate_nozzle(step_record& step, const run_parameters& params, const run_constants& constants,
                     double p, double Ab) {
  const double At = constants.throat_area;
  const gas_properties gas = evaluate_gas_properties(params.prop, p);
  const double T = params.Et * gas.T0;
  const double Me = exit_mach(p, params.atmospheric_pressure, gas.k);
  step.fmt = nozzle_mass_flow(p, Me, gas.k, gas.R * T, params.Cd, At);
  // The exit static temperature, times R and k, square root, times Me.
  step.Ve = Me * std::sqrt(T / stagnation_ratio(gas.k, Me) * gas.R * gas.k);
  step.Fd = step.fmt * step.Ve;
  step.Is = step.Fd / (step.fmt * constants.g0);
  // No flow (p = pa, a step whose pressure search fell back to ambient) gives
  // 0 / 0. The impulse per unit of ejected weight is then taken as 0, the limit
  // Ve / g0 of a vanishing flow, in both phases, so the tail-off row that ends at
  // ambient pressure reads like a burning row at ambient pressure.
  if (std::isnan(step.Is)) step.Is = 0;
  step.Cf = step.Fd / (p * At);
  step.K = Ab / At;
}

}  // namespace tervol

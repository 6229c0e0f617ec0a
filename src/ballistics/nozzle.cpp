#include "ballistics/nozzle.h"

#include <cmath>

#include "numeric/elementary.h"

namespace tervol {

namespace {

// T0 / T at the exit: 1 + (k - 1) / 2 * Me^2.
double stagnation_ratio(double k, double Me) { return 1 + (k - 1) / 2 * (Me * Me); }

}  // namespace

double exit_mach(const power_base& P, const power_base& pa, double k) {
  return std::sqrt((cr_pow(power_base_of_quotient(P, pa), (k - 1) / k) - 1) / (k - 1) * 2);
}

double nozzle_mass_flow(double P, double Me, double k, double RT, double Cd, double throat_area) {
  const double exponent = -(k + 1) / (k - 1);
  if (Me < 1) return Cd * throat_area * P * Me * std::sqrt(k / RT * cr_pow(stagnation_ratio(k, Me), exponent));
  return Cd * throat_area * P * std::sqrt(k / RT * cr_pow((k + 1) / 2, exponent));
}

chamber_state evaluate_chamber(const run_parameters& params, const run_constants& constants, const power_base& P,
                               const power_base& pa) {
  chamber_state c;
  c.P = P.x;
  c.gas = evaluate_gas_properties(params.prop, P);
  c.T = params.Et * c.gas.T0;
  c.RT = c.gas.R * c.T;
  c.Me = exit_mach(P, pa, c.gas.k);
  c.mass_flow = nozzle_mass_flow(c.P, c.Me, c.gas.k, c.RT, params.Cd, constants.throat_area);
  return c;
}

void evaluate_nozzle(step_record& step, const run_constants& constants, const chamber_state& chamber, double Ab) {
  const double At = constants.throat_area;
  const double p = chamber.P;
  const gas_properties& gas = chamber.gas;
  const double T = chamber.T;
  const double Me = chamber.Me;
  step.fmt = chamber.mass_flow;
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

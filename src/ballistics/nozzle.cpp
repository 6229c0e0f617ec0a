#include "ballistics/nozzle.h"

#include <cmath>
#include <numbers>

#include "numeric/cosine.h"
#include "numeric/elementary.h"
#include "numeric/isentropic.h"
#include "propellant/constant_property.h"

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
  c.k_expansion = c.gas.k;
  return c;
}

constant_gas constant_gas_of(const constant_propellant& p) { return {p.k, p.k2, gas_constant_of(p.M), p.T0}; }

chamber_state evaluate_chamber(const constant_gas& gas, const run_parameters& params, const run_constants& constants,
                               const power_base& P, const power_base& pa) {
  chamber_state c;
  c.P = P.x;
  c.gas = {gas.k, gas.R, gas.T0, 0};
  c.T = params.Et * c.gas.T0;
  c.RT = c.gas.R * c.T;
  c.Me = exit_mach(P, pa, c.gas.k);
  c.mass_flow = nozzle_mass_flow(c.P, c.Me, c.gas.k, c.RT, params.Cd, constants.throat_area);
  c.k_expansion = gas.k2;
  return c;
}

nozzle_setup nozzle_setup_of(const nozzle_model& nozzle, const run_parameters& params,
                             const std::optional<constant_gas>& gas) {
  nozzle_setup s;
  s.efficiency = nozzle.efficiency;
  if (!nozzle.exit_diameter) return s;
  const double De = *nozzle.exit_diameter;
  const double Dt = params.throat_diameter;
  s.fixed_exit = true;
  s.eps = (De / Dt) * (De / Dt);
  s.log_eps = cr_log(s.eps);
  s.exit_area = std::numbers::pi * De * De / 4;
  s.lambda = divergence_factor(nozzle.divergent_half_angle);
  if (gas) set_nozzle_gas(s, params, *gas);
  return s;
}

void set_nozzle_gas(nozzle_setup& s, const run_parameters& params, const constant_gas& gas) {
  if (!s.fixed_exit) return;
  // A gas that follows another takes its exit Mach number from the former's.
  s.unit_exit = s.constant_k ? exit_at_expansion_near(s.eps, s.log_eps, 1.0, gas.k2, gas.R, params.Et * gas.T0, s.unit_exit.Me)
                             : exit_at_expansion(s.eps, 1.0, gas.k2, gas.R, params.Et * gas.T0);
  s.constant_k = true;
}

nozzle_exit evaluate_nozzle(step_record& step, const run_constants& constants, const chamber_state& chamber,
                            double Ab, const nozzle_setup& nozzle, const power_base& pa) {
  const double At = constants.throat_area;
  const double p = chamber.P;
  const double k = chamber.k_expansion;
  const double R = chamber.gas.R;
  const double T = chamber.T;
  nozzle_exit out{pa.x, chamber.Me >= 1};
  step.fmt = chamber.mass_flow;
  double F = 0;
  if (nozzle.fixed_exit && out.choked) {
    // The exit of a choked throat: solved once for a constant k, at every
    // step's pressure for the k of the fits.
    const exit_state exit = nozzle.constant_k ? exit_state{nozzle.unit_exit.Me, p * nozzle.unit_exit.pe,
                                                           nozzle.unit_exit.Ve}
                                              : exit_at_expansion(nozzle.eps, p, k, R, T);
    out.pe = exit.pe;
    const double separation = separation_ratio * pa.x;
    if (out.pe < separation) {
      // The flow leaves the wall where its pressure falls to Summerfield's
      // share of the ambient: the nozzle works as if cut there, its exit the
      // section of that pressure.
      out.separated = true;
      const double Ms = exit_mach(power_base_of(p), power_base_of(separation), k);
      const double cut_area = optimal_expansion_ratio(separation / p, k) * At;
      step.Ve = Ms * std::sqrt(T / stagnation_ratio(k, Ms) * R * k);
      F = nozzle.efficiency * (nozzle.lambda * step.fmt * step.Ve + (separation - pa.x) * cut_area);
    } else {
      step.Ve = exit.Ve;
      F = nozzle.efficiency * (nozzle.lambda * step.fmt * step.Ve + (out.pe - pa.x) * nozzle.exit_area);
    }
  } else {
    // The ideal expansion to the ambient pressure, with the expansion's k.
    const double Me = k == chamber.gas.k ? chamber.Me : exit_mach(power_base_of(p), pa, k);
    step.Ve = Me * std::sqrt(T / stagnation_ratio(k, Me) * R * k);
    F = nozzle.efficiency * (step.fmt * step.Ve);
  }
  // Even cut where it separates, an over-expanded nozzle at a low chamber
  // pressure would give a negative pressure term larger than the momentum:
  // no nozzle pulls the motor back.
  step.Fd = F > 0 ? F : 0;
  step.Is = step.Fd / (step.fmt * constants.g0);
  if (std::isnan(step.Is)) step.Is = 0;
  step.Cf = step.Fd / (p * At);
  step.K = Ab / At;
  return out;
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

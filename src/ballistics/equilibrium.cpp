#include "ballistics/equilibrium.h"

#include <cmath>
#include <limits>
#include <vector>

#include "ballistics/gas_mixture.h"
#include "ballistics/nozzle.h"
#include "numeric/elementary.h"
#include "propellant/constant_property.h"

namespace tervol {

double equilibrium_kn(const run_parameters& params, const burn_rate_law& law, double P, const motor_model& model) {
  const rate_coefficients in_force = law.at(P).coefficients;
  const double a = in_force.a;
  const double n = in_force.n;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (!(a > 0) || !(P > params.atmospheric_pressure)) return nan;
  const run_constants constants = run_constants_of(params);
  const power_base base = power_base_of(P);
  const power_base pa = power_base_of(params.atmospheric_pressure);
  const chamber_state c = model.propellant
                              ? evaluate_chamber(constant_gas_of(*model.propellant), params, constants, base, pa)
                              : evaluate_chamber(params, constants, base, pa);
  const double per_area = a * (params.propellant_density * (1 - c.gas.c) * cr_pow(base, n) - cr_pow(base, n + 1) / c.RT);
  if (!(per_area > 0) || !(constants.throat_area > 0)) return nan;
  const double kn = c.mass_flow / (constants.throat_area * per_area);
  return std::isfinite(kn) ? kn : nan;
}

double equilibrium_kn(const run_parameters& params, const burn_rate_laws& laws, double P, const motor_model& model,
                      std::span<const double> area_shares) {
  if (model.mixture.empty()) return equilibrium_kn(params, laws.front(), P, model);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (!(P > params.atmospheric_pressure)) return nan;
  const run_constants constants = run_constants_of(params);
  const power_base base = power_base_of(P);
  const power_base pa = power_base_of(params.atmospheric_pressure);
  // What each propellant generates per unit of the whole burning area, kg/(m2 s).
  const std::vector<constant_gas> gases = mixture_gases(model.mixture);
  std::vector<double> generated;
  std::vector<rate_coefficients> in_force;
  for (std::size_t k = 0; k < model.mixture.size(); ++k) {
    const stack_propellant& p = model.mixture[k];
    in_force.push_back(laws[k].at(P).coefficients);
    const double a = in_force.back().a;
    generated.push_back(a > 0 ? area_shares[k] * p.propellant.density * a * cr_pow(base, in_force.back().n) : 0.0);
  }
  const chamber_state c = evaluate_chamber(mixed_gas(gases, generated, gases.front()), params, constants, base, pa);
  double per_area = 0;
  for (std::size_t k = 0; k < model.mixture.size(); ++k) {
    if (!(generated[k] > 0)) continue;
    per_area = per_area + generated[k] - area_shares[k] * in_force[k].a * cr_pow(base, in_force[k].n + 1) / c.RT;
  }
  if (!(per_area > 0) || !(constants.throat_area > 0)) return nan;
  const double kn = c.mass_flow / (constants.throat_area * per_area);
  return std::isfinite(kn) ? kn : nan;
}

}  // namespace tervol

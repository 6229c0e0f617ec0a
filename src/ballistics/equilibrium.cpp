#include "ballistics/equilibrium.h"

#include <cmath>
#include <limits>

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

}  // namespace tervol

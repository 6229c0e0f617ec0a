#include "ballistics/performance.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "ballistics/chamber_solver.h"
#include "ballistics/gas_mixture.h"
#include "ballistics/nozzle.h"
#include "numeric/elementary.h"
#include "numeric/isentropic.h"
#include "propellant/constant_property.h"
#include "propellant/fits.h"

namespace tervol {

double exhaust_velocity_bound(const run_parameters& params, const motor_model& model) {
  auto bound = [](double k, double R, double T0) {
    const double v = std::sqrt(2 * k / (k - 1) * R * T0);
    return k > 1 && std::isfinite(v) ? v : HUGE_VAL;
  };
  auto bound_of = [&bound](const constant_propellant& p) {
    const constant_gas gas = constant_gas_of(p);
    const double k = gas.k2 > 1 && gas.k2 < gas.k ? gas.k2 : gas.k;
    return bound(k, gas.R, gas.T0);
  };
  if (!model.mixture.empty()) {
    // No mixture is faster than the fastest of its propellants.
    double fastest = 0;
    for (const stack_propellant& p : model.mixture) fastest = std::max(fastest, bound_of(p.propellant));
    return fastest;
  }
  if (model.propellant) return bound_of(*model.propellant);
  double fastest = 0;
  for (double P : {1e5, 2e5, 5e5, 1e6, 2e6, 5e6, 1e7, 2e7}) {
    const gas_properties g = evaluate_gas_properties(params.prop, P);
    const double v = bound(g.k, g.R, g.T0);
    if (!(v <= fastest)) fastest = v;
  }
  return fastest;
}

propellant_nozzle_figures propellant_nozzle_figures_of(const run_parameters& params, const run_constants& constants,
                                                       const motor_model& model, const run_totals& totals,
                                                       std::optional<double> loaded_mass) {
  propellant_nozzle_figures f;
  const double pa = params.atmospheric_pressure;
  const double At = constants.throat_area;
  // As a firing gives it: the geometric throat times the pressure integral,
  // over the propellant the motor was loaded with (the gas ejected for a
  // grain without a loaded mass).
  const double ejected = params.time_step * totals.mass_flow_sum;
  const double mass = loaded_mass && *loaded_mass > 0 ? *loaded_mass : ejected;
  f.c_star = mass > 0 ? delivered_cstar(At, totals.flow_pressure_integral, mass) : 0;
  // A stack of several propellants: the gas of the whole burn, the mixture
  // of all that each propellant generated.
  std::optional<constant_gas> run_gas;
  if (!model.mixture.empty()) {
    const std::vector<constant_gas> gases = mixture_gases(model.mixture);
    std::vector<double> masses = totals.burned_mass_by_propellant;
    masses.resize(gases.size(), 0.0);
    run_gas = mixed_gas(gases, masses, gases.front());
  } else if (model.propellant) {
    run_gas = constant_gas_of(*model.propellant);
  }
  if (run_gas) f.c_star_ideal = characteristic_velocity(run_gas->k, run_gas->R, run_gas->T0);
  f.mean_pressure = totals.mean_pressure;
  f.exit_diameter = model.nozzle.exit_diameter;
  f.exit_pressure_known = totals.exit_pressure_rows > 0;
  f.min_exit_pressure = totals.min_exit_pressure;
  f.max_exit_pressure = totals.max_exit_pressure;
  f.separated_share =
      totals.burning_rows > 0 ? static_cast<double>(totals.separated_rows) / static_cast<double>(totals.burning_rows) : 0;

  // The chamber at the mean pressure: the ideal Cf is the ideal expansion's
  // exit velocity over the ideal c* (a choked throat with no discharge loss),
  // the delivered one the motor's nozzle at that pressure.
  const double p = f.mean_pressure > pa ? f.mean_pressure : pa;
  chamber_solver solver(params, constants, model);
  if (!model.mixture.empty()) solver.set_gas(*run_gas);
  const chamber_state c = solver.chamber_at(p);
  const double k = c.k_expansion;
  const exit_state ideal = exit_at_ambient(p, pa, k, c.gas.R, c.T);
  f.Cf_ideal = ideal.Ve / characteristic_velocity(c.gas.k, c.gas.R, c.T);
  step_record row;
  evaluate_nozzle(row, constants, c, 0, solver.nozzle(), power_base_of(pa));
  f.Cf_delivered = row.Cf;
  f.optimal_exit_diameter = params.throat_diameter * std::sqrt(optimal_expansion_ratio(pa / p, k));
  return f;
}

std::optional<mass_check> mass_check_of(const run_parameters& params, const motor_model& model,
                                        const run_totals& totals, std::optional<double> loaded_mass) {
  // The four original propellants keep only the gas share of the burned mass
  // in the chamber (a stack of them runs the corrected balance all the same):
  // their ejected gas does not add up to the loaded mass.
  if (model.balance != mass_balance::corrected || !model.propellant || !loaded_mass || !(*loaded_mass > 0))
    return std::nullopt;
  mass_check m;
  m.loaded = *loaded_mass;
  m.ejected = params.time_step * totals.mass_flow_sum;
  m.gas_left = totals.stored_gas_end - totals.stored_gas_start;
  // A last step that burns past the web burns more than the propellant left:
  // nothing is then unburnt, and the check shows the excess.
  // A stack of several propellants counts the mass of each.
  const double burned = model.mixture.empty() ? params.propellant_density * totals.burned_volume : totals.burned_mass;
  const double unburnt = m.loaded - burned;
  m.unburnt = unburnt > 0 ? unburnt : 0;
  m.difference_share = (m.ejected + m.gas_left + m.unburnt - m.loaded) / m.loaded;
  return m;
}

}  // namespace tervol

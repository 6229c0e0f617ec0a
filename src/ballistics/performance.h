// The figures of a finished run of the newer models: the delivered and ideal
// characteristic velocity, the thrust coefficient at the mean pressure (ideal
// and delivered), the exit pressure range, the optimal exit diameter, and the
// mass check of the propellant.
#pragma once

#include <optional>

#include "model/design_figures.h"
#include "model/run_input.h"
#include "model/run_parameters.h"
#include "model/step.h"

namespace tervol {

// The figures of a finished run; `loaded_mass` (kg) is the propellant the
// delivered c* divides by.
propellant_nozzle_figures propellant_nozzle_figures_of(const run_parameters& params, const run_constants& constants,
                                                       const motor_model& model, const run_totals& totals,
                                                       std::optional<double> loaded_mass);

// The fastest exhaust the motor's propellant can give, m/s: its products
// expanded without end, all their enthalpy turned into speed,
// sqrt(2 k / (k - 1) R T0), with the smaller of its two k and no condensed
// share, and for the original fits the largest over chamber pressures of 0.1
// to 20 MPa. No motor of this propellant delivers more per kilogram; infinity
// when the properties give no bound (a k not above 1).
double exhaust_velocity_bound(const run_parameters& params, const motor_model& model);

// The mass check of a run of the corrected balance (a constant-property
// propellant): loaded is `loaded_mass`, the burned propellant the density
// times the burned volume (the sum of Ab dx). No value for the original
// balance, which loses part of the burned mass by its construction, for one
// of the four original propellants (their fits keep only the gas share of the
// burned mass), or without a loaded mass.
std::optional<mass_check> mass_check_of(const run_parameters& params, const motor_model& model,
                                        const run_totals& totals, std::optional<double> loaded_mass);

}  // namespace tervol

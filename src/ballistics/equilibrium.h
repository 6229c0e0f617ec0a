// The Kn at which a motor's chamber holds a given pressure: the ratio of
// burning area to throat area at which the gas the burning surface makes
// equals what leaves through the throat. It is how a designer picks the
// throat for a pressure, and what the design checks compare a motor's Kn with.
#pragma once

#include <span>

#include "ballistics/burn_rate_law.h"
#include "model/run_input.h"
#include "model/run_parameters.h"

namespace tervol {

// Kn = Ab / At at which the chamber of `params` is in balance at pressure P
// (Pa), with the a and n that `law` has in force at P: the throat's mass flow at
// P over At a (rho (1 - c) P^n - P^(n+1) / RT), the propellant's gas
// properties taken at P (the fits, or the model's constant-property
// propellant). Both balances hold the same pressure at the same Kn. NaN when
// the burn rate there is not above zero, or when no Kn holds P.
double equilibrium_kn(const run_parameters& params, const burn_rate_law& law, double P,
                      const motor_model& model = {});

// The same for a motor of `laws` (burn_rate_laws: by propellant, the
// motor's first). For a stack whose segments burn several propellants
// (model.mixture) the burning area is shared among them as `area_shares`
// (by propellant, summing to 1), each generating at its own law and density,
// and the chamber holds the mixture of what they generate at P; otherwise
// the motor's law alone.
double equilibrium_kn(const run_parameters& params, const burn_rate_laws& laws, double P, const motor_model& model,
                      std::span<const double> area_shares);

}  // namespace tervol

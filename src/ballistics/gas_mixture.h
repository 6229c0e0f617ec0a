// The gas of a chamber fed by segments of different propellants of constant
// properties: the mixture of the gases they generate in a step, the gas's
// own state (its R, its cp and so its k, its stagnation temperature from the
// enthalpy the gases bring), not a blend of their figures.
#pragma once

#include <span>
#include <vector>

#include "ballistics/nozzle.h"
#include "model/run_input.h"

namespace tervol {

// The gases of the propellants of a stack whose segments burn their own
// (motor_model::mixture), in their order.
std::vector<constant_gas> mixture_gases(const std::vector<stack_propellant>& mixture);

// The mixture of `gases` generated in the masses `masses` (kg, one for each
// gas, none negative): R mass-weighted; cp = k R / (k - 1) mass-weighted and
// k = cp / (cp - R); T0 = sum m cp T0 / sum m cp; k2 as k, from each gas's
// two-phase cp = k2 R / (k2 - 1). One gas generated alone gives that gas
// exactly; nothing generated gives `previous`.
constant_gas mixed_gas(std::span<const constant_gas> gases, std::span<const double> masses,
                       const constant_gas& previous);

// The same for gases mixed at every step: their heat capacities are worked
// out once.
class gas_mixer {
 public:
  explicit gas_mixer(std::span<const constant_gas> gases);
  constant_gas mix(std::span<const double> masses, const constant_gas& previous) const;

 private:
  struct part {
    constant_gas gas;
    double cp;   // J/(kg K)
    double cp2;  // the two-phase one
  };
  std::vector<part> parts_;
};

}  // namespace tervol

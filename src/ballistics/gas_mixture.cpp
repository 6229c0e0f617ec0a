#include "ballistics/gas_mixture.h"

#include <cstddef>

namespace tervol {

namespace {

// The heat capacity at constant pressure of a gas of ratio k and constant R, J/(kg K).
double cp_of(double k, double R) { return k * R / (k - 1); }

}  // namespace

std::vector<constant_gas> mixture_gases(const std::vector<stack_propellant>& mixture) {
  std::vector<constant_gas> gases;
  for (const stack_propellant& p : mixture) gases.push_back(constant_gas_of(p.propellant));
  return gases;
}

gas_mixer::gas_mixer(std::span<const constant_gas> gases) {
  for (const constant_gas& g : gases) parts_.push_back({g, cp_of(g.k, g.R), cp_of(g.k2, g.R)});
}

constant_gas gas_mixer::mix(std::span<const double> masses, const constant_gas& previous) const {
  std::size_t generating = 0;
  std::size_t last = 0;
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    if (masses[i] > 0) {
      ++generating;
      last = i;
    }
  }
  if (generating == 0) return previous;
  if (generating == 1) return parts_[last].gas;
  double m = 0;
  double mR = 0;
  double mcp = 0;
  double mcp2 = 0;
  double mcpT = 0;
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    if (!(masses[i] > 0)) continue;
    const part& p = parts_[i];
    m = m + masses[i];
    mR = mR + masses[i] * p.gas.R;
    mcp = mcp + masses[i] * p.cp;
    mcp2 = mcp2 + masses[i] * p.cp2;
    mcpT = mcpT + masses[i] * p.cp * p.gas.T0;
  }
  const double R = mR / m;
  const double cp = mcp / m;
  const double cp2 = mcp2 / m;
  return {cp / (cp - R), cp2 / (cp2 - R), R, mcpT / mcp};
}

constant_gas mixed_gas(std::span<const constant_gas> gases, std::span<const double> masses,
                       const constant_gas& previous) {
  return gas_mixer(gases).mix(masses, previous);
}

}  // namespace tervol

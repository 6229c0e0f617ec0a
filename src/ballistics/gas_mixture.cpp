#include "ballistics/gas_mixture.h"

#include <cstddef>

namespace tervol {

namespace {

// The heat capacity at constant pressure of a gas of ratio k and constant R, J/(kg K).
double cp_of(double k, double R) { return k * R / (k - 1); }

}  // namespace

constant_gas mixed_gas(std::span<const constant_gas> gases, std::span<const double> masses,
                       const constant_gas& previous) {
  std::size_t generating = 0;
  std::size_t last = 0;
  for (std::size_t i = 0; i < gases.size(); ++i) {
    if (masses[i] > 0) {
      ++generating;
      last = i;
    }
  }
  if (generating == 0) return previous;
  if (generating == 1) return gases[last];
  double m = 0;
  double mR = 0;
  double mcp = 0;
  double mcp2 = 0;
  double mcpT = 0;
  for (std::size_t i = 0; i < gases.size(); ++i) {
    if (!(masses[i] > 0)) continue;
    const constant_gas& g = gases[i];
    const double cp = cp_of(g.k, g.R);
    m = m + masses[i];
    mR = mR + masses[i] * g.R;
    mcp = mcp + masses[i] * cp;
    mcp2 = mcp2 + masses[i] * cp_of(g.k2, g.R);
    mcpT = mcpT + masses[i] * cp * g.T0;
  }
  const double R = mR / m;
  const double cp = mcp / m;
  const double cp2 = mcp2 / m;
  return {cp / (cp - R), cp2 / (cp2 - R), R, mcpT / mcp};
}

}  // namespace tervol

#include "reports/motor_case.h"

#include <algorithm>
#include <cmath>

#include "grain/grain.h"
#include "reports/decimal_text.h"

namespace tervol {

case_figures case_figures_of(const motor_file_case& motor_case, const run_parameters& params) {
  case_figures c;
  c.diameter = motor_case.motor_diameter.value_or(grain_diameter_of(params));
  c.length = motor_case.motor_length.value_or(grain_length_of(params));
  c.empty_mass_given = motor_case.empty_mass && *motor_case.empty_mass > 0;
  c.empty_mass = c.empty_mass_given ? *motor_case.empty_mass : 0;
  c.delays = motor_case.delays;
  return c;
}

std::string delays_text(std::vector<double> delays, std::string_view separator) {
  if (delays.empty()) return "P";
  // Sorted and each once: the simulators take the first as the default delay.
  std::sort(delays.begin(), delays.end());
  delays.erase(std::unique(delays.begin(), delays.end()), delays.end());
  std::string out;
  for (double d : delays) {
    if (!out.empty()) out += separator;
    out += without_trailing_zeros(fixed(d, 3));
  }
  return out;
}

std::string missing_case_mass_warning() {
  return "o motor não tem massa vazia ([camara] massa_vazia): os arquivos de motor dão só a massa do propelente, "
         "e a simulação de voo sairá otimista";
}

double motor_centre_of_gravity(const case_figures& motor_case, double propellant, double propellant_centre) {
  const double mass = motor_case.empty_mass + propellant;
  const double middle = motor_case.length / 2;
  if (!(mass > 0)) return middle;
  return (motor_case.empty_mass * middle + propellant * propellant_centre) / mass;
}

}  // namespace tervol

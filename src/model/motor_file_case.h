// The motor's case as the motor files for flight simulators give it: the
// values of a named file's [camara] that only those files use. Plain values.
#pragma once

#include <optional>
#include <vector>

namespace tervol {

struct motor_file_case {
  std::optional<double> motor_diameter;  // outer diameter, m; none: the grain's
  std::optional<double> motor_length;    // overall length, m; none: the grain's
  std::optional<double> empty_mass;      // mass without propellant, kg; none (or 0): not given
  std::vector<double> delays;            // ejection delays, s; none: plugged
};

}  // namespace tervol

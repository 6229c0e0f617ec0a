// The case of the motor files for flight simulators: the named file's values
// with the unset ones taken from the grain, the delays as the files write
// them, and the motor's centre of gravity.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/motor_file_case.h"
#include "model/run_parameters.h"

namespace tervol {

struct case_figures {
  double diameter = 0;     // outer diameter, m (default: the grain's)
  double length = 0;       // overall length, m (default: the grain's)
  double empty_mass = 0;   // kg; 0 when not given
  bool empty_mass_given = false;  // a positive massa_vazia
  std::vector<double> delays;     // s; empty: plugged
};

case_figures case_figures_of(const motor_file_case& motor_case, const run_parameters& params);

// The delays as the motor files write them: in ascending order, each once,
// in seconds (whole seconds, as the named file gives them; a fraction would
// show with up to three decimals and no trailing zeros), joined by
// `separator` ("-" in the RASP file, "," in RockSim's); "P" (plugged) for none.
std::string delays_text(std::vector<double> delays, std::string_view separator);

// The warning of a motor without a case mass.
std::string missing_case_mass_warning();

// The motor's centre of gravity, m from its forward end, with `propellant`
// kg of propellant standing at `propellant_centre` m from the grain's forward
// end. The grain's forward end is taken to be at the motor's forward end (the
// length the motor has beyond the grain is the nozzle's, aft) and the case's
// mass to stand at the motor's middle. A motor of no mass at all has its
// centre at its middle.
double motor_centre_of_gravity(const case_figures& motor_case, double propellant, double propellant_centre);

}  // namespace tervol

// The five plot scripts of the time history (thrust, pressure, Kn, mass flow,
// exhaust velocity) and the plotter run on each.
#pragma once

#include <string>

#include "input/parameters.h"

namespace tervol {

// A title as it stands inside a single-quoted string of a plot script: each
// apostrophe doubled, so the title can never end the string.
std::string plot_quoted(const std::string& title);

// Writes each script, closes it, runs the plotter on it and waits, in order.
void write_plot_scripts(const run_parameters& params);

}  // namespace tervol

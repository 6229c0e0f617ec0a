// The five plot scripts of the time history (thrust, pressure, Kn, mass flow,
// exhaust velocity) and the plotter run on each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/run_parameters.h"
#include "records/format.h"

namespace tervol {

// One plot script: its file suffix, the suffix of the picture it makes (those
// of the mass-flow and exhaust-velocity pictures have no underscore), its y
// label record and the tail of its plot record.
struct plot_script {
  const char* script_suffix;
  const char* picture_suffix;
  const char* ylabel;
  const char* plot_tail;
};

extern const plot_script plot_scripts[5];

// The first six records that every plot script shares: the terminal record,
// the picture's name `picture` in a single-quoted string (one record however
// long it is), the data style, the grid, and the two axis-label records.
void write_plot_preamble(record_sink& script, std::string_view terminal, std::string_view picture,
                         std::string_view xlabel, std::string_view ylabel);

// Writes one of `plot_scripts` to `path` and closes it: eight
// records, the first seven free form, the last under "(A)". Throws run_error
// when the file cannot be opened or written.
void write_plot_script(const std::string& path, const plot_script& script, const run_parameters& params);

// For each script in order: writes it, closes it, runs the plotter on it and
// waits. The plotter's status is ignored; returns the warning that the plotter
// could not be started (once), or nothing.
std::vector<std::string> write_plot_scripts(const run_parameters& params);

}  // namespace tervol

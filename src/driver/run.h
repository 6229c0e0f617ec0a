// The whole run, from reading the inputs to the last plotter run, and the
// march of one motor in-process with its figures and nothing written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/burn_rate_table.h"
#include "model/run_input.h"
#include "model/run_parameters.h"
#include "model/step.h"

namespace tervol {

// Runs tervol in the current working directory. Returns the exit status: 0 for a
// complete run; a run that cannot go on prints one line on stderr and returns 1.
int run_tervol();

// Exit status of a run whose files are all written but some picture failed.
inline constexpr int pictures_failed_status = 3;

// The figures of one run of a motor, as its results file, summary and design
// checks give them.
struct run_figures {
  run_totals totals;
  std::string designation;                // as the summary shows it ("C5")
  double initial_Kn = 0;                  // Kn of the first burning row
  double peak_Kn = 0;                     // highest Kn of a burning row
  std::optional<double> peak_port_flux;   // kg/(m2 s); none without a port
  std::vector<std::string> warnings;      // the design checks' lines
  std::vector<std::string> briefs;        // their short forms
};

// Marches the motor of `input` (already checked as runnable; a stack's grain
// from its segments, with the input's model) and returns its figures: the
// same march, and the same figures and warnings, as a run of tervol on that
// motor, but nothing is written to any file or to the console. Safe to call
// from several threads at once, each with its own input.
run_figures run_figures_of(const run_input& input, const burn_rate_table& table);

}  // namespace tervol

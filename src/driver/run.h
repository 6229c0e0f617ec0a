// The whole run, from reading the inputs to the last plotter run, and the
// march of one motor in-process with its figures and nothing written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/burn_rate_table.h"
#include "model/run_parameters.h"
#include "model/step.h"

namespace tervol {

// Runs tervol in the current working directory. Returns the exit status: 0 for a
// complete run; a run that cannot go on prints one line on stderr and returns 1.
int run_tervol();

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

// Marches the motor of `params` (already checked as runnable) and returns its
// figures: the same march, and the same figures, as a run of tervol on that
// motor, but nothing is written to any file or to the console. Safe to call
// from several threads at once, each with its own parameters.
run_figures run_figures_of(run_parameters params, const burn_rate_table& table);

}  // namespace tervol

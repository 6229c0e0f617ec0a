// The whole run, from reading the inputs to the last plotter run, and the
// march of one motor in-process with its figures and nothing written.
#pragma once

#include <functional>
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

// The exit status of `body`, which runs a command of the program: its own
// when it returns; when it throws, 1 after `on_failure` (the warnings found
// so far), the end of the console and one line on stderr, "tervol: " and
// what went wrong (the error's own words, "memória insuficiente", or "erro
// interno: " and the exception's). The one place where a failure becomes a
// message and a status.
int exit_status_of(const std::function<int()>& body, const std::function<void()>& on_failure);

// What a command other than the run leaves to be told on stderr at its end.
struct command_notes {
  std::vector<std::string> warnings;  // one line each, in the order found
  // Why the command fell short of its aim, a line after the warnings (none
  // when empty); the command's status says it too.
  std::string shortfall;
};

// A command other than the run (the sweep, the calibration) from its start
// to its exit status: the console and the interruptions prepared, then
// `sequence`, which keeps in the notes it is given what it finds to tell;
// when it returns, the console is finished, the warnings and the shortfall
// printed on stderr, and a console that could not be written to makes the
// command a failure. When it throws, the warnings kept so far are printed
// before its message (exit_status_of).
int run_command(const std::function<int(command_notes& notes)>& sequence);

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

// Marches the motor of `input` (already checked as runnable) at its own
// burn-rate law and returns its figures: the same run (motor_run.h), and the
// same figures and warnings, as a run of tervol on that motor, but nothing is
// written to any file or to the console. Safe to call from several threads at
// once, each with its own input.
run_figures run_figures_of(const run_input& input, const burn_rate_table& table);

}  // namespace tervol

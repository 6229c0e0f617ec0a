// The whole run, from reading the inputs to the last plotter run.
#pragma once

namespace tervol {

// Runs tervol in the current working directory. Returns the exit status: 0 for a
// complete run; a run that cannot go on prints one line on stderr and returns 1.
int run_tervol();

}  // namespace tervol

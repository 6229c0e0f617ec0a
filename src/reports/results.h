// The results file "./output/" + T + "_resultados.txt": the echo of the inputs,
// the masses, the impulse class with the mean thrust (impulse_class.h), and the
// summary figures.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/run_input.h"
#include "model/run_parameters.h"
#include "model/step.h"

namespace tervol {

// The results file's part of a named motor beyond the 25-value form: its
// named values echoed in place of the 25 values, and the lines of the
// "Projeto" section after the summary, one record each, in the order the
// parts of the motor added them.
struct named_results {
  const run_input& input;
  std::vector<std::string> project;
};

// Writes the whole file and closes it. `loaded_mass` (kg) has no value for a
// grain type outside 1..10: the mass records are then left out. With `named`,
// the echo is the named motor's and the "Projeto" section follows the
// summary. Throws run_error when the file cannot be opened or written.
void write_results(const run_parameters& params, const run_totals& totals, const run_constants& constants,
                   std::optional<double> loaded_mass, const named_results* named = nullptr);

}  // namespace tervol

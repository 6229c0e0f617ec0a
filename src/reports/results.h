// The results file "./output/" + T + "_resultados.txt": the echo of the inputs,
// the masses, the impulse class with the mean thrust (impulse_class.h), and the
// summary figures.
#pragma once

#include <optional>
#include <string>

#include "model/run_parameters.h"
#include "model/step.h"

namespace tervol {

// Writes the whole file and closes it. `loaded_mass` (kg) has no value for a
// grain type outside 1..10: the mass records are then left out. Throws
// run_error when the file cannot be opened or written.
void write_results(const run_parameters& params, const run_totals& totals, const run_constants& constants,
                   std::optional<double> loaded_mass);

}  // namespace tervol

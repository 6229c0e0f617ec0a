// The results file "./output/" + T + "_resultados.txt": the echo of the inputs,
// the masses, the impulse class with the mean thrust, and the summary figures.
#pragma once

#include <optional>
#include <string>

#include "model/run_parameters.h"
#include "model/step.h"

namespace tervol {

// One class of total impulse: its upper bound (N s, the bound included) and
// its name.
struct impulse_class_bound {
  double bound;
  const char* name;
};

// "Micro" up to 0.3125 N s, every bound twice the one before, " M" up to 10240.
extern const impulse_class_bound impulse_class_bounds[16];

// The 128-byte class text for total impulse J (N s) and mean thrust F (N): the
// class name, " - " and F in F15.2 without its leading blanks (" G - 75.31"),
// or F alone, right-justified in 15 bytes, above 10240 N s (or for a NaN J).
std::string impulse_class(double J, double F);

// Writes the whole file and closes it. `loaded_mass` (kg) has no value for a
// grain type outside 1..10: the mass records are then left out. Throws
// run_error when the file cannot be opened or written.
void write_results(const run_parameters& params, const run_totals& totals, const run_constants& constants,
                   std::optional<double> loaded_mass);

}  // namespace tervol

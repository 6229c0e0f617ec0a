// The results file "./output/" + T + "_resultados.txt": the echo of the inputs,
// the masses, the impulse class with the mean thrust, and the summary figures.
#pragma once

#include <optional>
#include <string>

#include "ballistics/step.h"
#include "input/parameters.h"

namespace tervol {

// The 128-byte class text for total impulse J (N s) and mean thrust F (N):
// " G - 75.31" and so on, or the mean thrust alone above 10240 N s.
std::string impulse_class(double J, double F);

void write_results(const run_parameters& params, const run_totals& totals, const run_constants& constants,
                   std::optional<double> loaded_mass);

}  // namespace tervol

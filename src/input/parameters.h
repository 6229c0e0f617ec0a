// The pointer file "tervol.in" and the parameter file it names: 25 values, one
// per line, in a fixed order.
#pragma once

#include <string>

#include "model/run_parameters.h"

namespace tervol {

// Reads `pointer_file` (normally "tervol.in") and the parameter file it names.
// Throws run_error on a file that cannot be opened, a value that cannot be read
// as its type, or a file that ends too early.
run_parameters read_parameters(const std::string& pointer_file = "tervol.in");

}  // namespace tervol

// The pointer file "tervol.in" and the parameter file it names: 25 values, one
// per line, in a fixed order.
#pragma once

#include <string>

#include "model/run_input.h"
#include "model/run_parameters.h"
#include "records/reader.h"

namespace tervol {

// Reads `pointer_file` (normally "tervol.in") and the motor file it names: the
// parameter file, or a named motor file (a name ending in ".toml"), with the
// model the motor runs (input/named_motor.h). Throws run_error on a file that cannot be
// opened, a value that cannot be read as its type, a file that ends too early,
// or a named file that is refused.
run_input read_run_input(const std::string& pointer_file = "tervol.in");

// The run parameters of read_run_input, without the model.
run_parameters read_parameters(const std::string& pointer_file = "tervol.in");

// The 25 values of a parameter file from its text; `text.name` becomes the
// parameter file's name.
run_parameters read_parameter_text(const in_memory_text& text);

}  // namespace tervol

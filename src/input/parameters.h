// The pointer file "tervol.in" and the parameter file it names: 25 values, one
// per line, in a fixed order.
#pragma once

#include <optional>
#include <string>

#include "model/motor_file_case.h"
#include "model/run_parameters.h"
#include "records/reader.h"

namespace tervol {

// Reads `pointer_file` (normally "tervol.in") and the motor file it names: the
// parameter file, or a named motor file (a name ending in ".toml") of a motor
// that the parameter file could say. Throws run_error on a file that cannot be
// opened, a value that cannot be read as its type, a file that ends too early,
// or a named file that is refused.
run_parameters read_parameters(const std::string& pointer_file = "tervol.in");

// What a run reads: the run parameters and, for a named motor file with a
// case, the case its motor files describe (motor_file_case_of).
struct run_input {
  run_parameters params;
  std::optional<motor_file_case> motor_case;
};

// As read_parameters, with the case of a named motor file.
run_input read_run_input(const std::string& pointer_file = "tervol.in");

// The 25 values of a parameter file from its text; `text.name` becomes the
// parameter file's name.
run_parameters read_parameter_text(const in_memory_text& text);

}  // namespace tervol

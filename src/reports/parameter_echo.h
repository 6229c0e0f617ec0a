// The echo of the parameters with which the results file opens: every value
// read, in a fixed order, under the label the parameter file gives it.
#pragma once

#include "model/run_parameters.h"
#include "records/format.h"

namespace tervol {

// The 32 echo records of the parameters, in order, as the results file writes
// them after its heading.
void write_parameter_echo(record_sink& sink, const run_parameters& params);

}  // namespace tervol

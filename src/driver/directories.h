// The directories a run writes into, checked before its first file: a run that
// would stop halfway for want of one must stop before it replaces anything.
#pragma once

#include "input/parameters.h"

namespace tervol {

// Throws run_error naming the directory when "./output/" is missing (or is no
// directory), or when "./temp/" is and the run writes animation frames there
// (grain type 4 with freq > 0).
void check_directories(const run_parameters& params);

}  // namespace tervol

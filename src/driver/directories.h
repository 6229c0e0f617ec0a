// The directories a run writes into, checked before its first file: a run that
// would stop halfway for want of one must stop before it replaces anything;
// and the lock that keeps one run at a time in them.
#pragma once

#include "input/parameters.h"

namespace tervol {

// Throws run_error naming the directory when "./output/" is missing (or is no
// directory), or when "./temp/" is and the run writes animation frames there
// (grain type 4 with freq > 0).
void check_directories(const run_parameters& params);

// Takes the lock of "./output/" for the rest of the run (the hidden lock file
// "./output/.tervol.lock"), so that two runs in one directory cannot mix their
// files. Throws run_error at once, before anything is written, when another
// run holds it.
void lock_output_directory();

}  // namespace tervol

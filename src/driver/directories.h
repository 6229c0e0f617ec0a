// The directories a run writes into, checked before its first file: a run that
// would stop halfway for want of one must stop before it replaces anything;
// and the lock that keeps one run at a time in them.
#pragma once

#include "model/run_parameters.h"

namespace tervol {

// Throws run_error naming the directory when "./output/" is missing (or is no
// directory), or when "./temp/" is and the run writes animation frames there
// (grain type 4 with freq > 0).
void check_directories(const run_parameters& params);

// The lock of "./output/" (the hidden lock file "./output/.tervol.lock"), held
// for the lifetime of the object, so that two runs in one directory cannot
// mix their files; the lock file is removed when it ends. Taking it throws
// run_error at once, before anything is written, when another run holds it.
class output_directory_lock {
 public:
  output_directory_lock();
  ~output_directory_lock();
  output_directory_lock(const output_directory_lock&) = delete;
  output_directory_lock& operator=(const output_directory_lock&) = delete;
};

}  // namespace tervol

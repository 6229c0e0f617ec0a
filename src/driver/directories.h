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

// The run's files in ./output/ as one set (records/sinks.h), put in place
// together by commit() or removed when the object goes without it. Deferred
// to the end only where the plotter draws in its staging directory, which
// reads the table and the scripts under their temporary names; elsewhere
// each file takes its place when it is complete.
class output_file_set {
 public:
  output_file_set();
  ~output_file_set();
  void commit();
  output_file_set(const output_file_set&) = delete;
  output_file_set& operator=(const output_file_set&) = delete;
};

// First thing in a run: when a run killed outright in the middle of the
// switch of its files left its list in ./output/, finishes that switch under
// the directory's lock and says so with one line on stderr. Nothing when there
// is no list (or another run holds the lock: it has done it). Throws
// run_error naming the list when it is not one the program wrote.
void finish_interrupted_switch();

}  // namespace tervol

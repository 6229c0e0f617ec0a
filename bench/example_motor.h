// The example motor (examples/knsu_bates) as its parameter file gives it, read
// from its own directory, where the file's relative names point. Header-only,
// so that each copy of the model (march_variant.cpp, compiled with `tervol`
// defined as the copy's namespace) reads it with its own reader.
#pragma once

#include <filesystem>

#include "input/parameters.h"
#include "model/run_parameters.h"

namespace tervol {

inline run_parameters example_motor() {
  namespace fs = std::filesystem;
  const fs::path previous = fs::current_path();
  fs::current_path(fs::path(TERVOL_SOURCE_DIR) / "examples" / "knsu_bates");
  run_parameters params = read_parameters("tervol.in");
  fs::current_path(previous);
  return params;
}

}  // namespace tervol

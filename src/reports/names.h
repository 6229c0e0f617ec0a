// The names of the output files: "./output/" followed by the run's title with
// its leading and trailing blanks removed (check_title of input/refusals.h
// keeps such a title inside "./output/"); the names of the working files in
// "./temp/".
#pragma once

#include <string>
#include <string_view>

#include "model/run_parameters.h"

namespace tervol {

// "./output/" + trimmed title + suffix, e.g. "./output/Motor 1_resultados.txt".
std::string output_name(const run_parameters& params, std::string_view suffix);

// "./temp/" + name, the directory of the animation's working files.
std::string temp_name(std::string_view name);

}  // namespace tervol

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

// The title as a picture shows it: trimmed, its control bytes (a lone
// carriage return that a quoted title may hold) as blanks.
std::string shown_title(const run_parameters& params);

// `text` as one string of a plot script. As a rule a single-quoted string with
// its apostrophes doubled, which the plotter takes byte for byte (no command
// substitution, no escapes). The plotter misreads two doubled apostrophes in a
// row (a title "a''b" ended the string after "a'" and left no picture), and a
// string that starts with a doubled one: such a text goes between double
// quotes instead, with '\', '"' and the backquote (which would run a command
// there) written as escapes.
std::string plot_string(std::string_view text);

}  // namespace tervol

// The one error of a run that cannot go on: a file that cannot be opened, read
// or written, a value that cannot be read as its type, or an input that ends too
// early. Readers and writers throw it; only the driver catches it, prints it on
// one line of stderr ("tervol: " + what()) and ends the run with a non-zero status.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tervol {

class run_error : public std::runtime_error {
 public:
  explicit run_error(const std::string& message) : std::runtime_error(message) {}
};

// "<file>, linha <line>: <what>", the form of every input error report. A
// file name longer than 256 bytes is cut (with "...") and its control bytes
// shown as '?', in this report and the next.
run_error input_error(std::string_view file, long line, std::string_view what);

// "<file>: <what>", for a file as a whole (cannot be opened, cannot be written).
run_error file_error(std::string_view file, std::string_view what);

// A real as the error reports show it, in 1PE10.3 without blanks: "3.000E-02".
std::string shown_real(double v);

// The reason behind a failed system call (an errno value), in Portuguese, for
// the parenthesis of a file error: "arquivo ou diretório inexistente".
std::string system_reason_text(int error_number);

}  // namespace tervol

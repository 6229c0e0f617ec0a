// The command line. A run takes everything from the files of its working
// directory; the only arguments ask about the program itself, or print a
// motor in another form.
#pragma once

#include <optional>

namespace tervol {

// "--help" prints the usage on stdout, "--version" the version; both give
// status 0. "--converter" prints the named motor file of the 25-value motor
// that "tervol.in" names (status 0), or a refusal on stderr (status 1). Any other argument, or more than one, prints a line naming it and
// the usage on stderr and gives status 2. No argument: no value, the run goes
// on. Writes no file.
std::optional<int> handle_arguments(int argc, const char* const* argv);

}  // namespace tervol

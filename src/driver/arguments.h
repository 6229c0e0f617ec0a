// The command line. A run takes everything from the files of its working
// directory; the only arguments are the two that ask about the program itself.
#pragma once

#include <optional>

namespace tervol {

// "--help" prints the usage on stdout, "--version" the version; both give
// status 0. Any other argument, or more than one, prints a line naming it and
// the usage on stderr and gives status 2. No argument: no value, the run goes
// on. Touches no file.
std::optional<int> handle_arguments(int argc, const char* const* argv);

}  // namespace tervol

// Windows command lines: a child process receives one string, which its C
// runtime splits into arguments (the rules of CommandLineToArgvW and MSVCRT).
// Building that string here, quoted so that each argument comes back whole.
#pragma once

#include <string>
#include <string_view>

namespace tervol {

// `argument` in double quotes, backslashes that come before a quote (embedded
// or the closing one) doubled, embedded quotes escaped with a backslash, so
// that the child's runtime reads back exactly `argument` as one argument:
// blanks, &, |, ^, % and quotes included (no command interpreter sees it).
std::string quoted_argument(std::string_view argument);

}  // namespace tervol

// Quoting of one argument of a Windows command line.
#include "platform/command_line.h"

namespace tervol {

std::string quoted_argument(std::string_view argument) {
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // 2n backslashes + \" stand for n backslashes and a quote.
      out.append(2 * backslashes + 1, '\\');
    } else {
      // Backslashes not before a quote are taken literally.
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  // Before the closing quote they must be doubled, or it would be escaped.
  out.append(2 * backslashes, '\\');
  out += '"';
  return out;
}

}  // namespace tervol

// Quoting one argument of a Windows command line: each quoted text, split again
// by the rules of the Windows C runtime, gives back the one original argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/command_line.h"

namespace {

// The argument splitting of CommandLineToArgvW / MSVCRT for the arguments after
// the program name: blanks separate arguments outside quotes; 2n backslashes
// before a quote give n backslashes and open or close the quotes, 2n+1 give n
// and a literal quote; other backslashes are literal.
std::vector<std::string> split_arguments(const std::string& line) {
  std::vector<std::string> args;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) break;
    std::string arg;
    bool quoted = false;
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      std::size_t backslashes = 0;
      while (i < line.size() && line[i] == '\\') ++backslashes, ++i;
      if (i < line.size() && line[i] == '"') {
        arg.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          arg += '"';
        } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          arg += '"';  // "" inside quotes: a literal quote (MSVCRT since 2008)
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        arg.append(backslashes, '\\');
        if (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) arg += line[i++];
      }
    }
    args.push_back(arg);
  }
  return args;
}

TEST(quoted_argument, comes_back_as_one_argument) {
  const std::vector<std::string> cases = {
      "./output/Motor 1_forca.gnu",
      "./output/a&b%PATH%^c|d_forca.gnu",
      "",
      "plain",
      "two  blanks\tand a tab",
      "say \"hi\"",
      "ends in backslash\\",
      "ends in two\\\\",
      "before quote\\\"x",
      "\\\\server\\share\\x y",
      "\"",
      "\\",
      "a'b\"c d",
      "Grão-propelente ç",
  };
  for (const std::string& arg : cases) {
    const std::string q = tervol::quoted_argument(arg);
    const std::vector<std::string> back = split_arguments(q + " next");
    ASSERT_EQ(back.size(), 2u) << q;
    EXPECT_EQ(back[0], arg) << q;
    EXPECT_EQ(back[1], "next") << q;
  }
}

TEST(quoted_argument, doubles_only_the_backslashes_that_meet_a_quote) {
  EXPECT_EQ(tervol::quoted_argument("./output/Motor 1_forca.gnu"), "\"./output/Motor 1_forca.gnu\"");
  EXPECT_EQ(tervol::quoted_argument(".\\gnuplot\\gnuplot"), "\".\\gnuplot\\gnuplot\"");
  EXPECT_EQ(tervol::quoted_argument("a\\\"b"), "\"a\\\\\\\"b\"");
  EXPECT_EQ(tervol::quoted_argument("dir\\"), "\"dir\\\\\"");
  EXPECT_EQ(tervol::quoted_argument("&|^%"), "\"&|^%\"");
}

}  // namespace

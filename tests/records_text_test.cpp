// Fixed-length texts: trimming and padding; control bytes shown escaped; the
// edit distance of misspelt names.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "records/text.h"

namespace {

// Checks that trimmed_length ignores only trailing blanks ("  Motor 1  " gives 9), that trimmed
// also drops leading ones but keeps tabs, and that make_text pads or cuts, to 128 bytes by
// default.
TEST(text_helpers, trim_and_pad) {
  const struct {
    const char* text;
    std::size_t length;
    const char* trimmed;
  } cases[] = {
      {"  Motor 1  ", 9, "Motor 1"}, {"Motor", 5, "Motor"}, {"    ", 0, ""}, {"", 0, ""}, {"\tx ", 2, "\tx"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tervol::trimmed_length(c.text), c.length);
    EXPECT_EQ(tervol::trimmed(c.text), c.trimmed);
  }
  EXPECT_EQ(tervol::make_text("ab", 4), "ab  ");
  EXPECT_EQ(tervol::make_text("abcdef", 4), "abcd");
  EXPECT_EQ(tervol::make_text("x").size(), 128u);
}

// Every byte below 32 and 127 escaped, the rest (UTF-8 included) as it is.
TEST(text_helpers, control_bytes_escaped) {
  EXPECT_EQ(tervol::control_bytes_escaped(std::string("a\x1b[2Jb\0\x7f\n", 9)), "a\\x1B[2Jb\\x00\\x7F\\x0A");
  EXPECT_EQ(tervol::control_bytes_escaped("pressão ~ 5"), "pressão ~ 5");
}

TEST(text_helpers, edit_distance) {
  const struct {
    const char* a;
    const char* b;
    std::size_t d;
  } cases[] = {
      {"", "", 0}, {"", "alma", 4}, {"diametro_alma", "diametro_alma", 0}, {"diametro_lama", "diametro_alma", 2},
      {"tolerancia", "tolerance", 2}, {"passo", "passos_max", 5}, {"kitten", "sitting", 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tervol::edit_distance(c.a, c.b), c.d) << c.a << " / " << c.b;
    EXPECT_EQ(tervol::edit_distance(c.b, c.a), c.d) << c.b << " / " << c.a;
  }
}

}  // namespace

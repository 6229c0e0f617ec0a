// Fixed-length texts: trimming and padding.
#include <gtest/gtest.h>

#include <cstddef>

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

}  // namespace

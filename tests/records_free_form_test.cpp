// Free-form records: the width of each kind of item, texts as they are, and
// where records split.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "records/format.h"
#include "support.h"

namespace {

using tervol::item;
using namespace tervol_test;

TEST(free_form, fields_and_records) {
  const std::string sixty = std::string(57, 'x') + "\\  ";
  const std::string title47 = std::string(47, 'T');
  const std::string set_out = "set out './output/" + title47 + "progresso.gif'";  // 79 bytes
  const std::string long_text(200, 'y');
  const std::string z78(78, 'z'), z79(79, 'z'), w60(60, 'w');
  struct free_case {
    std::vector<item> items;
    std::vector<std::string> expected;
  };
  const free_case cases[] = {
      {{3.14159}, {" " + pad(24, "3.141590000000000")}},
      {{0.001, 0.025}, {"   1.000000000000000E-003   2.500000000000000E-002"}},
      {{"delta_grao = ", 0.001}, {" delta_grao = " + pad(24, "1.000000000000000E-003")}},
      {{"ativacao = ", 20}, {" ativacao = " + pad(11, "20")}},
      {{-2.5}, {" " + pad(24, "-2.500000000000000")}},
      {{1234.5}, {" " + pad(24, "1234.500000000000000")}},
      {{0.0}, {" " + pad(24, "0.000000000000000E+000")}},
      {{-0.0}, {" " + pad(24, "0.000000000000000E+000")}},
      {{0.5}, {" " + pad(24, "5.000000000000000E-001")}},
      {{1.0}, {" " + pad(24, "1.000000000000000")}},
      {{9999999.0}, {" " + pad(24, "9999999.000000000000000")}},
      {{-9999999.0}, {" -9999999.000000000000000"}},
      {{12345678.0}, {" " + pad(24, "1.234567800000000E+007")}},
      {{0.1}, {" " + pad(24, "1.000000000000000E-001")}},
      {{1234567890123456.5}, {" " + pad(24, "1.234567890123457E+015")}},
      {{1.0e300}, {" " + pad(24, "1.000000000000000E+300")}},
      {{-4.9406564584124654e-324}, {" " + pad(24, "-4.940656458412465E-324")}},
      {{nan, inf}, {" " + pad(24, "NaN") + pad(25, "Infinity")}},
      {{-2147483647 - 1, 5}, {" " + pad(11, "-2147483648") + pad(12, "5")}},
      {{1, 2.0}, {" " + pad(11, "1") + pad(25, "2.000000000000000")}},
      // Texts as they are, trailing blanks and a final backslash kept.
      {{sixty}, {" " + sixty}},
      {{"a", "b", 1, "c"}, {" ab" + pad(11, "1") + "c"}},
      {{z78}, {" " + z78}},
      // A text that does not fit fills its record up to 79 bytes after the blank.
      {{z79}, {" " + z79, " "}},
      {{set_out}, {" " + set_out, " "}},
      {{long_text}, {" " + long_text.substr(0, 79), " " + long_text.substr(79, 79), " " + long_text.substr(158)}},
      {{1.0, w60},
       {" " + pad(24, "1.000000000000000") + std::string(55, 'w'), " " + std::string(5, 'w')}},
      {{z79, 2}, {" " + z79, " " + pad(11, "2")}},
      // A numeric item that does not fit starts the next record at its first byte.
      {{1.0, 2.0, 3.0, 4.0},
       {" " + pad(24, "1.000000000000000") + pad(25, "2.000000000000000") + pad(25, "3.000000000000000"),
        pad(25, "4.000000000000000")}},
      {{}, {" "}},
  };
  for (const auto& c : cases) {
    record_log sink;
    tervol::write_free_form(sink, std::span<const item>(c.items));
    EXPECT_EQ(sink.records, c.expected);
  }
}

TEST(free_form, frame_line_is_fifty_bytes) {
  auto r = free_form({0.0025, 0.0125});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].size(), 50u);
  EXPECT_EQ(r[0], "   2.500000000000000E-003   1.250000000000000E-002");
}

}  // namespace

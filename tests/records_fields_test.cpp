// The fields of formatted records: every descriptor the system uses, byte for
// byte, through the statements and called on their own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "records/fields.h"
#include "records/format.h"
#include "support.h"

namespace {

using tervol::item;
using namespace tervol_test;

// Runs one item through a whole statement and hands back its record, the reference for the direct
// calls below. The count check does not stop the test, so a statement that yields no record is
// reported and then compared as an empty string instead of indexing into an empty vector.
std::string field(std::string_view format, item value) {
  auto records = formatted(format, {value});
  EXPECT_EQ(records.size(), 1u) << format;
  return records.empty() ? std::string() : records[0];
}

// The kind of `value` follows from its initializer (42 is an integer item, 12.5 a real, "ab" a
// text) and has to suit the descriptor, since a mismatch throws instead of converting.
struct field_case {
  const char* format;
  item value;
  const char* expected;
};

// Widths decide between digits and asterisks: 1.0e10 - 1 under F15.4 needs ten digits, the point
// and four decimals, exactly 15 bytes, while 1.0e11 needs 17 and fills the field with asterisks. A
// value that rounds to zero loses its minus sign (-0.00004), but -0.00005 rounds up to -.0001 and
// keeps it.
TEST(record_fields, every_descriptor_byte_for_byte) {
  // Without an explicit exponent width, a three-digit exponent drops the letter E to stay at four
  // bytes, as in 1.5000-100. Rounding can cause this too: 9.99996e99 carries to 1.0000+100. With
  // E1 the exponent 10 has no room, so the whole field becomes asterisks.
  const field_case cases[] = {
      // Integers.
      {"(I8)", 42, "      42"},
      {"(I8)", -7, "      -7"},
      {"(I8)", 0, "       0"},
      {"(I8)", 123456789, "********"},
      {"(I8)", -1234567, "-1234567"},
      {"(I8)", -12345678, "********"},
      {"(I11)", std::numeric_limits<std::int32_t>::min(), "-2147483648"},
      {"(I10)", 2147483647, "2147483647"},
      {"(I5)", 10000, "10000"},
      {"(i3)", 5, "  5"},
      // Fixed point.
      {"(F15.4)", 12.5, "        12.5000"},
      {"(F15.4)", 0.5, "          .5000"},
      {"(F15.4)", 0.0, "          .0000"},
      {"(F15.4)", -0.0, "          .0000"},
      {"(F15.4)", -0.00004, "          .0000"},
      {"(F15.4)", -0.00005, "         -.0001"},
      {"(F15.4)", 0.99995, "         1.0000"},
      {"(F15.2)", 1234.565, "        1234.57"},
      {"(F13.4)", -0.001, "       -.0010"},
      {"(F15.4)", 1.0e11, "***************"},
      {"(F15.4)", 1.0e10 - 1, "9999999999.0000"},
      {"(F15.2)", 75.3125, "          75.31"},
      {"(F15.2)", 0.005, "            .01"},
      {"(F15.2)", 0.004999, "            .00"},
      {"(F13.4)", 0.101, "        .1010"},
      {"(F15.4)", 1.0e-30, "          .0000"},
      {"(F25.2)", 1.0e20, " 100000000000000000000.00"},
      {"(f10.1)", 2.25, "       2.3"},
      // The 17-digit string decides: 1000.05 is stored as 1000.0499999999999545...,
      // whose 17 digits read 10000500000000000, so the first dropped digit is 5.
      {"(F15.1)", 1000.05, "         1000.1"},
      {"(1PE15.4)", 1000.05, "     1.0001E+03"},
      // 1.23455 below its half: 1.2345499999999998141... keeps its 4 at digit 6.
      {"(1PE15.4)", 1.2345499999999998, "     1.2345E+00"},
      {"(1PE15.4)", 1.23455, "     1.2346E+00"},
      // Exponent form.
      {"(1PE15.4)", 123.456, "     1.2346E+02"},
      {"(1PE15.4)", -0.0012345, "    -1.2345E-03"},
      {"(1PE15.4)", 0.0, "     0.0000E+00"},
      {"(1PE15.4)", -0.0, "     0.0000E+00"},
      {"(1PE15.4)", 9.99995, "     1.0000E+01"},
      {"(1PE15.4)", 1.5e-100, "     1.5000-100"},
      {"(1PE15.4)", 1.0e300, "     1.0000+300"},
      {"(1PE15.4)", -1.0e-99, "    -1.0000E-99"},
      {"(1PE15.4)", 9.99996e99, "     1.0000+100"},
      {"(1PE15.4)", 4.9406564584124654e-324, "     4.9407-324"},
      {"(1PE15.4)", 2.2250738585072014e-308, "     2.2251-308"},
      {"(1PE15.4)", std::numeric_limits<double>::max(), "     1.7977+308"},
      {"(1PE10.3)", 101325.0, " 1.013E+05"},
      {"(1PE10.3)", -1.0e100, "-1.000+100"},
      {"(1PE9.3)", -1.0e100, "*********"},
      {"(1PE22.15)", 0.1, " 1.000000000000000E-01"},
      {"(1PE22.15)", 1234567890123456.5, " 1.234567890123457E+15"},
      {"(1PE22.15)", 1.0 / 3.0, " 3.333333333333333E-01"},
      {"(1PE22.15)", 2.0 / 3.0, " 6.666666666666666E-01"},  // 0.66666666666666662965...
      {"(E15.4)", 123.456, "      .1235E+03"},
      {"(1pe15.4)", 123.456, "     1.2346E+02"},
      {"(1P,E12.4E3)", 123.456, " 1.2346E+002"},
      {"(1P,E12.4E1)", 123.456, "   1.2346E+2"},
      {"(1P,E12.4E1)", 1.0e10, "************"},
      // Scale factor on F.
      {"(1P,F10.2)", 1.5, "     15.00"},
      // Texts.
      {"(A)", "abc  ", "abc  "},
      {"(A)", "", ""},
      {"(A5)", "ab", "   ab"},
      {"(A2)", "abcd", "ab"},
      {"(A)", "iterações", "iterações"},
      // Non-finite reals keep the width of their field.
      {"(1PE15.4)", nan, "            NaN"},
      {"(1PE15.4)", inf, "       Infinity"},
      {"(1PE15.4)", -inf, "      -Infinity"},
      {"(F15.4)", -nan, "            NaN"},
      {"(1PE8.1)", -inf, "********"},
  };
  for (const auto& c : cases) EXPECT_EQ(field(c.format, c.value), c.expected) << c.format;
}

// Called on their own, the fields write exactly their width where they are
// pointed, and the same bytes as the statements.
TEST(record_fields, called_on_their_own_write_their_width_only) {
  // The widest field tried is 22 bytes, so at least 18 guard bytes remain behind it, besides the 8
  // in front.
  char buf[48];
  constexpr int at = 8;
  // Any '#' left inside the returned width marks a byte the field did not write, and it makes the
  // comparison with the statement fail. The string is built from an explicit length because the
  // bytes after the field are guards, not a terminator.
  auto direct = [&](int w, auto write) {
    std::memset(buf, '#', sizeof buf);
    write(buf + at);
    for (int i = 0; i < at; ++i) EXPECT_EQ(buf[i], '#') << "byte " << i << " before the field";
    for (int i = at + w; i < static_cast<int>(sizeof buf); ++i) EXPECT_EQ(buf[i], '#') << "byte " << i << " after it";
    return std::string(buf + at, static_cast<std::size_t>(w));
  };
  // Between them these values cover rounding to zero, a carry into a new digit (9.99995),
  // three-digit exponents, fields that are too narrow, and non-finite reals.
  for (double v : {123.456, -0.0012345, 0.0, -0.0, 9.99995, 1.5e-100, -1.0e100, 1.0e11, 1000.05, nan, -inf}) {
    using tervol::real_exponent_field;
    using tervol::real_fixed_field;
    // After the width and decimals come the exponent digits, whether the format spelled them out,
    // and the scale factor. Plain 1PE15.4 is therefore 2, false, 1.
    EXPECT_EQ(direct(15, [&](char* f) { real_exponent_field(f, 15, 4, 2, false, 1, v); }), field("(1PE15.4)", v));
    // Nine bytes cannot hold -1.000+100, which takes ten, so the asterisks must stay within the
    // width as well.
    EXPECT_EQ(direct(9, [&](char* f) { real_exponent_field(f, 9, 3, 2, false, 1, v); }), field("(1PE9.3)", v));
    EXPECT_EQ(direct(22, [&](char* f) { real_exponent_field(f, 22, 15, 2, false, 1, v); }), field("(1PE22.15)", v));
    // With the flag set, the exponent keeps its E and is padded to three digits, as in E+002.
    EXPECT_EQ(direct(12, [&](char* f) { real_exponent_field(f, 12, 4, 3, true, 1, v); }), field("(1P,E12.4E3)", v));
    EXPECT_EQ(direct(15, [&](char* f) { real_exponent_field(f, 15, 4, 2, false, 0, v); }), field("(E15.4)", v));
    EXPECT_EQ(direct(15, [&](char* f) { real_fixed_field(f, 15, 4, 0, v); }), field("(F15.4)", v));
    // Here the scale factor multiplies the printed value by ten, so 1.5 would read 15.00; line by
    // line the other arguments are width and decimals.
    EXPECT_EQ(direct(10, [&](char* f) { real_fixed_field(f, 10, 2, 1, v); }), field("(1P,F10.2)", v));
  }
  for (std::int32_t v : {42, -7, 0, 123456789, std::numeric_limits<std::int32_t>::min()}) {
    // The third argument is the minimum number of digits: 1 for a plain I8, 3 for I11.3, where 7
    // is padded to 007. The smallest 32-bit integer needs 11 bytes, so it overflows the first
    // field and exactly fills the second.
    EXPECT_EQ(direct(8, [&](char* f) { tervol::integer_field(f, 8, 1, v); }), field("(I8)", v));
    EXPECT_EQ(direct(11, [&](char* f) { tervol::integer_field(f, 11, 3, v); }), field("(I11.3)", v));
  }
  // Shorter texts are right-aligned in the field, longer ones keep their first five bytes.
  for (std::string_view t : {"ab", "abcde", "abcdefg", ""})
    EXPECT_EQ(direct(5, [&](char* f) { tervol::text_field(f, 5, t); }), field("(A5)", t));
}

}  // namespace

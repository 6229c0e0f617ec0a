// Output records: fields of every descriptor the system uses, format control
// (groups, reversion, moves, records), free form with its record splitting,
// writes into fixed-length texts, the text helpers, and the exact decimal
// rounding of reals checked against the full decimal expansion.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/error.h"
#include "records/format.h"
#include "records/text.h"

namespace {

using tervol::compile_format;
using tervol::item;
using tervol::run_error;

struct record_capture : tervol::record_sink {
  std::vector<std::string> records;
  void put_record(std::string_view bytes) override { records.emplace_back(bytes); }
};

std::vector<std::string> formatted(std::string_view format, std::initializer_list<item> items) {
  record_capture sink;
  tervol::write_formatted(sink, format, items);
  return sink.records;
}

std::vector<std::string> formatted(std::string_view format, const std::vector<item>& items) {
  record_capture sink;
  tervol::write_formatted(sink, compile_format(format), std::span<const item>(items));
  return sink.records;
}

std::vector<std::string> free_form(std::initializer_list<item> items) {
  record_capture sink;
  tervol::write_free_form(sink, items);
  return sink.records;
}

std::string field(std::string_view format, item value) {
  auto records = formatted(format, {value});
  EXPECT_EQ(records.size(), 1u) << format;
  return records.empty() ? std::string() : records[0];
}

std::string pad(std::size_t width, const std::string& s) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------------------
// Single fields

struct field_case {
  const char* format;
  item value;
  const char* expected;
};

TEST(RecordFields, EveryDescriptorByteForByte) {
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

// ---------------------------------------------------------------------------
// Format control

TEST(FormatControl, TableRowEndsAfterItsFifteenthField) {
  auto row = formatted("(I8,11(1P,E15.4),I8,10(1P,E15.4))",
                       {1, 0.001, 123.456, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 7, 0.0, 0.0});
  std::string expected = "       1     1.0000E-03     1.2346E+02";
  for (int i = 0; i < 9; ++i) expected += "     0.0000E+00";
  expected += "       7     0.0000E+00     0.0000E+00";
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0], expected);
  EXPECT_EQ(row[0].size(), 211u);
}

TEST(FormatControl, RecordsOfGroupsSlashesAndLiterals) {
  struct control_case {
    const char* format;
    std::vector<item> items;
    std::vector<std::string> expected;
  };
  const std::string e1 = "    " + std::string(" 1.500000000000000E+00") + " = Massa de gás ejetada ";
  const std::string e2 = "    " + std::string(" 2.250000000000000E-01") + " = Massa total";
  const control_case cases[] = {
      {"(10(//, 4x, 1PE22.15, A))",
       {1.5, " = Massa de gás ejetada ", 0.225, " = Massa total"},
       {"", "", e1, "", e2, "", ""}},
      {"(/A/)", {"::: RESULTADOS :::"}, {"", "::: RESULTADOS :::", ""}},
      {"(//a)", {" ::: FIM DOS CALCULOS :::"}, {"", "", " ::: FIM DOS CALCULOS :::"}},
      {"(/A,A)", {"CLASSE: ", "G - 75.31"}, {"", "CLASSE: G - 75.31"}},
      {"(20x,A)", {"2 = tubular"}, {blanks(20) + "2 = tubular"}},
      {"(1P,E10.3,A)", {0.0254, " :: Diâmetro"}, {" 2.540E-02 :: Diâmetro"}},
      {"(I10,A)", {4, " :: grao"}, {"         4 :: grao"}},
      {"(A,F13.4,A,F13.4,A)",
       {"set xrange [", -0.001, ":", 0.101, "]"},
       {"set xrange [       -.0010:        .1010]"}},
      // Reversion: to the last group of the outermost level with its count,
      // or to the start of a format without groups; literals after the last
      // item are written up to the next data descriptor.
      {"(I3,2(I2))", {1, 2, 3, 4, 5, 6, 7}, {"  1 2 3", " 4 5", " 6 7"}},
      {"(I3,2(I2),'|')", {1, 2, 3, 4, 5}, {"  1 2 3|", " 4 5|"}},
      {"(I2,(I2,'a'),I2)", {1, 2, 3, 4, 5}, {" 1 2a 3", " 4a 5"}},
      {"(I2)", {1, 2, 3}, {" 1", " 2", " 3"}},
      {"(I2,'x')", {1, 2}, {" 1x", " 2x"}},
      {"('a',I2,'b')", {}, {"a"}},
      {"(1P,(E12.4))", {1.0, 2.0}, {"  1.0000E+00", "  2.0000E+00"}},
      {"(2(I2,/))", {1, 2}, {" 1", " 2", ""}},
      {"(3I3)", {1, 2}, {"  1  2"}},
      // Literals, doubled delimiters, bytes after the closing parenthesis.
      {"('it''s',\"say \"\"hi\"\"\")", {}, {"it'ssay \"hi\""}},
      {"(\"0000\",I1)", {7}, {"00007"}},
      {"(I3) ignored (I9)", {5}, {"  5"}},
      // Moves: pending blanks are dropped at the end of a record.
      {"(A,5X)", {"ab"}, {"ab"}},
      {"(A,5X,A)", {"ab", "c"}, {"ab     c"}},
      {"(T10,'x')", {}, {blanks(9) + "x"}},
      {"(A,T20)", {"ab"}, {"ab"}},
      {"(5X,/,'z')", {}, {"", "z"}},
      {"('#',T8,'i')", {}, {"#      i"}},
      // Commas left out around "/" and after P; blanks and lower case.
      {"(1PE10.3/I3)", {1.5, 7}, {" 1.500E+00", "  7"}},
      {"( 1 p , e 10 . 3 , a )", {1.5, "!"}, {" 1.500E+00!"}},
      {"()", {}, {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(formatted(c.format, c.items), c.expected) << c.format;
}

TEST(FormatControl, ScaleFactorHoldsAcrossGroupsAndReversionButNotStatements) {
  // The second real is still under 1P after the group and the reversion.
  EXPECT_EQ(formatted("(1P,E11.3,(E11.3))", {1.0, 2.0, 3.0}),
            (std::vector<std::string>{"  1.000E+00  2.000E+00", "  3.000E+00"}));
  EXPECT_EQ(formatted("(1P,E11.3)", {1.0}), std::vector<std::string>{"  1.000E+00"});
  EXPECT_EQ(formatted("(E11.3)", {1.0}), std::vector<std::string>{"   .100E+01"});
}

TEST(FormatControl, TableHeaderPutsEachTitleAtItsColumn) {
  const char* header =
      "('#',T8,'i',T15,'tempo (s)',T30,'Fd (N)',T45,'r (mm/s)',T60,'p (bar)',T75,'K (adim.)',T90,"
      "'fmt (kg/s)',T105,'Ve (m/s)',T120,'x (mm)',T135,'Cf (adim.)',T150,'Is (s)',T165,'dp (Pa)',"
      "T175,'iterações',T190,'a',T205,'n')";
  auto records = formatted(header, {});
  ASSERT_EQ(records.size(), 1u);
  const std::string& h = records[0];
  EXPECT_EQ(h.size(), 205u);
  const struct {
    const char* title;
    std::size_t column;
  } titles[] = {{"#", 1},          {"i", 8},         {"tempo (s)", 15}, {"Fd (N)", 30},      {"r (mm/s)", 45},
                {"p (bar)", 60},   {"K (adim.)", 75}, {"fmt (kg/s)", 90}, {"Ve (m/s)", 105}, {"x (mm)", 120},
                {"Cf (adim.)", 135}, {"Is (s)", 150}, {"dp (Pa)", 165},  {"iterações", 175}, {"a", 190},
                {"n", 205}};
  std::string expected;
  for (const auto& t : titles) {
    expected.resize(t.column - 1, ' ');
    expected += t.title;
  }
  EXPECT_EQ(h, expected);
}

TEST(FormatControl, CompiledFormatAppliesAgainAndRendersWithTerminator) {
  auto row = compile_format("(I3,1P,E11.3)");
  std::string out;
  const item a[] = {1, 2.0};
  const item b[] = {-2, -0.5};
  tervol::render_formatted(out, row, a, "\r\n");
  tervol::render_formatted(out, row, b, "\r\n");
  EXPECT_EQ(out, "  1  2.000E+00\r\n -2 -5.000E-01\r\n");
  out.clear();
  const item c[] = {1, 2.0, 3, 4.0};
  tervol::render_formatted(out, row, c, "\n");
  EXPECT_EQ(out, "  1  2.000E+00\n  3  4.000E+00\n");
}

TEST(FormatControl, MisuseIsRefused) {
  for (const char* bad : {"I5", "(I5", "(Q5)", "(F15)", "('abc)", "(-3X)", "(E15)"})
    EXPECT_THROW(compile_format(bad), std::invalid_argument) << bad;
  EXPECT_THROW(formatted("(I5)", {1.5}), run_error);
  EXPECT_THROW(formatted("(F5.1)", {1}), run_error);
  EXPECT_THROW(formatted("(A)", {2}), run_error);
  EXPECT_THROW(formatted("('x')", {2}), run_error);  // items but no descriptor
}

// ---------------------------------------------------------------------------
// Free form

TEST(FreeForm, FieldsAndRecords) {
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
    record_capture sink;
    tervol::write_free_form(sink, std::span<const item>(c.items));
    EXPECT_EQ(sink.records, c.expected);
  }
}

TEST(FreeForm, FrameLineIsFiftyBytes) {
  auto r = free_form({0.0025, 0.0125});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].size(), 50u);
  EXPECT_EQ(r[0], "   2.500000000000000E-003   1.250000000000000E-002");
}

// ---------------------------------------------------------------------------
// Writes into fixed-length texts and the text helpers

TEST(TextWrites, FrameNumbersClassTextAndItemCapture) {
  const struct {
    const char* format;
    std::int32_t k;
    const char* digits;
  } frames[] = {{"(\"0000\",I1)", 7, "00007"},
                {"(\"000\",I2)", 10, "00010"},
                {"(\"00\",I3)", 100, "00100"},
                {"(\"0\",I4)", 1000, "01000"},
                {"(I5)", 99999, "99999"}};
  for (const auto& f : frames) {
    std::string text = tervol::make_text("old contents");
    tervol::write_to_text(text, f.format, {f.k});
    EXPECT_EQ(text, tervol::make_text(f.digits)) << f.format;
  }

  std::string class_text(128, '#');
  tervol::write_to_text(class_text, "(F15.2)", {75.3125});
  EXPECT_EQ(class_text, blanks(10) + "75.31" + blanks(113));
  // The second item views the text that the statement overwrites.
  std::string_view thrust = std::string_view(class_text).substr(10, 5);
  tervol::write_to_text(class_text, "(A,' - ',A)", {" G", thrust});
  EXPECT_EQ(class_text, tervol::make_text(" G - 75.31"));
  EXPECT_EQ(class_text.size(), 128u);

  std::string short_text(4, ' ');
  EXPECT_THROW(tervol::write_to_text(short_text, "(I5)", {1}), run_error);
  EXPECT_THROW(tervol::write_to_text(class_text, "(I1/I1)", {1, 2}), run_error);
}

TEST(TextHelpers, AdjustTrimAndPad) {
  const struct {
    const char* text;
    const char* adjusted;
    std::size_t length;
    const char* trimmed;
  } cases[] = {
      {"  Motor 1  ", "Motor 1    ", 9, "Motor 1"},
      {"Motor", "Motor", 5, "Motor"},
      {"    ", "    ", 0, ""},
      {"", "", 0, ""},
      {"\tx ", "\tx ", 2, "\tx"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tervol::left_adjust(c.text), c.adjusted);
    EXPECT_EQ(tervol::trimmed_length(c.text), c.length);
    EXPECT_EQ(tervol::trimmed(c.text), c.trimmed);
  }
  EXPECT_EQ(tervol::make_text("ab", 4), "ab  ");
  EXPECT_EQ(tervol::make_text("abcdef", 4), "abcd");
  EXPECT_EQ(tervol::make_text("x").size(), 128u);
}

// ---------------------------------------------------------------------------
// Reals against the full decimal expansion

// The exact decimal expansion of |v| (glibc prints the binary value exactly),
// rounded half up to 17 significant digits: digits and the exponent e10 with
// |v| = 0.ddd x 10^e10.
struct ref_digits {
  std::string d;
  int e10;
};

ref_digits reference17(double v) {
  std::vector<char> buf(1200);
  std::snprintf(buf.data(), buf.size(), "%.790e", std::fabs(v));
  std::string s(buf.data());
  std::string digits = s.substr(0, 1) + s.substr(2, 790);
  int exponent = std::atoi(s.c_str() + s.find('e') + 1);
  ref_digits r{digits.substr(0, 17), exponent + 1};
  if (digits[17] >= '5') {
    int i = 16;
    while (i >= 0 && r.d[static_cast<std::size_t>(i)] == '9') r.d[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      r.d = "1" + std::string(16, '0');
      ++r.e10;
    } else {
      ++r.d[static_cast<std::size_t>(i)];
    }
  }
  return r;
}

// `shown` significant digits of r by its first dropped digit, positions past
// the 16th zeros; e10 raised by a carry out of the first digit.
std::string reference_round(ref_digits& r, int shown) {
  int keep = std::min(shown, 16);
  if (keep < 0) return "";
  std::string m = r.d.substr(0, static_cast<std::size_t>(keep));
  if (r.d[static_cast<std::size_t>(keep)] >= '5') {
    int i = keep - 1;
    while (i >= 0 && m[static_cast<std::size_t>(i)] == '9') m[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      m = "1" + m;
      ++r.e10;
      if (shown > 0) m.pop_back();
    } else {
      ++m[static_cast<std::size_t>(i)];
    }
  }
  return m;
}

std::string stars_or(std::size_t w, const std::string& s) { return s.size() > w ? std::string(w, '*') : pad(w, s); }

// 1PEw.d; `exp_digits` 0 for the default exponent.
std::string reference_e(double v, ref_digits r, int w, int d, int exp_digits) {
  std::string mant;
  int x = 0;
  if (v == 0) {
    mant = "0." + std::string(static_cast<std::size_t>(d), '0');
  } else {
    std::string m = reference_round(r, d + 1);
    m.resize(static_cast<std::size_t>(d + 1), '0');
    mant = (v < 0 ? "-" : "") + m.substr(0, 1) + "." + m.substr(1);
    x = r.e10 - 1;
  }
  std::string digits = std::to_string(std::abs(x));
  std::string sign = x < 0 ? "-" : "+";
  std::string expo;
  if (exp_digits > 0) {
    if (static_cast<int>(digits.size()) > exp_digits) return std::string(static_cast<std::size_t>(w), '*');
    expo = "E" + sign + std::string(static_cast<std::size_t>(exp_digits) - digits.size(), '0') + digits;
  } else if (std::abs(x) <= 99) {
    expo = "E" + sign + std::string(2 - std::min<std::size_t>(2, digits.size()), '0') + digits;
  } else {
    expo = sign + digits;
  }
  return stars_or(static_cast<std::size_t>(w), mant + expo);
}

std::string reference_f(double v, ref_digits r, int w, int d) {
  std::string all;  // digits from the first shown position down to 10^-d
  int e10 = 0;
  if (v != 0) {
    int shown = r.e10 + d;
    std::string m = reference_round(r, shown);
    e10 = r.e10;
    shown = e10 + d;
    if (shown > 0 && m.find_first_not_of('0') != std::string::npos) {
      m.resize(static_cast<std::size_t>(shown), '0');
      all = m;
    }
  }
  std::string text;
  if (all.empty()) {
    text = "." + std::string(static_cast<std::size_t>(d), '0');
  } else {
    if (e10 > 0)
      text = all.substr(0, static_cast<std::size_t>(e10)) + "." + all.substr(static_cast<std::size_t>(e10));
    else
      text = "." + std::string(static_cast<std::size_t>(-e10), '0') + all;
    if (v < 0) text = "-" + text;
  }
  return stars_or(static_cast<std::size_t>(w), text);
}

std::string reference_free_form(double v, const ref_digits& r) {
  if (v != 0 && r.e10 >= 1 && r.e10 <= 7) return reference_f(v, r, 24, 15);
  return reference_e(v, r, 24, 15, 3);
}

// Values spread over every magnitude, values next to the halves that decide
// the shown digits of E15.4, F15.4 and the 16-digit fields, and runs of nines.
std::vector<double> awkward_values() {
  std::mt19937_64 rng(20240611);
  std::vector<double> values;
  auto near = [&](const std::string& decimal) {
    double x = std::strtod(decimal.c_str(), nullptr);
    for (int s = 0; s < 3; ++s) {
      values.push_back(x);
      values.push_back(-x);
      x = std::nextafter(x, 0.0);
    }
    x = std::strtod(decimal.c_str(), nullptr);
    for (int s = 0; s < 2; ++s) values.push_back(x = std::nextafter(x, inf));
  };
  std::uniform_int_distribution<int> exp10(-12, 12);
  for (int n = 0; n < 2000; ++n) {
    // Halves at the 6th, 5th to 13th and 17th significant digit.
    std::uint64_t p5 = 10000 + rng() % 90000;
    near(std::to_string(p5) + "5e" + std::to_string(exp10(rng)));
    int digits = 4 + static_cast<int>(rng() % 10);
    std::string p = std::to_string(1 + rng() % 9);
    while (static_cast<int>(p.size()) < digits) p += static_cast<char>('0' + rng() % 10);
    near(p + "5e-4");
    std::string p16 = std::to_string(1000000000000000ULL + rng() % 9000000000000000ULL);
    near(p16 + "5e" + std::to_string(exp10(rng)));
    near(p16 + "49999e" + std::to_string(exp10(rng)));
    near(std::to_string(1 + rng() % 9) + std::string(1 + rng() % 16, '9') + "e" + std::to_string(exp10(rng)));
  }
  // Values whose twenty correctly rounded digits end in 500: the 17-digit
  // string then depends on digits far beyond the 20th (for these three the
  // expansion reads ...4499..., so the 17th digit stays 4).
  for (double v : {0.073963350581923964, 24705720.440960634, 0.20658743681425284}) values.push_back(v);
  for (int n = 0; n < 400000; ++n) {
    double x = std::pow(10.0, std::uniform_real_distribution<double>(-8, 12)(rng));
    char b[40];
    std::to_chars(b, b + sizeof b, x, std::chars_format::scientific, 19);
    if (b[18] == '5' && b[19] == '0' && b[20] == '0') values.push_back(x);
  }
  // Binades whose binary unit is largest against the 17th decimal digit
  // (2^63 = 9.22e18, 2^93 = 9.90e27): a short round-trip string may then lie
  // ten units of the 17th digit away from the value.
  for (int n = 0; n < 3000; ++n) {
    double u = std::uniform_real_distribution<double>(0, 1)(rng);
    values.push_back(std::ldexp(1.0 + u * (1e19 / 9223372036854775808.0 - 1.0), 63));
    values.push_back(std::ldexp(1.0 + u * 0.0099, 93));
  }
  for (int n = 0; n < 20000; ++n) {
    std::uint64_t bits = rng();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (std::isfinite(x)) values.push_back(x);
    // Subnormals, from many significant bits to few.
    bits = (bits & 0x8000000000000000ULL) | ((bits & 0x000fffffffffffffULL) >> (n % 52));
    std::memcpy(&x, &bits, sizeof x);
    values.push_back(x);
    values.push_back(std::pow(10.0, std::uniform_real_distribution<double>(-8, 12)(rng)));
  }
  return values;
}

TEST(RealRounding, AgreesWithTheFullDecimalExpansion) {
  auto e154 = compile_format("(1PE15.4)");
  auto e103 = compile_format("(1PE10.3)");
  auto e2215 = compile_format("(1PE22.15)");
  auto f154 = compile_format("(F15.4)");
  auto f152 = compile_format("(F15.2)");
  auto f3010 = compile_format("(F30.10)");
  auto e2114 = compile_format("(1PE21.14)");
  int failures = 0;
  for (double v : awkward_values()) {
    const item it[] = {v};
    const ref_digits r = v == 0 ? ref_digits{std::string(17, '0'), 0} : reference17(v);
    auto one = [&](const tervol::compiled_format& f) {
      record_capture sink;
      tervol::write_formatted(sink, f, it);
      return sink.records.at(0);
    };
    const std::pair<std::string, std::string> checks[] = {
        {one(e154), reference_e(v, r, 15, 4, 0)},   {one(e103), reference_e(v, r, 10, 3, 0)},
        {one(e2215), reference_e(v, r, 22, 15, 0)}, {one(f154), reference_f(v, r, 15, 4)},
        {one(f152), reference_f(v, r, 15, 2)},      {one(f3010), reference_f(v, r, 30, 10)},
        {one(e2114), reference_e(v, r, 21, 14, 0)},
        {free_form({v}).at(0), " " + pad(24, reference_free_form(v, r))},
    };
    for (const auto& [got, want] : checks) {
      if (got != want && ++failures <= 20) ADD_FAILURE() << "value " << v << ": |" << got << "| != |" << want << "|";
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace

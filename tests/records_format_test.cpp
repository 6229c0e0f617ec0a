// Formatted statements: format control (groups, reversion, moves, records),
// records of any length, sinks that write while they receive, and writes into
// fixed-length texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/error.h"
#include "records/format.h"
#include "records/text.h"
#include "support.h"

namespace {

using tervol::compile_format;
using tervol::item;
using tervol::run_error;
using namespace tervol_test;

// The format offers 23 data descriptors for 15 items. The statement stops at the first descriptor
// that finds no item left, so the eight unused reals add neither blanks nor another record.
TEST(format_control, table_row_ends_after_its_fifteenth_field) {
  auto row = formatted("(I8,11(1P,E15.4),I8,10(1P,E15.4))",
                       {1, 0.001, 123.456, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 7, 0.0, 0.0});
  std::string expected = "       1     1.0000E-03     1.2346E+02";
  for (int i = 0; i < 9; ++i) expected += "     0.0000E+00";
  expected += "       7     0.0000E+00     0.0000E+00";
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0], expected);
  // Two integers of 8 bytes and thirteen reals of 15 give 16 + 195 = 211.
  EXPECT_EQ(row[0].size(), 211u);
}

// A record ends at each slash, at each reversion and at the end of the statement, so a trailing
// slash leaves one more, empty record.
TEST(format_control, records_of_groups_slashes_and_literals) {
  struct control_case {
    const char* format;
    std::vector<item> items;
    std::vector<std::string> expected;
  };
  // The four blanks come from 4x and the number fills its 22 bytes. In the first case the group is
  // entered three times, and its six slashes make seven records. The third pass finds no item for
  // 1PE22.15, so its 4x stays pending and the last record is empty.
  const std::string e1 = "    " + std::string(" 1.500000000000000E+00") + " = Massa de gás ejetada ";
  const std::string e2 = "    " + std::string(" 2.250000000000000E-01") + " = Massa total";
  // In (I2,(I2,'a'),I2), items 1 to 3 fill the first record; item 4 then resumes at the inner
  // group, not at the first I2, which gives " 4a 5". In (A,5X,A0) the zero-width text writes no
  // byte, so the five pending blanks are dropped just as they are at the end of a record.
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
      {"(A,5X,A0)", {"ab", "c"}, {"ab"}},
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

TEST(format_control, scale_factor_holds_across_groups_and_reversion_but_not_statements) {
  // The second real is still under 1P after the group and the reversion.
  EXPECT_EQ(formatted("(1P,E11.3,(E11.3))", {1.0, 2.0, 3.0}),
            (std::vector<std::string>{"  1.000E+00  2.000E+00", "  3.000E+00"}));
  EXPECT_EQ(formatted("(1P,E11.3)", {1.0}), std::vector<std::string>{"  1.000E+00"});
  // With scale factor zero the digits start after the point, so E11.3 shows three significant
  // digits, where 1P shows four.
  EXPECT_EQ(formatted("(E11.3)", {1.0}), std::vector<std::string>{"   .100E+01"});
}

// T moves to an absolute, 1-based column, so the length of one title does not shift the next as
// long as they do not overlap.
TEST(format_control, table_header_puts_each_title_at_its_column) {
  const char* header =
      "('#',T8,'i',T15,'tempo (s)',T30,'Fd (N)',T45,'r (mm/s)',T60,'p (bar)',T75,'K (adim.)',T90,"
      "'fmt (kg/s)',T105,'Ve (m/s)',T120,'x (mm)',T135,'Cf (adim.)',T150,'Is (s)',T165,'dp (Pa)',"
      "T175,'iterações',T190,'a',T205,'n')";
  auto records = formatted(header, {});
  ASSERT_EQ(records.size(), 1u);
  const std::string& h = records[0];
  // The last title is the single byte n at column 205. Columns count bytes: "iterações" takes 11
  // bytes in UTF-8 for its nine letters, yet 'a' still starts at 190.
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
    // Growing to column - 1 pads with blanks. The titles must stay in ascending order, because a
    // smaller column would cut off text already placed.
    expected.resize(t.column - 1, ' ');
    expected += t.title;
  }
  EXPECT_EQ(h, expected);
}

// Rendering appends to `out`, and the second use of the compiled format starts again from its
// beginning with the new items.
TEST(format_control, compiled_format_applies_again_and_renders_with_terminator) {
  auto row = compile_format("(I3,1P,E11.3)");
  std::string out;
  const item a[] = {1, 2.0};
  const item b[] = {-2, -0.5};
  tervol::render_formatted(out, row, a, "\r\n");
  tervol::render_formatted(out, row, b, "\r\n");
  EXPECT_EQ(out, "  1  2.000E+00\r\n -2 -5.000E-01\r\n");
  out.clear();
  // Four items for two descriptors force a reversion, so one call yields two records, each with
  // its own terminator.
  const item c[] = {1, 2.0, 3, 4.0};
  tervol::render_formatted(out, row, c, "\n");
  EXPECT_EQ(out, "  1  2.000E+00\n  3  4.000E+00\n");
}

TEST(format_control, misuse_is_refused) {
  // Malformed formats fail while they are compiled, before any item is seen: no opening or closing
  // parenthesis, an unknown letter, a missing decimals count, an open literal or a negative move.
  for (const char* bad : {"I5", "(I5", "(Q5)", "(F15)", "('abc)", "(-3X)", "(E15)"})
    EXPECT_THROW(compile_format(bad), std::invalid_argument) << bad;
  // A well-formed format fails only when it meets its items: no conversion is made between
  // integers, reals and texts.
  EXPECT_THROW(formatted("(I5)", {1.5}), run_error);
  EXPECT_THROW(formatted("(F5.1)", {1}), run_error);
  EXPECT_THROW(formatted("(A)", {2}), run_error);
  EXPECT_THROW(formatted("('x')", {2}), run_error);  // items but no descriptor
}

TEST(text_writes, frame_numbers_class_text_and_item_capture) {
  // The zeros in the literal and the width of the number add up to five in every row, so frame
  // names keep the same length as k grows.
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

  // Filling with '#' shows that the write replaces the entire text: 10 blanks, 5 digits and point,
  // and 113 blanks of padding make up the 128 bytes.
  std::string class_text(128, '#');
  tervol::write_to_text(class_text, "(F15.2)", {75.3125});
  EXPECT_EQ(class_text, blanks(10) + "75.31" + blanks(113));
  // The second item views the text that the statement overwrites.
  std::string_view thrust = std::string_view(class_text).substr(10, 5);
  // The view covers bytes 10 to 14, which the new contents turn into blanks, since " G - 75.31"
  // ends at byte 9. The record must therefore be complete before the target is touched, or the
  // number would be lost.
  tervol::write_to_text(class_text, "(A,' - ',A)", {" G", thrust});
  EXPECT_EQ(class_text, tervol::make_text(" G - 75.31"));
  EXPECT_EQ(class_text.size(), 128u);

  std::string short_text(4, ' ');
  // A record longer than the text is refused instead of being cut, and so is a statement that
  // produces a second record.
  EXPECT_THROW(tervol::write_to_text(short_text, "(I5)", {1}), run_error);
  EXPECT_THROW(tervol::write_to_text(class_text, "(I1/I1)", {1, 2}), run_error);
}

// Records longer, and more of them, than a statement keeps in place: every
// byte and every boundary survives the growth.
TEST(statements, records_of_any_length_and_count) {
  const std::string long_text(3000, 'q');
  // T5001 leaves a gap of 2000 blanks after the 3000 bytes of text, so the record grows by a move
  // as well as by an item.
  EXPECT_EQ(formatted("(A,T5001,I3)", {long_text, 7}),
            std::vector<std::string>{long_text + blanks(2000) + "  7"});

  std::vector<item> numbers;
  std::vector<std::string> lines;
  std::string terminated;
  for (std::int32_t i = 0; i < 40; ++i) {
    numbers.emplace_back(i);
    lines.push_back(pad(3, std::to_string(i)));
    terminated += lines.back() + "\r\n";
  }
  EXPECT_EQ(formatted("(I3)", numbers), lines);
  // The existing contents must survive while the 40 records are appended behind them.
  std::string out = "kept";
  tervol::render_formatted(out, compile_format("(I3)"), numbers, "\r\n");
  EXPECT_EQ(out, "kept" + terminated);

  const std::string many(3000, 'y');  // 37 records of 79 bytes and one of 77
  auto split = free_form({many});
  ASSERT_EQ(split.size(), 38u);
  // For the last record, substr stops at the end of the string and returns the remaining 77 bytes.
  for (std::size_t k = 0; k < split.size(); ++k) EXPECT_EQ(split[k], " " + many.substr(79 * k, 79)) << k;

  std::string text(4000, '#');
  tervol::write_to_text(text, "(A,'!')", {long_text});
  EXPECT_EQ(text, long_text + "!" + blanks(999));
}

// A sink may write statements of its own while it receives the records of
// another; each statement keeps its own bytes.
TEST(statements, sink_may_write_while_it_receives) {
  // The record is copied first, then `bytes` is read again after a nested statement has run. If
  // the nested statement reused the outer one's storage, the free-form echo would show the damage.
  struct echoing_sink : tervol::record_sink {
    std::vector<std::string> records;
    record_log echoes;
    void put_record(std::string_view bytes) override {
      records.emplace_back(bytes);
      tervol::write_formatted(echoes, "(A,I3)", {"len", static_cast<std::int32_t>(bytes.size())});
      tervol::write_free_form(echoes, {bytes});
    }
  };
  echoing_sink sink;
  tervol::write_formatted(sink, compile_format("(A,2(/I5))"), {"first", 1, 2});
  EXPECT_EQ(sink.records, (std::vector<std::string>{"first", "    1", "    2"}));
  // Each record leaves two echoes, its length under I3 and then its text behind the leading blank
  // of a free-form record; all three records happen to be five bytes long.
  EXPECT_EQ(sink.echoes.records,
            (std::vector<std::string>{"len  5", " first", "len  5", "     1", "len  5", "     2"}));
}

}  // namespace

// The time-history table: the header at its byte columns, the row layout with
// its scale factors, and rows streamed in order through the block buffer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "records/error.h"
#include "records/text.h"
#include "reports/table.h"
#include "support.h"
#include "table_row_sample.h"

namespace {

using namespace tervol_test;

// A fresh working directory with output/ and temp/, the cwd restored after.
class table_file : public ::testing::Test {
 protected:
  scratch_dir dir_{"reports", scratch_dir::working};
};

tervol::run_parameters titled(const std::string& title) {
  tervol::run_parameters params;
  params.title = tervol::make_text(title);
  return params;
}

const std::string zero = "     0.0000E+00";

TEST_F(table_file, header_titles_stand_at_their_byte_columns) {
  tervol::time_history_table table(titled("  Motor 1"));
  table.close();

  auto records = crlf_records(read_file("output/Motor 1.txt"));
  ASSERT_EQ(records.size(), 1u);
  const std::string& h = records[0];
  ASSERT_EQ(h.size(), 205u);
  struct column {
    std::size_t first;
    std::string title;
  };
  const column columns[] = {{1, "#"},           {8, "i"},         {15, "tempo (s)"}, {30, "Fd (N)"},
                            {45, "r (mm/s)"},   {60, "p (bar)"},  {75, "K (adim.)"}, {90, "fmt (kg/s)"},
                            {105, "Ve (m/s)"},  {120, "x (mm)"},  {135, "Cf (adim.)"}, {150, "Is (s)"},
                            {165, "dp (Pa)"},   {175, "iterações"}, {190, "a"},      {205, "n"}};
  std::string expected(205, ' ');
  for (const column& c : columns) expected.replace(c.first - 1, c.title.size(), c.title);
  EXPECT_EQ(h, expected);
  EXPECT_EQ(h.substr(174, 11), "iterações");
}

TEST_F(table_file, rows_scale_their_values_and_keep_211_bytes) {
  tervol::time_history_table table(titled("Motor 1"));

  tervol::step_record example;
  example.i = 1;
  example.tempo = 0.001;
  example.Fd = 123.456;
  example.iteracoes = 7;
  table.put_step(example);

  // SI values in, mm/s, bar, g/s and mm out; K as it is.
  tervol::step_record scaled;
  scaled.i = 2;
  scaled.r = 0.0123;
  scaled.p = 2.5e6;
  scaled.K = 250.5;
  scaled.fmt = 0.05;
  scaled.x = 0.002;
  scaled.a = -0.0012345;
  table.put_step(scaled);

  // A step index that does not fit its field.
  tervol::step_record wide;
  wide.i = 123456789;
  wide.iteracoes = -7;
  table.put_step(wide);
  table.close();

  const std::string bytes = read_file("output/Motor 1.txt");
  auto records = crlf_records(bytes);
  ASSERT_EQ(records.size(), 4u);

  std::string row1 = "       1     1.0000E-03     1.2346E+02";
  for (int k = 0; k < 9; ++k) row1 += zero;
  row1 += "       7" + zero + zero;
  EXPECT_EQ(records[1], row1);
  EXPECT_EQ(records[1].size(), 211u);

  const std::string row2 = "       2" + zero + zero + "     1.2300E+01     2.5000E+01     2.5050E+02" +
                           "     5.0000E+01" + zero + "     2.0000E+00" + zero + zero + zero + "       0" +
                           "    -1.2345E-03" + zero;
  EXPECT_EQ(records[2], row2);

  EXPECT_EQ(records[3].substr(0, 8), "********");
  EXPECT_EQ(records[3].substr(173, 8), "      -7");
  EXPECT_EQ(records[3].size(), 211u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

TEST_F(table_file, many_rows_stream_in_order_and_only_a_closed_table_replaces_the_last) {
  const int rows = 2000;  // several blocks of the buffer
  write_file("output/longo.txt", "earlier run\r\n");
  auto write_rows = [&](bool close) {
    tervol::time_history_table table(titled("longo"));
    tervol::step_record step;
    for (int i = 1; i <= rows; ++i) {
      step.i = i;
      step.tempo = i * 0.001;
      table.put_step(step);
    }
    if (close) table.close();
  };
  // Not closed: a run that ends with an error keeps the earlier table and
  // leaves no part of its own.
  write_rows(false);
  EXPECT_EQ(read_file("output/longo.txt"), "earlier run\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator("output"), fs::directory_iterator()), 1);

  write_rows(true);
  auto records = crlf_records(read_file("output/longo.txt"));
  ASSERT_EQ(records.size(), static_cast<std::size_t>(rows) + 1);
  for (int i = 1; i <= rows; ++i) {
    ASSERT_EQ(records[i].size(), 211u) << i;
    ASSERT_EQ(std::stoi(records[i].substr(0, 8)), i);
  }
}

TEST_F(table_file, missing_output_directory_stops_the_run) {
  fs::remove_all("output");
  EXPECT_THROW(tervol::time_history_table{titled("Motor 1")}, tervol::run_error);
}

// The row renderer writes each field itself instead of interpreting the row's
// format: on 300,000 rows (nearly four million reals of every kind, ties of the
// fifth digit and decade boundaries among them) it must write the formatter's
// bytes. The long suite compares ten million rows.
TEST(table_row, renderer_writes_the_bytes_of_the_formatter) {
  table_row_sample sample(2025);
  for (int k = 0; k < 300000; ++k) {
    const tervol::step_record row = sample.next_row();
    const std::string want = table_row_sample::formatted(row);
    const std::string got = table_row_sample::rendered(row);
    ASSERT_EQ(got, want) << "row " << k;
  }
}

}  // namespace

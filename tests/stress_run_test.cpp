// A long whole run: the example motor with a time step so small that the
// burning phase uses up a budget of a million steps. The run must complete,
// write exactly one row of 211 bytes per step, and stay within a small, fixed
// amount of memory however long the table grows (rows are written block by
// block, never gathered). Runs in the long suite only.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "support.h"

namespace {

using namespace tervol_test;
using field = tervol::parameter_field;

constexpr long steps = 1000000;
constexpr const char* time_step = "1.000E-07";  // a million steps burn 0.1 s of a 1.4 s burn
constexpr long memory_limit_kib = 20 * 1024;

// The records of a large table, read a block at a time: their count, whether
// every one ends in CR LF with a header of 205 and rows of 211 bytes, and the
// first and last rows.
struct table_shape {
  long rows = 0;
  long bad_records = 0;
  std::string first_row, last_row;
};

table_shape shape_of(const fs::path& table) {
  table_shape s;
  std::ifstream in(table, std::ios::binary);
  std::vector<char> block(1 << 20);
  std::string record;
  long records = 0;
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    for (std::streamsize k = 0; k < in.gcount(); ++k) {
      char c = block[static_cast<std::size_t>(k)];
      if (c != '\n') {
        record += c;
        continue;
      }
      const std::size_t want = records == 0 ? 205 : 211;
      if (record.size() != want + 1 || record.back() != '\r') ++s.bad_records;
      record.pop_back();
      if (records == 1) s.first_row = record;
      if (records > 0) s.last_row = record;
      ++records;
      record.clear();
    }
  }
  if (!record.empty()) ++s.bad_records;  // bytes after the last line end
  s.rows = records - 1;
  return s;
}

TEST(long_run, million_rows_in_bounded_memory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' shadow memory makes the peak resident set meaningless";
#endif
  scratch_dir dir("million");
  const fs::path example = fs::path(TERVOL_SOURCE_DIR) / "examples" / "knsu_bates";
  fs::copy_file(example / "tervol.in", dir.path() / "tervol.in");
  fs::copy_file(example / "motor.par", dir.path() / "motor.par");
  fs::create_directory(dir.path() / "output");
  fs::create_directory(dir.path() / "temp");
  set_field(dir.path() / "motor.par", field::time_step, std::string(" ") + time_step + " :: Passo de tempo (s)");
  set_field(dir.path() / "motor.par", field::max_steps, "   " + std::to_string(steps) + " :: Numero máximo de passos no tempo");
  // No plotter: a million-row table would keep gnuplot busy for minutes.
  fs::create_directory(dir.path() / "no-plotter");

  const run_result r = run_in(dir.path(), (dir.path() / "no-plotter").string());
  std::cout << "million-row run: " << r.seconds << " s, peak resident set " << r.max_rss_kib << " KiB\n";
  RecordProperty("seconds", std::to_string(r.seconds));
  RecordProperty("max_rss_kib", std::to_string(r.max_rss_kib));

  ASSERT_EQ(r.status, 0) << r.err;
  // The budget ends the burning phase: no end-of-burn message, no tail-off.
  EXPECT_NE(r.out.find(" ::: DESPRESSURIZOU :::"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("x > (Re-Ri)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("::: FIM DOS CALCULOS :::"), std::string::npos) << r.out;
  EXPECT_LT(r.max_rss_kib, memory_limit_kib);

  const fs::path table = dir.path() / "output" / "KNSu BATES.txt";
  EXPECT_EQ(fs::file_size(table), 207u + 213u * steps);
  table_shape s = shape_of(table);
  EXPECT_EQ(s.rows, steps);
  EXPECT_EQ(s.bad_records, 0);
  // Step and time columns (I8, then 1PE15.4): step 1 at one time step, step
  // 1000000 at 0.1 s.
  EXPECT_EQ(s.first_row.substr(0, 23), "       1     1.0000E-07");
  EXPECT_EQ(s.last_row.substr(0, 23), " 1000000     1.0000E-01");
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "output" / "KNSu BATES_resultados.txt"));
}

}  // namespace

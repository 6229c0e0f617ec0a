// Rendering speed of output records: one row of the time-history table (two
// integers and thirteen reals in E15.4) and one free-form text record.
#include <benchmark/benchmark.h>

#include <string>

#include "records/format.h"

namespace {

using tervol::item;

// The format is compiled once, before the loop, so only rendering is timed. Its last group has
// room for ten reals but the row supplies two, and output ends with the items: 8 + 11 * 15 + 8 + 2
// * 15 = 211 characters, plus CR LF.
void table_row(benchmark::State& state) {
  auto row = tervol::compile_format("(I8,11(1P,E15.4),I8,10(1P,E15.4))");
  std::string out;
  // Reserved once and kept by clear(), so a row of 213 bytes never makes the string grow inside
  // the loop.
  out.reserve(1 << 12);
  std::int32_t i = 0;
  for (auto _ : state) {
    ++i;
    double t = 0.001 * i;
    // The remainders by different moduli keep the digits changing from row to row; 0.5 * (i % 13)
    // also gives an exact zero every thirteenth row.
    const item items[] = {i,
                          t,
                          100.0 + 0.37 * (i % 997),
                          12.5 + 1e-3 * (i % 331),
                          30.0 + 0.0123 * (i % 4099),
                          250.0 + 0.01 * i,
                          15.7 + 1e-4 * i,
                          1250.0 + 0.33 * (i % 101),
                          0.0125 * t,
                          1.45 + 1e-6 * i,
                          120.0 + 0.001 * (i % 7919),
                          0.5 * (i % 13),
                          i % 40,
                          8.26e-5 + 1e-9 * (i % 17),
                          0.319 + 1e-5 * (i % 23)};
    out.clear();
    tervol::render_formatted(out, row, items, "\r\n");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(table_row);

// Adds up the record lengths, which gives the loops a result to keep alive without any file
// output.
struct null_sink : tervol::record_sink {
  std::size_t bytes = 0;
  void put_record(std::string_view b) override { bytes += b.size(); }
};

void free_form_text(benchmark::State& state) {
  null_sink sink;
  std::string line = "set out './output/Motor de teste 1_forca.png'";
  for (auto _ : state) {
    // Index 20 is the "t" of "Motor", inside the quoted name. It becomes a letter from a to p
    // picked by the byte total so far, so each input depends on the previous writes while its
    // length stays the same.
    line[20] = static_cast<char>('a' + (sink.bytes & 15));
    tervol::write_free_form(sink, {std::string_view(line)});
    benchmark::DoNotOptimize(sink.bytes);
  }
}
BENCHMARK(free_form_text);

void free_form_frame_line(benchmark::State& state) {
  null_sink sink;
  int j = 0;
  for (auto _ : state) {
    ++j;
    tervol::write_free_form(sink, {0.00025 * j, 0.004 + 1e-7 * (j % 1009)});
    benchmark::DoNotOptimize(sink.bytes);
  }
}
BENCHMARK(free_form_frame_line);

}  // namespace

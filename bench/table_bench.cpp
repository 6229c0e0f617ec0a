// Rows of the time-history table per second, written to a real file: the row
// rendering, the block buffer and the file writes together.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "records/text.h"
#include "reports/table.h"

namespace {

namespace fs = std::filesystem;

void BM_table_rows(benchmark::State& state) {
  // A writable array, because mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/tervol_table_bench_XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const fs::path dir = pattern;
  const fs::path old_cwd = fs::current_path();
  fs::create_directory(dir / "output");
  // The table is given no path, only the parameters, so the scratch directory has to be the
  // working directory before one is constructed.
  fs::current_path(dir);

  tervol::run_parameters params;
  params.title = tervol::make_text("bench");
  const std::int64_t rows = state.range(0);
  for (auto _ : state) {
    // Each iteration constructs and closes its own table, so that cost is part of the measured
    // time, spread over all the rows.
    tervol::time_history_table table(params);
    tervol::step_record step;
    for (std::int64_t i = 1; i <= rows; ++i) {
      step.i = static_cast<std::int32_t>(i);
      step.tempo = i * 1e-4;
      step.Fd = 123.456 + i * 1e-3;
      step.r = 0.0123;
      step.p = 2.5e6 + i;
      step.K = 250.5;
      step.fmt = 0.05;
      step.Ve = 1234.5;
      step.x = i * 1e-6;
      step.Cf = 1.4;
      step.Is = 120.25;
      step.dp = -3.5;
      step.iteracoes = 7;
      step.a = 8.26e-5;
      step.n = 0.319;
      table.put_step(step);
    }
    table.close();
  }
  state.SetItemsProcessed(state.iterations() * rows);
  // 213 bytes a row: two integers of 8, thirteen reals of 15 and the two-byte line end (16 + 195 +
  // 2).
  state.SetBytesProcessed(state.iterations() * rows * 213);

  // Go back first, so that the process is not left in a deleted directory.
  fs::current_path(old_cwd);
  fs::remove_all(dir);
}
BENCHMARK(BM_table_rows)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

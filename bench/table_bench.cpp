// Rows of the time-history table per second, written to a real file: the row
// rendering, the block buffer and the file writes together; and the rows of
// the spreadsheet history (T.csv) of the test motor's grain as set up.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "../tests/support.h"
#include "grain/grain.h"
#include "records/text.h"
#include "reports/history_csv.h"
#include "reports/table.h"

namespace {

namespace fs = std::filesystem;

// A scratch directory with an output/ in it, the working directory while it
// lives.
struct scratch_directory {
  fs::path dir;
  fs::path old_cwd = fs::current_path();
  scratch_directory() {
    char pattern[] = "/tmp/tervol_table_bench_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    dir = pattern;
    fs::create_directory(dir / "output");
    fs::current_path(dir);
  }
  ~scratch_directory() {
    if (dir.empty()) return;
    fs::current_path(old_cwd);
    fs::remove_all(dir);
  }
};

void BM_csv_rows(benchmark::State& state) {
  const scratch_directory scratch;
  if (scratch.dir.empty()) {
    state.SkipWithError("no temporary directory");
    return;
  }
  tervol::run_parameters params = tervol_test::knsu_motor();
  params.title = tervol::make_text("bench");
  const tervol::grain_state grain = tervol::grain_setup(params);
  const std::int64_t rows = state.range(0);
  for (auto _ : state) {
    tervol::history_csv csv(params, grain, std::nullopt);
    tervol::step_record step;
    step.port_flux = {0.0};
    for (std::int64_t i = 1; i <= rows; ++i) {
      step.tempo = i * 1e-4;
      step.Fd = 123.456 + i * 1e-3;
      step.p = 2.5e6 + i;
      step.K = 250.5 + i * 1e-5;
      step.fmt = 0.05 + i * 1e-9;
      step.x = i * 1e-6;
      step.port_flux.back() = 512.25 + i * 1e-4;
      csv.put_step(step, grain);
    }
    csv.close();
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_csv_rows)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_table_rows(benchmark::State& state) {
  const scratch_directory scratch;
  if (scratch.dir.empty()) {
    state.SkipWithError("no temporary directory");
    return;
  }

  tervol::run_parameters params;
  params.title = tervol::make_text("bench");
  const std::int64_t rows = state.range(0);
  for (auto _ : state) {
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
  state.SetBytesProcessed(state.iterations() * rows * 213);
}
BENCHMARK(BM_table_rows)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

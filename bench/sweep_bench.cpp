// The sweep against the same runs one after another: a 13-point throat sweep
// of the example motor (argument 0) and a 13-point sweep of the fin length of
// the finocyl booster of tests/runs/named_sweep_finocyl (argument 1: each run
// builds its segments' tables) on every core, and the 13 runs in sequence. The
// counter `speedup` is the time of the sequence over that of the sweep (it
// should be at least `target`, 0.6 times the cores, on a machine that is
// otherwise idle); `bound` is the most any sweep of these 13 motors can
// reach, the sequence over its longest run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "driver/sweep.h"
#include "input/named_motor.h"
#include "input/parameters.h"

namespace {

using namespace tervol;

struct example_sweep {
  std::vector<run_input> variants;
  burn_rate_table table;
};

std::string file_text(const std::string& path) {
  std::ifstream in(std::string(TERVOL_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

example_sweep make_sweep(std::int64_t which = 0) {
  example_sweep s;
  if (which == 1) {
    const std::string text = file_text("tests/runs/named_sweep_finocyl/motor.toml");
    const motor_description motor = read_named_motor(in_memory_text{text, "motor.toml"});
    run_parameters base = run_input_of(motor).params;
    for (double v : sweep_values(0.004, 0.010, 13))
      s.variants.push_back(variant_parameters(motor, "segmento.3.comprimento_aleta", v, base, s.table));
    return s;
  }
  const std::string text = file_text("examples/knsu_bates/motor.par");
  const run_parameters base = read_parameter_text(in_memory_text{text, "motor.par"});
  const std::string named = named_motor_text(base);
  const motor_description motor = read_named_motor(in_memory_text{named, "motor.toml"});
  for (double v : sweep_values(0.006, 0.012, 13))
    s.variants.push_back(variant_parameters(motor, "bocal.diametro_garganta", v, base, s.table));
  return s;
}

double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

void BM_sweep_on_all_cores(benchmark::State& state) {
  const example_sweep s = make_sweep(state.range(0));
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  double swept = 0, sequence = 0, longest = 0;
  for (auto _ : state) {
    double longest_here = 0;
    auto t = std::chrono::steady_clock::now();
    for (const run_input& p : s.variants) {
      const auto one_start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(run_figures_of(p, s.table));
      longest_here = std::max(longest_here, seconds_since(one_start));
    }
    sequence += seconds_since(t);
    longest += longest_here;
    t = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(run_variants(s.variants, s.table, cores));
    const double one = seconds_since(t);
    swept += one;
    state.SetIterationTime(one);
  }
  state.counters["cores"] = static_cast<double>(cores);
  state.counters["speedup"] = sequence / swept;
  // No sweep of these motors can beat the sequence by more than this: the
  // sequence over its longest run.
  state.counters["bound"] = sequence / longest;
  state.counters["target"] = 0.6 * static_cast<double>(cores);
}
BENCHMARK(BM_sweep_on_all_cores)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_thirteen_runs_in_sequence(benchmark::State& state) {
  const example_sweep s = make_sweep(state.range(0));
  for (auto _ : state)
    for (const run_input& p : s.variants) benchmark::DoNotOptimize(run_figures_of(p, s.table));
}
BENCHMARK(BM_thirteen_runs_in_sequence)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The longest run of the sweep alone (the 12 mm throat): no sweep of these
// 13 motors can take less.
void BM_longest_run(benchmark::State& state) {
  const example_sweep s = make_sweep();
  for (auto _ : state) benchmark::DoNotOptimize(run_figures_of(s.variants.back(), s.table));
}
BENCHMARK(BM_longest_run)->Unit(benchmark::kMillisecond);

}  // namespace

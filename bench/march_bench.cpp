// Whole time marches of a KNSu 65/35 port-burning motor (50 x 20 x 100 mm tube,
// 8 mm throat, about 3 MPa and 1.9 s of burn): about 20,000 steps with the rows
// discarded, and about 1,000,000 steps with the rows discarded and with every row
// written to the time-history table; the example motor (examples/knsu_bates,
// a BATES grain) in steps of 10 us, and a stack of seven BATES segments with
// the port flux watched at every segment's aft end, as a run watches it.
// Reports the time per step and per pressure-search iteration.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "../tests/support.h"
#include "ballistics/march.h"
#include "example_motor.h"
#include "input/named_motor.h"
#include "model/run_input.h"
#include "records/sinks.h"
#include "records/text.h"
#include "reports/summary.h"
#include "reports/table.h"

namespace {

using namespace tervol;

// The test motor on a narrower throat, run until its tail-off ends.
run_parameters bench_motor(double time_step) {
  run_parameters p = tervol_test::knsu_motor();
  p.throat_diameter = 0.008;
  p.time_step = time_step;
  p.max_steps = 10000000;
  return p;
}


// Hands every row to the time-history table, counting the iterations.
struct table_file_sink : step_sink {
  explicit table_file_sink(const run_parameters& params) : table(params) {}
  void put_step(const step_record& s, const grain_state&) override {
    iterations += s.iteracoes;
    table.put_step(s);
  }
  time_history_table table;
  std::int64_t iterations = 0;
};

// Steps per march, iterations per step, and the time of one step and of one
// pressure-search iteration (shown in seconds with an SI prefix: "2.9us").
void report(benchmark::State& state, std::int64_t steps, std::int64_t iterations) {
  using benchmark::Counter;
  state.counters["steps"] = Counter(static_cast<double>(steps), Counter::kAvgIterations);
  state.counters["iterations_per_step"] = static_cast<double>(iterations) / static_cast<double>(steps);
  state.counters["time_per_step"] = Counter(static_cast<double>(steps), Counter::kIsRate | Counter::kInvert);
  state.counters["time_per_iteration"] =
      Counter(static_cast<double>(iterations), Counter::kIsRate | Counter::kInvert);
}

// Whole marches of `params`, the rows discarded.
void march_rows_discarded(benchmark::State& state, const run_parameters& params) {
  const run_constants constants = run_constants_of(params);
  const burn_rate_table table;
  const burn_rate_law law = burn_rate_law_of(params, table, {});
  std::int64_t steps = 0, iterations = 0;
  tervol_test::unread_console quiet;
  for (auto _ : state) {
    run_parameters p = params;
    grain_state grain = grain_setup(p);
    tervol_test::iteration_count sink;
    const run_totals totals = time_march(p, {law}, grain, constants, sink, quiet);
    benchmark::DoNotOptimize(totals.total_impulse);
    steps += totals.row_count;
    iterations += sink.iterations;
  }
  report(state, steps, iterations);
}

void BM_march_rows_discarded(benchmark::State& state) { march_rows_discarded(state, bench_motor(1e-4)); }
BENCHMARK(BM_march_rows_discarded)->Unit(benchmark::kMillisecond);

// The example motor as its parameter file gives it, in steps of 10 us.
void BM_example_march(benchmark::State& state) {
  run_parameters params = example_motor();
  params.time_step = 1e-5;
  march_rows_discarded(state, params);
}
BENCHMARK(BM_example_march)->Unit(benchmark::kMillisecond);

// Seven BATES segments (48 x 20 x 70 mm, KNSB fino, 2 mm gaps) on a throat
// of seven times the area of one segment's 8 mm, in steps of 0.1 ms.
motor_description seven_segments() {
  motor_description m;
  m.file_name = "pilha.toml";
  m.title = "Pilha";
  m.propellant.name = "KNSB fino";
  m.propellant.library = true;
  for (int k = 0; k < 7; ++k)
    m.segments.push_back(tervol_test::segment(0.048, 0.02, 0.07, face_port | face_forward | face_aft, 0.002));
  m.nozzle.throat_diameter = 0.008 * std::sqrt(7.0);
  m.simulation.time_step = 1e-4;
  return m;
}

// Counts the iterations and watches the port flux, as a run does.
struct flux_watch : step_sink {
  void put_step(const step_record& step, const grain_state& grain) override {
    iterations += step.iteracoes;
    flux.put_step(step, grain);
  }
  port_flux_monitor flux;
  std::int64_t iterations = 0;
};

void BM_seven_segment_march(benchmark::State& state) {
  const motor_description motor = seven_segments();
  const run_input input = run_input_of(motor);
  const grain_state ready = grain_setup(motor);
  const burn_rate_table table;
  const burn_rate_law law = burn_rate_law_of(input.params, table, input.model);
  std::int64_t steps = 0, iterations = 0;
  tervol_test::unread_console quiet;
  for (auto _ : state) {
    run_parameters p = input.params;
    grain_state grain = ready;
    const run_constants constants = run_constants_of(p);
    flux_watch sink;
    const run_totals totals = time_march(p, {law}, grain, constants, sink, quiet, input.model);
    benchmark::DoNotOptimize(totals.total_impulse);
    steps += totals.row_count;
    iterations += sink.iterations;
  }
  report(state, steps, iterations);
}
BENCHMARK(BM_seven_segment_march)->Unit(benchmark::kMillisecond);

// About a million steps, once with the rows discarded and once written to the
// time-history table (in a scratch directory): what the table costs on top of
// the march.
void BM_million_steps(benchmark::State& state, bool with_table) {
  run_parameters params = bench_motor(1.9e-6);
  params.title = make_text("march bench");
  const run_constants constants = run_constants_of(params);
  const burn_rate_table table;
  const burn_rate_law law = burn_rate_law_of(params, table, {});
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tervol_march_bench_" + std::to_string(getpid()));
  fs::create_directories(dir / "output");
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  std::int64_t steps = 0, iterations = 0;
  tervol_test::unread_console quiet;
  for (auto _ : state) {
    run_parameters p = params;
    grain_state grain = grain_setup(p);
    if (with_table) {
      table_file_sink sink(p);
      const run_totals totals = time_march(p, {law}, grain, constants, sink, quiet);
      sink.table.close();
      steps += totals.row_count;
      iterations += sink.iterations;
    } else {
      tervol_test::iteration_count sink;
      const run_totals totals = time_march(p, {law}, grain, constants, sink, quiet);
      steps += totals.row_count;
      iterations += sink.iterations;
    }
  }
  fs::current_path(previous);
  fs::remove_all(dir);
  report(state, steps, iterations);
}
BENCHMARK_CAPTURE(BM_million_steps, rows_discarded, false)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_million_steps, rows_to_table_file, true)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

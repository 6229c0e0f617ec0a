// Whole time marches of a KNSu 65/35 port-burning motor (50 x 20 x 100 mm tube,
// 8 mm throat, about 3 MPa and 1.9 s of burn): about 20,000 steps with the rows
// discarded, and about 1,000,000 steps with every row rendered into a table file.
// Reports the time per step and per pressure-search iteration.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "../tests/ballistics_motor.h"
#include "ballistics/march.h"
#include "records/format.h"
#include "records/sinks.h"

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

using tervol_test::constants_for;

// Counts the pressure-search iterations of the rows it drops.
struct discarding_sink : step_sink {
  std::int64_t iterations = 0;
  void put_step(const step_record& step) override { iterations += step.iteracoes; }
};

// Renders every row, scaled as the time-history table shows it, into a text file.
struct table_file_sink : step_sink {
  explicit table_file_sink(const std::string& path)
      : file(path), format(compile_format("(I8,11(1P,E15.4),I8,10(1P,E15.4))")) {}
  void put_step(const step_record& s) override {
    iterations += s.iteracoes;
    const item items[] = {s.i,       s.tempo,      s.Fd,      s.r * 1000, s.p * 1e-5,  s.K,
                          s.fmt * 1000, s.Ve,      s.x * 1000, s.Cf,      s.Is,        s.dp,
                          s.iteracoes, s.a,        s.n};
    write_formatted(file, format, items);
  }
  text_file file;
  compiled_format format;
  std::int64_t iterations = 0;
};

// Keeps the march's console line off the benchmark report.
class quiet_console {
 public:
  quiet_console() {
    std::fflush(stdout);
    saved_ = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~quiet_console() {
    console().flush();
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }

 private:
  int saved_;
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

void BM_march_rows_discarded(benchmark::State& state) {
  run_parameters params = bench_motor(1e-4);
  const run_constants constants = constants_for(params);
  const burn_rate_table table;
  std::int64_t steps = 0, iterations = 0;
  quiet_console quiet;
  for (auto _ : state) {
    run_parameters p = params;
    grain_state grain = grain_setup(p, constants);
    discarding_sink sink;
    const run_totals totals = time_march(p, table, grain, constants, sink);
    benchmark::DoNotOptimize(totals.total_impulse);
    steps += totals.row_count;
    iterations += sink.iterations;
  }
  report(state, steps, iterations);
}
BENCHMARK(BM_march_rows_discarded)->Unit(benchmark::kMillisecond);

void BM_march_rows_to_table_file(benchmark::State& state) {
  run_parameters params = bench_motor(1.9e-6);
  const run_constants constants = constants_for(params);
  const burn_rate_table table;
  const std::string path = (std::filesystem::temp_directory_path() / "tervol_march_bench.txt").string();
  std::int64_t steps = 0, iterations = 0;
  quiet_console quiet;
  for (auto _ : state) {
    run_parameters p = params;
    grain_state grain = grain_setup(p, constants);
    table_file_sink sink(path);
    const run_totals totals = time_march(p, table, grain, constants, sink);
    sink.file.close();
    steps += totals.row_count;
    iterations += sink.iterations;
  }
  std::filesystem::remove(path);
  report(state, steps, iterations);
}
BENCHMARK(BM_march_rows_to_table_file)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

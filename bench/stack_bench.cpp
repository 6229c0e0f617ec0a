// The per-step cost of a stack of segments: whole marches of one BATES
// segment (48 x 20 x 70 mm, KNSB fino) and of seven such segments with 2 mm
// gaps on a throat of seven times the area, so that both burn at the same Kn
// and pressure. Each row goes to the sinks that look at every segment (the
// port flux at each segment's aft end and the Kn figures). The target: seven
// segments cost no more than 1.2 times per step what one costs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "../tests/support.h"
#include "ballistics/march.h"
#include "grain/grain.h"
#include "input/named_motor.h"
#include "model/run_input.h"
#include "reports/stack_report.h"
#include "reports/summary.h"

namespace {

using namespace tervol;

motor_description bench_stack(int segments) {
  motor_description m;
  m.file_name = "pilha.toml";
  m.title = "Pilha";
  m.propellant.name = "KNSB fino";
  m.propellant.library = true;
  for (int k = 0; k < segments; ++k) {
    segment_description s;
    s.outer_diameter = 0.048;
    s.core_diameter = 0.02;
    s.length = 0.07;
    s.spacing = 0.002;
    m.segments.push_back(s);
  }
  m.nozzle.throat_diameter = 0.008 * std::sqrt(static_cast<double>(segments));
  return m;
}

// The per-segment sinks of a run of a stack, in turn.
struct stack_sinks : step_sink {
  void put_step(const step_record& step, const grain_state& grain) override {
    flux.put_step(step, grain);
    kn.put_step(step, grain);
  }
  port_flux_monitor flux;
  kn_monitor kn;
};

void BM_stack_march(benchmark::State& state) {
  const motor_description motor = bench_stack(static_cast<int>(state.range(0)));
  const run_input input = run_input_of(motor);
  const grain_state ready = grain_setup(motor);
  const burn_rate_table table;
  const burn_rate_law law = burn_rate_law_of(input.params, table, input.model);
  std::int64_t rows = 0;
  for (auto _ : state) {
    run_parameters params = input.params;
    grain_state grain = ready;
    const run_constants constants = run_constants_of(params);
    stack_sinks sinks;
    tervol_test::unread_console console;
    const run_totals totals = time_march(params, {law}, grain, constants, sinks, console, input.model);
    rows += totals.row_count;
    benchmark::DoNotOptimize(totals.total_impulse);
  }
  using benchmark::Counter;
  state.counters["rows"] = Counter(static_cast<double>(rows), Counter::kAvgIterations);
  state.counters["per_step"] = Counter(static_cast<double>(rows), Counter::kIsRate | Counter::kInvert);
}

BENCHMARK(BM_stack_march)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond);

}  // namespace

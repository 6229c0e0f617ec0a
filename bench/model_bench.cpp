// What the newer models cost per step on the march benchmark's motor (the
// KNSu 65/35 port burner on an 8 mm throat, steps of 0.1 ms, rows discarded):
// - the original model against the same run with a fixed exit (the exit Mach
//   number solved at every step's pressure, k changing with it);
// - the original search and balance against the bracketed search and the
//   corrected balance on the same motor, with the search settings of the test
//   motor and with the named file's defaults;
// - a constant-property propellant (KNSB fino, with its ranges), with and
//   without a fixed exit.
// Reports the time per step and the evaluations of the residual per step.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>

#include "../tests/support.h"
#include "ballistics/march.h"
#include "propellant/constant_property.h"
#include "propellant/library.h"

namespace {

using namespace tervol;

run_parameters bench_motor(bool named_defaults) {
  run_parameters p = tervol_test::knsu_motor();
  p.throat_diameter = 0.008;
  p.time_step = 1e-4;
  p.max_steps = 10000000;
  if (named_defaults) {
    p.tolerance = 0.1;
    p.ho = 100;
  }
  return p;
}

enum class variant { original, original_fixed_exit, bracketed, constant, constant_fixed_exit };

motor_model model_of(variant v, run_parameters& p) {
  motor_model m;
  switch (v) {
    case variant::original:
      break;
    case variant::original_fixed_exit:
      m.nozzle.exit_diameter = 0.02;
      break;
    case variant::bracketed:
      m.balance = mass_balance::corrected;
      m.search = pressure_search::bracketed;
      break;
    case variant::constant:
    case variant::constant_fixed_exit: {
      const library_propellant* knsb = find_library_propellant("KNSB fino");
      m.propellant = constant_propellant_of(*knsb, cast_density_share * knsb->ideal_density);
      m.ranges = m.propellant->ranges;
      p.propellant_density = m.propellant->density;
      m.balance = mass_balance::corrected;
      m.search = pressure_search::bracketed;
      if (v == variant::constant_fixed_exit) m.nozzle.exit_diameter = 0.02;
      break;
    }
  }
  return m;
}

void BM_model(benchmark::State& state, variant v, bool named_defaults) {
  run_parameters params = bench_motor(named_defaults);
  const motor_model model = model_of(v, params);
  const run_constants constants = run_constants_of(params);
  const burn_rate_table table;
  const burn_rate_law law = burn_rate_law_of(params, table, model);
  std::int64_t steps = 0, iterations = 0;
  tervol_test::unread_console quiet;
  for (auto _ : state) {
    run_parameters p = params;
    grain_state grain = grain_setup(p);
    tervol_test::iteration_count sink;
    const run_totals totals = time_march(p, {law}, grain, constants, sink, quiet, model);
    benchmark::DoNotOptimize(totals.total_impulse);
    steps += totals.row_count;
    iterations += sink.iterations;
  }
  using benchmark::Counter;
  state.counters["steps"] = Counter(static_cast<double>(steps), Counter::kAvgIterations);
  state.counters["iterations_per_step"] = static_cast<double>(iterations) / static_cast<double>(steps);
  state.counters["time_per_step"] = Counter(static_cast<double>(steps), Counter::kIsRate | Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_model, original, variant::original, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_model, original_fixed_exit, variant::original_fixed_exit, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_model, bracketed, variant::bracketed, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_model, original_named_defaults, variant::original, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_model, bracketed_named_defaults, variant::bracketed, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_model, constant, variant::constant, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_model, constant_fixed_exit, variant::constant_fixed_exit, true)->Unit(benchmark::kMillisecond);

}  // namespace

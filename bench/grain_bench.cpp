// The per-step cost of the activation-front grain: a grain of about 10,000
// nodes advanced through its whole burn (no frames), reported per step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>

#include "grain/grain.h"
#include "model/run_parameters.h"
#include "records/sinks.h"
#include "records/text.h"

namespace {

tervol::run_parameters long_front_grain() {
  tervol::run_parameters p;
  p.parameter_file_name = tervol::make_text("bench.par");
  p.grain_type = 4;
  p.grain_outer_diameter = 0.05;
  p.grain_core_diameter = 0.02;
  p.grain_length = 1.0;
  p.activation_rate = 0.1;  // 0.1 mm per step of 1 ms: 10,000 nodes over 1 m
  p.time_step = 0.001;
  p.freq = 0;
  return p;
}

void BM_activation_front_burn(benchmark::State& state) {
  tervol::run_parameters params = long_front_grain();
  // Shows its two set-up lines once.
  const tervol::grain_state ready = tervol::grain_setup(params);
  tervol::console().finish();
  const double dx = 1e-5;  // a node burns through the 15 mm web in 1,500 steps

  std::int64_t steps = 0;
  std::chrono::steady_clock::duration burning_time{};
  for (auto _ : state) {
    tervol::grain_state g = ready;
    const auto start = std::chrono::steady_clock::now();
    std::int32_t i = 0;
    bool burning = true;
    while (burning) {
      ++i;
      g.free_volume_prev = g.free_volume;
      g.x = g.x + dx;
      burning = tervol::grain_advance(g, params, {dx / params.time_step, dx}, i);
    }
    burning_time += std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(g.free_volume);
    steps += i;
  }
  state.counters["nodes"] = ready.node_count;
  state.counters["steps_per_burn"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
  state.counters["ns_per_step"] =
      static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(burning_time).count()) /
      static_cast<double>(steps);
}

BENCHMARK(BM_activation_front_burn)->Unit(benchmark::kMillisecond);

}  // namespace

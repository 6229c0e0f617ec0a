// The cost of a shaped port: making a segment's table, once per shape of the
// samples (the target: under 50 ms each), and asking the table at every step
// of a march against the circle's closed form (the target: about the same).
// The lookups walk the web in 10,000 steps, as a march does.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "../tests/port_shapes.h"
#include "grain/port_section.h"

namespace {

using namespace tervol;

const std::vector<tervol_test::named_shape>& shapes() {
  static const std::vector<tervol_test::named_shape> s = tervol_test::sample_shapes();
  return s;
}

void BM_port_table(benchmark::State& state) {
  const tervol_test::named_shape& s = shapes()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(s.name);
  std::size_t nodes = 0;
  for (auto _ : state) {
    const port_section section(s.shape);
    nodes = section.nodes();
    benchmark::DoNotOptimize(section.web());
  }
  state.counters["nodes"] = static_cast<double>(nodes);
}

constexpr int steps = 10000;

// The area and perimeter at each step of a burn through the web.
void lookups(benchmark::State& state, const port_section& section) {
  const double dx = section.web() / steps;
  for (auto _ : state) {
    double sum = 0;
    for (int k = 0; k < steps; ++k) {
      const port_figures f = section.figures_at(k * dx);
      sum = sum + f.area + f.perimeter;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["per_lookup"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_port_lookup(benchmark::State& state) {
  const tervol_test::named_shape& s = shapes()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(s.name);
  lookups(state, port_section(s.shape));
}

void BM_circle_closed_form(benchmark::State& state) {
  port_shape circle;
  circle.outer_diameter = 0.048;
  circle.core_diameter = 0.02;
  state.SetLabel("circular");
  lookups(state, port_section(circle));
}

BENCHMARK(BM_port_table)->DenseRange(0, static_cast<std::int64_t>(tervol_test::sample_shapes().size()) - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_circle_closed_form)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_port_lookup)->DenseRange(0, static_cast<std::int64_t>(tervol_test::sample_shapes().size()) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace

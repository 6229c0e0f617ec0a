// The per-step cost of a stack of segments: whole marches of one BATES
// segment (48 x 20 x 70 mm, KNSB fino) and of seven such segments with 2 mm
// gaps on a throat of seven times the area, so that both burn at the same Kn
// and pressure. Each row goes to the sinks that look at every segment (the
// port flux at each segment's aft end and the Kn figures). The target: seven
// segments cost no more than 1.2 times per step what one costs. And seven
// finocyl segments (16 mm core, six fins 3 mm wide reaching 8 mm beyond it)
// against the seven BATES ones: a step of a shaped stack reads its tables, and
// should cost at most 1.2 times a step of circles (argument 7 against 70; the
// finocyl motor's own pressure history takes more search iterations per step,
// hence the counter of iterations; against 71, the same motor's ports drawn as
// polygons of 256 sides, the same ballistics through tables).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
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

// `segments` BATES segments; 70: seven finocyl segments; 71: seven segments
// whose port is drawn as a regular polygon of 256 sides in the BATES port,
// which burn as the BATES ones do through a table.
motor_description bench_stack(int segments) {
  const bool shaped = segments == 70;
  const bool drawn = segments == 71;
  if (shaped || drawn) segments = 7;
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
    if (shaped) {
      s.form = "finocyl";
      s.core_diameter = 0.016;
      s.port.form = port_form::finocyl;
      s.port.fins = 6;
      s.port.fin_width = 0.003;
      s.port.fin_length = 0.008;
    }
    if (drawn) {
      s.form = "contorno";
      s.core_diameter = 0;
      s.port.form = port_form::outline;
      for (int v = 0; v < 256; ++v) {
        const double angle = 2 * std::numbers::pi * v / 256;
        s.port.outline.push_back({0.01 * std::cos(angle), 0.01 * std::sin(angle)});
      }
    }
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
    iterations += step.iteracoes;
  }
  std::int64_t iterations = 0;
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
  std::int64_t iterations = 0;
  for (auto _ : state) {
    run_parameters params = input.params;
    grain_state grain = ready;
    const run_constants constants = run_constants_of(params);
    stack_sinks sinks;
    tervol_test::unread_console console;
    const run_totals totals = time_march(params, {law}, grain, constants, sinks, console, input.model);
    rows += totals.row_count;
    iterations += sinks.iterations;
    benchmark::DoNotOptimize(totals.total_impulse);
  }
  using benchmark::Counter;
  state.counters["rows"] = Counter(static_cast<double>(rows), Counter::kAvgIterations);
  state.counters["per_step"] = Counter(static_cast<double>(rows), Counter::kIsRate | Counter::kInvert);
  state.counters["iterations_per_step"] = static_cast<double>(iterations) / static_cast<double>(rows);
}

// The grain's own part of a step, without the pressure search: the stack
// advanced by one step's burn (each segment's section asked at its new
// burned distance) and its port fluxes found, from ignition to burnout at a
// fixed rate, for seven BATES segments (7) and seven finocyl ones (70).
void BM_stack_step(benchmark::State& state) {
  const motor_description motor = bench_stack(static_cast<int>(state.range(0)));
  const run_input input = run_input_of(motor);
  const grain_state ready = grain_setup(motor);
  run_parameters params = input.params;
  params.time_step = 1e-3;
  const double rate = 0.011;  // m/s: about a thousand steps to the web
  std::vector<std::optional<double>> fluxes;
  std::int64_t steps = 0;
  for (auto _ : state) {
    grain_state grain = ready;
    for (std::int32_t i = 1; !burn_end_test(grain, params).ends; ++i) {
      grain_advance(grain, params, {rate, 0}, i);
      port_fluxes_of(grain, params, fluxes);
      ++steps;
    }
    benchmark::DoNotOptimize(grain.free_volume);
  }
  state.counters["per_step"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate |
                                                                              benchmark::Counter::kInvert);
}

BENCHMARK(BM_stack_step)->Arg(7)->Arg(70)->Arg(71)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_stack_march)->Arg(1)->Arg(7)->Arg(70)->Arg(71)->Unit(benchmark::kMillisecond);

}  // namespace

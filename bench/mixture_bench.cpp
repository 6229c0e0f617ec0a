// The per-step cost of a stack whose segments burn propellants of their own:
// whole marches of a two-segment stack behind a fixed exit or an ideal
// expansion (a 38 x 18 x 60
// mm BATES segment ahead of a 38 x 12 x 80 mm one burning on its port and
// forward end), once of KNSB fino alone and once with a KNDX boost segment,
// whose chamber holds the mixture of the two gases, changing at every step.
// Each row goes to the run's own watchers (motor_run). The target: a step of
// the two propellants costs no more than 1.2 times a step of one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "../tests/support.h"
#include "driver/motor_run.h"
#include "input/named_motor.h"
#include "records/reader.h"

namespace {

using namespace tervol;

run_input bench_motor(bool boost, bool fixed_exit) {
  std::string text = "titulo = \"Mistura\"\n[propelente]\nnome = \"KNSB fino\"\n";
  text += "[[segmento]]\ndiametro_externo = \"38 mm\"\ndiametro_alma = \"18 mm\"\ncomprimento = \"60 mm\"\n"
          "espacamento = \"3 mm\"\n";
  if (boost) text += "[segmento.propelente]\nnome = \"KNDX\"\n";
  text += "[[segmento]]\ndiametro_externo = \"38 mm\"\ndiametro_alma = \"12 mm\"\ncomprimento = \"80 mm\"\n"
          "faces = [\"alma\", \"dianteira\"]\n"
          "[bocal]\ndiametro_garganta = \"7 mm\"\n";
  if (fixed_exit) text += "diametro_saida = \"18 mm\"\n";
  return run_input_of(read_named_motor(in_memory_text{text, "mistura.toml"}));
}

void BM_mixture_march(benchmark::State& state) {
  const run_input input = bench_motor(state.range(0) == 2, state.range(1) == 1);
  const burn_rate_table table;
  const burn_rate_laws laws = burn_rate_laws_of(input, table);
  std::int64_t rows = 0;
  tervol_test::iteration_count iterations;
  for (auto _ : state) {
    motor_run run(input, laws);
    tervol_test::unread_console console;
    run.march(iterations, console);
    rows += run.totals().row_count;
    benchmark::DoNotOptimize(run.totals().total_impulse);
  }
  using benchmark::Counter;
  state.counters["rows"] = Counter(static_cast<double>(rows), Counter::kAvgIterations);
  state.counters["iterations_per_row"] =
      Counter(static_cast<double>(iterations.iterations) / static_cast<double>(rows));
  state.counters["per_step"] = Counter(static_cast<double>(rows), Counter::kIsRate | Counter::kInvert);
}

// The propellants: 1, KNSB fino alone; 2, a KNDX boost segment and the KNSB
// sustainer. The nozzle: 1, the fixed exit, whose exit state a changing gas
// solves anew at every step; 0, the ideal expansion.
BENCHMARK(BM_mixture_march)->ArgsProduct({{1, 2}, {1, 0}})->Unit(benchmark::kMillisecond);

}  // namespace

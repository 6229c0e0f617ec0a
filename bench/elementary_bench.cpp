// The correctly rounded pow and log10 against the C library's, on the arguments
// of a real march (every call of the example motor's run, recorded): time per
// call of each path, how rarely the quick evaluation leaves a call to the
// accurate one, and what that costs. Then the example motor's march itself, per
// step and per pressure-search iteration, with the program's functions and with
// the C library's (a copy of the model built on them), in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "march_variant.h"
#include "numeric/elementary.h"
#include "numeric/elementary_detail.h"
#include "records/sinks.h"

// The correctly rounded functions for the recording copy of the model.
extern "C" double tervol_bench_pow(double x, double y) { return tervol::cr_pow(x, y); }
extern "C" double tervol_bench_log(double x) { return tervol::cr_log(x); }
extern "C" double tervol_bench_log10(double x) { return tervol::cr_log10(x); }

namespace {

namespace nd = tervol::numeric_detail;
using benchmark::Counter;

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
    tervol::console().flush();
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }

 private:
  int saved_;
};

// Every call of the example motor's run (time step 1 ms, as in its file).
const march_variant::calls& recorded() {
  static const march_variant::calls calls = [] {
    march_variant::calls c;
    quiet_console quiet;
    tervol_recorded::run_march(1e-3, c);
    return c;
  }();
  return calls;
}

double glibc_pow(double x, double y) { return std::pow(x, y); }
double glibc_log10(double x) { return std::log10(x); }

bool fma_missing(benchmark::State& state, bool needs_fma) {
  if (needs_fma && !nd::cpu_has_fma()) {
    state.SkipWithError("no fused multiply-add on this processor");
    return true;
  }
  return false;
}

void per_call(benchmark::State& state, std::size_t calls) {
  state.counters["calls"] = static_cast<double>(calls);
  state.counters["time_per_call"] = Counter(static_cast<double>(calls), Counter::kIsIterationInvariantRate | Counter::kInvert);
}

void BM_pow(benchmark::State& state, double (*f)(double, double), bool needs_fma) {
  if (fma_missing(state, needs_fma)) return;
  const march_variant::calls& c = recorded();
  const std::size_t n = c.pow_x.size();
  for (auto _ : state) {
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += f(c.pow_x[i], c.pow_y[i]);
    benchmark::DoNotOptimize(sum);
  }
  per_call(state, n);
}
BENCHMARK_CAPTURE(BM_pow, glibc, glibc_pow, false);
BENCHMARK_CAPTURE(BM_pow, correctly_rounded, tervol::cr_pow, false);
BENCHMARK_CAPTURE(BM_pow, path_with_fma, nd::pow_fma, true);
BENCHMARK_CAPTURE(BM_pow, path_without_fma, nd::pow_plain, false);
BENCHMARK_CAPTURE(BM_pow, accurate_evaluation, nd::pow_accurate, false)->Iterations(1);

void BM_log10(benchmark::State& state, double (*f)(double), bool needs_fma) {
  if (fma_missing(state, needs_fma)) return;
  const march_variant::calls& c = recorded();
  const std::size_t n = c.log10_x.size();
  for (auto _ : state) {
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += f(c.log10_x[i]);
    benchmark::DoNotOptimize(sum);
  }
  per_call(state, n);
}
BENCHMARK_CAPTURE(BM_log10, glibc, glibc_log10, false);
BENCHMARK_CAPTURE(BM_log10, correctly_rounded, tervol::cr_log10, false);
BENCHMARK_CAPTURE(BM_log10, path_with_fma, nd::log10_fma, true);
BENCHMARK_CAPTURE(BM_log10, path_without_fma, nd::log10_plain, false);
BENCHMARK_CAPTURE(BM_log10, accurate_evaluation, nd::log10_accurate, false)->Iterations(1);

// How many calls in a million the quick evaluation cannot decide, on the
// recorded calls and on ten million more of the march's arguments (pressures
// spread over 1e3 to 1e11 Pa, the exponents of its powers): these go to the
// accurate evaluation.
void BM_undecided_per_million(benchmark::State& state) {
  const march_variant::calls& c = recorded();
  std::int64_t pow_undecided = 0, log10_undecided = 0;
  std::int64_t wide_pow = 0, wide_pow_undecided = 0, wide_log10_undecided = 0;
  constexpr std::int64_t wide_count = 10000000;
  for (auto _ : state) {
    double out;
    for (std::size_t i = 0; i < c.pow_x.size(); ++i) pow_undecided += !nd::pow_quick_plain(c.pow_x[i], c.pow_y[i], out);
    for (double x : c.log10_x) log10_undecided += !nd::log10_quick_plain(x, out);
    std::uint64_t s = 12345;
    auto uniform = [&s](double a, double b) {  // splitmix64
      std::uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
      return a + static_cast<double>((z ^ (z >> 31)) >> 11) * 0x1p-53 * (b - a);
    };
    for (std::int64_t i = 0; i < wide_count; ++i) {
      const double P = std::exp(uniform(std::log(1e3), std::log(1e11)));
      const double n = uniform(0.2, 0.7);
      const double k = uniform(1.03, 1.25);
      const double Me = uniform(0.1, 5);
      const double e = -(k + 1) / (k - 1);
      const double bases[] = {P, P, P / 101325, 1 + (k - 1) / 2 * (Me * Me), (k + 1) / 2};
      const double exponents[] = {n, n + 1, (k - 1) / k, e, e};
      for (int j = 0; j < 5; ++j) {
        if (bases[j] <= 1) continue;
        ++wide_pow;
        wide_pow_undecided += !nd::pow_quick_plain(bases[j], exponents[j], out);
      }
      wide_log10_undecided += !nd::log10_quick_plain(P, out);
    }
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["recorded_pow"] = 1e6 * static_cast<double>(pow_undecided) / (runs * static_cast<double>(c.pow_x.size()));
  state.counters["recorded_log10"] = 1e6 * static_cast<double>(log10_undecided) / (runs * static_cast<double>(c.log10_x.size()));
  state.counters["sampled_pow"] = 1e6 * static_cast<double>(wide_pow_undecided) / static_cast<double>(wide_pow);
  state.counters["sampled_log10"] = 1e6 * static_cast<double>(wide_log10_undecided) / (runs * wide_count);
}
BENCHMARK(BM_undecided_per_million)->Iterations(1)->Unit(benchmark::kMillisecond);

// Steps per march, iterations per step, the time of one step and of one
// pressure-search iteration.
void report(benchmark::State& state, const march_variant::totals& t) {
  state.counters["steps"] = static_cast<double>(t.steps);
  state.counters["iterations_per_step"] = static_cast<double>(t.iterations) / static_cast<double>(t.steps);
  state.counters["time_per_step"] = Counter(static_cast<double>(t.steps), Counter::kIsIterationInvariantRate | Counter::kInvert);
  state.counters["time_per_iteration"] =
      Counter(static_cast<double>(t.iterations), Counter::kIsIterationInvariantRate | Counter::kInvert);
}

// The example motor with a time step of 0.1 ms, rows discarded.
void BM_march(benchmark::State& state, march_variant::totals (*run)(double)) {
  quiet_console quiet;
  march_variant::totals t;
  for (auto _ : state) {
    t = run(1e-4);
    benchmark::DoNotOptimize(t.total_impulse);
  }
  report(state, t);
}
BENCHMARK_CAPTURE(BM_march, correctly_rounded, tervol::run_march)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_march, glibc, tervol_glibc::run_march)->Unit(benchmark::kMillisecond);

}  // namespace

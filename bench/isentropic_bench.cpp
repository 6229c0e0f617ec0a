// The cost of the nozzle's numerics: the supersonic root of the area-Mach
// relation at a fixed k (a constant-property propellant's k2) and with k
// changing at every call (the original fits, whose k follows the pressure),
// against the ideal expansion's exit Mach number (one power) that every trial
// pressure computes today; the cosine in degrees; and the bracketed root finder
// on a chamber's equilibrium from ambient pressure.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "numeric/cosine.h"
#include "numeric/elementary.h"
#include "numeric/isentropic.h"
#include "numeric/root_finder.h"

namespace {

using namespace tervol;

// Expansion ratios of amateur nozzles, 3 to 15.
std::vector<double> expansion_ratios() {
  std::vector<double> eps;
  for (int i = 0; i < 256; ++i) eps.push_back(3 + 12.0 * i / 255);
  return eps;
}

void supersonic_root_fixed_k(benchmark::State& state) {
  const std::vector<double> eps = expansion_ratios();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(supersonic_mach(eps[i++ & 255], 1.042));
  }
}
BENCHMARK(supersonic_root_fixed_k);

void supersonic_root_k_changing(benchmark::State& state) {
  const double eps = 8;
  std::size_t i = 0;
  for (auto _ : state) {
    const double k = 1.12 + 0.0001 * static_cast<double>(i++ & 255);
    benchmark::DoNotOptimize(supersonic_mach(eps, k));
  }
}
BENCHMARK(supersonic_root_k_changing);

void exit_pressure_ratio_fixed_k(benchmark::State& state) {
  const std::vector<double> eps = expansion_ratios();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pressure_ratio(supersonic_mach(eps[i++ & 255], 1.042), 1.042));
  }
}
BENCHMARK(exit_pressure_ratio_fixed_k);

// The ideal expansion's exit Mach number, as a trial pressure computes it.
void ideal_exit_mach(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    const double P = 2e6 + 1000.0 * static_cast<double>(i++ & 255);
    const double k = 1.13;
    benchmark::DoNotOptimize(std::sqrt((cr_pow(P / 101325, (k - 1) / k) - 1) / (k - 1) * 2));
  }
}
BENCHMARK(ideal_exit_mach);

void cosine_in_degrees(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cos_degrees(0.1 * static_cast<double>(i++ & 1023)));
  }
}
BENCHMARK(cosine_in_degrees);

// A chamber at constant Kn from ambient pressure with a first step of 100 Pa:
// the evaluations the bracket and the narrowing need, as counters.
void equilibrium_from_ambient(benchmark::State& state) {
  const double At = 1e-4, dt = 1e-3, rho = 1750, c_star = 900, Kn = 300, n = 0.32;
  const double a = 8e-3 * cr_pow(1e6, -n);
  root_settings s;
  s.initial_step = 100;
  s.lower = 101325;
  s.upper = 1e10;
  s.step_tolerance = 0.1;
  s.residual_tolerance = 1e-12;
  double widenings = 0, iterations = 0;
  for (auto _ : state) {
    const root_result r = find_root(
        [&](double p) { return (Kn * At * rho * a * cr_pow(p, n) - At * p / c_star) * dt; }, 101325, s);
    widenings = r.widenings;
    iterations = r.iterations;
    benchmark::DoNotOptimize(r.x);
  }
  state.counters["widenings"] = widenings;
  state.counters["iterations"] = iterations;
}
BENCHMARK(equilibrium_from_ambient);

}  // namespace

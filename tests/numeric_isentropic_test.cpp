// The isentropic nozzle relations against MPFR: the supersonic root of the
// area-Mach relation over the whole range of k and eps of amateur motors (and
// beyond), within the error its conditioning allows, the exit pressure ratio
// from it, and the optimal expansion ratio; their special values; and the cost
// of the root in evaluations.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numeric/isentropic.h"
#include "isentropic_reference.h"
#include "numeric_reference.h"

namespace {

using namespace tervol;
using tervol_test::arguments;
using tervol_test::exact_flow;
using tervol_test::root_error_bound;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double u53 = 0x1p-53;

const std::vector<double> ks = {1.01, 1.02, 1.042, 1.05, 1.1, 1.1361, 1.2, 1.25, 1.3, 1.4, 1.5, 1.67};

TEST(isentropic, supersonic_root_and_exit_pressure_against_mpfr) {
  exact_flow exact;
  arguments gen(22);
  int worst_evaluations = 0;
  for (double k : ks) {
    for (int i = 0; i < 400; ++i) {
      // eps spread over its logarithm from 1 + 1e-6 to 1e4, and the nozzles of
      // amateur motors (2 to 25) more densely.
      const double eps = i % 2 == 0 ? 1 + std::exp(gen.uniform(std::log(1e-6), std::log(1e4)))
                                    : gen.uniform(2, 25);
      const double M = supersonic_mach(eps, k);
      ASSERT_TRUE(M > 1) << "eps " << eps << " k " << k;
      exact.root(eps, k, M * M);
      const double want = exact.mach();
      const double bound = root_error_bound(eps, k, want);
      ASSERT_LE(std::fabs(M - want), bound) << std::hexfloat << "eps " << eps << " k " << k << " M " << M
                                            << " exact " << want;
      // pe/p0 moves with M by d log(pe/p0) / d log M = -k M^2 / (1 + (k-1)/2 M^2).
      const double pr = pressure_ratio(M, k);
      const double pr_exact = exact.pressure_ratio();
      const double gain = k * M * M / (1 + (k - 1) / 2 * (M * M));
      ASSERT_LE(std::fabs(pr - pr_exact), pr_exact * (gain * bound / M + 8 * u53))
          << "eps " << eps << " k " << k;
      worst_evaluations = std::max(worst_evaluations, supersonic_mach_evaluations(eps, k));
    }
  }
  // A few evaluations from the start, never the safeguard's long way.
  EXPECT_LE(worst_evaluations, 8);
}

// The root from the root of a gas close by (a chamber's mixture, which moves
// a little from step to step) is as close to the exact root as the root from
// the fixed start; from a start far off it is that root.
TEST(isentropic, root_from_a_near_one_against_mpfr) {
  exact_flow exact;
  arguments gen(23);
  for (double k : {1.042, 1.1, 1.1361, 1.2}) {
    for (int i = 0; i < 200; ++i) {
      const double eps = gen.uniform(2, 25);
      const double shift = gen.uniform(-1e-4, 1e-4);
      const double near = supersonic_mach(eps, k * (1 + shift));
      const double M = supersonic_mach_near(eps, std::log(eps), k, near);
      exact.root(eps, k, M * M);
      ASSERT_LE(std::fabs(M - exact.mach()), root_error_bound(eps, k, exact.mach()))
          << "eps " << eps << " k " << k << " shift " << shift;
    }
  }
  for (double far : {1.0, 1.5, 40.0, nan}) EXPECT_EQ(supersonic_mach_near(9, std::log(9.0), 1.2, far), supersonic_mach(9, 1.2)) << far;
}

TEST(isentropic, root_takes_few_evaluations_on_amateur_nozzles) {
  for (double k : {1.04, 1.1, 1.14, 1.2, 1.3}) {
    for (double eps = 2; eps <= 25; eps += 0.25) {
      EXPECT_LE(supersonic_mach_evaluations(eps, k), 4) << "eps " << eps << " k " << k;
    }
  }
}

TEST(isentropic, optimal_expansion_ratio_against_mpfr_and_round_trip) {
  exact_flow exact;
  arguments gen(27);
  for (double k : ks) {
    const double critical = std::pow(2 / (k + 1), k / (k - 1));
    for (int i = 0; i < 200; ++i) {
      const double r = critical * std::exp(gen.uniform(std::log(1e-5), std::log(0.999)));
      const double eps = optimal_expansion_ratio(r, k);
      const double want = exact.optimal(r, k);
      // The closed form's powers amplify the rounding of r^(-(k-1)/k) by the
      // exponent (k+1)/(2(k-1)), and that of Me near 1 by 1/(Me^2 - 1).
      const double Me2 = 2 / (k - 1) * (std::pow(r, -(k - 1) / k) - 1);
      const double amplification = (k + 1) / (k - 1) + 1 / (Me2 < 1 ? 1e-300 : Me2 - 1) + 1;
      ASSERT_LE(std::fabs(eps - want), want * 8 * u53 * amplification) << "r " << r << " k " << k;
      // Its exit pressure is r again.
      const double back = pressure_ratio(supersonic_mach(eps, k), k);
      ASSERT_NEAR(back / r, 1, 1e-9 + 64 * u53 * amplification * k / (k - 1)) << "r " << r << " k " << k;
    }
  }
}

TEST(isentropic, special_values) {
  struct row {
    double eps, k, M;
  };
  const std::vector<row> roots = {
      {1, 1.2, 1},     {inf, 1.2, inf}, {0.5, 1.2, nan}, {nan, 1.2, nan},
      {4, 1, nan},     {4, 0.9, nan},   {4, nan, nan},   {1 - 0x1p-53, 1.2, nan},
  };
  for (const row& r : roots) {
    const double M = supersonic_mach(r.eps, r.k);
    EXPECT_TRUE(tervol_test::same(M, r.M)) << "eps " << r.eps << " k " << r.k << " gives " << M;
  }
  EXPECT_EQ(pressure_ratio(inf, 1.2), 0);  // the exit of an endless nozzle
  EXPECT_EQ(pressure_ratio(0, 1.2), 1);
  // The optimal exit of a chamber that does not choke the throat is the throat.
  const double critical = std::pow(2 / 2.2, 1.2 / 0.2);
  EXPECT_EQ(optimal_expansion_ratio(critical * 1.0001, 1.2), 1);
  EXPECT_EQ(optimal_expansion_ratio(1, 1.2), 1);
  EXPECT_GT(optimal_expansion_ratio(critical * 0.999, 1.2), 1);
  EXPECT_EQ(optimal_expansion_ratio(0, 1.2), inf);
  EXPECT_TRUE(std::isnan(optimal_expansion_ratio(-0.1, 1.2)));
  EXPECT_TRUE(std::isnan(optimal_expansion_ratio(0.1, 1)));
}

// Figures of the textbook tables (air, k = 1.4): at eps = 4, M = 2.94 and
// p/p0 = 0.0298; at eps = 25, M = 5.00 (A/A* = 25.00 there); M = 2 at
// A/A* = ((2 / 2.4) * 1.8)^3 / 2 = 1.5^3 / 2 = 1.6875.
TEST(isentropic, textbook_figures_for_air) {
  EXPECT_NEAR(supersonic_mach(4, 1.4), 2.94, 0.005);
  EXPECT_NEAR(pressure_ratio(supersonic_mach(4, 1.4), 1.4), 0.0298, 0.00005);
  EXPECT_NEAR(supersonic_mach(25, 1.4), 5.0, 0.001);
  EXPECT_NEAR(supersonic_mach(1.6875, 1.4), 2, 1e-12);
}

}  // namespace

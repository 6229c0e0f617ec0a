// The bracketed root finder on a table of functions: smooth ones from either
// side, one too flat for the residual to tell anything, one with no sign change,
// a steep one, a jump across zero, a root outside the domain, a start on the
// domain's end, a NaN, the iteration cap; and the equilibrium pressure of a
// chamber, which the march's search must find from the previous pressure.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "numeric/elementary.h"
#include "numeric/root_finder.h"

namespace {

using namespace tervol;

constexpr double inf = std::numeric_limits<double>::infinity();

struct root_case {
  std::string name;
  std::function<double(double)> f;
  double start;
  root_settings settings;
  bool bracketed;
  bool converged;
  double root;  // where x must be (within settings.step_tolerance), NaN to skip
};

root_settings settings(double step, double xtol, double ftol) {
  root_settings s;
  s.initial_step = step;
  s.step_tolerance = xtol;
  s.residual_tolerance = ftol;
  return s;
}

root_settings with_domain(root_settings s, double lower, double upper) {
  s.lower = lower;
  s.upper = upper;
  return s;
}

root_settings with_caps(root_settings s, int widenings, int iterations) {
  s.max_widenings = widenings;
  s.max_iterations = iterations;
  return s;
}

TEST(root_finder, table_of_functions) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<root_case> cases = {
      {"square root of two from below", [](double x) { return x * x - 2; }, 0.1, settings(0.1, 1e-12, 1e-12),
       true, true, std::sqrt(2.0)},
      {"root behind the first step", [](double x) { return x + 10; }, 0, settings(1, 1e-9, 1e-9), true, true, -10},
      {"root far ahead of a tiny step", [](double x) { return std::cbrt(x - 1e6); }, 0, settings(1e-3, 1e-6, 1e-3),
       true, true, 1e6},
      // The residual is below its tolerance everywhere: the bracket must still
      // close to the step tolerance around the root.
      {"flat near its root", [](double x) { return 1e-30 * (x - 3); }, 0, settings(0.5, 1e-9, 1e-20), true, true,
       3},
      {"constant", [](double) { return 1.0; }, 0, with_caps(settings(1, 1e-9, 1e-9), 40, 100), false, false, nan},
      {"no sign change", [](double x) { return x * x + 1; }, 5, with_caps(settings(1, 1e-9, 1e-9), 60, 100), false,
       false, nan},
      {"steep", [](double x) { return std::tanh(1e9 * (x - 0.3)); }, 0, settings(0.01, 1e-12, 1e-3), true, true,
       0.3},
      {"jump across zero", [](double x) { return x < 2 ? -1.0 : 1.0; }, 0, settings(0.5, 1e-9, 1e-6), true, false,
       2},
      {"root outside the domain", [](double x) { return x - 5; }, 1, with_domain(settings(1, 1e-9, 1e-9), 0, 4),
       false, false, nan},
      {"start on the domain's upper end", [](double x) { return 2 - x; }, 4,
       with_domain(settings(1, 1e-9, 1e-9), 0, 4), true, true, 2},
      {"root on the domain's end", [](double x) { return x - 4; }, 1, with_domain(settings(1, 1e-9, 1e-9), 0, 4),
       true, true, 4},
      {"start on the root", [](double x) { return x - 1; }, 1, settings(1, 1e-9, 1e-9), true, true, 1},
      {"NaN beyond the domain it was given", [](double x) { return std::sqrt(x) - 3; }, 1, settings(-4, 1e-9, 1e-9),
       false, false, nan},
      {"iteration cap", [](double x) { return std::exp(x) - 1e-3; }, 5, with_caps(settings(-1, 1e-14, 0), 100, 3),
       true, false, nan},
  };
  for (const root_case& c : cases) {
    int evaluations = 0;
    auto f = [&](double x) {
      ++evaluations;
      return c.f(x);
    };
    const root_result r = find_root(f, c.start, c.settings);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(r.bracketed, c.bracketed);
    EXPECT_EQ(r.converged, c.converged);
    EXPECT_EQ(r.widenings + r.iterations, evaluations);
    EXPECT_LE(r.widenings, c.settings.max_widenings);
    EXPECT_LE(r.iterations, c.settings.max_iterations);
    if (!std::isnan(r.x)) {
      EXPECT_EQ(r.fx, c.f(r.x));
    }
    if (r.bracketed) {
      // The bracket still holds a sign change (or an exact zero) and the estimate.
      EXPECT_LE(r.low, r.x);
      EXPECT_LE(r.x, r.high);
      const double fl = c.f(r.low);
      const double fh = c.f(r.high);
      EXPECT_TRUE(fl == 0 || fh == 0 || (fl < 0) != (fh < 0)) << r.low << " " << r.high;
    }
    if (r.converged) {
      EXPECT_LE(r.high - r.low, c.settings.step_tolerance + 4 * std::numeric_limits<double>::epsilon() * std::fabs(r.x));
      EXPECT_LE(std::fabs(r.fx), c.settings.residual_tolerance);
    }
    if (!std::isnan(c.root)) {
      EXPECT_NEAR(r.x, c.root, c.settings.step_tolerance + 1e-15 * std::fabs(c.root)) << r.x;
    }
    if (!r.bracketed && !std::isnan(r.fx)) {
      EXPECT_TRUE(c.settings.lower <= r.x && r.x <= c.settings.upper);
    }
  }
}

TEST(root_finder, jump_ends_on_neighbouring_doubles) {
  const root_result r = find_root([](double x) { return x < 2 ? -1.0 : 1.0; }, 0, settings(0.5, 1e-9, 1e-6));
  EXPECT_TRUE(r.bracketed);
  EXPECT_FALSE(r.converged);
  EXPECT_EQ(r.high, 2.0);
  EXPECT_EQ(r.low, std::nextafter(2.0, 0.0)) << std::hexfloat << r.low << " " << r.x << " " << r.iterations;
}

TEST(root_finder, domain_ends_stop_the_widening) {
  // No sign change in [0, 4]: both ends are tried and nothing beyond them.
  int evaluations = 0;
  double lowest = inf, highest = -inf;
  const root_result r = find_root(
      [&](double x) {
        ++evaluations;
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
        return x + 1;
      },
      1, with_domain(settings(0.5, 1e-9, 1e-9), 0, 4));
  EXPECT_FALSE(r.bracketed);
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, 4);
  EXPECT_EQ(r.x, 0);  // the smallest |f|
  EXPECT_LT(evaluations, 10);
}

// The equilibrium of a chamber at constant Kn: the gas generated,
// Kn At rho a p^n, against the nozzle flow At p / c*; the residual of one step
// in kg, as the march's search sees it. From ambient pressure with a first step
// of 100 Pa, the search must reach the closed-form equilibrium
// p = (Kn rho a c*)^(1/(1-n)) within its tolerances, in a few dozen evaluations.
TEST(root_finder, chamber_equilibrium_from_ambient_pressure) {
  const double At = 1e-4, dt = 1e-3, rho = 1750, c_star = 900;
  for (double Kn : {150.0, 300.0, 600.0}) {
    for (double n : {0.2, 0.32, 0.6}) {
      const double a = 8e-3 * cr_pow(1e6, -n);  // 8 mm/s at 1 MPa
      const auto residual = [&](double p) { return (Kn * At * rho * a * cr_pow(p, n) - At * p / c_star) * dt; };
      root_settings s = with_domain(settings(100, 0.1, 1e-12), 101325, 1e10);
      const root_result r = find_root(residual, 101325, s);
      const double want = cr_pow(Kn * rho * a * c_star, 1 / (1 - n));
      EXPECT_TRUE(r.converged) << Kn << " " << n;
      EXPECT_NEAR(r.x, want, 0.1 + 1e-12 * want) << Kn << " " << n;
      EXPECT_LE(r.widenings + r.iterations, 60) << Kn << " " << n;
    }
  }
}

}  // namespace

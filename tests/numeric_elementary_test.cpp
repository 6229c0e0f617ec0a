// The platform-independent power and logarithms: the special values of C's
// functions, exact results, and agreement with glibc (nearly always correctly
// rounded) over the arguments a run feeds them.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "numeric/elementary.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Distance in units in the last place between two finite doubles of one sign.
std::int64_t ulps(double a, double b) {
  const auto x = std::bit_cast<std::int64_t>(a);
  const auto y = std::bit_cast<std::int64_t>(b);
  return x > y ? x - y : y - x;
}

// Same value, same sign of zero, or both NaN.
bool same(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Deterministic arguments (splitmix64).
class arguments {
 public:
  explicit arguments(std::uint64_t seed) : s_(seed) {}
  double uniform(double a, double b) { return a + static_cast<double>(next() >> 11) * 0x1p-53 * (b - a); }
  std::uint64_t next() {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

 private:
  std::uint64_t s_;
};

TEST(elementary_functions, special_values_are_those_of_the_c_library) {
  const std::vector<std::pair<double, double>> pow_cases = {
      {nan, 0},    {1, nan},   {nan, 1},    {2, nan},   {0, -1},      {-0.0, -1}, {-0.0, -2},  {0, 3},
      {-0.0, 3},   {-0.0, 2},  {0, -inf},   {-1, inf},  {-1, -inf},   {0.5, inf}, {0.5, -inf}, {2, inf},
      {2, -inf},   {inf, -1},  {inf, 0.5},  {-inf, 3},  {-inf, -3},   {-inf, 2},  {-inf, -2},  {-2.5, 0.5},
      {-2, 3},     {-2, -3},   {-2, 4},     {-3, 1e20}, {1e300, 2},   {1e-300, 2}, {2, -1074}, {2, 1023},
      {2, 1024},   {10, 308},  {0.1, 320},  {1, -inf},  {4, 0.5},     {2, 10},    {8, 1.0 / 3}, {1e5, 1}};
  for (const auto& [x, y] : pow_cases) {
    EXPECT_TRUE(same(tervol::cr_pow(x, y), std::pow(x, y)))
        << "pow(" << x << ", " << y << ") = " << tervol::cr_pow(x, y) << ", C library " << std::pow(x, y);
  }
  for (double x : {nan, 0.0, -0.0, -1.0, -inf, inf, 1.0, 10.0, 1e-310, 0.1, 1000.0, 1e300, 1e-300}) {
    EXPECT_TRUE(same(tervol::cr_log(x), std::log(x))) << "log(" << x << ")";
    EXPECT_TRUE(same(tervol::cr_log10(x), std::log10(x))) << "log10(" << x << ")";
  }
}

TEST(elementary_functions, exact_results_are_exact) {
  arguments gen(7);
  for (int k = -20; k <= 22; ++k) {
    const double p = std::pow(10.0, k);  // exact for 0 <= k <= 22
    if (k >= 0) {
      EXPECT_EQ(tervol::cr_pow(10, k), p) << k;
    }
    EXPECT_EQ(tervol::cr_log10(p), std::log10(p)) << k;
  }
  for (int i = 0; i < 10000; ++i) {
    const double x = gen.uniform(1e-3, 1e9);
    ASSERT_EQ(tervol::cr_pow(x, 1), x);
    ASSERT_EQ(tervol::cr_pow(x * x, 0.5), std::sqrt(x * x));
  }
}

// Over the pressures, exponents and gas properties of a run: never more than
// one unit apart from glibc, and differing only where glibc itself is a hair
// off the correctly rounded value (well under 0.5 % of the cases).
TEST(elementary_functions, agrees_with_glibc_over_the_arguments_of_a_run) {
  arguments gen(20261218);
  constexpr int count = 400000;
  int pow_differ = 0;
  int log_differ = 0;
  for (int i = 0; i < count; ++i) {
    const double P = i % 2 ? gen.uniform(1e5, 1e8) : std::ldexp(gen.uniform(0.5, 1), 17 + i % 10);
    const double n = gen.uniform(0.2, 0.5);
    const double k = gen.uniform(1.03, 1.2);
    const double pa = gen.uniform(9e4, 1.02e5);
    const double Me = gen.uniform(0.5, 4);
    const double sr = 1 + (k - 1) / 2 * (Me * Me);
    const double L = gen.uniform(1e4, 1e9);
    const double pows[][2] = {{P, n}, {P, n + 1}, {P / pa, (k - 1) / k}, {sr, -(k + 1) / (k - 1)}, {(k + 1) / 2, -(k + 1) / (k - 1)}};
    for (const auto& a : pows) {
      const double mine = tervol::cr_pow(a[0], a[1]);
      const double theirs = std::pow(a[0], a[1]);
      ASSERT_LE(ulps(mine, theirs), 1) << std::hexfloat << "pow(" << a[0] << ", " << a[1] << ")";
      pow_differ += mine != theirs;
    }
    const double mine = tervol::cr_log10(L);
    const double theirs = std::log10(L);
    ASSERT_LE(ulps(mine, theirs), 1) << std::hexfloat << "log10(" << L << ")";
    log_differ += mine != theirs;
  }
  EXPECT_LT(pow_differ, 5 * count / 200);
  EXPECT_LT(log_differ, count / 2000);
}

// Far from the run's ranges too: tiny and huge arguments, negative bases with
// integer powers, results near the ends of the double range.
TEST(elementary_functions, stays_within_one_unit_over_the_whole_range) {
  arguments gen(99);
  for (int i = 0; i < 200000; ++i) {
    const double x = std::ldexp(gen.uniform(0.5, 1), static_cast<int>(gen.next() % 2000) - 1000);
    const double lx = std::log(x);
    const double y = i % 2 ? gen.uniform(-700, 700) / lx : gen.uniform(-5, 5);
    const double mine = tervol::cr_pow(x, y);
    const double theirs = std::pow(x, y);
    if (std::abs(theirs) >= 0x1p-1022 && std::isfinite(theirs)) {
      ASSERT_LE(ulps(mine, theirs), 1) << std::hexfloat << "pow(" << x << ", " << y << ")";
    }
    ASSERT_LE(ulps(tervol::cr_log(x), lx), 1) << std::hexfloat << "log(" << x << ")";
    ASSERT_LE(ulps(tervol::cr_log10(x), std::log10(x)), 1) << std::hexfloat << "log10(" << x << ")";
    // Bases near 1 with large powers, where the rounding is most often decided
    // only by the slower double-double evaluation.
    const double near_one = 1 + gen.uniform(-1e-3, 1e-3);
    const double big = gen.uniform(-1e5, 1e5);
    ASSERT_LE(ulps(tervol::cr_pow(near_one, big), std::pow(near_one, big)), 1)
        << std::hexfloat << "pow(" << near_one << ", " << big << ")";
    const double b = -gen.uniform(0.5, 3);
    const double e = static_cast<double>(static_cast<int>(gen.next() % 41) - 20);
    ASSERT_LE(ulps(tervol::cr_pow(b, e), std::pow(b, e)), 1) << std::hexfloat << "pow(" << b << ", " << e << ")";
  }
}

}  // namespace

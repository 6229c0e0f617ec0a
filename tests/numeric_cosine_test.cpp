// The cosine in degrees against MPFR's correctly rounded cosine of the exact
// angle in radians: within one unit in the last place over every thousandth of
// a degree of a turn and over scattered angles of any size, exact at the
// multiples of 60 and 90 degrees, even in the angle and periodic in 360 degrees.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "numeric/cosine.h"
#include "numeric_reference.h"

namespace {

using namespace tervol;

// cos(angle * pi / 180) rounded to the nearest double, through 256 bits.
class exact_cosine {
 public:
  exact_cosine() {
    mpfr_inits2(256, pi_, x_, static_cast<mpfr_ptr>(nullptr));
    mpfr_init2(r_, 53);
    mpfr_const_pi(pi_, MPFR_RNDN);
  }
  ~exact_cosine() {
    mpfr_clears(pi_, x_, r_, static_cast<mpfr_ptr>(nullptr));
    mpfr_free_cache();
  }
  exact_cosine(const exact_cosine&) = delete;
  exact_cosine& operator=(const exact_cosine&) = delete;
  double operator()(double angle) {
    mpfr_set_d(x_, angle, MPFR_RNDN);
    mpfr_mul(x_, x_, pi_, MPFR_RNDN);
    mpfr_div_ui(x_, x_, 180, MPFR_RNDN);
    mpfr_cos(r_, x_, MPFR_RNDN);
    return mpfr_get_d(r_, MPFR_RNDN);
  }

 private:
  mpfr_t pi_, x_, r_;
};

// Units in the last place of `want` between got and want.
double ulps(double got, double want) {
  const double ulp = std::nextafter(std::fabs(want), std::numeric_limits<double>::infinity()) - std::fabs(want);
  return std::fabs(got - want) / ulp;
}

TEST(cosine, within_one_ulp_of_mpfr) {
  exact_cosine exact;
  tervol_test::arguments gen(15);
  std::vector<double> angles;
  for (int i = 0; i <= 360000; ++i) angles.push_back(i / 1000.0);
  for (int i = 0; i < 20000; ++i) angles.push_back(gen.uniform(-1e5, 1e5));
  for (int i = 0; i < 20000; ++i) angles.push_back(gen.bit_pattern(1e-300, 90));
  int correctly_rounded = 0;
  for (double a : angles) {
    const double got = cos_degrees(a);
    const double want = exact(a);
    if (std::fabs(want) < 0x1p-200) {  // an odd multiple of 90 degrees: the cosine is 0
      ASSERT_EQ(got, 0) << std::hexfloat << a;
      continue;
    }
    ASSERT_LE(ulps(got, want), 1.0) << std::hexfloat << "cos_degrees(" << a << ") = " << got << ", exact " << want;
    if (got == want) ++correctly_rounded;
  }
  // Nearly every result is the correctly rounded one.
  EXPECT_GT(correctly_rounded, static_cast<int>(angles.size() * 0.95));
}

TEST(cosine, exact_angles_symmetry_and_period) {
  const std::vector<std::pair<double, double>> exact_values = {
      {0, 1},      {60, 0.5},    {90, 0},    {120, -0.5}, {180, -1},   {240, -0.5},
      {270, 0},    {300, 0.5},   {360, 1},   {-60, 0.5},  {-90, 0},    {720, 1},
      {-180, -1},  {1e6 * 360, 1}, {-0.0, 1},
  };
  for (const auto& [a, want] : exact_values) EXPECT_EQ(cos_degrees(a), want) << a;
  tervol_test::arguments gen(16);
  for (int i = 0; i < 10000; ++i) {
    // Multiples of 2^-20, so that a + 360 and 360 - a are exact.
    const double a = std::ldexp(std::floor(std::ldexp(gen.uniform(0, 360), 20)), -20);
    ASSERT_EQ(cos_degrees(-a), cos_degrees(a)) << a;
    ASSERT_EQ(cos_degrees(a + 360), cos_degrees(a)) << a;
    ASSERT_EQ(cos_degrees(360 - a), cos_degrees(a)) << a;
  }
  EXPECT_TRUE(std::isnan(cos_degrees(std::numeric_limits<double>::infinity())));
  EXPECT_TRUE(std::isnan(cos_degrees(std::numeric_limits<double>::quiet_NaN())));
}

TEST(cosine, divergence_factor_of_conical_nozzles) {
  exact_cosine exact;
  // lambda = (1 + cos alpha) / 2: 0.9830 at 15 degrees, 1 at 0, 0.5 at 90.
  EXPECT_NEAR(divergence_factor(15), 0.98296, 0.00001);
  EXPECT_EQ(divergence_factor(0), 1);
  EXPECT_EQ(divergence_factor(90), 0.5);
  EXPECT_EQ(divergence_factor(60), 0.75);
  for (double alpha = 0; alpha <= 45; alpha += 0.5) {
    EXPECT_LE(ulps(divergence_factor(alpha), (1 + exact(alpha)) / 2), 1.5) << alpha;
  }
}

}  // namespace

// The angle of a vector against MPFR's correctly rounded atan2: within two
// units in the last place over every octant, at vectors of any size, with the
// signs and the exact values of C's atan2.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "numeric/arc_tangent.h"
#include "numeric_reference.h"

namespace {

using namespace tervol;

double exact_atan2(double y, double x) {
  mpfr_t r, my, mx;
  mpfr_inits2(256, my, mx, static_cast<mpfr_ptr>(nullptr));
  mpfr_init2(r, 53);
  mpfr_set_d(my, y, MPFR_RNDN);
  mpfr_set_d(mx, x, MPFR_RNDN);
  mpfr_atan2(r, my, mx, MPFR_RNDN);
  const double v = mpfr_get_d(r, MPFR_RNDN);
  mpfr_clears(r, my, mx, static_cast<mpfr_ptr>(nullptr));
  return v;
}

double ulps(double got, double want) {
  const double ulp = std::nextafter(std::fabs(want), std::numeric_limits<double>::infinity()) - std::fabs(want);
  return std::fabs(got - want) / ulp;
}

TEST(arc_tangent, within_two_ulps_of_mpfr) {
  tervol_test::arguments gen(31);
  std::vector<std::pair<double, double>> vectors;
  for (int i = 0; i <= 100000; ++i) {
    const double angle = -std::numbers::pi + 2 * std::numbers::pi * i / 100000;
    vectors.push_back({std::sin(angle), std::cos(angle)});
  }
  for (int i = 0; i < 50000; ++i) vectors.push_back({gen.uniform(-1, 1), gen.uniform(-1, 1)});
  // Near the axes and the diagonals, and at any scale.
  for (int i = 0; i < 20000; ++i) vectors.push_back({gen.bit_pattern(1e-300, 1), 1});
  for (int i = 0; i < 20000; ++i) vectors.push_back({1 + gen.uniform(-1e-6, 1e-6), 1});
  for (int i = 0; i < 20000; ++i) {
    const double s = gen.bit_pattern(1e-200, 1e200);
    vectors.push_back({gen.uniform(-1, 1) * s, gen.uniform(-1, 1) * s});
  }
  for (const auto& [y, x] : vectors) {
    const double u = ulps(arc_tangent(y, x), exact_atan2(y, x));
    ASSERT_LE(u, 2.0) << std::hexfloat << "arc_tangent(" << y << ", " << x << ")";
  }
  mpfr_free_cache();
}

TEST(arc_tangent, exact_values_and_signs) {
  const double pi = std::numbers::pi;
  struct row {
    double y, x, want;
  };
  const row rows[] = {
      {0, 1, 0},        {-0.0, 1, -0.0},  {1, 0, pi / 2},  {-1, 0, -pi / 2}, {0, -1, pi},
      {-0.0, -1, -pi}, {1, 1, pi / 4},   {-2, 2, -pi / 4},  {0, 0, 0},  {3, 3, pi / 4},
  };
  for (const row& r : rows) {
    const double got = arc_tangent(r.y, r.x);
    EXPECT_EQ(got, r.want) << r.y << ", " << r.x;
    EXPECT_EQ(std::signbit(got), std::signbit(r.want)) << r.y << ", " << r.x;
  }
  EXPECT_TRUE(std::isnan(arc_tangent(std::numeric_limits<double>::quiet_NaN(), 1)));
  EXPECT_TRUE(std::isnan(arc_tangent(1, std::numeric_limits<double>::infinity())));
}

}  // namespace

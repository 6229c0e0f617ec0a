#include "propellant/fits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace tervol {
namespace {

std::string six_digits(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// Values of the four fits rounded to six significant digits.
TEST(propellant_fits, check_values) {
  struct row {
    int prop;
    double p;
    const char* k;
    const char* R;
    const char* T0;
    const char* c;
  };
  const row rows[] = {
      {0, 1e5, "1.06514", "213.145", "1488.43", "0.305709"}, {0, 1e6, "1.05111", "203.606", "1635.48", "0.377961"},
      {0, 1e7, "1.04319", "197.339", "1730.36", "0.428979"}, {1, 1e5, "1.10034", "168.605", "1052.9", "0.398937"},
      {1, 1e6, "1.09982", "161.549", "1165.43", "0.412909"}, {1, 1e7, "1.0971", "124.968", "1208.61", "0.482086"},
      {2, 1e5, "1.05426", "229.077", "1390.02", "0.366333"}, {2, 1e6, "1.04837", "224.536", "1457.91", "0.400077"},
      {2, 1e7, "1.04693", "223.155", "1477.09", "0.409036"}, {3, 1e5, "1.08374", "199.601", "1566.16", "0.221927"},
      {3, 1e6, "1.06102", "187.166", "1765.36", "0.3149"},   {3, 1e7, "1.04429", "175.047", "1950.34", "0.413838"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE("prop " + std::to_string(r.prop) + ", p " + six_digits(r.p));
    const gas_properties g = evaluate_gas_properties(r.prop, r.p);
    EXPECT_EQ(six_digits(g.k), r.k);
    EXPECT_EQ(six_digits(g.R), r.R);
    EXPECT_EQ(six_digits(g.T0), r.T0);
    EXPECT_EQ(six_digits(g.c), r.c);
    // Each fit on its own gives the same bits as the four evaluated together.
    EXPECT_EQ(evaluate_fit(heat_capacity_ratio, r.prop, r.p), g.k);
    EXPECT_EQ(evaluate_fit(gas_constant, r.prop, r.p), g.R);
    EXPECT_EQ(evaluate_fit(flame_temperature, r.prop, r.p), g.T0);
    EXPECT_EQ(evaluate_fit(condensed_fraction, r.prop, r.p), g.c);
  }
}

// The coefficients are single-precision numbers, and at 1 Pa (log10 = 0) every
// fit returns its c0.
TEST(propellant_fits, coefficients_and_unit_pressure) {
  EXPECT_EQ(evaluate_fit(heat_capacity_ratio, 0, 1.0), 3.0951085090637207);
  for (int fit = 0; fit < 4; ++fit) {
    for (int prop = 0; prop < propellant_count; ++prop) {
      for (double c : propellant_fits[fit][prop]) EXPECT_EQ(static_cast<double>(static_cast<float>(c)), c);
      EXPECT_EQ(evaluate_fit(static_cast<fit_index>(fit), prop, 1.0), propellant_fits[fit][prop][0]);
    }
  }
}

// The polynomials are used unclamped; pressures without a finite logarithm and
// unknown propellants give no number.
TEST(propellant_fits, outside_the_fitted_range) {
  const gas_properties high = evaluate_gas_properties(1, 1e8);
  EXPECT_LT(high.R, 0);
  EXPECT_LT(high.T0, 0);
  EXPECT_FALSE(std::isfinite(evaluate_gas_properties(0, 0.0).k));
  EXPECT_TRUE(std::isnan(evaluate_gas_properties(0, -1e5).k));
  for (int prop : {-1, 4}) {
    EXPECT_TRUE(std::isnan(evaluate_fit(gas_constant, prop, 1e6)));
    EXPECT_TRUE(std::isnan(evaluate_gas_properties(prop, 1e6).T0));
  }
}

}  // namespace
}  // namespace tervol

// The angle is reduced in degrees, where every step is exact: fmod by 360 is
// exact, and 360 - a, 180 - a and 90 - a are exact for the ranges they are used
// on (each difference of two doubles within a factor of two of each other is
// exact). What remains lies in [0, 45] degrees and is converted to radians with
// pi/180 in two parts and Dekker's exact product, so that the argument carries
// an error far below one unit in the last place; the cosine or sine of it comes
// from its Taylor series to the 16th or 17th power (truncation below 2^-58 on
// [0, pi/4]), by Horner's rule with the coefficients 1/n!, each n! exact in a
// double.
#include "numeric/cosine.h"

#include <cmath>
#include <limits>

#include "numeric/exact_product.h"

namespace tervol {

namespace {

// pi/180 = radian + radian_lo within 2^-115.
constexpr double radian = 0x1.1df46a2529d39p-6;     // pi/180 rounded
constexpr double radian_lo = 0x1.5c1d8becdd291p-62;  // pi/180 - radian

using numeric_detail::dd;
using numeric_detail::dekker_product;

// x = x_hi + x_lo in radians, |x| <= pi/4. The leading 1 - x^2/2 is summed
// exactly (x_hi^2 by Dekker's product, the difference by Knuth's two-sum), so
// that the one rounding that matters is the last.
double cos_series(double x_hi, double x_lo) {
  const dd square = dekker_product(x_hi, x_hi);
  const double z = square.hi + (square.lo + 2 * x_hi * x_lo);
  const double z_lo = (square.lo + 2 * x_hi * x_lo) - (z - square.hi);
  const double tail =
      z * (1.0 / 24 +
           z * (-1.0 / 720 +
                z * (1.0 / 40320 +
                     z * (-1.0 / 3628800 +
                          z * (1.0 / 479001600 + z * (-1.0 / 87178291200.0 + z * (1.0 / 20922789888000.0)))))));
  const double half = z / 2;  // exact
  const double head = 1 - half;
  const double head_err = (1 - head) - half;  // exact: 1 >= half
  return head + ((head_err - z_lo / 2) + z * tail);
}

double sin_series(double x_hi, double x_lo) {
  const double z = x_hi * x_hi + 2 * x_hi * x_lo;
  const double tail =
      -1.0 / 6 +
      z * (1.0 / 120 +
           z * (-1.0 / 5040 +
                z * (1.0 / 362880 +
                     z * (-1.0 / 39916800 +
                          z * (1.0 / 6227020800.0 + z * (-1.0 / 1307674368000.0 + z * (1.0 / 355687428096000.0)))))));
  return x_hi + (x_lo + x_hi * (z * tail));
}

dd to_radians(double a) {
  const dd p = dekker_product(a, radian);
  const double lo = p.lo + a * radian_lo;
  const double hi = p.hi + lo;
  return {hi, lo - (hi - p.hi)};
}

}  // namespace

double cos_degrees(double angle) {
  if (!std::isfinite(angle)) return std::numeric_limits<double>::quiet_NaN();
  double a = std::fmod(std::fabs(angle), 360.0);
  if (a > 180) a = 360 - a;
  double sign = 1;
  if (a > 90) {
    a = 180 - a;
    sign = -1;
  }
  double c;
  if (a == 90) {
    c = 0;
  } else if (a == 60) {
    c = 0.5;
  } else if (a > 45) {
    const dd x = to_radians(90 - a);
    c = sin_series(x.hi, x.lo);
  } else {
    const dd x = to_radians(a);
    c = cos_series(x.hi, x.lo);
  }
  return sign * c;
}

double divergence_factor(double alpha) { return (1 + cos_degrees(alpha)) / 2; }

}  // namespace tervol

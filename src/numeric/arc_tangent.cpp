// With a = min and b = max of |x| and |y|, the angle atan(a / b) lies in
// [0, pi/4]. It is reduced about 1/2 or 1 where a / b passes 7/16 or 11/16:
// atan(a / b) = atan c + atan u, u = (2a - b) / (2b + a) about 1/2 and
// (a - b) / (a + b) about 1, each numerator exact (the two terms lie within a
// factor of two of each other), so that u carries two roundings; |u| <= 7/16
// throughout, where the odd Taylor series of atan u to the 47th power
// truncates below 2^-58 relative, evaluated by Horner's rule. The constants atan(1/2), pi/4,
// pi/2 and pi are each in two parts, the low part added first.
#include "numeric/arc_tangent.h"

#include <cmath>
#include <limits>

namespace tervol {

namespace {

constexpr double quarter_hi = 0x1.921fb54442d18p-1;  // pi/4 = quarter_hi + quarter_lo
constexpr double quarter_lo = 0x1.1a62633145c07p-55;
constexpr double half_hi = 0x1.921fb54442d18p+0;  // pi/2
constexpr double half_lo = 0x1.1a62633145c07p-54;
constexpr double whole_hi = 0x1.921fb54442d18p+1;  // pi
constexpr double whole_lo = 0x1.1a62633145c07p-53;
constexpr double half_angle_hi = 0x1.dac670561bb4fp-2;  // atan(1/2)
constexpr double half_angle_lo = 0x1.a2b7f222f65e2p-56;

// The coefficients (-1)^k / (2k + 1) of the series, k = 1 to 23, each rounded once.
struct series_coefficients {
  double c[24];
  constexpr series_coefficients() : c{} {
    for (int k = 1; k <= 23; ++k) c[k] = (k % 2 == 0 ? 1.0 : -1.0) / (2 * k + 1);
  }
};
constexpr series_coefficients coefficients;

// atan u for |u| <= 7/16: u - u^3/3 + u^5/5 - ... to u^47.
double series(double u) {
  const double z = u * u;
  double s = coefficients.c[23];
  for (int k = 22; k >= 1; --k) s = coefficients.c[k] + z * s;
  return u + u * (z * s);
}

}  // namespace

double arc_tangent(double y, double x) {
  if (!std::isfinite(x) || !std::isfinite(y)) return std::numeric_limits<double>::quiet_NaN();
  const double a = std::fabs(y);
  const double b = std::fabs(x);
  if (a == 0 && b == 0) return 0;
  const bool steep = a > b;
  const double lo = steep ? b : a;
  const double hi = steep ? a : b;
  double r;
  if (16 * lo < 7 * hi) {
    r = series(lo / hi);
  } else if (16 * lo < 11 * hi) {
    r = half_angle_hi + (half_angle_lo + series((2 * lo - hi) / (2 * hi + lo)));
  } else {
    r = quarter_hi + (quarter_lo + series((lo - hi) / (lo + hi)));
  }
  if (steep) r = half_hi + (half_lo - r);
  if (x < 0) r = whole_hi + (whole_lo - r);
  return std::signbit(y) ? -r : r;
}

}  // namespace tervol

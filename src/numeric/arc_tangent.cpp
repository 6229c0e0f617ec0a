// The quotient t = min / max of |x| and |y| lies in [0, 1]. Above tan(pi/8) it
// is reduced with atan t = pi/4 + atan((t - 1) / (t + 1)), so that the series
// argument u has |u| <= tan(pi/8); the odd Taylor series of atan u to the
// 41st power truncates below 2^-57 relative there, evaluated by Horner's rule.
// The octant and quadrant are restored with pi/4, pi/2 and pi each in two
// parts, the low part added first.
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
constexpr double tan_eighth = 0x1.a827999fcef32p-2;  // tan(pi/8), rounded

// The coefficients (-1)^k / (2k + 1) of the series, k = 1 to 20, each rounded once.
struct series_coefficients {
  double c[21];
  constexpr series_coefficients() : c{} {
    for (int k = 1; k <= 20; ++k) c[k] = (k % 2 == 0 ? 1.0 : -1.0) / (2 * k + 1);
  }
};
constexpr series_coefficients coefficients;

// atan u for |u| <= tan(pi/8): u - u^3/3 + u^5/5 - ... to u^41.
double series(double u) {
  const double z = u * u;
  double s = coefficients.c[20];
  for (int k = 19; k >= 1; --k) s = coefficients.c[k] + z * s;
  return u + u * (z * s);
}

}  // namespace

double arc_tangent(double y, double x) {
  if (!std::isfinite(x) || !std::isfinite(y)) return std::numeric_limits<double>::quiet_NaN();
  const double a = std::fabs(y);
  const double b = std::fabs(x);
  if (a == 0 && b == 0) return 0;
  const bool steep = a > b;
  const double t = steep ? b / a : a / b;
  double r;
  if (t > tan_eighth) {
    r = quarter_hi + (quarter_lo + series((t - 1) / (t + 1)));
  } else {
    r = series(t);
  }
  if (steep) r = half_hi + (half_lo - r);
  if (x < 0) r = whole_hi + (whole_lo - r);
  return std::signbit(y) ? -r : r;
}

}  // namespace tervol

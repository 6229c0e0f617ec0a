// The supersonic root works on the logarithm of the area ratio as a function of
// u = M^2,
//   F(u) = e * log((2 + (k-1) u) / (k+1)) - log(u) / 2 - log(eps),
//   F'(u) = (u - 1) / (u * (2 + (k-1) u)),      e = (k+1) / (2 (k-1)),
// which is increasing on the supersonic branch u > 1, with F(1) = -log(eps),
//   F''(u) = (2 + (k-1) u - (k-1) u (u - 1)) / (u * (2 + (k-1) u))^2.
// The root lies below u_far = eps^(k-1) * ((k+1)/(k-1))^((k+1)/2), the root of
// the far-field form of the relation (which drops the 2 in 2 + (k-1) u and so
// underestimates the area ratio), so [1, u_far] brackets it. Halley steps
// (cubic convergence) that would leave the bracket are replaced by bisection.
// The iteration ends after a step below 2^-16 of u - 1, since the next error is
// then of the size of the rounding (two or three evaluations of F from the start
// below on the nozzles of amateur motors), or when the steps stop shrinking
// (the residual has reached its rounding noise, as it can near eps = 1, where
// the root is ill conditioned).
#include "numeric/isentropic.h"

#include <cmath>
#include <limits>

#include "numeric/elementary.h"

namespace tervol {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr int max_steps = 60;

struct mach_root {
  double M;
  int steps;
};

// The start: u from the near-sonic series of the relation in s = M - 1,
// log(eps) = 2/(k+1) s^2 + 2(3 - 5k)/(3 (k+1)^2) s^3 + ..., inverted to second
// order, s = sigma - (3 - 5k)/(6 (k+1)) sigma^2 with sigma = sqrt((k+1)/2 log(eps)),
// while that stays below the far-field bound; the bound otherwise.
double start_of(double L, double k, double u_far) {
  const double sigma = std::sqrt((k + 1) / 2 * L);
  const double s = 1 + (sigma - (3 - 5 * k) / (6 * (k + 1)) * (sigma * sigma));
  const double u_near = s * s;
  return u_near < u_far ? u_near : u_far;
}

// F at u, and Halley's step from u, from F' and
// F'' = (g - (k-1) u (u - 1)) / (u g)^2 with g = 2 + (k-1) u.
struct halley_step {
  double F;
  double next;
};

halley_step halley_from(double u, double km1, double kp1, double e, double L) {
  const double g = 2 + km1 * u;
  const double F = e * cr_log(g / kp1) - cr_log(u) / 2 - L;
  const double ug = u * g;
  const double d1 = (u - 1) / ug;
  const double d2 = (g - km1 * u * (u - 1)) / (ug * ug);
  return {F, u - 2 * F * d1 / (2 * d1 * d1 - F * d2)};
}

mach_root solve_supersonic(double eps, double k) {
  if (!(k > 1) || std::isnan(eps) || eps < 1) return {nan, 0};
  if (eps == 1) return {1, 0};
  if (eps == infinity) return {infinity, 0};
  const double L = cr_log(eps);
  const double km1 = k - 1;
  const double kp1 = k + 1;
  const double e = kp1 / (2 * km1);
  const double u_far = cr_pow(eps, km1) * cr_pow(kp1 / km1, kp1 / 2);
  double lo = 1;
  double hi = u_far;
  double u = start_of(L, k, u_far);
  double last_step = infinity;
  int steps = 0;
  while (steps < max_steps) {
    const halley_step h = halley_from(u, km1, kp1, e, L);
    const double F = h.F;
    ++steps;
    if (F == 0) break;
    if (F < 0) {
      lo = u;
    } else {
      hi = u;
    }
    double next = h.next;
    const bool halley = next >= lo && next <= hi;
    if (!halley) next = lo + (hi - lo) / 2;
    const double step = std::fabs(next - u);
    u = next;
    // Cubic convergence: a small Halley step leaves an error of rounding size.
    if (halley && step <= 0x1p-16 * (u - 1)) break;
    if ((step >= last_step && step <= 0x1p-30 * u) || hi - lo <= 0x1p-50 * u) break;
    last_step = step;
  }
  return {std::sqrt(u), steps};
}

}  // namespace

double pressure_ratio(double M, double k) {
  if (!(M >= 0) || !(k > 1)) return nan;
  return cr_pow(1 + (k - 1) / 2 * (M * M), -k / (k - 1));
}

double supersonic_mach(double eps, double k) { return solve_supersonic(eps, k).M; }

double supersonic_mach_near(double eps, double log_eps, double k, double near) {
  const double u = near * near;
  if (k > 1 && eps > 1 && eps < infinity && u > 1 && u < infinity) {
    const double km1 = k - 1;
    const double kp1 = k + 1;
    const double next = halley_from(u, km1, kp1, kp1 / (2 * km1), log_eps).next;
    if (next > 1 && std::fabs(next - u) <= 0x1p-16 * (next - 1)) return std::sqrt(next);
  }
  return supersonic_mach(eps, k);
}

int supersonic_mach_evaluations(double eps, double k) { return solve_supersonic(eps, k).steps; }

double optimal_expansion_ratio(double r, double k) {
  if (!(k > 1) || !(r >= 0)) return nan;
  if (r == 0) return infinity;
  const double critical = cr_pow(2 / (k + 1), k / (k - 1));
  if (r >= critical) return 1;
  const double stagnation = cr_pow(r, -(k - 1) / k);  // 1 + (k-1)/2 Me^2
  const double Me = std::sqrt(2 / (k - 1) * (stagnation - 1));
  return 1 / Me * cr_pow(2 / (k + 1) * stagnation, (k + 1) / (2 * (k - 1)));
}

}  // namespace tervol

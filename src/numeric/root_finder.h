// A root finder that cannot lose a root it has bracketed: from a start point it
// widens a bracket in geometric steps until the function changes sign (or the
// search reaches the ends of its domain), then narrows it with Brent's method
// (inverse quadratic interpolation and secant steps, bisection whenever they do
// not shrink the bracket fast enough) until both the bracket and the residual
// are within their tolerances. Only IEEE basic operations in a fixed order, so
// the same function gives the same evaluations and the same result everywhere.
#pragma once

#include <cmath>
#include <limits>

namespace tervol {

struct root_settings {
  // The first trial point is start + initial_step; its sign gives the direction
  // in which the bracket first grows. Nonzero.
  double initial_step = 1;
  // Each widening moves the end with the smaller |f| away from the other end by
  // growth times the bracket's width. Greater than 0.
  double growth = 1.6;
  // The domain: no trial point lies outside [lower, upper], where f must be
  // defined (an end may be infinite).
  double lower = -std::numeric_limits<double>::infinity();
  double upper = std::numeric_limits<double>::infinity();
  // Converged when the root is known within step_tolerance (the bracket around
  // the estimate is no wider) and |f(estimate)| <= residual_tolerance.
  double step_tolerance = 0;
  double residual_tolerance = 0;
  int max_widenings = 100;   // trial points of the bracket search
  int max_iterations = 100;  // trial points of the narrowing
};

struct root_result {
  double x = std::numeric_limits<double>::quiet_NaN();   // the estimate (see find_root)
  double fx = std::numeric_limits<double>::quiet_NaN();  // f(x)
  double low = std::numeric_limits<double>::quiet_NaN();   // the bracket [low, high] when bracketed
  double high = std::numeric_limits<double>::quiet_NaN();
  int widenings = 0;   // evaluations of the bracket search (the start's included)
  int iterations = 0;  // evaluations of the narrowing
  bool bracketed = false;  // a sign change (or an exact zero) was found
  bool converged = false;  // both tolerances hold at x
};

namespace root_detail {

inline double clamp_to(double x, const root_settings& s) {
  if (x < s.lower) return s.lower;
  if (x > s.upper) return s.upper;
  return x;
}

inline bool opposite(double fa, double fb) { return (fa < 0 && fb > 0) || (fa > 0 && fb < 0); }

}  // namespace root_detail

// A root of f (a callable double -> double) near `start`, which must lie in
// [lower, upper].
// - bracketed and converged: x is within step_tolerance of a sign change of f
//   and |f(x)| <= residual_tolerance.
// - bracketed, not converged: the iterations ran out, or the bracket shrank to
//   two neighbouring doubles with |f| above residual_tolerance at both (f jumps
//   across zero there, or is too steep for that tolerance), or f gave NaN
//   inside the bracket; x is the end with the smaller |f| and [low, high]
//   still holds the sign change.
// - not bracketed: no sign change within max_widenings trial points or within
//   the domain, or f gave NaN while widening; x is the trial point with the
//   smallest |f| (fx NaN when every f was NaN).
// An exact zero of f ends either search at once, converged.
template <class F>
root_result find_root(F&& f, double start, const root_settings& s) {
  using root_detail::clamp_to;
  using root_detail::opposite;
  root_result r;
  double a = start;
  double fa = f(a);
  r.widenings = 1;
  r.x = a;
  r.fx = fa;
  auto keep_best = [&r](double x, double fx) {
    if (!std::isnan(fx) && (std::isnan(r.fx) || std::fabs(fx) < std::fabs(r.fx))) {
      r.x = x;
      r.fx = fx;
    }
  };
  if (fa == 0) {
    r.low = r.high = a;
    r.bracketed = r.converged = true;
    return r;
  }
  if (std::isnan(fa)) return r;

  // The bracket search over [x1, x2] (x1 <= x2); `inner` is the end a widening
  // moved from, whose f has the sign of the end that stayed.
  double x1 = a, f1 = fa, x2 = a, f2 = fa;
  double b = clamp_to(start + s.initial_step, s);
  if (b == a) b = clamp_to(start - s.initial_step, s);  // the start is the domain's end on that side
  double fb = 0;
  double inner = a, f_inner = fa;
  bool found = false;
  while (r.widenings < s.max_widenings && b != inner) {
    fb = f(b);
    ++r.widenings;
    keep_best(b, fb);
    if (std::isnan(fb)) return r;
    if (fb == 0) {
      r.low = r.high = r.x = b;
      r.fx = 0;
      r.bracketed = r.converged = true;
      return r;
    }
    if (b > x2) {
      x2 = b;
      f2 = fb;
    } else {
      x1 = b;
      f1 = fb;
    }
    if (opposite(f_inner, fb)) {
      found = true;
      break;
    }
    // Widen at the end with the smaller |f| (on a tie, in the first step's
    // direction); at the domain's end, at the other end.
    const double width = x2 > x1 ? x2 - x1 : std::fabs(s.initial_step);
    bool up = std::fabs(f2) < std::fabs(f1) || (std::fabs(f2) == std::fabs(f1) && s.initial_step > 0);
    if (up && x2 == s.upper) up = false;
    if (!up && x1 == s.lower) up = true;
    if (up) {
      inner = x2;
      f_inner = f2;
      b = clamp_to(x2 + s.growth * width, s);
    } else {
      inner = x1;
      f_inner = f1;
      b = clamp_to(x1 - s.growth * width, s);
    }
  }
  if (!found) return r;
  r.bracketed = true;

  // Brent's method on [inner, b]: b is the best estimate, c the other end of
  // the bracket, d the last step and e the one before.
  a = inner;
  fa = f_inner;
  double c = a;
  double fc = fa;
  double d = b - a;
  double e = d;
  constexpr double eps = std::numeric_limits<double>::epsilon();
  auto finish = [&r](double x, double fx, double other) {
    r.x = x;
    r.fx = fx;
    r.low = x < other ? x : other;
    r.high = x < other ? other : x;
  };
  for (;;) {
    if (!opposite(fb, fc)) {  // the sign change now lies between a and b
      c = a;
      fc = fa;
      d = e = b - a;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const double floor_tol = 2 * eps * std::fabs(b);
    const double half = (c - b) / 2;
    const double next_after = std::nextafter(b, c);
    const bool at_floor = next_after == c;  // no double lies between b and c
    if (fb == 0 || ((std::fabs(c - b) <= s.step_tolerance || at_floor) && std::fabs(fb) <= s.residual_tolerance)) {
      finish(b, fb, fb == 0 ? b : c);
      r.converged = true;
      return r;
    }
    if (at_floor || r.iterations >= s.max_iterations) {
      finish(b, fb, c);
      return r;
    }
    // Steps no smaller than half the step tolerance while the bracket is wider
    // than it; once it is narrower but the residual is still too large, steps
    // down to the rounding floor.
    double tol = s.step_tolerance / 2;
    if (std::fabs(c - b) <= s.step_tolerance || tol < floor_tol) tol = floor_tol;
    if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb)) {
      double p;
      double q;
      const double t = fb / fa;
      if (a == c) {
        p = 2 * half * t;
        q = 1 - t;
      } else {
        const double qa = fa / fc;
        const double rb = fb / fc;
        p = t * (2 * half * qa * (qa - rb) - (b - a) * (rb - 1));
        q = (qa - 1) * (rb - 1) * (t - 1);
      }
      if (p > 0) {
        q = -q;
      } else {
        p = -p;
      }
      const double limit1 = 3 * half * q - std::fabs(tol * q);
      const double limit2 = std::fabs(e * q);
      if (2 * p < (limit1 < limit2 ? limit1 : limit2)) {
        e = d;
        d = p / q;
      } else {
        d = half;
        e = d;
      }
    } else {
      d = half;
      e = d;
    }
    a = b;
    fa = fb;
    if (std::fabs(d) > tol) {
      b += d;
    } else {
      b += half > 0 ? tol : -tol;
    }
    // Strictly inside the bracket: a step that reaches its far end (a step of
    // the tolerance across a narrow bracket) becomes a bisection, or at the
    // rounding floor the neighbouring double.
    if (!(half > 0 ? (b > a && b < c) : (b < a && b > c))) {
      b = a + half;
      if (b == a || b == c) b = next_after;
    }
    fb = f(b);
    ++r.iterations;
    if (std::isnan(fb)) {
      finish(a, fa, c);
      return r;
    }
  }
}

}  // namespace tervol

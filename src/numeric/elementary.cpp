// Correctly rounded (in all but vanishingly rare cases) power and logarithms.
// Each value is first computed quickly to about 2^-70 with a bound on its
// error; when every value within the bound rounds to the same double, that is
// the result. Otherwise (about once in a few thousand calls) it is computed
// again in double-double arithmetic to about 2^-100 and then rounded. In both,
// the argument is reduced against a table point and the rest goes through a
// short series. Only +, -, *, / of IEEE doubles are used (no library
// mathematics, no fused multiply-add), so every platform computes the same
// bits. The tables come from tools/make_elementary_tables.py.
#include "numeric/elementary.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tervol {

namespace {

// An unevaluated sum hi + lo with |lo| <= half an ulp of hi.
struct dd {
  double hi;
  double lo;
};

// a + b exactly, when |a| >= |b| (or a is 0).
inline dd quick_two_sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a + b exactly, any order of magnitude.
inline dd two_sum(double a, double b) {
  const double s = a + b;
  const double v = s - a;
  return {s, (a - (s - v)) + (b - v)};
}

// Splits a into two halves of 26 bits each (Dekker), for exact products.
inline void split(double a, double& hi, double& lo) {
  const double t = 134217729.0 * a;  // 2^27 + 1
  hi = t - (t - a);
  lo = a - hi;
}

// a * b exactly (no fused multiply-add needed).
inline dd two_prod(double a, double b) {
  const double p = a * b;
  double ah, al, bh, bl;
  split(a, ah, al);
  split(b, bh, bl);
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

inline dd add(dd a, dd b) {
  dd s = two_sum(a.hi, b.hi);
  const dd t = two_sum(a.lo, b.lo);
  s.lo += t.hi;
  s = quick_two_sum(s.hi, s.lo);
  s.lo += t.lo;
  return quick_two_sum(s.hi, s.lo);
}

inline dd add(dd a, double b) {
  dd s = two_sum(a.hi, b);
  s.lo += a.lo;
  return quick_two_sum(s.hi, s.lo);
}

inline dd mul(dd a, dd b) {
  dd p = two_prod(a.hi, b.hi);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return quick_two_sum(p.hi, p.lo);
}

inline dd mul(dd a, double b) {
  dd p = two_prod(a.hi, b);
  p.lo += a.lo * b;
  return quick_two_sum(p.hi, p.lo);
}

inline dd neg(dd a) { return {-a.hi, -a.lo}; }

// a / b for an exact numerator.
inline dd div(double a, dd b) {
  const double q1 = a / b.hi;
  const dd r = mul(b, q1);
  const double rem = (a - r.hi) - r.lo;
  return quick_two_sum(q1, rem / b.hi);
}

// Near-inverses of the reduction points: 128 / i rounded to 26 bits, so that
// m * invc is exact in two doubles, and -log(invc).
struct inverse_point {
  double invc;
  dd neg_log;
};

#include "numeric/elementary_tables.inc"

constexpr dd ln2 = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};
// ln 2 / 64 in three parts, and its inverse.
constexpr double ln2_64_1 = 0x1.62e42fefa39efp-7;
constexpr double ln2_64_2 = 0x1.abc9e3b39803fp-62;
constexpr double ln2_64_3 = 0x1.7b57a079a1934p-117;
constexpr double inv_ln2_64 = 0x1.71547652b82fep+6;
// ln 2 in 40 bits (its multiples by an exponent are exact) and the rest;
// ln 2 / 64 in 36 bits (its multiples by k < 2^17 are exact) and the rest.
constexpr double ln2_hi40 = 0x1.62e42fefa2000p-1;
constexpr double ln2_lo40 = 0x1.9ef35793c7673p-41;
constexpr double ln2_64_hi36 = 0x1.62e42fefa0000p-7;
constexpr double ln2_64_lo36 = 0x1.cf79abc9e3b3ap-46;

// x rounded to the nearest integer (ties to even), for |x| < 2^51.
inline double nearest_integer(double x) {
  constexpr double shifter = 0x1.8p52;
  return (x + shifter) - shifter;
}

constexpr dd one_third = {0x1.5555555555555p-2, 0x1.5555555555555p-56};
constexpr dd one_fifth = {0x1.999999999999ap-3, -0x1.999999999999ap-57};

constexpr dd inv_fact2 = {0x1.0000000000000p-1, 0};
constexpr dd inv_fact3 = {0x1.5555555555555p-3, 0x1.5555555555555p-57};
constexpr dd inv_fact4 = {0x1.5555555555555p-5, 0x1.5555555555555p-59};
constexpr dd inv_fact5 = {0x1.1111111111111p-7, 0x1.1111111111111p-63};

constexpr double infinity = std::numeric_limits<double>::infinity();

// x = 2^e * m with m in [0.75, 1.5), for a positive finite x; returns the
// index i of the reduction point i / 128 nearest to m.
inline int reduce(double x, int& e, double& m) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  e = static_cast<int>(bits >> 52) - 1023;
  if (e == -1023) {  // subnormal: scale into the normal range first
    bits = std::bit_cast<std::uint64_t>(x * 0x1p54);
    e = static_cast<int>(bits >> 52) - 1023 - 54;
  }
  m = std::bit_cast<double>((bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL);
  if (m >= 1.5) {
    m *= 0.5;
    ++e;
  }
  return static_cast<int>(m * 128 + 0.5);
}

// log(x) for a positive finite x, quickly: the error of hi + lo is below
// 2^-75 + 2^-100 |log x| (and below 2^-70 |log x| when e = 0 and m is near
// 1). log(x) = e ln2 - log(invc) + log1p(r) with r = m invc - 1 exact,
// |r| < 2^-7.5; log1p(r) = r - r^2/2 + r^3 (1/3 - r/4 + ... - r^7/10).
dd log_fast(double x, bool& near_one) {
  int e;
  double m;
  const int i = reduce(x, e, m);
  const inverse_point& point = inverse_points[i - 96];
  near_one = e == 0 && i == 128;
  // m * invc in two doubles: invc has 26 bits, so Dekker's product needs only m split.
  const double p = m * point.invc;
  double mh, ml;
  split(m, mh, ml);
  const double p_lo = (mh * point.invc - p) + ml * point.invc;
  const dd r = two_sum(p - 1, p_lo);  // p - 1 is exact
  const dd q = two_prod(r.hi, r.hi);
  const double x1 = r.hi;
  const double cubic =
      q.hi * x1 *
      (1.0 / 3 +
       x1 * (-0.25 + x1 * (0.2 + x1 * (-1.0 / 6 + x1 * (1.0 / 7 + x1 * (-0.125 + x1 * (1.0 / 9 + x1 * -0.1)))))));
  const double ed = static_cast<double>(e);
  const double small = r.lo - x1 * r.lo - 0.5 * q.lo + q.hi * r.lo + cubic + (ed * ln2_lo40 + point.neg_log.lo);
  const dd s1 = two_sum(ed * ln2_hi40, point.neg_log.hi);
  const dd s2 = two_sum(s1.hi, x1);
  const dd s3 = two_sum(s2.hi, -0.5 * q.hi);
  return two_sum(s3.hi, s1.lo + s2.lo + s3.lo + small);
}

// log(x) for a positive finite x (subnormals included), to about 2^-104
// relative. x = 2^e * m with m in [0.75, 1.5) and m near the point c = i / 128;
// log(m / c) = 2 atanh(s) with s = (m - c) / (m + c), |s| < 2^-8.5, summed as
// 2s (1 + s^2/3 + s^4/5 + ... + s^10/11).
dd log_dd(double x) {
  int e;
  double m;
  const int i = reduce(x, e, m);
  const double c = i * 0x1p-7;
  const double u = m - c;  // exact: both lie in [0.75, 1.5] on the grid of m
  const dd s = div(u, two_sum(m, c));
  const dd w = mul(s, s);
  const double tail = w.hi * (1.0 / 7 + w.hi * (1.0 / 9 + w.hi * (1.0 / 11)));
  dd h = add(one_fifth, tail);
  h = add(one_third, mul(w, h));
  h = add(mul(w, h), 1.0);
  dd r = mul(s, h);
  r.hi *= 2;
  r.lo *= 2;
  const dd point = log_points[i - 96];
  if (e == 0) return add(point, r);
  return add(add(mul(ln2, static_cast<double>(e)), point), r);
}

// 2^q as a double, for q in [-1022, 1023].
inline double power_of_two(int q) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(q + 1023) << 52);
}

// exp(t) rounded to double. t = k ln2/64 + r with |r| <= ln2/128;
// exp(t) = 2^(k/64) * exp(r), exp(r) by its Taylor series to r^10.
double exp_dd(dd t) {
  if (t.hi > 710) return infinity;
  if (t.hi < -746) return 0;
  const double kd = nearest_integer(t.hi * inv_ln2_64);
  const int k = static_cast<int>(kd);
  dd r = add(t, neg(two_prod(kd, ln2_64_1)));
  r = add(r, neg(two_prod(kd, ln2_64_2)));
  r = add(r, -(kd * ln2_64_3));
  const double x = r.hi;
  const double q =
      0x1.6c16c16c16c17p-10 +
      x * (0x1.a01a01a01a01ap-13 + x * (0x1.a01a01a01a01ap-16 + x * (0x1.71de3a556c734p-19 + x * 0x1.27e4fb7789f5cp-22)));
  dd h = add(mul(r, q), inv_fact5);
  h = add(mul(r, h), inv_fact4);
  h = add(mul(r, h), inv_fact3);
  h = add(mul(r, h), inv_fact2);
  h = add(mul(r, h), 1.0);
  h = add(mul(r, h), 1.0);
  const int j = k & 63;
  const int p = (k - j) / 64;
  const dd v = mul(exp2_points[j], h);
  const double y = v.hi;  // v is normalised: hi is the rounded sum
  if (p >= -1022 && p <= 1023) return y * power_of_two(p);
  if (p > 1023) return y * power_of_two(p - 600) * power_of_two(600);
  return y * power_of_two(p + 600) * power_of_two(-600);
}

// exp(t) for t = t_hi + t_lo from a fast logarithm, quickly: true and the
// correctly rounded value in `out` when the value, known to a relative error
// below `bound`, rounds unambiguously and is a normal number. t = k ln2/64 + r
// with |r| <= ln2/128; exp(r) = 1 + r + r^2/2 + r^3 (1/6 + ... + r^4/5040).
bool exp_fast(double t_hi, double t_lo, double bound, double& out) {
  if (!(t_hi < 709 && t_hi > -707)) return false;
  const double kd = nearest_integer(t_hi * inv_ln2_64);
  const int k = static_cast<int>(kd);
  const int j = k & 63;
  const int p = (k - j) / 64;
  const dd r = two_sum(t_hi - kd * ln2_64_hi36, t_lo - kd * ln2_64_lo36);  // the first difference is exact
  const dd q = two_prod(r.hi, r.hi);
  const double x1 = r.hi;
  const double cubic =
      q.hi * x1 * (1.0 / 6 + x1 * (1.0 / 24 + x1 * (1.0 / 120 + x1 * (1.0 / 720 + x1 * (1.0 / 5040)))));
  const double small = r.lo + x1 * r.lo + 0.5 * q.lo + cubic;
  const dd a = two_sum(1.0, x1);
  const dd b = two_sum(a.hi, 0.5 * q.hi);
  const double e_lo = a.lo + b.lo + small;
  const dd point = exp2_points[j];
  const dd v0 = two_prod(point.hi, b.hi);
  const dd v = two_sum(v0.hi, v0.lo + point.hi * e_lo + point.lo * b.hi);
  const double err = v.hi * bound;
  const double lower = v.hi + (v.lo - err);
  const double upper = v.hi + (v.lo + err);
  if (lower != upper) return false;
  out = lower * power_of_two(p);
  return true;
}

bool is_integer(double y) { return std::floor(y) == y; }

// y is an odd integer (y finite).
bool is_odd_integer(double y) {
  if (!is_integer(y) || std::fabs(y) >= 0x1p53) return false;
  const double half = y * 0.5;
  return std::floor(half) != half;
}

// NaN made by an invalid operation, as the C libraries of x86 return it.
double invalid(double x) { return (x - x) / (x - x); }

}  // namespace

double cr_log(double x) {
  if (std::isnan(x)) return x + x;
  if (x == 0) return -infinity;
  if (x < 0) return invalid(x);
  if (x == infinity) return x;
  if (x == 1) return 0;
  bool near_one;
  const dd L = log_fast(x, near_one);
  const double err = near_one ? std::fabs(L.hi) * 0x1p-66 : 0x1p-71 + std::fabs(L.hi) * 0x1p-90;
  const double lower = L.hi + (L.lo - err);
  if (lower == L.hi + (L.lo + err)) return lower;
  return log_dd(x).hi;
}

double cr_log10(double x) {
  constexpr double ivln10 = 0x1.bcb7b1526e50ep-2;     // log10(e)
  constexpr double log10_2hi = 0x1.34413509f6000p-2;  // log10(2), upper bits
  constexpr double log10_2lo = 0x1.9fef311f12b36p-42;
  if (std::isnan(x)) return x + x;
  if (x == 0) return -infinity;
  if (x < 0) return invalid(x);
  if (x == infinity) return x;
  // x = 2^k * m with m in [1, 2), or in [0.5, 1) for x below 1, so that the
  // logarithm of m keeps its full relative accuracy on both sides of 1.
  std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  int k = 0;
  if ((bits >> 52) == 0) {
    k = -54;
    bits = std::bit_cast<std::uint64_t>(x * 0x1p54);
  }
  k += static_cast<int>(bits >> 52) - 1023;
  const int below_one = k < 0 ? 1 : 0;
  const double m = std::bit_cast<double>((bits & 0x000fffffffffffffULL) |
                                         (static_cast<std::uint64_t>(0x3ff - below_one) << 52));
  const double y = k + below_one;
  const double z = y * log10_2lo + ivln10 * cr_log(m);
  return z + y * log10_2hi;
}

double cr_pow(double x, double y) {
  if (y == 0) return 1;
  if (x == 1) return 1;
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const double ax = std::fabs(x);
  if (std::isinf(y)) {
    if (ax == 1) return 1;
    return (ax < 1) == (y < 0) ? infinity : 0;
  }
  const bool odd = is_odd_integer(y);
  if (x == 0) {
    if (y < 0) return odd ? std::copysign(infinity, x) : infinity;
    return odd ? x : 0;
  }
  if (std::isinf(x)) {
    const double v = y < 0 ? 0 : infinity;
    return x < 0 && odd ? -v : v;
  }
  if (x < 0 && !is_integer(y)) return invalid(x);
  const bool negate = x < 0 && odd;
  // Quickly first: the logarithm's error, times y, and that of the exponential.
  bool near_one;
  const dd Lf = log_fast(ax, near_one);
  const dd tf = two_prod(Lf.hi, y);
  double v;
  if (std::fabs(tf.hi) < 709 && exp_fast(tf.hi, tf.lo + Lf.lo * y, 0x1p-68 + std::fabs(y) * 0x1p-71, v)) {
    return negate ? -v : v;
  }
  const dd L = log_dd(ax);
  const double th = L.hi * y;
  if (th > 710) {
    v = infinity;
  } else if (th < -746) {
    v = 0;
  } else {
    v = exp_dd(mul(L, y));
  }
  return negate ? -v : v;
}

}  // namespace tervol

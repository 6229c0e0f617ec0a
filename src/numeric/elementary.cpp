// Correctly rounded power and logarithms. Each value is first computed quickly
// as a pair of doubles with a bound on its error, about 2^-68 of the result:
// when every value within the bound rounds to the same double, that double is
// the result. Otherwise (a few calls in a hundred thousand) the accurate
// evaluation of accurate.cpp decides. The quick evaluation reduces the argument
// against a table point and sums a short series; its exact products and some
// of its sums of products use fused multiply-add where the processor has it,
// Dekker's splitting and separate roundings where it does not. Both stay within
// the same bounds, so the choice, made once at start-up, never changes a
// result. The tables come from tools/make_elementary_tables.py.
#include "numeric/elementary.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numeric/elementary_detail.h"

#define TERVOL_INLINE inline __attribute__((always_inline))

namespace tervol {

namespace numeric_detail {

namespace {

#include "numeric/elementary_tables.inc"

using u64 = std::uint64_t;
using i64 = std::int64_t;

constexpr u64 reduction_offset = 0x3fe6955500000000ULL;
constexpr double infinity = std::numeric_limits<double>::infinity();

// Relative error of the quick exponential, beyond that of its argument (which
// includes the rounding of y log x, |t| 2^-104 < 2^-94).
constexpr double exp_error = 0x1p-70;

TERVOL_INLINE u64 bits(double x) { return std::bit_cast<u64>(x); }
TERVOL_INLINE double from_bits(u64 b) { return std::bit_cast<double>(b); }

// a + b = s + e exactly, for |a| >= |b| or a = 0.
TERVOL_INLINE dd fast_two_sum(double a, double b) {
  const double s = a + b;
  return {s, (a - s) + b};
}

// a + b = s + e exactly.
TERVOL_INLINE dd two_sum(double a, double b) {
  const double s = a + b;
  const double v = s - a;
  return {s, (a - (s - v)) + (b - v)};
}

// a * b = p + e exactly (for |a|, |b| < 2^996 without fused multiply-add).
template <bool fma>
TERVOL_INLINE dd two_prod(double a, double b) {
  if constexpr (fma) {
    const double p = a * b;
    return {p, __builtin_fma(a, b, -p)};
  } else {
    return dekker_product(a, b);
  }
}

// a * b + c, in one rounding where the processor fuses it. Used only where
// either rounding stays within the error bounds below.
template <bool fma>
TERVOL_INLINE double mul_add(double a, double b, double c) {
  if constexpr (fma) {
    return __builtin_fma(a, b, c);
  } else {
    return a * b + c;
  }
}

// The quick logarithm: log(x) = value.hi + value.lo within `err` (absolute);
// `estimate` is within 2^-27 of it and known earlier in the evaluation.
struct quick_log {
  dd value;
  double err;
  double estimate;
};

// log(x) for the bit pattern ix of a positive normal x. x = 2^k z with z in
// [0x1.69555p-1, 0x1.69555p0), in the interval of the reduction point c (invc
// near 1/c); z invc = 1 + r + p_lo exactly with |r| < 2^-9, and
// log(x) = k ln2 + log(c) + log1p(r + p_lo), where
// log1p(r + p_lo) = r - r^2/2 + r^3 (1/3 - r/4 + r^2/5 - r^3/6 + r^4/7 - r^5/8) + p_lo (1 - r + r^2)
// to 2^-84, the series in Estrin's order and the cubic term added last, for a
// short chain of dependent operations. k ln2_hi + log(c)_hi is exact (both on
// the grid of 2^-42), and so are the sums of the leading terms.
// The error: below 2^-79 from the rounding of the cubic term (2^-28.6) and of
// the low parts, so 2^-77 absolute. In the interval of 1 with k = 0, where
// log(c) = 0 and the result is as small as r, the errors scale with r^3: 2^-69
// of the result.
template <bool fma>
TERVOL_INLINE quick_log log_core(u64 ix) {
  const u64 tmp = ix - reduction_offset;
  const u64 interval = tmp >> (52 - log_bits);
  const log_point& point = log_points[interval & ((1 << log_bits) - 1)];
  const double kd = static_cast<double>(static_cast<i64>(tmp) >> 52);
  const double z = from_bits(ix - (tmp & (0xfffULL << 52)));
  const double p = z * point.invc;
  double p_lo;
  if constexpr (fma) {
    p_lo = __builtin_fma(z, point.invc, -p);
  } else {
    // invc has 26 bits: against the upper 26 bits of z and the lower 27 the
    // products are exact.
    const double zh = from_bits(bits(z) & 0xfffffffff8000000ULL);
    const double zl = z - zh;
    p_lo = (zh * point.invc - p) + zl * point.invc;
  }
  const double r = p - 1;  // exact: p is within 2^-8 of 1
  const dd q = two_prod<fma>(r, r);
  const double a = mul_add<fma>(r, -0.25, 1.0 / 3);
  const double b = mul_add<fma>(r, -1.0 / 6, 0.2);
  const double c = mul_add<fma>(r, -0.125, 1.0 / 7);
  const double series = mul_add<fma>(q.hi * q.hi, c, mul_add<fma>(q.hi, b, a));
  const double t1 = kd * ln2_hi + point.logc_hi;
  const dd s1 = fast_two_sum(t1, r);
  const dd s2 = fast_two_sum(s1.hi, -0.5 * q.hi);
  const double p_term = p_lo * mul_add<fma>(r, r - 1, 1);
  const double others = (mul_add<fma>(kd, ln2_lo, point.logc_lo) + (p_term - 0.5 * q.lo)) + (s1.lo + s2.lo);
  const dd value = fast_two_sum(s2.hi, mul_add<fma>(q.hi * r, series, others));
  const double err = interval == static_cast<u64>(one_interval) ? std::fabs(value.hi) * 0x1p-69 : 0x1p-77;
  return {value, err, s2.hi};
}

// k = round(t * 256 / ln 2), as a double.
TERVOL_INLINE double exp_reduction_index(double t) {
  constexpr double shifter = 0x1.8p52;  // adding and removing it rounds to an integer
  return (t * inv_ln2_n + shifter) - shifter;
}

// The quick exponential of t = t_hi + t_lo, reduced by kd, an integer near
// t 256 / ln 2: exp(t) = (value.hi + value.lo) 2^scale within a relative
// exp_error, when `usable`. t = kd ln2/256 + r with |r| < 0x1.7p-10 (else not
// usable), r = r_hi + r_lo exact in two doubles; exp(t) = 2^(kd/256) exp(r),
// exp(r) = 1 + r + r^2/2 + r^3 (1/6 + r/24 + r^2/120 + r^3/720) + r_lo (1 + r)
// to 2^-78.5. With T = 2^(j/256) = T_hi + T_lo, T_hi (1 + r_hi) is formed
// exactly; the rest, at most 2^-19.95 of the result, in doubles: three
// roundings of at most 2^-72.95 each and that of r_hi^2, 2^-73.95, so the
// error is below 2^-71.2.
// t_hi - kd ln2_hi is exact whenever r is usable: kd ln2_hi is on the grid of
// 2^-42, t_hi on that of 2^-62 when |t_hi| >= 2^-10, so a difference below 2^-9
// is representable; a kd other than 0 with a smaller t_hi leaves a difference
// above the bound.
struct quick_exp {
  dd value;
  i64 scale;
  bool usable;
};

template <bool fma>
TERVOL_INLINE quick_exp exp_pair(double t_hi, double t_lo, double kd) {
  const i64 k = static_cast<i64>(kd);
  const double r_hi = t_hi - kd * ln2_n_hi;
  const double r_lo = t_lo - kd * ln2_n_lo;  // below 2^-25.7
  const dd r = std::fabs(r_hi) >= 0x1p-25 ? fast_two_sum(r_hi, r_lo) : two_sum(r_hi, r_lo);
  const double x = r.hi;
  const double x2 = x * x;
  const double series = mul_add<fma>(x2, mul_add<fma>(x, 1.0 / 720, 1.0 / 120), mul_add<fma>(x, 1.0 / 24, 1.0 / 6));
  const double e_lo = mul_add<fma>(x2 * x, series, mul_add<fma>(r.lo, x, r.lo));
  const dd point = exp2_points[k & ((1 << exp_bits) - 1)];
  const dd linear = two_prod<fma>(point.hi, x);
  const dd s = fast_two_sum(point.hi, linear.hi);
  const double others = s.lo + mul_add<fma>(point.hi, 0.5 * x2, mul_add<fma>(point.lo, x + 0.5 * x2, point.lo) + linear.lo);
  return {{s.hi, mul_add<fma>(point.hi, e_lo, others)}, k >> exp_bits, std::fabs(x) < 0x1.7p-10};
}

// exp(t) for t known within t_err (absolute), |t_hi| < 707 (which keeps the
// result normal): true and the correctly rounded value in `out` when every
// value within the bounds rounds to the same double.
template <bool fma>
TERVOL_INLINE bool exp_core(double t_hi, double t_lo, double kd, double t_err, double& out) {
  const quick_exp e = exp_pair<fma>(t_hi, t_lo, kd);
  if (!e.usable) return false;
  const double err = e.value.hi * (t_err + exp_error);
  const double lower = e.value.hi + (e.value.lo - err);
  if (lower != e.value.hi + (e.value.lo + err)) return false;
  out = lower * from_bits(static_cast<u64>(e.scale + 1023) << 52);
  return true;
}

// x^y = exp(y log x). The reduction of the exponential is taken from the early
// estimate of the logarithm, so that it does not wait for the logarithm's last
// terms: y times the estimate is within |y| 2^-27 of t (and within |t| r^2 for
// x near 1, where log c = 0), which keeps |r| within its bound but for extreme
// powers, whose calls then go to the accurate evaluation.
template <bool fma>
TERVOL_INLINE bool pow_quick(double x, double y, double& out) {
  const quick_log L = log_core<fma>(bits(x));
  const dd t = two_prod<fma>(y, L.value.hi);
  if (!(std::fabs(t.hi) < 707)) return false;
  const double t_lo = mul_add<fma>(y, L.value.lo, t.lo);
  return exp_core<fma>(t.hi, t_lo, exp_reduction_index(y * L.estimate), std::fabs(y) * L.err, out);
}

template <bool fma>
TERVOL_INLINE bool log_quick(double x, double& out) {
  const quick_log L = log_core<fma>(bits(x));
  const double lower = L.value.hi + (L.value.lo - L.err);
  if (lower != L.value.hi + (L.value.lo + L.err)) return false;
  out = lower;
  return true;
}

// log10(x) from log(x) = L within L_err: log(x) / ln 10, the quotient as an
// exact product and its low parts.
template <bool fma>
TERVOL_INLINE bool log10_from_log(dd L, double L_err, double& out) {
  const dd m = two_prod<fma>(L.hi, inv_ln10_hi);
  const double lo = m.lo + (L.hi * inv_ln10_lo + L.lo * inv_ln10_hi);
  const double err = L_err * 0.4343 + std::fabs(m.hi) * 0x1p-100;
  const double lower = m.hi + (lo - err);
  if (lower != m.hi + (lo + err)) return false;
  out = lower;
  return true;
}

template <bool fma>
TERVOL_INLINE bool log10_quick(double x, double& out) {
  const quick_log L = log_core<fma>(bits(x));
  return log10_from_log<fma>(L.value, L.err, out);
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

// x is positive and normal; y is finite and nonzero.
TERVOL_INLINE bool ordinary_pow_arguments(double x, double y) {
  return (bits(x) >> 52) - 1 < 0x7fe && (bits(y) << 1) - 1 < 0xffdfffffffffffffULL;
}

// x is positive and normal.
TERVOL_INLINE bool ordinary_log_argument(double x) { return (bits(x) >> 52) - 1 < 0x7fe; }

// x^y for the arguments outside the quick evaluation: true, with the value in
// `out`, for the special values; false for a finite nonzero base (negative, with
// an integer power, or subnormal) and a finite nonzero power, whose |x|^y the
// caller evaluates.
bool pow_special(double x, double y, double& out) {
  const double ax = std::fabs(x);
  const bool odd = is_odd_integer(y);
  if (y == 0 || x == 1) {
    out = 1;
  } else if (std::isnan(x) || std::isnan(y)) {
    out = x + y;
  } else if (std::isinf(y)) {
    out = ax == 1 ? 1 : (ax < 1) == (y < 0) ? infinity : 0;
  } else if (x == 0) {
    out = y < 0 ? (odd ? std::copysign(infinity, x) : infinity) : (odd ? x : 0);
  } else if (std::isinf(x)) {
    const double v = y < 0 ? 0 : infinity;
    out = x < 0 && odd ? -v : v;
  } else if (x < 0 && !is_integer(y)) {
    out = invalid(x);
  } else {
    return false;
  }
  return true;
}

// Logarithms at the special values; `special` false for a positive finite x.
double log_special(double x, bool& special) {
  special = true;
  if (std::isnan(x)) return x + x;
  if (x == 0) return -infinity;
  if (x < 0) return invalid(x);
  if (x == infinity) return x;
  special = false;
  return 0;
}

template <bool fma>
TERVOL_INLINE double pow_body(double x, double y) {
  double v;
  if (ordinary_pow_arguments(x, y)) {
    if (pow_quick<fma>(x, y, v)) return v;
    return pow_accurate(x, y);
  }
  if (pow_special(x, y, v)) return v;
  const double ax = std::fabs(x);
  if (!(ordinary_pow_arguments(ax, y) && pow_quick<fma>(ax, y, v))) v = pow_accurate(ax, y);
  return x < 0 && is_odd_integer(y) ? -v : v;
}

template <bool fma>
TERVOL_INLINE double log_body(double x) {
  double v;
  if (ordinary_log_argument(x)) {
    if (log_quick<fma>(x, v)) return v;
    return log_accurate(x);
  }
  bool special;
  v = log_special(x, special);
  return special ? v : log_accurate(x);
}

template <bool fma>
TERVOL_INLINE double log10_body(double x) {
  double v;
  if (ordinary_log_argument(x)) {
    if (log10_quick<fma>(x, v)) return v;
    return log10_accurate(x);
  }
  bool special;
  v = log_special(x, special);
  return special ? v : log10_accurate(x);
}

// A base whose quick logarithm several powers share. Every result is still
// decided by its own bound, and a call the shared logarithm cannot decide is
// evaluated as the plain function of the base, so each is the correctly rounded
// value of the base's own power.
template <bool fma>
TERVOL_INLINE power_base base_of(double x) {
  if (!ordinary_log_argument(x)) return {x, 0, 0, 0, false};
  const quick_log L = log_core<fma>(bits(x));
  return {x, L.value.hi, L.value.lo, L.err, true};
}

// The base q = fl(num / den): q den = num (1 + d) with d = (q den - num) / num,
// whose numerator is exact (the remainder of a rounded quotient is a double), so
// log q = log num - log den + d (|d| <= 2^-53, d^2 / 2 dropped). The low parts
// add errors below 2^-97.
template <bool fma>
TERVOL_INLINE power_base base_of_quotient(const power_base& num, const power_base& den) {
  const double q = num.x / den.x;
  if (!(num.usable && den.usable && ordinary_log_argument(q))) return {q, 0, 0, 0, false};
  double remainder;
  if constexpr (fma) {
    remainder = __builtin_fma(q, den.x, -num.x);
  } else {
    const dd p = two_prod<false>(q, den.x);
    remainder = (p.hi - num.x) + p.lo;
  }
  const dd s = two_sum(num.log_hi, -den.log_hi);
  const dd v = two_sum(s.hi, s.lo + ((num.log_lo - den.log_lo) + remainder / num.x));
  return {q, v.hi, v.lo, num.log_err + den.log_err + 0x1p-97, true};
}

template <bool fma>
TERVOL_INLINE double pow_of_base(const power_base& base, double y) {
  if (base.usable && (bits(y) << 1) - 1 < 0xffdfffffffffffffULL) {  // y finite and nonzero
    const dd t = two_prod<fma>(y, base.log_hi);
    double v;
    if (std::fabs(t.hi) < 707 && exp_core<fma>(t.hi, mul_add<fma>(y, base.log_lo, t.lo), exp_reduction_index(t.hi),
                                                std::fabs(y) * base.log_err, v)) {
      return v;
    }
  }
  return pow_body<fma>(base.x, y);
}

template <bool fma>
TERVOL_INLINE double log10_of_base(const power_base& base) {
  double v;
  if (base.usable && log10_from_log<fma>({base.log_hi, base.log_lo}, base.log_err, v)) return v;
  return log10_body<fma>(base.x);
}

bool detect_fma() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("fma");
#else
  return false;
#endif
}

#define TERVOL_FMA __attribute__((target("fma")))

}  // namespace

bool cpu_has_fma() {
  static const bool has = detect_fma();
  return has;
}

double pow_plain(double x, double y) { return pow_body<false>(x, y); }
TERVOL_FMA double pow_fma(double x, double y) { return pow_body<true>(x, y); }
double log_plain(double x) { return log_body<false>(x); }
TERVOL_FMA double log_fma(double x) { return log_body<true>(x); }
double log10_plain(double x) { return log10_body<false>(x); }
TERVOL_FMA double log10_fma(double x) { return log10_body<true>(x); }

bool pow_quick_plain(double x, double y, double& out) { return pow_quick<false>(x, y, out); }
TERVOL_FMA bool pow_quick_fma(double x, double y, double& out) { return pow_quick<true>(x, y, out); }
bool log_quick_plain(double x, double& out) { return log_quick<false>(x, out); }
TERVOL_FMA bool log_quick_fma(double x, double& out) { return log_quick<true>(x, out); }
bool log10_quick_plain(double x, double& out) { return log10_quick<false>(x, out); }
TERVOL_FMA bool log10_quick_fma(double x, double& out) { return log10_quick<true>(x, out); }
double log_quick_with_bound_plain(double x, dd& log) {
  const quick_log L = log_core<false>(bits(x));
  log = L.value;
  return L.err;
}
TERVOL_FMA double log_quick_with_bound_fma(double x, dd& log) {
  const quick_log L = log_core<true>(bits(x));
  log = L.value;
  return L.err;
}
bool exp_quick_with_bound_plain(double t_hi, double t_lo, dd& value, int& scale) {
  const quick_exp e = exp_pair<false>(t_hi, t_lo, exp_reduction_index(t_hi));
  value = e.value;
  scale = static_cast<int>(e.scale);
  return e.usable;
}
TERVOL_FMA bool exp_quick_with_bound_fma(double t_hi, double t_lo, dd& value, int& scale) {
  const quick_exp e = exp_pair<true>(t_hi, t_lo, exp_reduction_index(t_hi));
  value = e.value;
  scale = static_cast<int>(e.scale);
  return e.usable;
}
double exp_quick_error() { return exp_error; }

power_base base_of_plain(double x) { return base_of<false>(x); }
TERVOL_FMA power_base base_of_fma(double x) { return base_of<true>(x); }
power_base base_of_quotient_plain(const power_base& num, const power_base& den) {
  return base_of_quotient<false>(num, den);
}
TERVOL_FMA power_base base_of_quotient_fma(const power_base& num, const power_base& den) {
  return base_of_quotient<true>(num, den);
}
double pow_of_base_plain(const power_base& base, double y) { return pow_of_base<false>(base, y); }
TERVOL_FMA double pow_of_base_fma(const power_base& base, double y) { return pow_of_base<true>(base, y); }
double log10_of_base_plain(const power_base& base) { return log10_of_base<false>(base); }
TERVOL_FMA double log10_of_base_fma(const power_base& base) { return log10_of_base<true>(base); }

}  // namespace numeric_detail

namespace {

// Chosen before main, so that the functions carry no first-call test; a call
// made during the static initialisation of other files takes the path without
// fused multiply-add, with the same results.
const bool use_fma = numeric_detail::cpu_has_fma();

}  // namespace

double cr_pow(double x, double y) {
  return use_fma ? numeric_detail::pow_fma(x, y) : numeric_detail::pow_plain(x, y);
}

double cr_log(double x) { return use_fma ? numeric_detail::log_fma(x) : numeric_detail::log_plain(x); }

double cr_log10(double x) { return use_fma ? numeric_detail::log10_fma(x) : numeric_detail::log10_plain(x); }

power_base power_base_of(double x) {
  return use_fma ? numeric_detail::base_of_fma(x) : numeric_detail::base_of_plain(x);
}

power_base power_base_of_quotient(const power_base& num, const power_base& den) {
  return use_fma ? numeric_detail::base_of_quotient_fma(num, den) : numeric_detail::base_of_quotient_plain(num, den);
}

double cr_pow(const power_base& base, double y) {
  return use_fma ? numeric_detail::pow_of_base_fma(base, y) : numeric_detail::pow_of_base_plain(base, y);
}

double cr_log10(const power_base& base) {
  return use_fma ? numeric_detail::log10_of_base_fma(base) : numeric_detail::log10_of_base_plain(base);
}

}  // namespace tervol

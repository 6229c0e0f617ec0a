// The accurate evaluation of the logarithms and the power, for the few calls in
// which the quick one cannot decide the rounding. Every value is a fixed-point
// number of 256 bits with 240 after the binary point, computed with integer
// arithmetic only: the logarithm is known to about 2^-229 and the power to a
// relative 2^-220 or better, far closer than any double's logarithm or power is
// known to come to a rounding midpoint (the hardest binary64 logarithms need
// about 2^-120). A power whose exact value is itself a midpoint (x^y with a
// short exact result, such as 3^21 or 2^-1075) cannot be decided by any
// approximation; it is recognised and rounded exactly.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numeric/elementary_detail.h"

namespace tervol::numeric_detail {

namespace {

#include "numeric/elementary_tables.inc"

using u64 = std::uint64_t;
using i64 = std::int64_t;
__extension__ typedef unsigned __int128 u128;

constexpr u64 reduction_offset = 0x3fe6955500000000ULL;
constexpr u64 significand_mask = 0x000fffffffffffffULL;
constexpr u64 implicit_bit = 0x0010000000000000ULL;
constexpr int fraction_bits = 240;
constexpr double infinity = std::numeric_limits<double>::infinity();

// Absolute error of log_wide, in the last place of the fixed point.
constexpr u64 log_error_units = 1u << 11;

inline u64 bits(double x) { return std::bit_cast<u64>(x); }
inline double from_bits(u64 b) { return std::bit_cast<double>(b); }

// --- 256-bit fixed point -----------------------------------------------------

bool is_negative(const wide& a) { return (a.limb[3] >> 63) != 0; }

wide add(const wide& a, const wide& b) {
  wide r;
  u64 carry = 0;
  for (int i = 0; i < 4; ++i) {
    const u128 s = static_cast<u128>(a.limb[i]) + b.limb[i] + carry;
    r.limb[i] = static_cast<u64>(s);
    carry = static_cast<u64>(s >> 64);
  }
  return r;
}

wide negate(const wide& a) {
  wide r;
  u64 carry = 1;
  for (int i = 0; i < 4; ++i) {
    const u128 s = static_cast<u128>(~a.limb[i]) + carry;
    r.limb[i] = static_cast<u64>(s);
    carry = static_cast<u64>(s >> 64);
  }
  return r;
}

wide sub(const wide& a, const wide& b) { return add(a, negate(b)); }

wide magnitude(const wide& a) { return is_negative(a) ? negate(a) : a; }

// a * b, the magnitude truncated to the fixed point (an error below 2^-240).
wide mul(const wide& a, const wide& b) {
  const wide x = magnitude(a);
  const wide y = magnitude(b);
  u64 p[8] = {};
  for (int i = 0; i < 4; ++i) {
    u64 carry = 0;
    for (int j = 0; j < 4; ++j) {
      const u128 t = static_cast<u128>(x.limb[i]) * y.limb[j] + p[i + j] + carry;
      p[i + j] = static_cast<u64>(t);
      carry = static_cast<u64>(t >> 64);
    }
    p[i + 4] = carry;
  }
  // Bits 240 to 495 of the 512-bit product.
  wide r;
  for (int k = 0; k < 4; ++k) r.limb[k] = (p[3 + k] >> 48) | (p[4 + k] << 16);
  return is_negative(a) != is_negative(b) ? negate(r) : r;
}

// a * k for an integer k, exactly (the product must stay within the range).
wide mul_int(const wide& a, i64 k) {
  const wide x = magnitude(a);
  const u64 m = k < 0 ? 0 - static_cast<u64>(k) : static_cast<u64>(k);
  wide r;
  u64 carry = 0;
  for (int i = 0; i < 4; ++i) {
    const u128 t = static_cast<u128>(x.limb[i]) * m + carry;
    r.limb[i] = static_cast<u64>(t);
    carry = static_cast<u64>(t >> 64);
  }
  return is_negative(a) != (k < 0) ? negate(r) : r;
}

// Bits src to src + 63 of the unsigned number of n limbs v (zeros outside it).
u64 bits_at(const u64* v, int n, int src) {
  const int index = src >= 0 ? src / 64 : -((63 - src) / 64);
  const int offset = src - 64 * index;  // 0..63
  const u64 low = index >= 0 && index < n ? v[index] : 0;
  const u64 high = index + 1 >= 0 && index + 1 < n ? v[index + 1] : 0;
  return offset == 0 ? low : (low >> offset) | (high << (64 - offset));
}

// The unsigned number of n limbs v shifted by `shift` bits (left when positive,
// right and truncated when negative), cut to four limbs.
wide shifted(const u64* v, int n, int shift) {
  wide r;
  for (int k = 0; k < 4; ++k) r.limb[k] = bits_at(v, n, 64 * k - shift);
  return r;
}

// v * 2^e as a fixed-point number (truncated below 2^-240).
wide from_scaled(u128 v, int e) {
  const u64 parts[2] = {static_cast<u64>(v), static_cast<u64>(v >> 64)};
  return shifted(parts, 2, e + fraction_bits);
}

// A rough double of a fixed-point number, for choosing reduction points.
double approximate(const wide& a) {
  const wide m = magnitude(a);
  const double v = (static_cast<double>(m.limb[3]) * 0x1p64 + static_cast<double>(m.limb[2])) * 0x1p-112;
  return is_negative(a) ? -v : v;
}

// The smallest fixed-point number not below the nonnegative double e.
wide from_double_up(double e) {
  const u64 b = bits(e);
  const int ex = static_cast<int>(b >> 52);
  if (ex == 0) return {{1, 0, 0, 0}};  // below 2^-1022: one unit is more
  const u64 m = (b & significand_mask) | implicit_bit;
  const int shift = ex - 1075 + fraction_bits;
  const u64 parts[1] = {m};
  wide r = shifted(parts, 1, shift);
  return add(r, {{1, 0, 0, 0}});
}

// Unsigned comparisons and bit fields of the 256-bit patterns.
bool less(const wide& a, const wide& b) {
  for (int i = 3; i >= 0; --i) {
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i];
  }
  return false;
}

int leading_bit(const wide& a) {
  for (int i = 3; i >= 0; --i) {
    if (a.limb[i] != 0) return 64 * i + 63 - std::countl_zero(a.limb[i]);
  }
  return -1;
}

wide low_bits(const wide& a, int n) {
  wide r = a;
  for (int i = 0; i < 4; ++i) {
    const int keep = n - 64 * i;
    if (keep <= 0) {
      r.limb[i] = 0;
    } else if (keep < 64) {
      r.limb[i] &= (u64{1} << keep) - 1;
    }
  }
  return r;
}

wide bit(int n) {
  wide r = {{0, 0, 0, 0}};
  r.limb[n / 64] = u64{1} << (n % 64);
  return r;
}

// 2^n as a double, n in [-1022, 1023].
double power_of_two(int n) { return from_bits(static_cast<u64>(n + 1023) << 52); }

// m * 2^e as a double for an m of at most 53 bits whose value is representable
// (or beyond the largest double, which gives +inf).
double scaled(u64 m, int e) {
  double v = static_cast<double>(m);
  if (m == 0) return 0;
  while (e > 1000) {
    v *= power_of_two(1000);
    e -= 1000;
  }
  while (e < -1000) {
    v *= power_of_two(-1000);
    e += 1000;
  }
  return v * power_of_two(e);
}

// The double nearest to v * 2^scale (v in the fixed point), when every value
// within `error` (in the fixed point's last place, times 2^scale) of it rounds
// the same way; `decided` says whether it did.
double round_to_double(const wide& v, int scale, const wide& error, bool& decided) {
  const bool negative = is_negative(v);
  const wide m = magnitude(v);
  const int lead = leading_bit(m);
  decided = false;
  if (lead < 0) return 0;
  const int exponent = lead - fraction_bits + scale;  // m * 2^(scale - 240) is in [2^exponent, 2^(exponent + 1))
  // The last kept bit: 53 significant bits, or the place of 2^-1074 below the normal range.
  const int cut = exponent >= -1022 ? lead - 52 : -1074 + fraction_bits - scale;
  if (cut < 1 || cut > 250) return negative ? -0.0 : 0.0;  // not a value this evaluation produces
  const wide tail = low_bits(m, cut);
  const wide half = bit(cut - 1);
  const wide distance = less(tail, half) ? sub(half, tail) : sub(tail, half);
  decided = less(error, distance);
  u64 kept = 0;
  if (cut < 256) {
    const wide top = shifted(m.limb, 4, -cut);
    kept = top.limb[0];
  }
  if (less(half, tail) || (!less(tail, half) && (kept & 1) != 0)) ++kept;
  const double result = scaled(kept, cut - fraction_bits + scale);
  return negative ? -result : result;
}

// --- the logarithm -------------------------------------------------------------

// log(x) for a positive finite x, within log_error_units. x = 2^k z with z in
// [0x1.69555p-1, 0x1.69555p0) in the interval of reduction point i; log(x) =
// k ln 2 + log(c_i) + log1p(r), r = z invc_i - 1 exact, |r| < 2^-9, and
// log1p(r) = r (1 - r (1/2 - r (1/3 - ... r / 27))), truncated below 2^-256.
wide log_wide(double x) {
  u64 ix = bits(x);
  i64 k_adjust = 0;
  if (ix < implicit_bit) {  // subnormal: into the normal range first
    ix = bits(x * 0x1p54);
    k_adjust = -54;
  }
  const u64 tmp = ix - reduction_offset;
  const int i = static_cast<int>((tmp >> (52 - log_bits)) & ((1 << log_bits) - 1));
  const i64 k = (static_cast<i64>(tmp) >> 52) + k_adjust;
  const u64 iz = ix - (tmp & (0xfffULL << 52));
  const u64 ic = bits(log_points[i].invc);
  const u128 product = static_cast<u128>((iz & significand_mask) | implicit_bit) * ((ic & significand_mask) | implicit_bit);
  const int product_exponent = static_cast<int>(iz >> 52) - 1075 + static_cast<int>(ic >> 52) - 1075;
  const wide r = sub(from_scaled(product, product_exponent), bit(fraction_bits));
  wide p = wide_inverse[27];
  for (int j = 26; j >= 1; --j) p = sub(wide_inverse[j], mul(r, p));
  return add(add(mul_int(wide_ln2, k), wide_log_points[i]), mul(r, p));
}

// --- the exponential -------------------------------------------------------------

// exp(t) rounded to a double for |t| < 746, t known within `t_error`
// (absolute). t = (256 m + j) ln2/256 + r with |r| <= ln2/512 (plus a hair);
// exp(t) = 2^m 2^(j/256) exp(r), exp(r) by its series to r^19 (below 2^-251).
double exp_rounded(const wide& t, double t_error, bool& decided) {
  constexpr double shifter = 0x1.8p52;  // adding and removing it rounds to an integer
  const double kd = (approximate(t) * inv_ln2_n + shifter) - shifter;
  const i64 k = static_cast<i64>(kd);
  const wide r = sub(t, mul_int(wide_ln2_n, k));
  wide p = wide_inverse_factorial[19];
  for (int n = 18; n >= 0; --n) p = add(wide_inverse_factorial[n], mul(r, p));
  const wide w = mul(wide_exp2_points[k & ((1 << exp_bits) - 1)], p);  // in [0.998, 2.003)
  // Relative error: that of t, of the constant ln2/256 times |k| < 2^19 (2^-222),
  // and of the series and the table (a few units of 2^-240); w is below 2.01.
  const wide error = from_double_up((t_error + 0x1p-221) * 2.01);
  return round_to_double(w, static_cast<int>(k >> exp_bits), error, decided);
}

// --- exact powers ------------------------------------------------------------------

// The correctly rounded double of n * 2^e (ties to even).
double round_integer(u64 n, i64 e) {
  if (n == 0) return 0;
  const int lead = 63 - std::countl_zero(n);
  if (lead + e > 1023) return infinity;
  const i64 cut = lead + e >= -1022 ? lead - 52 : -1074 - e;
  if (cut <= 0) return scaled(n, static_cast<int>(e));
  if (cut > 64) return 0;
  const u64 tail = cut == 64 ? n : n & ((u64{1} << cut) - 1);
  const u64 half = u64{1} << (cut - 1);
  u64 kept = cut == 64 ? 0 : n >> cut;
  if (tail > half || (tail == half && (kept & 1) != 0)) ++kept;
  return scaled(kept, static_cast<int>(cut + e));
}

// Odd significand and exponent: x = m * 2^e with m odd, for a finite x != 0.
void odd_parts(double x, u64& m, i64& e) {
  const u64 b = bits(std::fabs(x));
  const int ex = static_cast<int>(b >> 52);
  m = b & significand_mask;
  e = -1074;
  if (ex != 0) {
    m |= implicit_bit;
    e = ex - 1075;
  }
  const int z = std::countr_zero(m);
  m >>= z;
  e += z;
}

// True, with the correctly rounded x^y in `out`, when x^y (x > 0 finite, y
// finite nonzero) is exactly n * 2^e with an n of at most 64 bits: the only
// powers that can lie on a rounding midpoint. With x = mx 2^ex and y = p / 2^k
// (p odd, or y an integer and k = 0), x^y is such a number only when mx is a
// perfect 2^k-th power s^(2^k), 2^k divides ex, and s^p is a short integer;
// for mx > 1, k > 5 is impossible (3^64 has more than 64 bits) and y < 0 gives
// no integer.
bool exact_power(double x, double y, double& out) {
  u64 mx, my;
  i64 ex, ey;
  odd_parts(x, mx, ex);
  odd_parts(y, my, ey);
  i64 p;
  int k = 0;
  if (ey >= 0) {
    if (ey > 62 || (my >> (62 - ey)) != 0) return false;  // |y| >= 2^62: no short result
    p = static_cast<i64>(my << ey);
  } else {
    if (ey < -62) return false;
    k = static_cast<int>(-ey);
    p = static_cast<i64>(my);
  }
  if (y < 0) p = -p;
  if (mx == 1) {  // x = 2^ex: x^y = 2^(ex p / 2^k)
    if (k > 62 || (ex & ((i64{1} << k) - 1)) != 0) return false;
    const i64 q = ex / (i64{1} << k);
    if (q != 0 && (p > 4096 || p < -4096 || q > 4096 || q < -4096)) return false;  // far beyond the range
    out = round_integer(1, q * p);
    return true;
  }
  if (p < 0 || k > 5 || (ex & ((i64{1} << k) - 1)) != 0) return false;
  u64 s = mx;
  for (int j = 0; j < k; ++j) {
    const u64 root = static_cast<u64>(std::sqrt(static_cast<double>(s)));
    u64 found = 0;
    for (u64 c = root > 0 ? root - 1 : 0; c <= root + 1; ++c) {
      if (c * c == s) found = c;
    }
    if (found == 0) return false;
    s = found;
  }
  u64 n = 1;
  for (i64 j = 0; j < p; ++j) {
    if (n > std::numeric_limits<u64>::max() / s) return false;
    n *= s;
  }
  out = round_integer(n, ex / (i64{1} << k) * p);
  return true;
}

// y * L exactly but for the truncation below 2^-240: L times the integer
// significand of y, then shifted by y's exponent.
wide times_double(const wide& L, double y) {
  const wide m = magnitude(L);
  const u64 b = bits(std::fabs(y));
  const int ey = static_cast<int>(b >> 52);
  const u64 my = ey == 0 ? (b & significand_mask) : ((b & significand_mask) | implicit_bit);
  const int shift = (ey == 0 ? 1 : ey) - 1075;
  u64 p[5];
  u64 carry = 0;
  for (int i = 0; i < 4; ++i) {
    const u128 t = static_cast<u128>(m.limb[i]) * my + carry;
    p[i] = static_cast<u64>(t);
    carry = static_cast<u64>(t >> 64);
  }
  p[4] = carry;
  const wide r = shifted(p, 5, shift);
  return is_negative(L) != (y < 0) ? negate(r) : r;
}

}  // namespace

double log_accurate(double x) {
  bool decided;
  return round_to_double(log_wide(x), 0, {{log_error_units, 0, 0, 0}}, decided);
}

double log10_accurate(double x) {
  bool decided;
  const wide L = log_wide(x);
  // The error of L times 1/ln 10, the truncation, and |L| < 745 times the
  // constant's error of 2^-241.
  return round_to_double(mul(L, wide_inv_ln10), 0, {{log_error_units, 0, 0, 0}}, decided);
}

double pow_accurate(double x, double y) {
  const wide L = log_wide(x);
  const double t_rough = y * approximate(L);
  if (t_rough > 710) return infinity;  // beyond the largest double, whatever the error
  if (t_rough < -746) return 0;        // below half the smallest subnormal
  const wide t = times_double(L, y);
  const double t_error = (std::fabs(y) * static_cast<double>(log_error_units) + 1) * 0x1p-239;
  bool decided;
  const double v = exp_rounded(t, t_error, decided);
  if (!decided) {
    double exact;
    if (exact_power(x, y, exact)) return exact;
  }
  return v;
}

}  // namespace tervol::numeric_detail

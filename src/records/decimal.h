// Decimal digits of a real, as the output fields show them.
//
// A real is shown from its decimal digit string: first at most 17 significant
// digits rounded half up from the exact binary value, then rounded again to
// the digits the field shows by its first dropped digit alone, with every
// shown position past the 16th significant digit a zero. The two roundings are
// part of the file format (a value whose digits 6 to 17 read 4999...9 rounds
// up in E15.4 once the 17-digit string has carried into a 5), so they are
// built exactly, never left to printf.
//
// Internal to the records library.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tervol {

// At most 17 significant digits, rounded half up: value = 0.d[0]d[1]... x 10^e10.
struct digits17 {
  char d[17];
  int e10;
};

// The digits a field shows: value = 0.d[0]..d[nd-1] x 10^e10 followed by zeros;
// nd = 0 is a value rounded to zero. nd never exceeds 16.
struct field_digits {
  char d[16];
  int nd;
  int e10;
};

// Fields name the digits they show in one of two ways: `fixed` fields show
// down to a fixed decimal position, shift = d + k digits after the decimal
// exponent (the count shown is e10 + shift); exponent fields show `shift`
// significant digits.

// The 17-digit half-up string of a finite a > 0.
void exact17(double a, digits17& out);

// The digits a field shows, rounded from the 17-digit string s.
void round_from17(const digits17& s, bool fixed, int shift, field_digits& out);

// The digits a field shows of a finite a > 0: the same as exact17 followed by
// round_from17, reached by the cheapest of three tiers that can decide it.
void round_value(double a, bool fixed, int shift, field_digits& out);

// Decimal digits of u into the end of the buffer that ends at `end`; returns
// the count (at least one).
int unsigned_digits(std::uint64_t u, char* end);

// "00" "01" ... "99": two digits per lookup.
inline constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline constexpr std::uint64_t pow10_u64[18] = {1ULL,
                                                10ULL,
                                                100ULL,
                                                1000ULL,
                                                10000ULL,
                                                100000ULL,
                                                1000000ULL,
                                                10000000ULL,
                                                100000000ULL,
                                                1000000000ULL,
                                                10000000000ULL,
                                                100000000000ULL,
                                                1000000000000ULL,
                                                10000000000000ULL,
                                                100000000000000ULL,
                                                1000000000000000ULL,
                                                10000000000000000ULL,
                                                100000000000000000ULL};

// Doubles nearest to 10^k, k = -300..300, indexed by k.
inline const double* pow10_doubles() {
  struct table {
    double v[601];
    table() {
      char b[16];
      for (int k = -300; k <= 300; ++k) {
        std::snprintf(b, sizeof b, "1e%d", k);
        v[k + 300] = std::strtod(b, nullptr);
      }
    }
  };
  static const table t;
  return t.v + 300;
}

// Digits of r < 10^9 (at least one).
inline int decimal_length(std::uint32_t r) {
  return 1 + (r >= 10) + (r >= 100) + (r >= 1000) + (r >= 10000) + (r >= 100000) + (r >= 1000000) +
         (r >= 10000000) + (r >= 100000000);
}

// The n decimal digits of r (r < 10^n) into d[0..n).
inline void write_digits(std::uint32_t r, char* d, int n) {
  char* p = d + n;
  while (r >= 100) {
    std::uint32_t q = r / 100;
    p -= 2;
    std::memcpy(p, digit_pairs + 2 * (r - 100 * q), 2);
    r = q;
  }
  if (r >= 10) {
    p -= 2;
    std::memcpy(p, digit_pairs + 2 * r, 2);
  } else {
    *--p = static_cast<char>('0' + r);
  }
  while (p > d) *--p = '0';
}

// The first tier of round_value, for fields that show at most 8 digits (E15.4
// and E10.3 always, F15.4 below 10^4): y = a x 10^p in double arithmetic is
// within 5e-8 of the exact product, and the 17-digit string lies within 1e-9
// of it (both in units of the last shown digit), so a fraction of y farther
// than 1e-6 from one half rounds the same way as the exact rule. Returns
// false when it cannot decide. Defined here so that the fields of the
// time-history table inline it.
[[gnu::always_inline]] inline bool scaled_round(double a, bool fixed, int shift, field_digits& out) {
  if (!(a > 1e-290 && a < 1e290)) return false;
  const double* p10 = pow10_doubles();
  int e10 = 0;
  double y;
  if (fixed) {
    if (shift < -300 || shift > 300) return false;
    y = a * p10[shift];
  } else {
    if (shift < 1 || shift > 8) return false;
    std::uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    int e2 = static_cast<int>((bits >> 52) & 0x7ff) - 1022;  // a = f 2^e2, f in [0.5, 1)
    // floor((e2 - 1) log10 2) + 1: the decimal exponent or the one below it.
    e10 = ((e2 - 1) * 78913 >> 18) + 1;
    y = a * p10[shift - e10];
    if (y >= p10[shift]) {
      ++e10;
      y = a * p10[shift - e10];
    }
  }
  if (!(y < 1e8)) return false;
  auto whole = static_cast<std::uint32_t>(y);
  double frac = y - static_cast<double>(whole);
  if (frac > 0.5 - 1e-6 && frac < 0.5 + 1e-6) return false;
  std::uint32_t r = whole + (frac > 0.5 ? 1 : 0);
  if (r == 0) {
    out.nd = 0;
    out.e10 = 0;
    return true;
  }
  // An exponent field holds `shift` digits, or shift + 1 when it rounded up to 10^shift.
  int n = fixed ? decimal_length(r) : shift + (r >= static_cast<std::uint32_t>(pow10_u64[shift]) ? 1 : 0);
  write_digits(r, out.d, n);
  out.e10 = fixed ? n - shift : (n > shift ? e10 + 1 : e10);
  out.nd = n;
  return true;
}

}  // namespace tervol

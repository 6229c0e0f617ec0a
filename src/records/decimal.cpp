#include "records/decimal.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace tervol {

namespace {

int parse_exponent(const char* p, const char* end) {
  bool neg = false;
  if (p < end && (*p == '+' || *p == '-')) {
    neg = *p == '-';
    ++p;
  }
  int x = 0;
  for (; p < end; ++p) x = x * 10 + (*p - '0');
  return neg ? -x : x;
}

// Adds one to the last of the n digits; returns true when the carry runs out
// of the first digit (all n digits were nines; they are left as zeros).
bool increment(char* d, int n) {
  for (int i = n - 1; i >= 0; --i) {
    if (d[i] != '9') {
      ++d[i];
      return false;
    }
    d[i] = '0';
  }
  return true;
}

// Rounds the digit string s (ns digits, further digits zero) to `keep`
// significant digits (0 <= keep <= 16) by its first dropped digit.
void round_digits(const char* s, int ns, int e10, int keep, field_digits& out) {
  char dropped = keep < ns ? s[keep] : '0';
  int have = std::min(keep, ns);
  std::memcpy(out.d, s, static_cast<std::size_t>(have));
  for (int i = have; i < keep; ++i) out.d[i] = '0';
  out.nd = keep;
  out.e10 = e10;
  if (dropped >= '5') {
    if (keep == 0 || increment(out.d, keep)) {
      out.d[0] = '1';
      out.nd = 1;
      ++out.e10;
    }
  }
  while (out.nd > 0 && out.d[out.nd - 1] == '0') --out.nd;
  if (out.nd == 0) out.e10 = 0;
}

// The second tier of round_value, for normal numbers: the shortest round-trip
// digits S lie within half a binary unit (at most 12 units of the 17th digit)
// of the value and so of its 17-digit string. When the digits of S after the
// last shown one are farther than that from an exact half, both round the same
// way (tails near zero or one give the same shown digits on either side of a
// carry). Returns false when it cannot decide.
bool shortest_round(double a, bool fixed, int shift, field_digits& out) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
  char s[17];
  int ns = 0;
  const char* p = buf;
  for (; p < res.ptr && *p != 'e'; ++p)
    if (*p != '.') s[ns++] = *p;
  int e10 = parse_exponent(p + 1, res.ptr) + 1;
  int shown = fixed ? e10 + shift : shift;
  if (shown > 15) return false;
  if (shown < 0) {
    out.nd = 0;
    out.e10 = 0;
    return true;
  }
  std::uint64_t tail = 0;
  for (int i = shown; i < 17; ++i) tail = tail * 10 + static_cast<std::uint64_t>(i < ns ? s[i] - '0' : 0);
  std::uint64_t half = 5 * pow10_u64[16 - shown];
  std::uint64_t dist = tail > half ? tail - half : half - tail;
  if (dist <= 16) return false;
  // tail > half rounds up: give round_digits a dropped digit >= 5 by deciding
  // here and passing the digits as they are.
  char d[17];
  std::memcpy(d, s, static_cast<std::size_t>(std::min(ns, 17)));
  for (int i = ns; i < 17; ++i) d[i] = '0';
  if (shown < 17) d[shown] = tail > half ? '9' : '0';
  round_digits(d, 17, e10, shown, out);
  return true;
}

}  // namespace

// Twenty correctly rounded digits settle it unless digits 18 to 20 read
// exactly 500; only then is the full decimal expansion of the binary value (at
// most 767 significant digits) consulted.
void exact17(double a, digits17& out) {
  char buf[40];
  auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 19);
  // buf: "d.ddddddddddddddddddde+XX"
  char dg[20];
  dg[0] = buf[0];
  std::memcpy(dg + 1, buf + 2, 19);
  const char* e = static_cast<const char*>(std::memchr(buf, 'e', static_cast<std::size_t>(res.ptr - buf)));
  int e10 = parse_exponent(e + 1, res.ptr) + 1;
  bool up;
  if (dg[17] == '5' && dg[18] == '0' && dg[19] == '0') {
    char big[840];
    std::to_chars(big, big + sizeof big, a, std::chars_format::scientific, 800);
    // The expansion is exact: digit 18 alone decides (tail >= one half).
    up = big[2 + 16] >= '5';
  } else {
    up = dg[17] > '5' || (dg[17] == '5' && (dg[18] != '0' || dg[19] != '0'));
  }
  std::memcpy(out.d, dg, 17);
  if (up && increment(out.d, 17)) {
    out.d[0] = '1';
    ++e10;
  }
  out.e10 = e10;
}

void round_from17(const digits17& s, bool fixed, int shift, field_digits& out) {
  int shown = fixed ? s.e10 + shift : shift;
  if (shown < 0) {
    out.nd = 0;
    out.e10 = 0;
    return;
  }
  round_digits(s.d, 17, s.e10, std::min(shown, 16), out);
}

// The tiers: scaled_round, then shortest_round for normal numbers, then the
// exact 17-digit string.
void round_value(double a, bool fixed, int shift, field_digits& out) {
  if (scaled_round(a, fixed, shift, out)) return;
  if (a >= std::numeric_limits<double>::min() && shortest_round(a, fixed, shift, out)) return;
  digits17 exact;
  exact17(a, exact);
  round_from17(exact, fixed, shift, out);
}

int unsigned_digits(std::uint64_t u, char* end) {
  char* p = end;
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  return static_cast<int>(end - p);
}

}  // namespace tervol

#include "records/fields.h"

#include <cmath>
#include <cstring>

#include "records/decimal.h"

namespace tervol {

namespace {

void fill_stars(char* f, int w) { std::memset(f, '*', static_cast<std::size_t>(w)); }

// Writes `text` right-justified in w bytes, or w asterisks when it is longer.
void put_justified(char* f, int w, std::string_view text) {
  int n = static_cast<int>(text.size());
  if (n > w) return fill_stars(f, w);
  std::memset(f, ' ', static_cast<std::size_t>(w - n));
  std::memcpy(f + (w - n), text.data(), text.size());
}

inline char digit_at(const field_digits& fd, int i) { return (i >= 0 && i < fd.nd) ? fd.d[i] : '0'; }

// "NaN", "Infinity" or "-Infinity".
std::string_view non_finite_text(double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Infinity" : "Infinity";
}

// The fixed-point text of fd (e: the decimal exponent after scaling) with d
// decimals, right-justified in the w bytes at f, or w asterisks.
void fixed_text(char* f, int w, int d, bool neg, const field_digits& fd, int e) {
  bool zero = fd.nd == 0;
  if (zero) {
    neg = false;
    e = 0;
  }
  int int_digits = e > 0 ? e : 0;
  bool lone_zero = int_digits == 0 && d == 0;
  int len = (neg ? 1 : 0) + int_digits + (lone_zero ? 1 : 0) + 1 + d;
  if (len > w) return fill_stars(f, w);
  char* p = f;
  std::memset(p, ' ', static_cast<std::size_t>(w - len));
  p += w - len;
  if (neg) *p++ = '-';
  // The digit of decimal position q (10^q) has index e - 1 - q in fd.
  for (int i = 0; i < int_digits; ++i) *p++ = digit_at(fd, i);
  if (lone_zero) *p++ = '0';
  *p++ = '.';
  for (int j = 1; j <= d; ++j) *p++ = digit_at(fd, e - 1 + j);
}

// Mantissa and exponent of an Ew.d field (e exponent digits, e_given when the
// format named them) with scale factor k, from rounded digits fd (ignored when
// `zero`), right-justified in the w bytes at f, or w asterisks.
void exponent_text(char* f, int w, int d, int e, bool e_given, int k, bool neg, const field_digits& fd,
                   bool zero) {
  if (k > d + 1 || k <= -d) return fill_stars(f, w);
  int x = zero ? 0 : fd.e10 - k;
  int ax = x < 0 ? -x : x;
  char xd[8];
  int nxd = unsigned_digits(static_cast<std::uint64_t>(ax), xd + sizeof xd);
  bool letter;
  int exp_digits;
  if (e_given) {
    if (nxd > e) return fill_stars(f, w);
    letter = true;
    exp_digits = e;
  } else if (ax <= 99) {
    letter = true;
    exp_digits = 2;
  } else if (ax <= 999) {
    letter = false;
    exp_digits = 3;
  } else {
    return fill_stars(f, w);
  }
  int exp_len = (letter ? 1 : 0) + 1 + exp_digits;
  int mant_len = k > 0 ? k + 1 + (d - k + 1) : 1 + (-k) + (d + k);
  int len = (neg ? 1 : 0) + mant_len + exp_len;
  if (len > w) return fill_stars(f, w);
  char* p = f;
  std::memset(p, ' ', static_cast<std::size_t>(w - len));
  p += w - len;
  if (neg) *p++ = '-';
  if (k > 0) {
    for (int i = 0; i < k; ++i) *p++ = zero ? '0' : digit_at(fd, i);
    *p++ = '.';
    for (int i = k; i <= d; ++i) *p++ = zero ? '0' : digit_at(fd, i);
  } else {
    *p++ = '.';
    for (int i = 0; i < -k; ++i) *p++ = '0';
    for (int i = 0; i < d + k; ++i) *p++ = zero ? '0' : digit_at(fd, i);
  }
  if (letter) *p++ = 'E';
  *p++ = x < 0 ? '-' : '+';
  for (int i = nxd; i < exp_digits; ++i) *p++ = '0';
  std::memcpy(p, xd + sizeof xd - nxd, static_cast<std::size_t>(nxd));
}

// 1PEw.d with the default exponent, d <= 7, for a nonzero value that the
// first tier rounds: the form of every real of the time-history table. Both
// exponent forms (E+dd and +ddd) take four bytes. Returns false, having
// written nothing, when the general path must decide.
bool scale_one_exponent_field(char* f, int w, int d, double v) {
  field_digits fd;
  if (!scaled_round(std::fabs(v), false, d + 1, fd)) return false;
  int x = fd.e10 - 1;
  int ax = x < 0 ? -x : x;
  if (ax > 999) return false;
  bool neg = v < 0;
  int len = (neg ? 1 : 0) + d + 2 + 4;
  if (len > w) {
    fill_stars(f, w);
    return true;
  }
  char* p = f;
  for (char* b = f + (w - len); p < b;) *p++ = ' ';
  if (neg) *p++ = '-';
  *p++ = fd.d[0];
  *p++ = '.';
  for (int i = 1; i <= d; ++i) *p++ = fd.d[i];
  if (ax <= 99) {
    *p++ = 'E';
    *p++ = x < 0 ? '-' : '+';
  } else {
    *p++ = x < 0 ? '-' : '+';
    *p++ = static_cast<char>('0' + ax / 100);
    ax %= 100;
  }
  std::memcpy(p, digit_pairs + 2 * ax, 2);
  return true;
}

// 1PEw.4 (w >= 11) of a finite v with 1e-290 < |v| < 1e290 whose digits the
// first tier decides, as scale_one_exponent_field writes it, in fewer steps:
// the five digits of y = |v| 10^(5 - e10) (e10 the decimal exponent, found
// from the binary one and corrected once), rounded by the fraction of y, which
// must lie farther than 1e-6 from one half (see scaled_round). False, having
// written nothing, otherwise.
[[gnu::always_inline]] inline bool scaled_exponent_4(char* f, int w, double v) {
  static const double* const p10 = pow10_doubles();
  const double a = std::fabs(v);
  if (!(a > 1e-290 && a < 1e290)) return false;
  std::uint64_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  const int e2 = static_cast<int>(bits >> 52) - 1022;
  int e10 = ((e2 - 1) * 78913 >> 18) + 1;
  double y = a * p10[5 - e10];
  if (y >= 1e5) {
    ++e10;
    y = a * p10[5 - e10];
  }
  const auto whole = static_cast<std::uint32_t>(y);
  const double frac = y - static_cast<double>(whole);
  if (frac > 0.5 - 1e-6 && frac < 0.5 + 1e-6) return false;
  std::uint32_t r = whole + (frac > 0.5 ? 1 : 0);
  if (r >= 100000) {  // rounded up to 10^5: 1.0000 of the next decade
    r = 10000;
    ++e10;
  }
  const int x = e10 - 1;
  int ax = x < 0 ? -x : x;
  const bool neg = v < 0;
  char* p = f + (w - 10 - (neg ? 1 : 0));
  if (w == 15) {
    std::memcpy(f, "     ", 5);  // the blanks of the table's fields, in one store
  } else {
    std::memset(f, ' ', static_cast<std::size_t>(p - f));
  }
  if (neg) *p++ = '-';
  const std::uint32_t lead = r / 10000;
  const std::uint32_t rest = r - lead * 10000;
  const std::uint32_t high = rest / 100;
  p[0] = static_cast<char>('0' + lead);
  p[1] = '.';
  std::memcpy(p + 2, digit_pairs + 2 * high, 2);
  std::memcpy(p + 4, digit_pairs + 2 * (rest - high * 100), 2);
  p += 6;
  if (ax <= 99) {
    *p++ = 'E';
    *p++ = x < 0 ? '-' : '+';
  } else {
    *p++ = x < 0 ? '-' : '+';
    *p++ = static_cast<char>('0' + ax / 100);
    ax %= 100;
  }
  std::memcpy(p, digit_pairs + 2 * ax, 2);
  return true;
}

}  // namespace

void integer_field(char* f, int w, int m, std::int32_t v) {
  char digits[16];
  std::uint64_t u = v < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(v)) : static_cast<std::uint64_t>(v);
  int nd = (v == 0 && m == 0) ? 0 : unsigned_digits(u, digits + sizeof digits);
  int shown = nd > m ? nd : m;
  int len = shown + (v < 0 ? 1 : 0);
  if (len > w) return fill_stars(f, w);
  char* p = f;
  std::memset(p, ' ', static_cast<std::size_t>(w - len));
  p += w - len;
  if (v < 0) *p++ = '-';
  for (int i = nd; i < shown; ++i) *p++ = '0';
  std::memcpy(p, digits + sizeof digits - nd, static_cast<std::size_t>(nd));
}

void real_fixed_field(char* f, int w, int d, int k, double v) {
  if (!std::isfinite(v)) return put_justified(f, w, non_finite_text(v));
  field_digits fd;
  if (v == 0) {
    fd.nd = 0;
    fd.e10 = 0;
  } else {
    round_value(std::fabs(v), true, d + k, fd);
  }
  fixed_text(f, w, d, v < 0, fd, fd.e10 + k);
}

void real_exponent_field(char* f, int w, int d, int e, bool e_given, int k, double v) {
  if (k == 1 && !e_given && d <= 7 && v != 0 && std::isfinite(v) && scale_one_exponent_field(f, w, d, v)) return;
  if (!std::isfinite(v)) return put_justified(f, w, non_finite_text(v));
  field_digits fd{};
  bool zero = v == 0;
  if (!zero) round_value(std::fabs(v), false, k > 0 ? d + 1 : d + k, fd);
  exponent_text(f, w, d, e, e_given, k, !zero && v < 0, fd, zero);
}

void text_field(char* f, int w, std::string_view t) {
  auto fw = static_cast<std::size_t>(w);
  if (t.size() >= fw) {
    std::memcpy(f, t.data(), fw);
    return;
  }
  std::memset(f, ' ', fw - t.size());
  std::memcpy(f + (fw - t.size()), t.data(), t.size());
}

std::size_t free_form_real(double v, char* buf) {
  if (!std::isfinite(v)) {
    std::string_view t = non_finite_text(v);
    std::memcpy(buf, t.data(), t.size());
    return t.size();
  }
  char field[40];
  field_digits fd{};
  bool zero = v == 0;
  if (!zero) {
    digits17 s;
    exact17(std::fabs(v), s);
    if (s.e10 >= 1 && s.e10 <= 7) {
      round_from17(s, true, 15, fd);
      fixed_text(field, 32, 15, v < 0, fd, fd.e10);
    } else {
      round_from17(s, false, 16, fd);
      exponent_text(field, 32, 15, 3, true, 1, v < 0, fd, false);
    }
  } else {
    exponent_text(field, 32, 15, 3, true, 1, false, fd, true);
  }
  const char* p = field;
  while (*p == ' ') ++p;
  std::size_t n = static_cast<std::size_t>(field + 32 - p);
  std::memcpy(buf, p, n);
  return n;
}

void put_integer_field(char* f, int w, std::int32_t v) {
  if (v >= 0 && v < 100000000 && w >= 8) {
    // Up to eight digits, as four pairs from the right; blanks before the first.
    char digits[8];
    std::uint32_t u = static_cast<std::uint32_t>(v);
    for (int i = 6; i >= 0; i -= 2) {
      const std::uint32_t q = u / 100;
      std::memcpy(digits + i, digit_pairs + 2 * (u - q * 100), 2);
      u = q;
    }
    const int n = decimal_length(static_cast<std::uint32_t>(v));
    std::memset(f, ' ', static_cast<std::size_t>(w - n));
    std::memcpy(f + (w - n), digits + (8 - n), static_cast<std::size_t>(n));
    return;
  }
  integer_field(f, w, 1, v);
}

void put_scaled_exponent_fields(char* f, int w, int d, std::span<const double> values) {
  for (double v : values) {
    if (!(d == 4 && w >= 11 && scaled_exponent_4(f, w, v))) real_exponent_field(f, w, d, 0, false, 1, v);
    f += w;
  }
}

}  // namespace tervol

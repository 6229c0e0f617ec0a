// Formatted, free-form and in-memory output statements.
//
// A real is shown from its decimal digit string: first at most 17 significant
// digits rounded half up from the exact binary value, then rounded again to
// the digits the field shows by its first dropped digit alone, with every
// shown position past the 16th significant digit a zero. The two roundings are
// part of the file format (a value whose digits 6 to 17 read 4999...9 rounds
// up in E15.4 once the 17-digit string has carried into a 5), so they are
// built exactly, never left to printf.

#include "records/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "records/error.h"

namespace tervol {

// ---------------------------------------------------------------------------
// Decimal digits of a real

namespace {

int unsigned_digits(std::uint64_t u, char* end);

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

// The 17-digit half-up conversion of a finite a > 0. Twenty correctly rounded
// digits settle it unless digits 18 to 20 read exactly 500; only then is the
// full decimal expansion of the binary value (at most 767 significant digits)
// consulted.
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

// Significant digits shown by a field: `fixed` fields show down to a fixed
// decimal position, shift = d + k digits after the decimal exponent (the count
// shown is e10 + shift); exponent fields show `shift` significant digits.
void round_from17(const digits17& s, bool fixed, int shift, field_digits& out) {
  int shown = fixed ? s.e10 + shift : shift;
  if (shown < 0) {
    out.nd = 0;
    out.e10 = 0;
    return;
  }
  round_digits(s.d, 17, s.e10, std::min(shown, 16), out);
}


// Doubles nearest to 10^k, k = -300..300.
const double* pow10_doubles() {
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

constexpr std::uint64_t pow10_u64[18] = {1ULL,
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

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Digits of r < 10^9 (at least one).
int decimal_length(std::uint32_t r) {
  return 1 + (r >= 10) + (r >= 100) + (r >= 1000) + (r >= 10000) + (r >= 100000) + (r >= 1000000) +
         (r >= 10000000) + (r >= 100000000);
}

// The n decimal digits of r (r < 10^n) into d[0..n).
void write_digits(std::uint32_t r, char* d, int n) {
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

// First tier of round_value, for fields that show at most 8 digits (E15.4 and
// E10.3 always, F15.4 below 10^4): y = a x 10^p in double arithmetic is
// within 5e-8 of the exact product, and the 17-digit string lies within 1e-9
// of it (both in units of the last shown digit), so a fraction of y farther
// than 1e-6 from one half rounds the same way as the exact rule. Returns
// false when it cannot decide.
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

// The digits a field shows of a finite a > 0: the result of exact17 followed
// by round_from17, reached in up to three tiers. First scaled_round; then, for
// normal numbers, the shortest round-trip digits S, which lie within half a
// binary unit (at most 12 units of the 17th digit) of the value and so of its
// 17-digit string: when the digits of S after the last shown one are farther
// than that from an exact half, both round the same way (tails near zero or
// one give the same shown digits on either side of a carry); else exact17.
void round_value(double a, bool fixed, int shift, field_digits& out) {
  if (scaled_round(a, fixed, shift, out)) return;
  if (a < std::numeric_limits<double>::min()) {
    digits17 exact;
    exact17(a, exact);
    return round_from17(exact, fixed, shift, out);
  }
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
  char s[17];
  int ns = 0;
  const char* p = buf;
  for (; p < res.ptr && *p != 'e'; ++p)
    if (*p != '.') s[ns++] = *p;
  int e10 = parse_exponent(p + 1, res.ptr) + 1;
  int shown = fixed ? e10 + shift : shift;
  if (shown <= 15) {
    if (shown < 0) {
      out.nd = 0;
      out.e10 = 0;
      return;
    }
    std::uint64_t tail = 0;
    for (int i = shown; i < 17; ++i) tail = tail * 10 + static_cast<std::uint64_t>(i < ns ? s[i] - '0' : 0);
    std::uint64_t half = 5 * pow10_u64[16 - shown];
    std::uint64_t dist = tail > half ? tail - half : half - tail;
    if (dist > 16) {
      // tail > half rounds up: give round_digits a dropped digit >= 5 by
      // deciding here and passing the digits as they are.
      char d[17];
      std::memcpy(d, s, static_cast<std::size_t>(std::min(ns, 17)));
      for (int i = ns; i < 17; ++i) d[i] = '0';
      if (shown < 17) d[shown] = tail > half ? '9' : '0';
      round_digits(d, 17, e10, shown, out);
      return;
    }
  }
  digits17 exact;
  exact17(a, exact);
  round_from17(exact, fixed, shift, out);
}

// ---------------------------------------------------------------------------
// Fields

void fill_stars(char* f, int w) { std::memset(f, '*', static_cast<std::size_t>(w)); }

// Writes `text` right-justified in w bytes, or w asterisks when it is longer.
void put_justified(char* f, int w, std::string_view text) {
  int n = static_cast<int>(text.size());
  if (n > w) return fill_stars(f, w);
  std::memset(f, ' ', static_cast<std::size_t>(w - n));
  std::memcpy(f + (w - n), text.data(), text.size());
}

std::string_view non_finite_text(double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Infinity" : "Infinity";
}

// Decimal digits of u into the end of buf; returns the count.
int unsigned_digits(std::uint64_t u, char* end) {
  char* p = end;
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  return static_cast<int>(end - p);
}

// Iw.m into the w bytes at f.
void integer_field(char* f, int w, int m, std::int32_t v) {
  char digits[16];
  std::uint64_t u = v < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(v)) : static_cast<std::uint64_t>(v);
  int nd = (v == 0 && m == 0) ? 0 : unsigned_digits(u, digits + sizeof digits);
  int shown = std::max(nd, m);
  int len = shown + (v < 0 ? 1 : 0);
  if (len > w) return fill_stars(f, w);
  char* p = f;
  std::memset(p, ' ', static_cast<std::size_t>(w - len));
  p += w - len;
  if (v < 0) *p++ = '-';
  for (int i = nd; i < shown; ++i) *p++ = '0';
  std::memcpy(p, digits + sizeof digits - nd, static_cast<std::size_t>(nd));
}

inline char digit_at(const field_digits& fd, int i) { return (i >= 0 && i < fd.nd) ? fd.d[i] : '0'; }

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

// Fw.d with scale factor k.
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

// Mantissa and exponent of an Ew.d field (e exponent digits, e_given when the
// format named them) with scale factor k, from rounded digits fd.
void exponent_text(char* f, int w, int d, int e, bool e_given, int k, bool neg, const field_digits& fd,
                   bool zero) {
  if (k > d + 1 || k <= -d) return fill_stars(f, w);
  int x = zero ? 0 : fd.e10 - k;
  int ax = x < 0 ? -x : x;
  char xd[8];
  int nxd = unsigned_digits(static_cast<std::uint64_t>(ax), xd + sizeof xd);
  int exp_len;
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
  exp_len = (letter ? 1 : 0) + 1 + exp_digits;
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
// exponent forms (E+dd and +ddd) take four bytes.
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

// Ew.d[Ee] with scale factor k.
void real_exponent_field(char* f, int w, int d, int e, bool e_given, int k, double v) {
  if (k == 1 && !e_given && d <= 7 && v != 0 && std::isfinite(v) && scale_one_exponent_field(f, w, d, v)) return;
  if (!std::isfinite(v)) return put_justified(f, w, non_finite_text(v));
  field_digits fd{};
  bool zero = v == 0;
  if (!zero) round_value(std::fabs(v), false, k > 0 ? d + 1 : d + k, fd);
  exponent_text(f, w, d, e, e_given, k, !zero && v < 0, fd, zero);
}

// ---------------------------------------------------------------------------
// Records

// The record being built: its bytes and the position `pos` (0 = first byte).
// Positions past the bytes written are pending blanks, written only when a
// byte follows them in the same record. The bytes live in a buffer of the
// thread that grows as needed and is never shrunk, so fields are written in
// place without initialising them first.
class record_writer {
 public:
  record_writer() {
    if (buffer_.cap == 0) buffer_.grow(1024);
  }
  std::size_t pos = 0;

  // The w bytes of a field at the position, to be written whole by the caller.
  char* field(std::size_t w) {
    std::size_t need = pos + w;
    if (need > buffer_.cap) [[unlikely]]
      buffer_.grow(need);
    if (pos > len_) std::memset(buffer_.p.get() + len_, ' ', pos - len_);
    if (need > len_) len_ = need;
    char* f = buffer_.p.get() + pos;
    pos = need;
    return f;
  }
  void put(std::string_view bytes) {
    if (bytes.empty()) return;
    std::memcpy(field(bytes.size()), bytes.data(), bytes.size());
  }
  std::string_view record() const { return {buffer_.p.get(), len_}; }
  void restart() {
    len_ = 0;
    pos = 0;
  }

 private:
  struct buffer {
    std::unique_ptr<char[]> p;
    std::size_t cap = 0;
    [[gnu::noinline]] void grow(std::size_t need) {
      std::size_t c = std::max(need, 2 * cap);
      auto q = std::make_unique<char[]>(c);
      if (cap != 0) std::memcpy(q.get(), p.get(), cap);
      p = std::move(q);
      cap = c;
    }
  };
  static thread_local buffer buffer_;
  std::size_t len_ = 0;
};
thread_local record_writer::buffer record_writer::buffer_;

// Record boundaries of a statement rendered into one buffer.
struct record_list {
  std::string bytes;
  std::vector<std::size_t> ends;
  void clear() {
    bytes.clear();
    ends.clear();
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Compiled formats

struct format_op {
  enum class code : unsigned char { literal, skip, tab, slash, scale, i, f, e, a, group, group_end };
  code c;
  bool e_given = false;
  bool sets_scale = false;  // a P folded into this F or E: k = scale first
  int scale = 0;
  int rep = 1;   // repeat count (data descriptors, "/", groups)
  int w = 0;     // width; positions for X; column for T; k for P
  int d = 1;     // digits after the point; minimum digits for I
  int e = 2;     // exponent digits
  int link = 0;  // group: index of its group_end; group_end: index of its group
  std::uint32_t lit_off = 0, lit_len = 0;
};

struct compiled_format::program {
  std::vector<format_op> ops;
  std::string literals;
  std::size_t reversion = 0;
  std::string source;
};

namespace {

[[noreturn]] void bad_format(std::string_view f, const char* why) {
  throw std::invalid_argument("formato inválido " + std::string(f) + ": " + why);
}

class format_parser {
 public:
  explicit format_parser(std::string_view f) : src_(f) {
    // Blanks outside literals carry no meaning; drop them first.
    char quote = 0;
    for (char c : f) {
      if (quote) {
        s_.push_back(c);
        if (c == quote) quote = 0;  // a doubled delimiter reopens at once
      } else if (c == '\'' || c == '"') {
        quote = c;
        s_.push_back(c);
      } else if (c != ' ' && c != '\t') {
        s_.push_back(c);
      }
    }
  }

  void parse(compiled_format::program& p) {
    p_ = &p;
    if (peek() != '(') bad_format(src_, "esperado '('");
    ++i_;
    list(1);
    // Bytes after the closing parenthesis are ignored.
  }

 private:
  char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
  static char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
  static bool is_digit(char c) { return c >= '0' && c <= '9'; }

  bool number(int& v) {
    if (!is_digit(peek())) return false;
    long x = 0;
    while (is_digit(peek())) {
      x = x * 10 + (s_[i_++] - '0');
      if (x > 1000000) bad_format(src_, "número grande demais");
    }
    v = static_cast<int>(x);
    return true;
  }
  int required_number() {
    int v;
    if (!number(v)) bad_format(src_, "esperado um número");
    return v;
  }

  void push(const format_op& op) { p_->ops.push_back(op); }

  void literal() {
    char q = s_[i_++];
    format_op op{format_op::code::literal};
    op.lit_off = static_cast<std::uint32_t>(p_->literals.size());
    for (;;) {
      if (i_ >= s_.size()) bad_format(src_, "literal sem fim");
      char c = s_[i_++];
      if (c == q) {
        if (peek() == q) {
          p_->literals.push_back(q);
          ++i_;
          continue;
        }
        break;
      }
      p_->literals.push_back(c);
    }
    op.lit_len = static_cast<std::uint32_t>(p_->literals.size() - op.lit_off);
    push(op);
  }

  // A data descriptor (I, F, E, A) with its repeat count.
  bool data_descriptor(char letter, int rep) {
    format_op op{};
    op.rep = rep;
    switch (letter) {
      case 'I':
        op.c = format_op::code::i;
        op.w = required_number();
        op.d = 1;
        if (peek() == '.') {
          ++i_;
          op.d = required_number();
        }
        break;
      case 'F':
        op.c = format_op::code::f;
        op.w = required_number();
        if (peek() != '.') bad_format(src_, "esperado '.' em F");
        ++i_;
        op.d = required_number();
        break;
      case 'E':
        op.c = format_op::code::e;
        op.w = required_number();
        if (peek() != '.') bad_format(src_, "esperado '.' em E");
        ++i_;
        op.d = required_number();
        if (upper(peek()) == 'E' && i_ + 1 < s_.size() && is_digit(s_[i_ + 1])) {
          ++i_;
          op.e = required_number();
          op.e_given = true;
        }
        break;
      case 'A':
        op.c = format_op::code::a;
        op.w = -1;
        number(op.w);
        break;
      default:
        return false;
    }
    push(op);
    return true;
  }

  void group(int rep, int depth) {
    if (depth > 15) bad_format(src_, "grupos aninhados demais");
    std::size_t begin = p_->ops.size();
    format_op op{format_op::code::group};
    op.rep = rep;
    push(op);
    if (depth == 1) p_->reversion = begin;
    list(depth + 1);
    format_op end{format_op::code::group_end};
    end.link = static_cast<int>(begin);
    p_->ops[begin].link = static_cast<int>(p_->ops.size());
    push(end);
  }

  // Elements up to and including the ")" that closes this list.
  void list(int depth) {
    for (;;) {
      char c = peek();
      if (c == '\0') bad_format(src_, "esperado ')'");
      if (c == ',') {
        ++i_;
        continue;
      }
      if (c == ')') {
        ++i_;
        return;
      }
      if (c == '\'' || c == '"') {
        literal();
        continue;
      }
      if (c == '/') {
        ++i_;
        push(format_op{format_op::code::slash});
        continue;
      }
      if (c == '(') {
        ++i_;
        group(1, depth);
        continue;
      }
      bool negative = false, sign = false;
      if (c == '+' || c == '-') {
        negative = c == '-';
        sign = true;
        ++i_;
      }
      int n = 0;
      bool counted = number(n);
      if (sign && !counted) bad_format(src_, "sinal sem número");
      char letter = upper(peek());
      if (counted) {
        if (letter == 'P') {
          ++i_;
          format_op op{format_op::code::scale};
          op.w = negative ? -n : n;
          push(op);
          continue;
        }
        if (sign) bad_format(src_, "número com sinal fora de P");
        if (letter == 'X') {
          ++i_;
          format_op op{format_op::code::skip};
          op.w = n;
          push(op);
          continue;
        }
        if (letter == '(') {
          ++i_;
          group(n, depth);
          continue;
        }
        if (letter == '/') {
          ++i_;
          format_op op{format_op::code::slash};
          op.rep = n;
          push(op);
          continue;
        }
        if (n == 0) bad_format(src_, "repetição nula");
        ++i_;
        if (!data_descriptor(letter, n)) bad_format(src_, "descritor desconhecido");
        continue;
      }
      ++i_;
      if (letter == 'X') {
        format_op op{format_op::code::skip};
        op.w = 1;
        push(op);
      } else if (letter == 'T') {
        char next = upper(peek());
        format_op op{};
        if (next == 'R' || next == 'L') {
          ++i_;
          op.c = format_op::code::skip;
          op.w = required_number();
          if (next == 'L') op.w = -op.w;
        } else {
          op.c = format_op::code::tab;
          op.w = required_number();
        }
        push(op);
      } else if (!data_descriptor(letter, 1)) {
        bad_format(src_, "descritor desconhecido");
      }
    }
  }

  std::string_view src_;
  std::string s_;
  std::size_t i_ = 0;
  compiled_format::program* p_ = nullptr;
};

[[noreturn]] void item_mismatch(const compiled_format::program& p, const char* expected) {
  throw run_error("formato " + p.source + ": esperado um item " + expected);
}

// Runs one statement. end_record(bytes) is called at the end of every record;
// it must not start another statement.
template <class End>
void execute(const compiled_format::program& p, std::span<const item> items, End&& end_record) {
  record_writer w;
  struct frame {
    std::size_t begin;
    int left;
  };
  frame stack[17];
  int depth = 0;
  int k = 0;
  std::size_t next = 0;
  bool took_item = false;
  const std::size_t n_ops = p.ops.size();
  std::size_t pc = 0;
  for (;;) {
    if (pc == n_ops) {
      if (next == items.size()) break;
      if (!took_item) throw run_error("formato " + p.source + ": sem descritor para os itens");
      took_item = false;
      end_record(w.record());
      w.restart();
      pc = p.reversion;
      depth = 0;
      continue;
    }
    const format_op& op = p.ops[pc];
    switch (op.c) {
      case format_op::code::group:
        if (op.rep <= 0) {
          pc = static_cast<std::size_t>(op.link) + 1;
          continue;
        }
        stack[depth++] = {pc, op.rep};
        ++pc;
        continue;
      case format_op::code::group_end:
        if (--stack[depth - 1].left > 0) {
          pc = stack[depth - 1].begin + 1;
        } else {
          --depth;
          ++pc;
        }
        continue;
      case format_op::code::literal:
        w.put(std::string_view(p.literals).substr(op.lit_off, op.lit_len));
        ++pc;
        continue;
      case format_op::code::skip:
        if (op.w < 0 && static_cast<std::size_t>(-op.w) > w.pos)
          w.pos = 0;
        else
          w.pos = static_cast<std::size_t>(static_cast<long>(w.pos) + op.w);
        ++pc;
        continue;
      case format_op::code::tab:
        w.pos = op.w > 1 ? static_cast<std::size_t>(op.w - 1) : 0;
        ++pc;
        continue;
      case format_op::code::slash:
        for (int r = 0; r < op.rep; ++r) {
          end_record(w.record());
          w.restart();
        }
        ++pc;
        continue;
      case format_op::code::scale:
        k = op.w;
        ++pc;
        continue;
      default:
        break;
    }
    if (op.sets_scale && next < items.size()) k = op.scale;
    for (int r = 0; r < op.rep; ++r) {
      if (next == items.size()) goto done;
      const item& it = items[next++];
      took_item = true;
      switch (op.c) {
        case format_op::code::i:
          if (it.k != item::kind::integer) item_mismatch(p, "inteiro");
          integer_field(w.field(static_cast<std::size_t>(op.w)), op.w, op.d, it.i);
          break;
        case format_op::code::f:
          if (it.k != item::kind::real) item_mismatch(p, "real");
          real_fixed_field(w.field(static_cast<std::size_t>(op.w)), op.w, op.d, k, it.r);
          break;
        case format_op::code::e:
          if (it.k != item::kind::real) item_mismatch(p, "real");
          real_exponent_field(w.field(static_cast<std::size_t>(op.w)), op.w, op.d, op.e, op.e_given, k, it.r);
          break;
        default:  // A
          if (it.k != item::kind::text) item_mismatch(p, "texto");
          if (op.w < 0) {
            w.put(it.t);
          } else {
            std::size_t fw = static_cast<std::size_t>(op.w);
            if (it.t.size() >= fw) {
              w.put(it.t.substr(0, fw));
            } else {
              char* f = w.field(fw);
              std::memset(f, ' ', fw - it.t.size());
              std::memcpy(f + (fw - it.t.size()), it.t.data(), it.t.size());
            }
          }
          break;
      }
    }
    ++pc;
  }
done:
  end_record(w.record());
}

void render_records(record_list& out, const compiled_format& format, std::span<const item> items) {
  const compiled_format::program* p = format.get();
  if (p == nullptr) throw std::invalid_argument("formato vazio");
  execute(*p, items, [&](std::string_view r) {
    out.bytes.append(r);
    out.ends.push_back(out.bytes.size());
  });
}

void send_records(record_sink& sink, const record_list& list) {
  std::size_t begin = 0;
  for (std::size_t end : list.ends) {
    sink.put_record(std::string_view(list.bytes).substr(begin, end - begin));
    begin = end;
  }
}

// Scratch buffers for statements sent to a sink; a sink that itself writes a
// statement while receiving records gets fresh ones.
struct scratch_lease {
  static thread_local record_list cache;
  static thread_local bool busy;
  record_list own;
  record_list* list;
  bool leased;
  scratch_lease() : list(busy ? &own : &cache), leased(!busy) {
    if (leased) busy = true;
    list->clear();
  }
  ~scratch_lease() {
    if (leased) busy = false;
  }
  scratch_lease(const scratch_lease&) = delete;
  scratch_lease& operator=(const scratch_lease&) = delete;
};
thread_local record_list scratch_lease::cache;
thread_local bool scratch_lease::busy = false;

// ---------------------------------------------------------------------------
// Free form

constexpr std::size_t free_form_room = 78;       // item bytes after the leading blank
constexpr std::size_t free_form_text_room = 79;  // bytes a split text fills

// A free-form real: fixed form with 15 decimals for a decimal exponent of 1
// to 7, else 1PE with d = 15 and three exponent digits; non-finite values as
// NaN, Infinity, -Infinity. Writes the text without blanks at buf (at most 32
// bytes) and returns its length.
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

void render_free_form(record_list& out, std::span<const item> items) {
  std::string& b = out.bytes;
  b.push_back(' ');
  std::size_t used = 0;  // item bytes in the current record, after its blank
  bool numeric_seen = false;
  auto end_record = [&] { out.ends.push_back(b.size()); };
  for (const item& it : items) {
    if (it.k == item::kind::text) {
      std::string_view t = it.t;
      while (used + t.size() > free_form_room) {
        std::size_t take = free_form_text_room - used;
        b.append(t.substr(0, take));
        t.remove_prefix(take);
        end_record();
        b.push_back(' ');
        used = 0;
      }
      b.append(t);
      used += t.size();
      continue;
    }
    char text[40];
    std::size_t n;
    std::size_t width;
    if (it.k == item::kind::integer) {
      char digits[16];
      std::int32_t v = it.i;
      std::uint64_t u =
          v < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(v)) : static_cast<std::uint64_t>(v);
      int nd = unsigned_digits(u, digits + sizeof digits);
      n = 0;
      if (v < 0) text[n++] = '-';
      std::memcpy(text + n, digits + sizeof digits - nd, static_cast<std::size_t>(nd));
      n += static_cast<std::size_t>(nd);
      width = 11;
    } else {
      n = free_form_real(it.r, text);
      width = 24;
    }
    if (numeric_seen) ++width;
    numeric_seen = true;
    width = std::max(width, n);
    if (used + width > free_form_room) {
      end_record();
      used = 0;
    }
    b.append(width - n, ' ');
    b.append(text, n);
    used += width;
  }
  end_record();
}

}  // namespace

namespace {

// Groups written out as their repetitions, so that a statement runs straight
// through its elements. Records where the reversion point lands.
void expand_groups(const std::vector<format_op>& ops, std::size_t begin, std::size_t end, std::size_t reversion,
                   std::vector<format_op>& out, std::size_t& flat_reversion) {
  for (std::size_t i = begin; i < end; ++i) {
    const format_op& op = ops[i];
    if (op.c != format_op::code::group) {
      out.push_back(op);
      continue;
    }
    if (i == reversion) flat_reversion = out.size();
    auto close = static_cast<std::size_t>(op.link);
    for (int r = 0; r < op.rep; ++r) expand_groups(ops, i + 1, close, reversion, out, flat_reversion);
    i = close;
  }
}

std::size_t expanded_size(const std::vector<format_op>& ops, std::size_t begin, std::size_t end) {
  std::size_t n = 0;
  for (std::size_t i = begin; i < end && n <= 4096; ++i) {
    if (ops[i].c == format_op::code::group) {
      auto close = static_cast<std::size_t>(ops[i].link);
      n += static_cast<std::size_t>(std::max(ops[i].rep, 0)) * expanded_size(ops, i + 1, close);
      i = close;
    } else {
      ++n;
    }
  }
  return n;
}

// Flattens the groups of a format of modest size and folds each P into the
// F or E that follows it (unless that descriptor is where reversion resumes,
// which must not set the factor again).
void simplify(compiled_format::program& p) {
  if (expanded_size(p.ops, 0, p.ops.size()) > 4096) return;
  std::vector<format_op> flat;
  std::size_t flat_reversion = p.reversion == 0 ? 0 : p.ops.size();
  expand_groups(p.ops, 0, p.ops.size(), p.reversion, flat, flat_reversion);
  if (p.reversion != 0 && flat_reversion == p.ops.size()) return;  // the group repeats zero times
  std::vector<format_op> folded;
  std::size_t folded_reversion = 0;
  for (std::size_t i = 0; i < flat.size(); ++i) {
    if (i == flat_reversion) folded_reversion = folded.size();
    const format_op& op = flat[i];
    if (op.c == format_op::code::scale && i + 1 < flat.size() && i + 1 != flat_reversion &&
        (flat[i + 1].c == format_op::code::e || flat[i + 1].c == format_op::code::f)) {
      format_op next = flat[i + 1];
      next.sets_scale = true;
      next.scale = op.w;
      folded.push_back(next);
      ++i;
      continue;
    }
    folded.push_back(op);
  }
  if (flat_reversion >= flat.size()) folded_reversion = folded.size();
  p.ops = std::move(folded);
  p.reversion = folded_reversion;
}

}  // namespace

compiled_format compile_format(std::string_view format) {
  auto p = std::make_shared<compiled_format::program>();
  p->source = std::string(format);
  format_parser(format).parse(*p);
  simplify(*p);
  compiled_format c;
  c.program_ = std::move(p);
  return c;
}

void render_formatted(std::string& out, const compiled_format& format, std::span<const item> items,
                      std::string_view terminator) {
  const compiled_format::program* p = format.get();
  if (p == nullptr) throw std::invalid_argument("formato vazio");
  execute(*p, items, [&](std::string_view r) {
    out.append(r);
    out.append(terminator);
  });
}

void write_formatted(record_sink& sink, const compiled_format& format, std::span<const item> items) {
  scratch_lease s;
  render_records(*s.list, format, items);
  send_records(sink, *s.list);
}

void write_formatted(record_sink& sink, const compiled_format& format, std::initializer_list<item> items) {
  write_formatted(sink, format, std::span<const item>(items.begin(), items.size()));
}

void write_formatted(record_sink& sink, std::string_view format, std::initializer_list<item> items) {
  write_formatted(sink, compile_format(format), std::span<const item>(items.begin(), items.size()));
}

void write_free_form(record_sink& sink, std::span<const item> items) {
  scratch_lease s;
  render_free_form(*s.list, items);
  send_records(sink, *s.list);
}

void write_free_form(record_sink& sink, std::initializer_list<item> items) {
  write_free_form(sink, std::span<const item>(items.begin(), items.size()));
}

void write_to_text(std::string& text, const compiled_format& format, std::span<const item> items) {
  // Every item is rendered before the text changes, so an item may view it.
  scratch_lease s;
  render_records(*s.list, format, items);
  if (s.list->ends.size() != 1 || s.list->bytes.size() > text.size())
    throw run_error("formato " + format.get()->source + ": registro não cabe no texto de destino");
  std::memcpy(text.data(), s.list->bytes.data(), s.list->bytes.size());
  std::memset(text.data() + s.list->bytes.size(), ' ', text.size() - s.list->bytes.size());
}

void write_to_text(std::string& text, std::string_view format, std::initializer_list<item> items) {
  write_to_text(text, compile_format(format), std::span<const item>(items.begin(), items.size()));
}

}  // namespace tervol

// Fuzz target of the record formatter: the input is a run of 8-byte values,
// each taken as the bits of a double (any double: subnormals, -0, infinities,
// not-a-number) and its first four bytes as an integer. Every value is written
// in the real and integer fields of the system's formats, and every field is
// checked against a reference built from the exact decimal expansion of the
// value: its width always, and for a finite value its bytes. Fifteen values
// also make one row of the time-history table, which is always 211 bytes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "records/format.h"

namespace {

using tervol::item;

// The exact decimal digits of |v| (finite, nonzero) and its exponent x, so that
// |v| = 0.d1d2d3... times ten to the x.
struct expansion {
  std::string digits;
  int exponent = 0;
};

expansion exact(double v) {
  // Every double has a finite decimal expansion of at most 767 significant
  // digits; %.800e writes it whole, padded with zeros.
  static char buf[1024];
  std::snprintf(buf, sizeof buf, "%.800e", std::fabs(v));
  expansion e;
  const char* p = buf;
  e.digits += *p++;
  if (*p == '.') ++p;
  while (*p >= '0' && *p <= '9') e.digits += *p++;
  e.exponent = std::atoi(p + 1) + 1;  // d.ddd e+N is 0.dddd times ten to N+1
  return e;
}

// `digits` rounded to n significant digits looking at the digit after the last
// kept one only (half up, carrying through nines); the exponent grows on a
// carry out of the first digit. n may be 0 (the first digit decides) or less
// (the value rounds to zero).
expansion round_at(expansion e, int n) {
  if (n < 0) return {"", e.exponent};
  const int first_dropped = n < static_cast<int>(e.digits.size()) ? e.digits[static_cast<std::size_t>(n)] : '0';
  e.digits.resize(static_cast<std::size_t>(n), '0');
  if (first_dropped >= '5') {
    int k = n - 1;
    for (; k >= 0 && e.digits[static_cast<std::size_t>(k)] == '9'; --k) e.digits[static_cast<std::size_t>(k)] = '0';
    if (k >= 0) {
      ++e.digits[static_cast<std::size_t>(k)];
    } else {
      e.digits.insert(e.digits.begin(), '1');
      e.digits.pop_back();
      if (n == 0) e.digits = "1";
      ++e.exponent;
    }
  }
  return e;
}

// The two 17-digit strings that bracket the value: what a conversion rounding
// half up to 17 digits gives, and its neighbour, which a conversion may give
// for a value very close to a 17-digit rounding boundary.
std::vector<expansion> seventeen_digit_candidates(double v) {
  expansion e = exact(v);
  expansion up = round_at(e, 17);
  expansion down = e;
  down.digits.resize(17);
  std::vector<expansion> c{up};
  if (up.digits != down.digits || up.exponent != down.exponent) c.push_back(down);
  // Truncated and rounded up by one unit in the 17th digit.
  expansion next = down;
  next.digits.push_back('9');  // forces a carry of one unit at digit 17
  next = round_at(next, 17);
  if (next.digits != up.digits || next.exponent != up.exponent) c.push_back(next);
  return c;
}

// A shown field keeps at most 16 significant digits; later positions are zeros.
expansion field_digits(const expansion& e17, int shown) {
  if (shown <= 16) return round_at(e17, shown);
  expansion r = round_at(e17, 16);
  r.digits.resize(static_cast<std::size_t>(shown), '0');
  return r;
}

std::string right_justified(const std::string& s, int w) {
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// E with scale factor 1: one digit, the point, d digits, the exponent as E, a
// sign and `e_digits` digits, or with the default two digits and an exponent
// beyond 99 no letter and three digits.
std::string e_field(double v, const expansion& e17, int w, int d, int e_digits, bool default_e) {
  std::string body;
  int printed = 0;
  if (v == 0) {
    body = "0." + std::string(static_cast<std::size_t>(d), '0');
  } else {
    expansion r = field_digits(e17, d + 1);
    body = r.digits.substr(0, 1) + "." + r.digits.substr(1);
    printed = r.exponent - 1;
  }
  const int magnitude = printed < 0 ? -printed : printed;
  std::string digits = std::to_string(magnitude);
  std::string exponent;
  if (default_e && magnitude > 99) {
    exponent = std::string(printed < 0 ? "-" : "+") + digits;
  } else {
    if (static_cast<int>(digits.size()) > e_digits) return std::string(static_cast<std::size_t>(w), '*');
    digits.insert(0, static_cast<std::size_t>(e_digits) - digits.size(), '0');
    exponent = std::string("E") + (printed < 0 ? "-" : "+") + digits;
  }
  return right_justified(std::string(v < 0 ? "-" : "") + body + exponent, w);
}

// F with scale factor 0: the digits of the rounded value before the point (none
// when it is below one), the point, d digits.
std::string f_field(double v, const expansion& e17, int w, int d) {
  std::string before, after;
  bool nonzero = false;
  if (v != 0) {
    expansion r = field_digits(e17, e17.exponent + d);
    std::string all = r.digits;  // digits down to the d-th decimal
    for (char c : all) nonzero |= c != '0';
    const int point = r.exponent;  // digits before the point
    if (point > 0) {
      before = all.substr(0, static_cast<std::size_t>(point));
      after = all.substr(static_cast<std::size_t>(point));
    } else {
      after = std::string(static_cast<std::size_t>(-point), '0') + all;
    }
    after.resize(static_cast<std::size_t>(d), '0');
  } else {
    after = std::string(static_cast<std::size_t>(d), '0');
  }
  if (before.empty() && d == 0) before = "0";
  return right_justified(std::string(v < 0 && nonzero ? "-" : "") + before + "." + after, w);
}

std::string render(const tervol::compiled_format& f, std::initializer_list<item> items) {
  std::string out;
  tervol::render_formatted(out, f, std::span<const item>(items.begin(), items.size()), "\n");
  return out;
}

struct record_collector : tervol::record_sink {
  std::vector<std::string> records;
  void put_record(std::string_view r) override { records.emplace_back(r); }
};

struct real_format {
  const char* text;
  int w, d;
  bool exponent_form;
};

void check_field(const std::string& got, const std::string& want_one, bool matched, const char* format, double v) {
  if (matched) return;
  std::fprintf(stderr, "value %.17g (bits %016llx) under %s: got |%s|, expected |%s|\n", v,
               static_cast<unsigned long long>([&] {
                 std::uint64_t b;
                 std::memcpy(&b, &v, 8);
                 return b;
               }()),
               format, got.c_str(), want_one.c_str());
  tervol_fuzz::broken("a field differs from its reference");
}

void check_real(double v) {
  static const real_format formats[] = {
      {"(1P,E15.4)", 15, 4, true}, {"(1P,E10.3)", 10, 3, true}, {"(1PE22.15)", 22, 15, true},
      {"(F15.4)", 15, 4, false},   {"(F13.4)", 13, 4, false},   {"(F15.2)", 15, 2, false},
  };
  static std::vector<tervol::compiled_format> compiled = [] {
    std::vector<tervol::compiled_format> c;
    for (const real_format& f : formats) c.push_back(tervol::compile_format(f.text));
    return c;
  }();

  const bool finite = std::isfinite(v);
  std::vector<expansion> candidates;
  if (finite && v != 0) candidates = seventeen_digit_candidates(v);
  if (finite && v == 0) candidates = {expansion{"0", 0}};

  for (std::size_t k = 0; k < std::size(formats); ++k) {
    const real_format& f = formats[k];
    std::string got = render(compiled[k], {v});
    if (got.size() != static_cast<std::size_t>(f.w) + 1 || got.back() != '\n') {
      std::fprintf(stderr, "value %.17g under %s: |%s| is not one field of %d bytes\n", v, f.text, got.c_str(), f.w);
      tervol_fuzz::broken("a field has the wrong width");
    }
    got.pop_back();
    if (!finite) continue;
    bool matched = false;
    std::string want;
    for (const expansion& e17 : candidates) {
      want = f.exponent_form ? e_field(v, e17, f.w, f.d, 2, true) : f_field(v, e17, f.w, f.d);
      matched |= want == got;
    }
    check_field(got, want, matched, f.text, v);
  }

  // Free form: a blank and 24 bytes; fixed with 15 decimals from 1 to below
  // ten million, else 1P,E24.15 with three exponent digits.
  record_collector free;
  tervol::write_free_form(free, {v});
  if (free.records.size() != 1 || free.records[0].size() != 25 || free.records[0][0] != ' ') {
    std::fprintf(stderr, "value %.17g free form: %zu records, first |%s|\n", v, free.records.size(),
                 free.records.empty() ? "" : free.records[0].c_str());
    tervol_fuzz::broken("a free-form real is not one record of 25 bytes");
  }
  if (!finite) return;
  const std::string got = free.records[0].substr(1);
  const double m = std::fabs(v);
  bool matched = false;
  std::string want;
  for (const expansion& e17 : candidates) {
    want = m >= 1 && m < 1e7 ? f_field(v, e17, 24, 15) : e_field(v, e17, 24, 15, 3, false);
    matched |= want == got;
  }
  check_field(got, want, matched, "free form", v);
}

void check_integer(std::int32_t i) {
  static const tervol::compiled_format i8 = tervol::compile_format("(I8)");
  static const tervol::compiled_format i10 = tervol::compile_format("(I10)");
  const std::string digits = std::to_string(i);
  check_field(render(i8, {i}), right_justified(digits, 8) + "\n", render(i8, {i}) == right_justified(digits, 8) + "\n",
              "(I8)", i);
  check_field(render(i10, {i}), right_justified(digits, 10) + "\n",
              render(i10, {i}) == right_justified(digits, 10) + "\n", "(I10)", i);
  record_collector free;
  tervol::write_free_form(free, {i});
  const std::string want = " " + right_justified(digits, 11);
  check_field(free.records.empty() ? "" : free.records[0], want, free.records.size() == 1 && free.records[0] == want,
              "free form integer", i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const tervol::compiled_format row = tervol::compile_format("(I8,11(1P,E15.4),I8,10(1P,E15.4))");
  std::vector<double> reals;
  std::vector<std::int32_t> integers;
  for (std::size_t at = 0; at + 8 <= size && reals.size() < 64; at += 8) {
    double v;
    std::int32_t i;
    std::memcpy(&v, data + at, 8);
    std::memcpy(&i, data + at, 4);
    reals.push_back(v);
    integers.push_back(i);
    check_real(v);
    check_integer(i);
  }
  // Rows of the table from the values in turn: always 211 bytes.
  for (std::size_t k = 0; k + 15 <= reals.size(); k += 15) {
    const double* r = &reals[k];
    std::string got = render(row, {integers[k], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10], r[11],
                                   integers[k + 12], r[13], r[14]});
    if (got.size() != 212) tervol_fuzz::broken("a table row is not 211 bytes");
  }
  return 0;
}

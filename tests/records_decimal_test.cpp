// The exact decimal rounding of reals: every real field and free form checked
// against the full decimal expansion of awkward values.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "records/format.h"
#include "support.h"

namespace {

using tervol::compile_format;
using tervol::item;
using namespace tervol_test;

// The exact decimal expansion of |v| (glibc prints the binary value exactly),
// rounded half up to 17 significant digits: digits and the exponent e10 with
// |v| = 0.ddd x 10^e10.
struct ref_digits {
  std::string d;
  int e10;
};

ref_digits reference17(double v) {
  std::vector<char> buf(1200);
  std::snprintf(buf.data(), buf.size(), "%.790e", std::fabs(v));
  std::string s(buf.data());
  std::string digits = s.substr(0, 1) + s.substr(2, 790);
  int exponent = std::atoi(s.c_str() + s.find('e') + 1);
  ref_digits r{digits.substr(0, 17), exponent + 1};
  if (digits[17] >= '5') {
    int i = 16;
    while (i >= 0 && r.d[static_cast<std::size_t>(i)] == '9') r.d[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      r.d = "1" + std::string(16, '0');
      ++r.e10;
    } else {
      ++r.d[static_cast<std::size_t>(i)];
    }
  }
  return r;
}

// `shown` significant digits of r by its first dropped digit, positions past
// the 16th zeros; e10 raised by a carry out of the first digit.
std::string reference_round(ref_digits& r, int shown) {
  int keep = std::min(shown, 16);
  if (keep < 0) return "";
  std::string m = r.d.substr(0, static_cast<std::size_t>(keep));
  if (r.d[static_cast<std::size_t>(keep)] >= '5') {
    int i = keep - 1;
    while (i >= 0 && m[static_cast<std::size_t>(i)] == '9') m[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      m = "1" + m;
      ++r.e10;
      if (shown > 0) m.pop_back();
    } else {
      ++m[static_cast<std::size_t>(i)];
    }
  }
  return m;
}

std::string stars_or(std::size_t w, const std::string& s) { return s.size() > w ? std::string(w, '*') : pad(w, s); }

// 1PEw.d; `exp_digits` 0 for the default exponent.
std::string reference_e(double v, ref_digits r, int w, int d, int exp_digits) {
  std::string mant;
  int x = 0;
  if (v == 0) {
    mant = "0." + std::string(static_cast<std::size_t>(d), '0');
  } else {
    std::string m = reference_round(r, d + 1);
    m.resize(static_cast<std::size_t>(d + 1), '0');
    mant = (v < 0 ? "-" : "") + m.substr(0, 1) + "." + m.substr(1);
    x = r.e10 - 1;
  }
  std::string digits = std::to_string(std::abs(x));
  std::string sign = x < 0 ? "-" : "+";
  std::string expo;
  if (exp_digits > 0) {
    if (static_cast<int>(digits.size()) > exp_digits) return std::string(static_cast<std::size_t>(w), '*');
    expo = "E" + sign + std::string(static_cast<std::size_t>(exp_digits) - digits.size(), '0') + digits;
  } else if (std::abs(x) <= 99) {
    expo = "E" + sign + std::string(2 - std::min<std::size_t>(2, digits.size()), '0') + digits;
  } else {
    expo = sign + digits;
  }
  return stars_or(static_cast<std::size_t>(w), mant + expo);
}

std::string reference_f(double v, ref_digits r, int w, int d) {
  std::string all;  // digits from the first shown position down to 10^-d
  int e10 = 0;
  if (v != 0) {
    int shown = r.e10 + d;
    std::string m = reference_round(r, shown);
    e10 = r.e10;
    shown = e10 + d;
    if (shown > 0 && m.find_first_not_of('0') != std::string::npos) {
      m.resize(static_cast<std::size_t>(shown), '0');
      all = m;
    }
  }
  std::string text;
  if (all.empty()) {
    text = "." + std::string(static_cast<std::size_t>(d), '0');
  } else {
    if (e10 > 0)
      text = all.substr(0, static_cast<std::size_t>(e10)) + "." + all.substr(static_cast<std::size_t>(e10));
    else
      text = "." + std::string(static_cast<std::size_t>(-e10), '0') + all;
    if (v < 0) text = "-" + text;
  }
  return stars_or(static_cast<std::size_t>(w), text);
}

std::string reference_free_form(double v, const ref_digits& r) {
  if (v != 0 && r.e10 >= 1 && r.e10 <= 7) return reference_f(v, r, 24, 15);
  return reference_e(v, r, 24, 15, 3);
}

// Values spread over every magnitude, values next to the halves that decide
// the shown digits of E15.4, F15.4 and the 16-digit fields, and runs of nines.
std::vector<double> awkward_values() {
  std::mt19937_64 rng(20240611);
  std::vector<double> values;
  auto near = [&](const std::string& decimal) {
    double x = std::strtod(decimal.c_str(), nullptr);
    for (int s = 0; s < 3; ++s) {
      values.push_back(x);
      values.push_back(-x);
      x = std::nextafter(x, 0.0);
    }
    x = std::strtod(decimal.c_str(), nullptr);
    for (int s = 0; s < 2; ++s) values.push_back(x = std::nextafter(x, inf));
  };
  std::uniform_int_distribution<int> exp10(-12, 12);
  for (int n = 0; n < 2000; ++n) {
    // Halves at the 6th, 5th to 13th and 17th significant digit.
    std::uint64_t p5 = 10000 + rng() % 90000;
    near(std::to_string(p5) + "5e" + std::to_string(exp10(rng)));
    int digits = 4 + static_cast<int>(rng() % 10);
    std::string p = std::to_string(1 + rng() % 9);
    while (static_cast<int>(p.size()) < digits) p += static_cast<char>('0' + rng() % 10);
    near(p + "5e-4");
    std::string p16 = std::to_string(1000000000000000ULL + rng() % 9000000000000000ULL);
    near(p16 + "5e" + std::to_string(exp10(rng)));
    near(p16 + "49999e" + std::to_string(exp10(rng)));
    near(std::to_string(1 + rng() % 9) + std::string(1 + rng() % 16, '9') + "e" + std::to_string(exp10(rng)));
  }
  // Values whose twenty correctly rounded digits end in 500: the 17-digit
  // string then depends on digits far beyond the 20th (for these three the
  // expansion reads ...4499..., so the 17th digit stays 4).
  for (double v : {0.073963350581923964, 24705720.440960634, 0.20658743681425284}) values.push_back(v);
  for (int n = 0; n < 400000; ++n) {
    double x = std::pow(10.0, std::uniform_real_distribution<double>(-8, 12)(rng));
    char b[40];
    std::to_chars(b, b + sizeof b, x, std::chars_format::scientific, 19);
    if (b[18] == '5' && b[19] == '0' && b[20] == '0') values.push_back(x);
  }
  // Binades whose binary unit is largest against the 17th decimal digit
  // (2^63 = 9.22e18, 2^93 = 9.90e27): a short round-trip string may then lie
  // ten units of the 17th digit away from the value.
  for (int n = 0; n < 3000; ++n) {
    double u = std::uniform_real_distribution<double>(0, 1)(rng);
    values.push_back(std::ldexp(1.0 + u * (1e19 / 9223372036854775808.0 - 1.0), 63));
    values.push_back(std::ldexp(1.0 + u * 0.0099, 93));
  }
  for (int n = 0; n < 20000; ++n) {
    std::uint64_t bits = rng();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (std::isfinite(x)) values.push_back(x);
    // Subnormals, from many significant bits to few.
    bits = (bits & 0x8000000000000000ULL) | ((bits & 0x000fffffffffffffULL) >> (n % 52));
    std::memcpy(&x, &bits, sizeof x);
    values.push_back(x);
    values.push_back(std::pow(10.0, std::uniform_real_distribution<double>(-8, 12)(rng)));
  }
  return values;
}

TEST(real_rounding, agrees_with_the_full_decimal_expansion) {
  auto e154 = compile_format("(1PE15.4)");
  auto e103 = compile_format("(1PE10.3)");
  auto e2215 = compile_format("(1PE22.15)");
  auto f154 = compile_format("(F15.4)");
  auto f152 = compile_format("(F15.2)");
  auto f3010 = compile_format("(F30.10)");
  auto e2114 = compile_format("(1PE21.14)");
  int failures = 0;
  for (double v : awkward_values()) {
    const item it[] = {v};
    const ref_digits r = v == 0 ? ref_digits{std::string(17, '0'), 0} : reference17(v);
    auto one = [&](const tervol::compiled_format& f) {
      record_log sink;
      tervol::write_formatted(sink, f, it);
      return sink.records.at(0);
    };
    const std::pair<std::string, std::string> checks[] = {
        {one(e154), reference_e(v, r, 15, 4, 0)},   {one(e103), reference_e(v, r, 10, 3, 0)},
        {one(e2215), reference_e(v, r, 22, 15, 0)}, {one(f154), reference_f(v, r, 15, 4)},
        {one(f152), reference_f(v, r, 15, 2)},      {one(f3010), reference_f(v, r, 30, 10)},
        {one(e2114), reference_e(v, r, 21, 14, 0)},
        {free_form({v}).at(0), " " + pad(24, reference_free_form(v, r))},
    };
    for (const auto& [got, want] : checks) {
      if (got != want && ++failures <= 20) ADD_FAILURE() << "value " << v << ": |" << got << "| != |" << want << "|";
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace

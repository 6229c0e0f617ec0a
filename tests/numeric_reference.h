// The exact reference of the elementary-function tests: MPFR, rounding each
// exact result to the nearest double (subnormals included), and the paths of
// the functions under test (without and with fused multiply-add).
#pragma once

#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>

#include "numeric/elementary_detail.h"

namespace tervol_test {

// MPFR at double precision with the exponent range of doubles, so that its
// correctly rounded results are those of binary64, subnormals and overflow
// included.
class mpfr_reference {
 public:
  mpfr_reference() {
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_inits2(53, x_, y_, r_, static_cast<mpfr_ptr>(nullptr));
  }
  ~mpfr_reference() {
    mpfr_clears(x_, y_, r_, static_cast<mpfr_ptr>(nullptr));
    mpfr_free_cache();
  }
  mpfr_reference(const mpfr_reference&) = delete;
  mpfr_reference& operator=(const mpfr_reference&) = delete;

  double pow(double x, double y) {
    mpfr_set_d(x_, x, MPFR_RNDN);
    mpfr_set_d(y_, y, MPFR_RNDN);
    return finish(mpfr_pow(r_, x_, y_, MPFR_RNDN));
  }
  double log(double x) {
    mpfr_set_d(x_, x, MPFR_RNDN);
    return finish(mpfr_log(r_, x_, MPFR_RNDN));
  }
  double log10(double x) {
    mpfr_set_d(x_, x, MPFR_RNDN);
    return finish(mpfr_log10(r_, x_, MPFR_RNDN));
  }

 private:
  double finish(int ternary) {
    mpfr_subnormalize(r_, ternary, MPFR_RNDN);
    return mpfr_get_d(r_, MPFR_RNDN);
  }
  mpfr_t x_, y_, r_;
};

// The two evaluation paths; the one with fused multiply-add exists only where
// the processor has it.
struct path {
  const char* name;
  bool fma;
  double (*pow)(double, double);
  double (*log)(double);
  double (*log10)(double);
  bool (*pow_quick)(double, double, double&);
  bool (*log10_quick)(double, double&);
  double (*log_with_bound)(double, tervol::numeric_detail::dd&);
  bool (*exp_with_bound)(double, double, tervol::numeric_detail::dd&, int&);
  tervol::power_base (*base_of)(double);
  tervol::power_base (*base_of_quotient)(const tervol::power_base&, const tervol::power_base&);
  double (*pow_of_base)(const tervol::power_base&, double);
  double (*log10_of_base)(const tervol::power_base&);
};

inline const path plain_path{"plain", false, tervol::numeric_detail::pow_plain, tervol::numeric_detail::log_plain,
                             tervol::numeric_detail::log10_plain, tervol::numeric_detail::pow_quick_plain,
                             tervol::numeric_detail::log10_quick_plain,
                             tervol::numeric_detail::log_quick_with_bound_plain,
                             tervol::numeric_detail::exp_quick_with_bound_plain,
                             tervol::numeric_detail::base_of_plain,
                             tervol::numeric_detail::base_of_quotient_plain,
                             tervol::numeric_detail::pow_of_base_plain,
                             tervol::numeric_detail::log10_of_base_plain};
inline const path fma_path{"fma", true, tervol::numeric_detail::pow_fma, tervol::numeric_detail::log_fma,
                           tervol::numeric_detail::log10_fma, tervol::numeric_detail::pow_quick_fma,
                           tervol::numeric_detail::log10_quick_fma, tervol::numeric_detail::log_quick_with_bound_fma,
                           tervol::numeric_detail::exp_quick_with_bound_fma, tervol::numeric_detail::base_of_fma,
                           tervol::numeric_detail::base_of_quotient_fma, tervol::numeric_detail::pow_of_base_fma,
                           tervol::numeric_detail::log10_of_base_fma};

// A fixture over both paths; the one with fused multiply-add is skipped on a
// processor without it.
class on_each_path : public ::testing::TestWithParam<path> {
 protected:
  void SetUp() override {
    if (GetParam().fma && !tervol::numeric_detail::cpu_has_fma()) GTEST_SKIP() << "no fused multiply-add here";
  }
};

inline std::string path_name(const ::testing::TestParamInfo<path>& info) { return info.param.name; }

// The path by its name in test reports.
inline void PrintTo(const path& p, std::ostream* os) { *os << p.name; }

// Same value and sign of zero, or both NaN.
inline bool same(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// "" when `got` is the correctly rounded `want` of name(args); otherwise the
// call and both values in hexadecimal, for the failure message.
inline std::string mismatch(double got, double want, const char* name, double x) {
  if (same(got, want)) return "";
  std::ostringstream out;
  out << std::hexfloat << name << "(" << x << ") = " << got << ", correctly rounded " << want;
  return out.str();
}
inline std::string mismatch(double got, double want, const char* name, double x, double y) {
  if (same(got, want)) return "";
  std::ostringstream out;
  out << std::hexfloat << name << "(" << x << ", " << y << ") = " << got << ", correctly rounded " << want;
  return out.str();
}

// Deterministic arguments (splitmix64).
class arguments {
 public:
  explicit arguments(std::uint64_t seed) : s_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Uniform in [a, b).
  double uniform(double a, double b) { return a + static_cast<double>(next() >> 11) * 0x1p-53 * (b - a); }
  // Spread evenly over the logarithm of [a, b): every binade as often, every
  // bit pattern between a and b equally likely.
  double bit_pattern(double a, double b) {
    const std::uint64_t lo = std::bit_cast<std::uint64_t>(a);
    const std::uint64_t hi = std::bit_cast<std::uint64_t>(b);
    return std::bit_cast<double>(lo + next() % (hi - lo));
  }

 private:
  std::uint64_t s_;
};

// The arguments of the march's powers for one trial: the burn-rate exponent n
// and its n + 1, the pressure ratio and (k - 1) / k of the exit Mach number, the
// stagnation ratio and (k + 1) / 2 with -(k + 1) / (k - 1) of the nozzle flow.
struct march_powers {
  double base[5];
  double exponent[5];
};

inline march_powers march_arguments(arguments& gen) {
  const double P = gen.bit_pattern(1e3, 1e11);
  const double n = gen.uniform(0.2, 0.7);
  const double k = gen.uniform(1.03, 1.25);
  const double Me = gen.uniform(0.1, 5);
  const double ratio = gen.uniform(1, 1e5);
  const double e = -(k + 1) / (k - 1);
  return {{P, P, ratio, 1 + (k - 1) / 2 * (Me * Me), (k + 1) / 2}, {n, n + 1, (k - 1) / k, e, e}};
}

}  // namespace tervol_test

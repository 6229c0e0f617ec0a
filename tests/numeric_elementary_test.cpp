// The correctly rounded power and logarithms against MPFR, on both evaluation
// paths: the special values of C's functions, hard cases (exact midpoints,
// results a hair from a midpoint, arguments whose quick evaluation cannot decide,
// the ends of the double range), samples of the march's own arguments, thinner
// samples over the whole range, the accurate evaluation on its own, and the
// error bounds on which the quick evaluation's decisions rest.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "numeric/elementary.h"
#include "numeric/elementary_detail.h"
#include "numeric_reference.h"

namespace {

using namespace tervol_test;
namespace nd = tervol::numeric_detail;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double max_double = std::numeric_limits<double>::max();

class elementary : public on_each_path {};
INSTANTIATE_TEST_SUITE_P(paths, elementary, ::testing::Values(plain_path, fma_path), path_name);

TEST_P(elementary, special_values_are_those_of_the_c_library) {
  const path& f = GetParam();
  const std::vector<std::pair<double, double>> pow_cases = {
      {nan, 0},     {1, nan},     {nan, 1},     {2, nan},     {0, -1},      {-0.0, -1},   {-0.0, -2},
      {0, 3},       {-0.0, 3},    {-0.0, 2},    {0, -inf},    {-1, inf},    {-1, -inf},   {0.5, inf},
      {0.5, -inf},  {2, inf},     {2, -inf},    {inf, -1},    {inf, 0.5},   {-inf, 3},    {-inf, -3},
      {-inf, 2},    {-inf, -2},   {-2.5, 0.5},  {-2, 3},      {-2, -3},     {-2, 4},      {-3, 1e20},
      {1e300, 2},   {1e-300, 2},  {-0.0, 0.5},  {-inf, 0.5},  {1, -inf},    {-1, 0x1p53}, {-1, 0x1p53 + 2},
      {-1, 1e300},  {2, -1e300},  {-8, 1.0 / 3}, {0x1p-1074, 0.5}, {-0x1p-1074, 3}, {1e-310, -1}};
  for (const auto& [x, y] : pow_cases) {
    EXPECT_TRUE(same(f.pow(x, y), std::pow(x, y)))
        << "pow(" << x << ", " << y << ") = " << f.pow(x, y) << ", C library " << std::pow(x, y);
  }
  for (double x : {nan, 0.0, -0.0, -1.0, -inf, inf, 1.0, -1e-310}) {
    EXPECT_TRUE(same(f.log(x), std::log(x))) << "log(" << x << ")";
    EXPECT_TRUE(same(f.log10(x), std::log10(x))) << "log10(" << x << ")";
  }
}

TEST_P(elementary, exact_results_are_exact) {
  const path& f = GetParam();
  double p = 1;
  for (int k = 0; k <= 22; ++k, p *= 10) {  // 10^k is exact up to 10^22
    EXPECT_EQ(f.pow(10, k), p) << k;
    EXPECT_EQ(f.log10(p), k) << k;
  }
  arguments gen(7);
  for (int i = 0; i < 2000; ++i) {
    const double x = gen.uniform(1e-3, 1e9);
    ASSERT_EQ(f.pow(x, 1), x);
    ASSERT_EQ(f.pow(x * x, 0.5), std::sqrt(x * x));
    ASSERT_EQ(f.pow(x, 2), x * x);
    ASSERT_EQ(f.pow(x, -1), 1 / x);
  }
}

// Hard cases: exact midpoints between two doubles (x^y of few bits, and powers
// of two below the smallest subnormal), results within a tiny fraction of an ulp
// of a midpoint (x^2 with x^2 mod 2^52 = 2^51 + d; log of 1 + m 2^-52), arguments
// of the march's ranges whose quick evaluation cannot decide the rounding, and
// results at the ends of the double range.
TEST_P(elementary, hard_cases_against_mpfr) {
  const path& f = GetParam();
  mpfr_reference exact;
  const std::vector<std::pair<double, double>> pow_cases = {
      // midpoints: (2^27 - 1)^2, (2^18 - 1)^3, ((2^18 - 1)^2)^1.5, (1625^2)^2.5, (3 2^-215)^5 = 121.5 2^-1074
      {134217727, 2}, {262143, 3}, {68718952449.0, 1.5}, {2640625, 2.5}, {0x1.8p-214, 5},
      {0x1p-1, 1075}, {2, -1075}, {4, -537.5}, {0x1p-1, 1074}, {0x1p-1, 1076}, {0x1p-1, 1074.5},
      // a hair above and below a midpoint: (2^52 + c)^2 with a tail of 2^51 + 1, 2^51 - 7, 2^51 + 9, 2^51 - 15
      {0x1.4000000000001p+52, 2}, {0x1.3ffffffffffffp+0, 2}, {0x1.0bb639c98c0b5p+52, 2},
      {0x1.3fffffffffffdp-3, 2}, {0x1.16a7f8211bb27p+52, 2}, {0x1.695807dee44d9p+100, 2},
      // the march's ranges, undecided by the quick evaluation
      {0x1.62b486b62d3b4p+29, 0x1.55b78f69283e8p-1}, {0x1.abde344ec53b4p+21, 0x1.8c38835fa3602p+0},
      {0x1.054acf47fdb4fp+14, 0x1.a692fccc289ap-5},  {0x1.28cc78c1c5c91p+0, -0x1.51c22d3d79bddp+3},
      {0x1.0d46a846219ap+4, 0x1.4508ed1f7b158p-3},   {0x1.5496cfb1631d7p+20, 0x1.bfa87248d761bp-3},
      {0x1.160e52000f36ep+0, -0x1.2f5248c7c6a15p+3}, {0x1.8b8a31f1f1a7ep+30, 0x1.86cdaab53e842p+0},
      {0x1.614d5f7feff01p+36, 0x1.27f26d376acbap-1}, {0x1.585a5f9d8e36cp+0, -0x1.c73cd71d958d2p+3},
      {0x1.0455b11d866e6p+0, -0x1.d69267a906269p+5}, {0x1.0b51c9ed7b108p+0, -0x1.498d4aaf01ceap+5},
      // near the ends of the range: around the largest double, subnormal results, the underflow edge
      {0x1.fffffffffffffp+511, 2}, {max_double, 1}, {2, 1023.9999999999999}, {2, 1024}, {10, 308.25},
      {10, -310}, {2, -1074.5}, {0x1.5p-900, 1.19}, {0.5, 1074.9999}, {0.5, 1075.0001},
      {1 + 0x1p-52, 0x1.62e42fefa39efp+61}, {1 - 0x1p-53, -1e18}, {0x1p-1074, 0.999}, {0x1.8p-1070, 1.001}};
  for (const auto& [x, y] : pow_cases) {
    EXPECT_TRUE(same(f.pow(x, y), exact.pow(x, y)))
        << std::hexfloat << "pow(" << x << ", " << y << ") = " << f.pow(x, y) << ", exactly " << exact.pow(x, y);
    EXPECT_TRUE(same(f.pow_of_base(f.base_of(x), y), exact.pow(x, y)))
        << std::hexfloat << "pow(" << x << ", " << y << ") from a shared logarithm";
  }
  const std::vector<double> log_cases = {
      1 + 0x1p-52, 1 + 0x3p-52, 1 + 0x5p-52, 1 + 0x63p-52, 1 - 0x1p-53, 1 - 0x3p-53, 1 + 0x1p-30, 1 - 0x1p-30,
      0x1p-1074, 0x1.8p-1070, max_double, 0x1.f77923567ff9bp+11, 0x1.4f423ad38cf32p+35, 0x1.2ae80b070029bp+35,
      0x1.12bd11d6ed7fdp+12, 0x1.05e295c32c2b5p+25, 0x1.aab748894c52cp+24, 0x1.f3a5fba9ddbdcp+20,
      0x1.54b7cce609e27p+35, 1e22 + 0x1p21, 1e15 - 1, 0.1, 10 + 0x1p-49};
  for (double x : log_cases) {
    EXPECT_TRUE(same(f.log(x), exact.log(x))) << std::hexfloat << "log(" << x << ")";
    EXPECT_TRUE(same(f.log10(x), exact.log10(x))) << std::hexfloat << "log10(" << x << ")";
  }
}

// The arguments a run gives them: pressures from 1e3 to 1e11 Pa for log10 and
// the powers of the burn rate, the exit Mach number and the nozzle flow.
TEST_P(elementary, march_ranges_against_mpfr) {
  const path& f = GetParam();
  mpfr_reference exact;
  arguments gen(20261218);
  for (int i = 0; i < 60000; ++i) {
    const double P = gen.bit_pattern(1e3, 1e11);
    ASSERT_EQ(mismatch(f.log10(P), exact.log10(P), "log10", P), "");
    if (i % 3 == 0) {
      const march_powers m = march_arguments(gen);
      for (int j = 0; j < 5; ++j) {
        ASSERT_EQ(mismatch(f.pow(m.base[j], m.exponent[j]), exact.pow(m.base[j], m.exponent[j]), "pow", m.base[j], m.exponent[j]), "");
      }
    }
  }
}

// Far from the march's ranges: logarithms of every binade (subnormals included),
// powers with results from subnormal to overflow, negative bases with integer
// powers, bases near 1 with large powers.
TEST_P(elementary, whole_range_against_mpfr) {
  const path& f = GetParam();
  mpfr_reference exact;
  arguments gen(99);
  for (int i = 0; i < 20000; ++i) {
    const double x = gen.bit_pattern(0x1p-1074, max_double);
    ASSERT_EQ(mismatch(f.log(x), exact.log(x), "log", x), "");
    ASSERT_EQ(mismatch(f.log10(x), exact.log10(x), "log10", x), "");
    const double y = gen.uniform(-760, 760) / exact.log(x);
    ASSERT_EQ(mismatch(f.pow(x, y), exact.pow(x, y), "pow", x, y), "");
    const double near_one = 1 + gen.uniform(-1e-3, 1e-3);
    const double big = gen.uniform(-1e5, 1e5);
    ASSERT_EQ(mismatch(f.pow(near_one, big), exact.pow(near_one, big), "pow", near_one, big), "");
    const double b = -gen.uniform(0.5, 3);
    const double e = static_cast<double>(static_cast<int>(gen.next() % 81) - 40);
    ASSERT_EQ(mismatch(f.pow(b, e), exact.pow(b, e), "pow", b, e), "");
  }
}

// One logarithm of a base serves its common logarithm and several powers, the
// powers of a quotient of two bases too; each result must still be the
// correctly rounded value of its own exact result, and at every other argument
// (no ordinary logarithm, special powers) the plain function's value.
TEST_P(elementary, shared_logarithm_gives_each_result_its_own_rounding) {
  const path& f = GetParam();
  mpfr_reference exact;
  arguments gen(808);
  for (int i = 0; i < 15000; ++i) {
    const march_powers m = march_arguments(gen);
    const double P = m.base[0];
    const double pa = gen.uniform(5e4, 1.05e5);
    const tervol::power_base b = f.base_of(P);
    const tervol::power_base ratio = f.base_of_quotient(b, f.base_of(pa));
    ASSERT_EQ(ratio.x, P / pa);
    ASSERT_EQ(mismatch(f.log10_of_base(b), exact.log10(P), "log10", P), "");
    ASSERT_EQ(mismatch(f.pow_of_base(b, m.exponent[0]), exact.pow(P, m.exponent[0]), "pow", P, m.exponent[0]), "");
    ASSERT_EQ(mismatch(f.pow_of_base(b, m.exponent[1]), exact.pow(P, m.exponent[1]), "pow", P, m.exponent[1]), "");
    ASSERT_EQ(mismatch(f.pow_of_base(ratio, m.exponent[2]), exact.pow(P / pa, m.exponent[2]), "pow", P / pa, m.exponent[2]), "");
    const double x = gen.bit_pattern(0x1p-1074, max_double);
    const double y = gen.uniform(-760, 760) / exact.log(x);
    ASSERT_EQ(mismatch(f.pow_of_base(f.base_of(x), y), exact.pow(x, y), "pow", x, y), "");
  }
  // Quotients near 1, exactly 1, and of bases far apart.
  for (const auto& [num, den] : std::vector<std::pair<double, double>>{
           {101325, 101325}, {101325 + 0x1p-36, 101325}, {101324.99999999999, 101325}, {1e-300, 1e300}, {1e300, 1e-300},
           {0x1p-1022, 3}, {6e7, 101325}, {1, 3}}) {
    const tervol::power_base q = f.base_of_quotient(f.base_of(num), f.base_of(den));
    for (double y : {0.1, 0.3, -41.0, 2.0, 1.0 / 3}) {
      EXPECT_TRUE(same(f.pow_of_base(q, y), exact.pow(num / den, y)))
          << std::hexfloat << "pow(" << num << " / " << den << ", " << y << ")";
    }
  }
  const double specials[] = {0.0, -0.0, -1.0, -2.5, 1.0, inf, -inf, nan, 0x1p-1074, 0x1p-1030, max_double, 4.0};
  for (double x : specials) {
    EXPECT_TRUE(same(f.log10_of_base(f.base_of(x)), f.log10(x))) << "log10(" << x << ")";
    for (double y : {0.0, -0.0, 1.0, -1.0, 0.5, 2.0, 3.0, -3.0, inf, -inf, nan, 1e300, 1e-310}) {
      EXPECT_TRUE(same(f.pow_of_base(f.base_of(x), y), f.pow(x, y))) << "pow(" << x << ", " << y << ")";
      for (double d : specials) {
        EXPECT_TRUE(same(f.pow_of_base(f.base_of_quotient(f.base_of(x), f.base_of(d)), y), f.pow(x / d, y)))
            << "pow(" << x << " / " << d << ", " << y << ")";
      }
    }
  }
}

// The accurate evaluation alone, which the functions reach only a few times in
// a hundred thousand calls.
TEST(elementary_accurate, agrees_with_mpfr) {
  mpfr_reference exact;
  arguments gen(5);
  for (int i = 0; i < 4000; ++i) {
    const double P = gen.bit_pattern(1e3, 1e11);
    ASSERT_EQ(mismatch(nd::log10_accurate(P), exact.log10(P), "log10", P), "");
    const double x = gen.bit_pattern(0x1p-1074, max_double);
    ASSERT_EQ(mismatch(nd::log_accurate(x), exact.log(x), "log", x), "");
    ASSERT_EQ(mismatch(nd::log10_accurate(x), exact.log10(x), "log10", x), "");
    const march_powers m = march_arguments(gen);
    const int j = i % 5;
    ASSERT_EQ(mismatch(nd::pow_accurate(m.base[j], m.exponent[j]), exact.pow(m.base[j], m.exponent[j]), "pow", m.base[j], m.exponent[j]), "");
    const double y = gen.uniform(-760, 760) / exact.log(x);
    ASSERT_EQ(mismatch(nd::pow_accurate(x, y), exact.pow(x, y), "pow", x, y), "");
  }
}

// The quick evaluation decides only when every value within its error bound
// rounds alike, so a bound that is too small would misround in rare calls that
// samples of results hardly ever meet. The errors themselves, measured against
// MPFR, must stay well inside the bounds (at most half, in these samples).
TEST_P(elementary, quick_errors_stay_within_their_bounds) {
  const path& f = GetParam();
  mpfr_t exact, approx;
  mpfr_inits2(300, exact, approx, static_cast<mpfr_ptr>(nullptr));
  arguments gen(31);
  double worst_log = 0, worst_exp = 0;
  for (int i = 0; i < 30000; ++i) {
    double x;
    switch (i % 3) {
      case 0: x = gen.bit_pattern(0x1p-1022, max_double); break;
      case 1: x = 1 + gen.uniform(-0x1p-8, 0x1p-8); break;  // the reduction interval of 1, where log c = 0
      default: x = gen.bit_pattern(1e3, 1e11); break;
    }
    nd::dd L;
    const double bound = f.log_with_bound(x, L);
    mpfr_set_d(exact, x, MPFR_RNDN);
    mpfr_log(exact, exact, MPFR_RNDN);
    mpfr_set_d(approx, L.hi, MPFR_RNDN);
    mpfr_add_d(approx, approx, L.lo, MPFR_RNDN);
    mpfr_sub(approx, approx, exact, MPFR_RNDN);
    if (bound > 0) worst_log = std::max(worst_log, std::fabs(mpfr_get_d(approx, MPFR_RNDN)) / bound);

    const double t = i % 4 == 0 ? gen.uniform(-0.01, 0.01) : gen.uniform(-706, 706);
    const double t_lo = gen.uniform(-0.5, 0.5) * std::ldexp(1.0, std::ilogb(t) - 52);
    nd::dd E;
    int scale;
    ASSERT_TRUE(f.exp_with_bound(t, t_lo, E, scale)) << t;
    mpfr_set_d(exact, t, MPFR_RNDN);
    mpfr_add_d(exact, exact, t_lo, MPFR_RNDN);
    mpfr_exp(exact, exact, MPFR_RNDN);
    mpfr_div_2si(exact, exact, scale, MPFR_RNDN);
    mpfr_set_d(approx, E.hi, MPFR_RNDN);
    mpfr_add_d(approx, approx, E.lo, MPFR_RNDN);
    mpfr_sub(approx, approx, exact, MPFR_RNDN);
    mpfr_div(approx, approx, exact, MPFR_RNDN);
    worst_exp = std::max(worst_exp, std::fabs(mpfr_get_d(approx, MPFR_RNDN)) / nd::exp_quick_error());
  }
  mpfr_clears(exact, approx, static_cast<mpfr_ptr>(nullptr));
  EXPECT_LT(worst_log, 0.5);
  EXPECT_LT(worst_exp, 0.5);
}

// The public functions give the results of the path chosen for this processor,
// and the paths agree.
TEST(elementary_functions, public_functions_follow_the_paths) {
  arguments gen(3);
  for (int i = 0; i < 20000; ++i) {
    const march_powers m = march_arguments(gen);
    const double P = m.base[0];
    ASSERT_TRUE(same(tervol::cr_log10(P), nd::log10_plain(P)));
    ASSERT_TRUE(same(tervol::cr_log(P), nd::log_plain(P)));
    for (int j = 0; j < 5; ++j) ASSERT_TRUE(same(tervol::cr_pow(m.base[j], m.exponent[j]), nd::pow_plain(m.base[j], m.exponent[j])));
    if (nd::cpu_has_fma()) {
      ASSERT_TRUE(same(nd::log10_fma(P), nd::log10_plain(P)));
      for (int j = 0; j < 5; ++j) ASSERT_TRUE(same(nd::pow_fma(m.base[j], m.exponent[j]), nd::pow_plain(m.base[j], m.exponent[j])));
    }
  }
}

}  // namespace

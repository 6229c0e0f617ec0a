// Larger samples of the correctly rounded power and logarithms against MPFR,
// on both evaluation paths: ten million common logarithms of pressures from 1e3
// to 1e11 Pa, two million sets of the march's powers, a million logarithms and
// powers over the whole double range. Runs in the long suite only.
#include <gtest/gtest.h>

#include <limits>

#include "numeric/elementary_detail.h"
#include "numeric_reference.h"

namespace {

using namespace tervol_test;

constexpr double max_double = std::numeric_limits<double>::max();

class elementary_sweep : public on_each_path {};
INSTANTIATE_TEST_SUITE_P(paths, elementary_sweep, ::testing::Values(plain_path, fma_path), path_name);

TEST_P(elementary_sweep, log10_of_pressures) {
  const path& f = GetParam();
  mpfr_reference exact;
  arguments gen(1);
  for (long i = 0; i < 10000000; ++i) {
    const double P = gen.bit_pattern(1e3, 1e11);
    ASSERT_EQ(mismatch(f.log10(P), exact.log10(P), "log10", P), "");
  }
}

TEST_P(elementary_sweep, powers_of_the_march) {
  const path& f = GetParam();
  mpfr_reference exact;
  arguments gen(2);
  for (long i = 0; i < 2000000; ++i) {
    const march_powers m = march_arguments(gen);
    for (int j = 0; j < 5; ++j) {
      ASSERT_EQ(mismatch(f.pow(m.base[j], m.exponent[j]), exact.pow(m.base[j], m.exponent[j]), "pow", m.base[j], m.exponent[j]), "");
    }
  }
}

TEST_P(elementary_sweep, whole_range) {
  const path& f = GetParam();
  mpfr_reference exact;
  arguments gen(3);
  for (long i = 0; i < 1000000; ++i) {
    const double x = gen.bit_pattern(0x1p-1074, max_double);
    ASSERT_EQ(mismatch(f.log(x), exact.log(x), "log", x), "");
    ASSERT_EQ(mismatch(f.log10(x), exact.log10(x), "log10", x), "");
    const double y = gen.uniform(-760, 760) / exact.log(x);
    ASSERT_EQ(mismatch(f.pow(x, y), exact.pow(x, y), "pow", x, y), "");
  }
}

}  // namespace

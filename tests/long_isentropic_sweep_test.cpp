// The long suite: the supersonic root of the area-Mach relation and its exit
// pressure ratio against MPFR on a larger sample (a quarter of a million pairs
// of k and eps) than the default suite's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "isentropic_reference.h"
#include "numeric/isentropic.h"

namespace {

using namespace tervol;

// splitmix64, uniform in [a, b).
class sample {
 public:
  explicit sample(unsigned long long seed) : s_(seed) {}
  double uniform(double a, double b) {
    unsigned long long z = (s_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return a + static_cast<double>(z >> 11) * 0x1p-53 * (b - a);
  }

 private:
  unsigned long long s_;
};

TEST(long_isentropic, supersonic_root_against_mpfr) {
  tervol_test::exact_flow exact;
  sample gen(2222);
  int worst = 0;
  for (int i = 0; i < 250000; ++i) {
    const double k = gen.uniform(1.01, 1.67);
    const double eps = i % 2 == 0 ? 1 + std::exp(gen.uniform(std::log(1e-6), std::log(1e4))) : gen.uniform(2, 25);
    const double M = supersonic_mach(eps, k);
    exact.root(eps, k, M * M);
    const double want = exact.mach();
    const double bound = tervol_test::root_error_bound(eps, k, want);
    ASSERT_LE(std::fabs(M - want), bound) << std::hexfloat << "eps " << eps << " k " << k << " M " << M;
    const double pr = pressure_ratio(M, k);
    const double pr_exact = exact.pressure_ratio();
    const double gain = k * M * M / (1 + (k - 1) / 2 * (M * M));
    ASSERT_LE(std::fabs(pr - pr_exact), pr_exact * (gain * bound / M + 8 * tervol_test::isentropic_u53))
        << "eps " << eps << " k " << k;
    worst = std::max(worst, supersonic_mach_evaluations(eps, k));
  }
  EXPECT_LE(worst, 8);
}

}  // namespace

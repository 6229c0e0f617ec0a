// Prints, for the portable power and logarithms, a digest of their results on
// a few million arguments of the ranges a run uses (pressures, burn-rate
// exponents, ratios of specific heats, Mach numbers) and of wider ones. Built
// natively and for Windows, the two digests must be the same.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "numeric/elementary.h"

namespace {

std::uint64_t state = 0x243F6A8885A308D3ULL;

std::uint64_t next() {  // splitmix64
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

double uniform(double a, double b) { return a + static_cast<double>(next() >> 11) * 0x1p-53 * (b - a); }

struct digest {
  std::uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a over the result bits
  void add(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) {
      h ^= (bits >> (8 * i)) & 0xff;
      h *= 0x100000001b3ULL;
    }
  }
};

}  // namespace

int main() {
  digest pow_d, log_d, log10_d;
  for (long i = 0; i < 2000000; ++i) {
    const double P = uniform(1e5, 1e8);
    const double n = uniform(0.2, 0.5);
    const double k = uniform(1.03, 1.2);
    const double Me = uniform(0.5, 4);
    const double sr = 1 + (k - 1) / 2 * (Me * Me);
    pow_d.add(tervol::cr_pow(P, n));
    pow_d.add(tervol::cr_pow(P, n + 1));
    pow_d.add(tervol::cr_pow(P / 101300, (k - 1) / k));
    pow_d.add(tervol::cr_pow(sr, -(k + 1) / (k - 1)));
    pow_d.add(tervol::cr_pow(uniform(0, 1e3), uniform(-30, 30)));
    pow_d.add(tervol::cr_pow(-uniform(0, 10), static_cast<double>(static_cast<int>(uniform(-40, 40)))));
    // Bases near 1 with large powers: the quick evaluation often cannot decide
    // the rounding there, so these exercise the double-double one.
    pow_d.add(tervol::cr_pow(1 + uniform(-1e-3, 1e-3), uniform(-1e5, 1e5)));
    log10_d.add(tervol::cr_log10(uniform(1e4, 1e9)));
    log_d.add(tervol::cr_log(uniform(1e-300, 1e300) * uniform(0, 1)));
  }
  std::printf("pow %016" PRIx64 "\nlog %016" PRIx64 "\nlog10 %016" PRIx64 "\n", pow_d.h, log_d.h, log10_d.h);
  return 0;
}

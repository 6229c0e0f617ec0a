// Rows of the time-history table for comparing the row renderer with the
// record formatter: every real drawn from one of several sources (any bit
// pattern, the values of a run, decimal ties of the fifth digit and their
// neighbours, decade boundaries, the edges of the fast tier), every integer
// from the row's range and beyond it.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "model/step.h"
#include "records/format.h"
#include "reports/table.h"

namespace tervol_test {

class table_row_sample {
 public:
  explicit table_row_sample(std::uint64_t seed) : s_(seed) {}

  tervol::step_record next_row() {
    tervol::step_record r;
    r.i = next_integer();
    r.tempo = next_real();
    r.Fd = next_real();
    r.r = next_real();
    r.p = next_real();
    r.K = next_real();
    r.fmt = next_real();
    r.Ve = next_real();
    r.x = next_real();
    r.Cf = next_real();
    r.Is = next_real();
    r.dp = next_real();
    r.iteracoes = next_integer();
    r.a = next_real();
    r.n = next_real();
    return r;
  }

  // The row as the record formatter writes it from the scaled items.
  static std::string formatted(const tervol::step_record& s) {
    static const tervol::compiled_format format = tervol::compile_format(tervol::table_row_format);
    const tervol::item items[] = {s.i,  s.tempo,      s.Fd, s.r * 1000, s.p * 1e-5, s.K,          s.fmt * 1000, s.Ve,
                                  s.x * 1000, s.Cf, s.Is, s.dp,       s.iteracoes, s.a, s.n};
    std::string out;
    tervol::render_formatted(out, format, items, "");
    return out;
  }

  static std::string rendered(const tervol::step_record& s) {
    char row[tervol::table_row_width];
    tervol::render_table_row(row, s);
    return {row, sizeof row};
  }

 private:
  std::uint64_t bits() {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ULL);  // splitmix64
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  double unit() { return static_cast<double>(bits() >> 11) * 0x1p-53; }
  int pick(int n) { return static_cast<int>(bits() % static_cast<std::uint64_t>(n)); }

  // A nearby double, up to three units away.
  double neighbour(double v) {
    for (int k = pick(7) - 3; k != 0; k += k > 0 ? -1 : 1) v = std::nextafter(v, k > 0 ? HUGE_VAL : -HUGE_VAL);
    return v;
  }

  double next_real() {
    const double sign = bits() & 1 ? -1.0 : 1.0;
    switch (pick(6)) {
      case 0:  // any bit pattern: NaN, infinities, subnormals, every exponent
        return std::bit_cast<double>(bits());
      case 1:  // the magnitudes of a run
        return sign * std::exp(unit() * 2 * std::log(1e12) - std::log(1e12));
      case 2: {  // a tie of the fifth significant digit, d.dddd5 10^e, and its neighbours
        const double digits = 100000 + 10 * pick(900000) + 5;  // six digits ending in 5
        return sign * neighbour(digits * std::pow(10.0, pick(80) - 45));
      }
      case 3: {  // a decade: 10^e, 9.99995 10^e, 9.9999 10^e, and the neighbours
        const double decade = std::pow(10.0, pick(620) - 310);
        const double forms[] = {1.0, 9.99995, 9.9999, 0.999995};
        return sign * neighbour(decade * forms[pick(4)]);
      }
      case 4: {  // edges: zeros, the ends of the fast tier, three-digit exponents
        const double edges[] = {0.0, 1e-290, 1e290, 9.99995e99, 1e100, 9.99995e-101, 1e-100,
                                std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::denorm_min(), 1.0, 0.5};
        return sign * neighbour(edges[pick(12)]);
      }
      default:  // a short decimal, as a run's settings give
        return sign * (pick(100000) + 1) * std::pow(10.0, pick(12) - 8);
    }
  }

  std::int32_t next_integer() {
    switch (pick(4)) {
      case 0: return static_cast<std::int32_t>(bits());
      case 1: return pick(200);
      case 2: return 99999990 + pick(20);  // the width of I8
      default: return pick(100000000);
    }
  }

  std::uint64_t s_;
};

}  // namespace tervol_test

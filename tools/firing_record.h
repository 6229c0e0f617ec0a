// A simulated firing written as a test stand's logger would write it: the
// measured-curve format that tervol --calibrar reads, with the noise of a
// logger, the tare of a load cell and idle samples before ignition, all
// deterministic (a generator of its own, the same numbers on every machine
// and library). The worked example's generator and the calibration's tests
// write their firings with it.
#pragma once

#include <cstdint>
#include <string>

#include "driver/calibration.h"
#include "reports/decimal_text.h"

namespace tervol {

// splitmix64: a fixed sequence from its seed, uniform over [-1, 1).
class fixed_noise {
 public:
  explicit fixed_noise(std::uint64_t seed) : state_(seed) {}
  double next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z = z ^ (z >> 31);
    return static_cast<double>(z >> 11) * 0x1.0p-52 - 1.0;
  }

 private:
  std::uint64_t state_;
};

struct firing_record_settings {
  double noise = 0;         // each reading times 1 + noise * u, u uniform in [-1, 1): a share of the reading
  double tare = 0;          // the load cell's offset, a share of the peak thrust, on every sample
  double idle = 0;          // s of samples at rest before ignition
  bool with_pressure = true;
  double ambient = 101325;  // Pa: the transducer reads above it (gauge, in bar)
  bool spreadsheet = false; // ';' between fields and the decimal comma, else ',' and the point
  std::uint64_t seed = 1;
};

// The text of the firing `c` (time s, thrust N, chamber pressure Pa absolute)
// as a measured file: a comment, the header with the units, one row per
// sample (the idle ones first, at the firing's own sample interval).
inline std::string firing_record_text(const firing_curve& c, const firing_record_settings& s) {
  fixed_noise noise(s.seed);
  double peak = 0;
  for (double F : c.F) peak = F > peak ? F : peak;
  const double dt = c.t.size() > 1 ? c.t[1] - c.t[0] : 1e-3;
  const char* separator = s.spreadsheet ? ";" : ",";
  const auto number = [&](double v, int decimals) {
    std::string text = fixed(v, decimals);
    if (s.spreadsheet)
      for (char& ch : text)
        if (ch == '.') ch = ',';
    return text;
  };
  std::string out = "# ensaio estático simulado por tervol, com ruído, tara e amostras em repouso\n";
  out += std::string("tempo (s)") + separator + "empuxo (N)" + (s.with_pressure ? std::string(separator) + "pressao (bar)" : "") + "\n";
  const auto row = [&](double t, double F, double p_gauge) {
    out += number(t, 6) + separator + number(F, 4);
    if (s.with_pressure) out += separator + number(p_gauge * 1e-5, 6);
    out += "\n";
  };
  const long idle = static_cast<long>(s.idle / dt + 0.5);
  for (long k = 0; k < idle; ++k) {
    const double F = s.tare * peak;
    row(static_cast<double>(k) * dt, F * (1 + s.noise * noise.next()), 0.0);
  }
  const double start = static_cast<double>(idle) * dt;
  for (std::size_t i = 0; i < c.t.size(); ++i) {
    const double F = c.F[i] * (1 + s.noise * noise.next()) + s.tare * peak;
    const double p = s.with_pressure ? (c.p[i] - s.ambient) * (1 + s.noise * noise.next()) : 0.0;
    row(start + c.t[i], F, p);
  }
  return out;
}

}  // namespace tervol

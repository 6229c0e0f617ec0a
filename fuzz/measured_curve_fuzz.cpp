// Fuzz target of the measured curve of a static firing: the input is the
// text of the file, read from memory as "ensaio.csv", or, when it starts with
// "RASP\n", the rest read as the RASP motor file "ensaio.eng". A run_error is
// an expected outcome (one clean line of UTF-8 naming the file and its line);
// anything else is a finding. A curve that reads has at least ten samples at
// increasing finite times, finite values in columns of one length, a zero
// that left a positive peak and one-line warnings; its figures are computed,
// and its shape error against itself is 0.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "input/measured_curve.h"
#include "records/error.h"
#include "reports/firing_figures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string name = "ensaio.csv";
  if (text.substr(0, 5) == "RASP\n") {
    text.remove_prefix(5);
    name = "ensaio.eng";
  }
  tervol::measured_curve m;
  try {
    m = tervol::read_measured_curve({text, name});
  } catch (const tervol::run_error& e) {
    const std::string_view what = e.what();
    if (what.rfind(name + ", linha ", 0) != 0) tervol_fuzz::broken("error report does not name the file and line");
    if (!tervol_fuzz::one_clean_line(what) || !tervol_fuzz::valid_utf8(what))
      tervol_fuzz::broken("error report is not one clean line of UTF-8");
    return 0;
  }
  const std::size_t n = m.time.size();
  if (n < static_cast<std::size_t>(tervol::measured_sample_minimum)) tervol_fuzz::broken("too few samples");
  if (m.thrust.size() != n || (!m.pressure.empty() && m.pressure.size() != n))
    tervol_fuzz::broken("columns of different lengths");
  double peak = -INFINITY;
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(m.time[i]) || !std::isfinite(m.thrust[i])) tervol_fuzz::broken("a value that is not finite");
    if (!m.pressure.empty() && !std::isfinite(m.pressure[i])) tervol_fuzz::broken("a pressure that is not finite");
    if (i > 0 && !(m.time[i] > m.time[i - 1])) tervol_fuzz::broken("times that do not increase");
    peak = std::fmax(peak, m.thrust[i]);
  }
  if (!(peak > 0)) tervol_fuzz::broken("no positive peak once the zero is off");
  if (!std::isfinite(m.thrust_zero) || m.zero_samples < 0 || static_cast<std::size_t>(m.zero_samples) >= n)
    tervol_fuzz::broken("a zero out of range");
  for (const std::string& w : m.warnings)
    if (!tervol_fuzz::one_clean_line(w) || !tervol_fuzz::valid_utf8(w))
      tervol_fuzz::broken("a warning is not one clean line of UTF-8");

  const std::vector<double> p = tervol::chamber_pressure(m, 101325);
  const tervol::firing_figures f = tervol::figures_of(m.time, m.thrust, p);
  if (!(f.burn.start >= m.time.front() && f.burn.end <= m.time.back() && f.burn.start <= f.burn.end))
    tervol_fuzz::broken("a burn outside its record");
  (void)tervol::web_burnout_instant(m.time, p.empty() ? m.thrust : p);
  if (!p.empty()) (void)tervol::firing_pressure_integral(m.time, p, 101325);
  const tervol::aligned_curve self{m.time, m.thrust, f.burn};
  const double e = tervol::shape_error(self, self);
  if (!(e == 0) && std::isfinite(f.burn.end - f.burn.start)) tervol_fuzz::broken("a curve's shape differs from itself");
  return 0;
}

#include "reports/firing_figures.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace tervol {

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

double peak_of(std::span<const double> v) { return v.empty() ? not_a_number : *std::max_element(v.begin(), v.end()); }

// The index of the sample at or before x (0 before the record).
std::size_t sample_before(std::span<const double> t, double x) {
  const auto after = std::upper_bound(t.begin(), t.end(), x);
  return after == t.begin() ? 0 : static_cast<std::size_t>(after - t.begin()) - 1;
}

}  // namespace

double record_integral(std::span<const double> t, std::span<const double> v) {
  double sum = 0;
  for (std::size_t i = 1; i < t.size(); ++i) sum += (t[i] - t[i - 1]) * (v[i - 1] + v[i]) / 2;
  return sum;
}

double value_at(std::span<const double> t, std::span<const double> v, double x) {
  if (t.empty()) return not_a_number;
  if (!(x > t.front())) return v.front();
  if (!(x < t.back())) return v.back();
  const std::size_t i = sample_before(t, x);
  return v[i] + (v[i + 1] - v[i]) * (x - t[i]) / (t[i + 1] - t[i]);
}

double integral_between(std::span<const double> t, std::span<const double> v, double a, double b) {
  if (t.empty() || !(b > a)) return 0;
  double sum = 0;
  // Before the record and after it the curve holds its end values.
  if (a < t.front()) sum += (std::min(b, t.front()) - a) * v.front();
  if (b > t.back()) sum += (b - std::max(a, t.back())) * v.back();
  const double from = std::max(a, t.front());
  const double to = std::min(b, t.back());
  if (!(to > from)) return sum;
  double x = from;
  double vx = value_at(t, v, from);
  for (std::size_t i = sample_before(t, from) + 1; i < t.size() && x < to; ++i) {
    const double y = std::min(t[i], to);
    const double vy = y == t[i] ? v[i] : value_at(t, v, y);
    sum += (y - x) * (vx + vy) / 2;
    x = y;
    vx = vy;
  }
  return sum;
}

burn_window level_window(std::span<const double> t, std::span<const double> v, double fraction) {
  const double peak = peak_of(v);
  if (!(peak > 0)) return {not_a_number, not_a_number};
  const double level = fraction * peak;
  std::size_t first = 0;
  while (v[first] < level) ++first;
  std::size_t last = v.size() - 1;
  while (v[last] < level) --last;
  burn_window w{t[first], t[last]};
  if (first > 0) w.start = t[first - 1] + (level - v[first - 1]) * (t[first] - t[first - 1]) / (v[first] - v[first - 1]);
  if (last + 1 < v.size()) w.end = t[last] + (v[last] - level) * (t[last + 1] - t[last]) / (v[last] - v[last + 1]);
  return w;
}

burn_window nfpa_burn(std::span<const double> t, std::span<const double> F) { return level_window(t, F, nfpa_burn_level); }

namespace {

// The mean of the curve over the window: its integral divided by its length,
// or its value at the start of a window of no length.
double window_mean(std::span<const double> t, std::span<const double> v, const burn_window& w) {
  const double span = w.end - w.start;
  return span > 0 ? integral_between(t, v, w.start, w.end) / span : value_at(t, v, w.start);
}

}  // namespace

firing_figures figures_of(std::span<const double> t, std::span<const double> F, std::span<const double> p) {
  firing_figures f;
  f.total_impulse = record_integral(t, F);
  f.burn = nfpa_burn(t, F);
  f.burn_time = f.burn.end - f.burn.start;
  f.mean_thrust = window_mean(t, F, f.burn);
  f.peak_thrust = peak_of(F);
  f.mean_pressure = p.empty() ? not_a_number : window_mean(t, p, f.burn);
  f.peak_pressure = peak_of(p);
  return f;
}

double shape_error(const aligned_curve& measured, const aligned_curve& simulated) {
  const double length =
      std::max(measured.burn.end - measured.burn.start, simulated.burn.end - simulated.burn.start);
  double sum = 0;
  for (int j = 0; j < shape_points; ++j) {
    const double x = length * j / (shape_points - 1);
    const double d = value_at(simulated.t, simulated.v, simulated.burn.start + x) -
                     value_at(measured.t, measured.v, measured.burn.start + x);
    sum += d * d;
  }
  return std::sqrt(sum / shape_points) / peak_of(measured.v);
}

namespace {

// The least-squares line through the samples first..last: its slope, and the
// mean time and value it passes through.
struct line {
  double slope;
  double t;
  double v;
};

line least_squares(std::span<const double> t, std::span<const double> v, std::size_t first, std::size_t last) {
  const double count = static_cast<double>(last - first + 1);
  double tm = 0, vm = 0;
  for (std::size_t i = first; i <= last; ++i) {
    tm += t[i];
    vm += v[i];
  }
  tm = tm / count;
  vm = vm / count;
  double stv = 0, stt = 0;
  for (std::size_t i = first; i <= last; ++i) {
    stv += (t[i] - tm) * (v[i] - vm);
    stt += (t[i] - tm) * (t[i] - tm);
  }
  return {stv / stt, tm, vm};
}

}  // namespace

double web_burnout_instant(std::span<const double> t, std::span<const double> v) {
  const std::size_t n = v.size();
  if (n < 5) return not_a_number;
  const double lo = *std::min_element(v.begin(), v.end());
  const double hi = peak_of(v);
  if (!(hi > lo)) return not_a_number;
  const double level = lo + nfpa_burn_level * (hi - lo);
  std::size_t first = 0;
  while (v[first] < level) ++first;
  std::size_t last = n - 1;
  while (v[last] < level) --last;
  const std::size_t h = std::max<std::size_t>(1, (last - first + 1) / 200);
  if (n < 2 * h + 1) return not_a_number;
  const std::size_t i0 = std::max(first, h);
  const std::size_t i1 = std::min(last, n - 1 - h);
  if (i1 <= i0) return not_a_number;
  std::vector<double> slope(n, 0.0);
  double steepest = 0;
  for (std::size_t i = i0; i <= i1; ++i) {
    slope[i] = (v[i + h] - v[i - h]) / (t[i + h] - t[i - h]);
    steepest = std::min(steepest, slope[i]);
  }
  if (!(steepest < 0)) return not_a_number;
  const double steep = steepest / 2;

  // The last run of steep samples, and its steepest sample.
  std::size_t run_end = i1;
  while (slope[run_end] > steep) --run_end;
  std::size_t run_start = run_end;
  while (run_start > i0 && slope[run_start - 1] <= steep) --run_start;
  std::size_t k = run_start;
  for (std::size_t i = run_start; i <= run_end; ++i)
    if (slope[i] < slope[k]) k = i;

  // The stretch before the knee: from after the run before (else the
  // window's start) up to the knee's bend.
  if (run_start <= i0) return not_a_number;
  std::size_t end = run_start - 1;
  std::size_t start = end;
  while (start > i0 && slope[start - 1] > steep) --start;
  while (end > start && slope[end] <= steepest / 10) --end;
  if (end <= start) return not_a_number;
  const double middle = (t[start] + t[end]) / 2;
  while (end - start >= 2 && t[start] < middle) ++start;
  const line before = least_squares(t, v, start, end);

  // Where the two tangents meet.
  const double gap = slope[k] - before.slope;
  if (!(gap < 0)) return not_a_number;
  return t[k] + (before.v + before.slope * (t[k] - before.t) - v[k]) / gap;
}

double firing_pressure_integral(std::span<const double> t, std::span<const double> p, double pa) {
  std::vector<double> above(p.begin(), p.end());
  for (double& x : above) x = x - pa;
  const burn_window pressurized = level_window(t, above, nfpa_burn_level);
  const double flowing = std::isfinite(pressurized.start) ? pressurized.end - pressurized.start : 0;
  return record_integral(t, above) + pa * flowing;
}

double delivered_cstar(double throat_area, double pressure_integral, double propellant_mass) {
  return throat_area * pressure_integral / propellant_mass;
}

double delivered_thrust_coefficient(double total_impulse, double throat_area, double pressure_integral) {
  return total_impulse / (throat_area * pressure_integral);
}

}  // namespace tervol

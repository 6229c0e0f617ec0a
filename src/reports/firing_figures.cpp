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

// Where the segment from (t0, v0) to (t1, v1) reaches `level`, which lies
// between v0 and v1; kept within [t0, t1] whatever the rounding.
double crossing(double t0, double t1, double v0, double v1, double level) {
  const double x = t0 + (level - v0) / (v1 - v0) * (t1 - t0);
  return x >= t0 && x <= t1 ? x : x > t1 ? t1 : t0;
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
  if (first > 0) w.start = crossing(t[first - 1], t[first], v[first - 1], v[first], level);
  if (last + 1 < v.size()) w.end = crossing(t[last], t[last + 1], v[last], v[last + 1], level);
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

// The least-squares line through the samples first..last that `take`
// accepts (two at least): its slope, and the mean time and value it passes
// through.
struct line {
  double slope;
  double t;
  double v;
};

template <class Take>
line least_squares(std::span<const double> t, std::span<const double> v, std::size_t first, std::size_t last,
                   Take take) {
  double count = 0, tm = 0, vm = 0;
  for (std::size_t i = first; i <= last; ++i) {
    if (!take(i)) continue;
    count += 1;
    tm += t[i];
    vm += v[i];
  }
  tm = tm / count;
  vm = vm / count;
  double stv = 0, stt = 0;
  for (std::size_t i = first; i <= last; ++i) {
    if (!take(i)) continue;
    stv += (t[i] - tm) * (v[i] - vm);
    stt += (t[i] - tm) * (t[i] - tm);
  }
  return {stv / stt, tm, vm};
}

// The curve averaged over h samples on either side (fewer at the ends of the
// record), and its slope at each sample from h to n - 1 - h: the secant of
// the averages h samples on either side (0 at the other samples).
struct smoothed_curve {
  std::vector<double> value;
  std::vector<double> slope;
};

smoothed_curve smoothed(std::span<const double> t, std::span<const double> v, std::size_t h) {
  const std::size_t n = v.size();
  std::vector<double> sum(n + 1, 0.0);
  for (std::size_t i = 0; i < n; ++i) sum[i + 1] = sum[i] + v[i];
  smoothed_curve c{std::vector<double>(n), std::vector<double>(n, 0.0)};
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t a = i >= h ? i - h : 0;
    const std::size_t b = std::min(n - 1, i + h);
    c.value[i] = (sum[b + 1] - sum[a]) / static_cast<double>(b - a + 1);
  }
  for (std::size_t i = h; i + h < n; ++i) c.slope[i] = (c.value[i + h] - c.value[i - h]) / (t[i + h] - t[i - h]);
  return c;
}

}  // namespace

double web_burnout_instant(std::span<const double> t, std::span<const double> v) {
  const std::size_t n = v.size();
  if (n < 5) return not_a_number;
  const double lo = *std::min_element(v.begin(), v.end());
  const double hi = peak_of(v);
  if (!(hi > lo) || !std::isfinite(hi - lo)) return not_a_number;
  const double level = lo + nfpa_burn_level * (hi - lo);
  std::size_t first = 0;
  while (v[first] < level) ++first;
  std::size_t last = n - 1;
  while (v[last] < level) --last;
  const std::size_t h = std::max<std::size_t>(1, (last - first + 1) / 100);
  if (n < 2 * h + 1) return not_a_number;
  const std::size_t i0 = std::max(first, h);
  const std::size_t i1 = std::min(last, n - 1 - h);
  if (i1 <= i0) return not_a_number;

  const smoothed_curve smooth = smoothed(t, v, h);
  const std::vector<double>& s = smooth.value;
  const std::vector<double>& slope = smooth.slope;
  double steepest = 0;
  for (std::size_t i = i0; i <= i1; ++i) steepest = std::min(steepest, slope[i]);
  if (!(steepest < 0)) return not_a_number;
  const double steep = steepest / 2;

  // The last run of steep samples at or before `from` across which the
  // averaged curve falls by a tenth of its range at least (a drop, not a
  // ripple), as [a, b]; false when there is none.
  const double least_fall = (hi - lo) / 10;
  const auto drop_before = [&](std::size_t from, std::size_t& a, std::size_t& b) {
    for (std::size_t i = from;;) {
      while (i > i0 && slope[i] > steep) --i;
      if (slope[i] > steep) return false;
      b = i;
      a = i;
      while (a > i0 && slope[a - 1] <= steep) --a;
      if (s[a - h] - s[b + h] >= least_fall) return true;
      if (a == i0) return false;
      i = a - 1;
    }
  };

  // The tail-off, and the tangent at its steepest: the least-squares line
  // through the samples of its drop whose slope is nine tenths of the
  // steepest there or more (on a noisy record the one steepest secant is
  // steepest by the noise too, and a line through it alone would be).
  std::size_t run_start = 0, run_end = 0;
  if (!drop_before(i1, run_start, run_end) || run_start <= i0) return not_a_number;
  std::size_t k = run_start;
  for (std::size_t i = run_start; i <= run_end; ++i)
    if (slope[i] < slope[k]) k = i;
  const auto core = [&](std::size_t i) { return slope[i] <= 0.9 * slope[k]; };
  std::size_t core_samples = 0;
  for (std::size_t i = run_start; i <= run_end; ++i) core_samples += core(i) ? 1 : 0;
  // A drop of one sample (a coarse curve) has its secant for a tangent.
  const line tangent = core_samples >= 2 ? least_squares(t, v, run_start, run_end, core) : line{slope[k], t[k], s[k]};

  // The stretch before the knee: from after the drop before (else the
  // window's start) up to the knee's bend.
  std::size_t end = run_start - 1;
  std::size_t start = i0;
  std::size_t a = 0, b = 0;
  if (end > i0 && drop_before(end, a, b)) start = b + 1;
  while (end > start && slope[end] <= steepest / 10) --end;
  if (end <= start) return not_a_number;
  const double middle = (t[start] + t[end]) / 2;
  while (end - start >= 2 && t[start] < middle) ++start;
  const line before = least_squares(t, v, start, end, [](std::size_t) { return true; });

  // Where the two tangents meet.
  const double gap = tangent.slope - before.slope;
  if (!(gap < 0)) return not_a_number;
  return tangent.t + (before.v + before.slope * (tangent.t - before.t) - tangent.v) / gap;
}

burn_window steady_burn(std::span<const double> t, std::span<const double> p, double pa, double burnout) {
  const std::size_t n = p.size();
  double peak = 0;
  for (double x : p) peak = std::max(peak, x - pa);
  if (!(peak > 0) || n < 5) return {not_a_number, not_a_number};
  std::size_t first = 0;
  while (p[first] - pa < nfpa_burn_level * peak) ++first;
  std::size_t last = n - 1;
  while (p[last] - pa < nfpa_burn_level * peak) --last;
  const std::size_t h = std::max<std::size_t>(1, (last - first + 1) / 100);
  if (n < 2 * h + 1) return {not_a_number, not_a_number};
  const smoothed_curve smooth = smoothed(t, p, h);

  // The end: 2h samples before the last sample at or before the burnout
  // instant (before the knee's bend), else the last sample at half the peak.
  std::size_t end = last;
  if (std::isfinite(burnout)) {
    const std::size_t at = sample_before(t, burnout);
    end = at >= 2 * h ? at - 2 * h : 0;
  } else {
    while (end > first && p[end] - pa < peak / 2) --end;
  }
  end = std::min(end, last);

  // The start: the ignition rise is over where the slope, after the
  // steepest rise in the first half of the window, has come within a
  // twentieth of that rise of the burn's own slope (the median slope of the
  // window's middle half: a progressive grain's pressure keeps rising).
  const double span = t[last] - t[first];
  const std::size_t i0 = std::max(first, h);
  std::size_t steepest = i0;
  std::vector<double> middle;
  for (std::size_t i = i0; i + h < n && i <= last; ++i) {
    if (t[i] <= t[first] + span / 2 && smooth.slope[i] > smooth.slope[steepest]) steepest = i;
    if (t[i] >= t[first] + span / 4 && t[i] <= t[first] + 3 * span / 4) middle.push_back(smooth.slope[i]);
  }
  double burning = 0;
  if (!middle.empty()) {
    std::nth_element(middle.begin(), middle.begin() + static_cast<std::ptrdiff_t>(middle.size() / 2), middle.end());
    burning = middle[middle.size() / 2];
  }
  std::size_t start = first;
  if (smooth.slope[steepest] > burning) {
    start = steepest;
    while (start < end && smooth.slope[start] > burning + smooth.slope[steepest] / 20) ++start;
  }
  if (end <= start) return {not_a_number, not_a_number};
  return {t[start], t[end]};
}

double firing_pressure_integral(std::span<const double> t, std::span<const double> p, double pa) {
  std::vector<double> above(p.begin(), p.end());
  for (double& x : above) x = x - pa;
  const burn_window pressurized = level_window(t, above, nfpa_burn_level);
  const double flowing = std::isfinite(pressurized.start) ? pressurized.end - pressurized.start : 0;
  return record_integral(t, above) + pa * flowing;
}

double delivered_thrust_coefficient(double total_impulse, double throat_area, double pressure_integral) {
  return total_impulse / (throat_area * pressure_integral);
}

}  // namespace tervol

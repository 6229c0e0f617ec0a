#include "reports/eng.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

#include "records/sinks.h"
#include "records/text.h"
#include "reports/names.h"
#include "reports/results.h"

namespace tervol {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// The forced points in increasing order, each once.
std::vector<std::size_t> sorted_unique(std::vector<std::size_t> indices) {
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  return indices;
}

// Area under the segment from p to q, N s.
double trapezoid(const curve_point& p, const curve_point& q) { return (q.t - p.t) * (p.F + q.F) / 2; }

// Impulse of the polyline through the kept points, from the first to the last.
double polyline_impulse(std::span<const curve_point> points, const std::vector<std::size_t>& kept) {
  double sum = 0;
  for (std::size_t j = 1; j < kept.size(); ++j) sum += trapezoid(points[kept[j - 1]], points[kept[j]]);
  return sum;
}

// Fixed-point text of v with `decimals` digits after the point, '.' as the
// decimal point whatever the locale.
std::string fixed(double v, int decimals) {
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  if (res.ec != std::errc()) return "0";
  return std::string(buf, res.ptr);
}

double parsed(const std::string& text) {
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

// Millimetres from metres, whole or with one decimal: 28.5, 29.
std::string millimetres(double metres) {
  const double mm = std::round(metres * 1000 * 10) / 10;
  if (!std::isfinite(mm)) return "0";
  return fixed(mm, mm == std::trunc(mm) ? 0 : 1);
}

// Thrust text: three decimals, six below 0.1 N so that no thrust point reads
// as a zero (the curve holds no thrust below a micro-newton).
std::string thrust_text(double F) { return fixed(F, F >= 0.1 || F == 0 ? 3 : 6); }

// The times as text, with the fewest decimals (four at least) that keep them
// strictly increasing and above zero once written. A time step too fine even
// for twelve decimals drops the points that would repeat a time (the one
// before the closing zero rather than the zero).
std::vector<std::string> time_texts(std::vector<curve_point>& points) {
  std::vector<std::string> texts(points.size());
  for (int decimals = 4; decimals <= 12; ++decimals) {
    bool increasing = true;
    double prev = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
      texts[k] = fixed(points[k].t, decimals);
      const double v = parsed(texts[k]);
      if (!(v > prev)) increasing = false;
      prev = v;
    }
    if (increasing) return texts;
  }
  std::vector<curve_point> kept_points;
  std::vector<std::string> kept_texts;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const double v = parsed(texts[k]);
    const bool closing = k + 1 == points.size();
    while (closing && !kept_texts.empty() && !(v > parsed(kept_texts.back()))) {
      kept_texts.pop_back();
      kept_points.pop_back();
    }
    if (v > (kept_texts.empty() ? 0.0 : parsed(kept_texts.back()))) {
      kept_points.push_back(points[k]);
      kept_texts.push_back(texts[k]);
    }
  }
  points = kept_points;
  return kept_texts;
}

// The title as it stands in a comment: printable ASCII kept, every other
// character (a UTF-8 sequence counts once, a control byte too) shown as '?'.
std::string ascii_title(std::string_view title) {
  std::string out;
  for (std::size_t k = 0; k < title.size(); ++k) {
    const auto byte = static_cast<unsigned char>(title[k]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
      continue;
    }
    out += '?';
    if (byte >= 0xC0) {
      while (k + 1 < title.size() && (static_cast<unsigned char>(title[k + 1]) & 0xC0) == 0x80) ++k;
    }
  }
  return out;
}

}  // namespace

void thrust_curve::put_step(const step_record& step) {
  ++rows_;
  const double F = step.Fd;
  const double t = step.tempo;
  if (!(std::isfinite(F) && F >= min_curve_thrust)) return;
  if (!(std::isfinite(t) && t > 0)) return;
  if (!points_.empty() && !(t > points_.back().t)) return;
  if (points_.capacity() < curve_store_points) {
    points_.reserve(curve_store_points);
    impulse_to_.reserve(curve_store_points);
  }
  const curve_point p{t, F};
  if (points_.empty()) {
    impulse_to_.push_back(trapezoid({0, 0}, p));
  } else {
    impulse_to_.push_back(impulse_to_.back() + trapezoid(points_.back(), p));
  }
  points_.push_back(p);
  if (points_.size() == 1 || F >= points_[peak_].F) peak_ = points_.size() - 1;
  if (points_.size() >= curve_store_points) thin_store();
}

void thrust_curve::thin_store() {
  const std::size_t n = points_.size();
  const double span = points_[n - 1].t - points_[0].t;
  std::vector<std::size_t> all_kept{0};
  for (std::size_t a = 0; a + 1 < n;) {
    const std::size_t b = std::min(a + store_window, n - 1);
    const std::span<const curve_point> window(points_.data() + a, b - a + 1);
    const std::span<const double> window_impulse(impulse_to_.data() + a, b - a + 1);
    std::vector<std::size_t> forced{0, b - a};
    if (peak_ > a && peak_ < b) forced.push_back(peak_ - a);
    forced = sorted_unique(forced);
    // The window's share of the kept points follows its share of the time.
    const double share = span > 0 ? (window.back().t - window.front().t) / span : 1.0;
    const auto budget = static_cast<std::size_t>(std::ceil(share * static_cast<double>(curve_keep_points))) + 2;
    std::vector<std::size_t> kept = thin_indices(curve_significance(window, forced), budget);
    const double target = window_impulse.back() - window_impulse.front();
    restore_impulse(window, window_impulse, kept, target, store_impulse_tolerance * std::fabs(target), budget);
    for (std::size_t j = 1; j < kept.size(); ++j) all_kept.push_back(a + kept[j]);
    a = b;
  }
  std::size_t new_peak = 0;
  for (std::size_t j = 0; j < all_kept.size(); ++j) {
    if (all_kept[j] == peak_) new_peak = j;
    points_[j] = points_[all_kept[j]];
    impulse_to_[j] = impulse_to_[all_kept[j]];
  }
  points_.resize(all_kept.size());
  impulse_to_.resize(all_kept.size());
  peak_ = new_peak;
}

std::vector<double> curve_significance(std::span<const curve_point> points, std::span<const std::size_t> forced) {
  const std::size_t n = points.size();
  std::vector<double> s(n, 0.0);
  if (n == 0) return s;
  const double t0 = points.front().t;
  double span = points.back().t - t0;
  if (!(span > 0)) span = 1;
  double F_max = 0;
  for (const curve_point& p : points) F_max = std::max(F_max, p.F);
  if (!(F_max > 0)) F_max = 1;

  struct segment {
    std::size_t a, b;
    double cap;
  };
  std::vector<segment> stack;
  for (std::size_t j = 0; j < forced.size(); ++j) {
    s[forced[j]] = infinity;
    if (j > 0) stack.push_back({forced[j - 1], forced[j], infinity});
  }
  while (!stack.empty()) {
    const segment seg = stack.back();
    stack.pop_back();
    if (seg.b - seg.a < 2 || seg.cap == 0) continue;  // inner points keep 0
    const double x0 = (points[seg.a].t - t0) / span;
    const double y0 = points[seg.a].F / F_max;
    const double dx = (points[seg.b].t - t0) / span - x0;
    const double dy = points[seg.b].F / F_max - y0;
    std::size_t far = seg.a + 1;
    double far_cross = -1;
    for (std::size_t k = seg.a + 1; k < seg.b; ++k) {
      const double x = (points[k].t - t0) / span;
      const double y = points[k].F / F_max;
      const double cross = std::fabs(dy * (x - x0) - dx * (y - y0));
      if (cross > far_cross) {
        far_cross = cross;
        far = k;
      }
    }
    const double d = far_cross / std::sqrt(dx * dx + dy * dy);
    s[far] = std::min(d, seg.cap);
    stack.push_back({seg.a, far, s[far]});
    stack.push_back({far, seg.b, s[far]});
  }
  return s;
}

std::vector<std::size_t> thin_indices(std::span<const double> s, std::size_t budget) {
  std::vector<double> free_values;
  std::size_t forced_count = 0;
  for (double v : s) {
    if (v == infinity) {
      ++forced_count;
    } else {
      free_values.push_back(v);
    }
  }
  const std::size_t room = budget > forced_count ? budget - forced_count : 0;
  // The smallest tolerance that leaves at most `room` free points above it.
  double eps = -1;
  if (room < free_values.size()) {
    std::nth_element(free_values.begin(), free_values.begin() + static_cast<std::ptrdiff_t>(room),
                     free_values.end(), std::greater<double>());
    eps = free_values[room];
  }
  std::vector<std::size_t> kept;
  for (std::size_t k = 0; k < s.size(); ++k) {
    if (s[k] > eps) kept.push_back(k);
  }
  return kept;
}

double restore_impulse(std::span<const curve_point> points, std::span<const double> impulse_to,
                       std::vector<std::size_t>& kept, double target, double tolerance, std::size_t extra) {
  double impulse = polyline_impulse(points, kept);
  if (kept.size() < 2) return impulse;
  // excess[j]: what the chord from kept[j] to kept[j + 1] adds over the rows it stands for.
  auto excess_of = [&](std::size_t a, std::size_t b) {
    return trapezoid(points[a], points[b]) - (impulse_to[b] - impulse_to[a]);
  };
  std::vector<double> excess(kept.size() - 1);
  for (std::size_t j = 0; j + 1 < kept.size(); ++j) excess[j] = excess_of(kept[j], kept[j + 1]);

  std::vector<std::size_t> added;
  std::size_t best_count = 0;
  double best_impulse = impulse;
  while (added.size() < extra && std::fabs(impulse - target) > tolerance) {
    const double error = impulse - target;
    // The chord that errs most in the direction of the whole error.
    std::size_t worst = excess.size();
    double worst_excess = 0;
    for (std::size_t j = 0; j < excess.size(); ++j) {
      const double e = error > 0 ? excess[j] : -excess[j];
      if (e > worst_excess && kept[j + 1] - kept[j] >= 2) {
        worst_excess = e;
        worst = j;
      }
    }
    if (worst == excess.size()) break;
    const std::size_t a = kept[worst];
    const std::size_t b = kept[worst + 1];
    const double chord = trapezoid(points[a], points[b]);
    std::size_t best_k = a + 1;
    double next = impulse;
    double closest = infinity;
    for (std::size_t k = a + 1; k < b; ++k) {
      const double candidate = impulse + (trapezoid(points[a], points[k]) + trapezoid(points[k], points[b]) - chord);
      if (std::fabs(candidate - target) < closest) {
        closest = std::fabs(candidate - target);
        next = candidate;
        best_k = k;
      }
    }
    impulse = next;
    kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(worst + 1), best_k);
    excess[worst] = excess_of(a, best_k);
    excess.insert(excess.begin() + static_cast<std::ptrdiff_t>(worst + 1), excess_of(best_k, b));
    added.push_back(best_k);
    if (std::fabs(impulse - target) < std::fabs(best_impulse - target)) {
      best_impulse = impulse;
      best_count = added.size();
    }
  }
  // Back to the closest polyline: drop what was added after it.
  for (std::size_t j = best_count; j < added.size(); ++j) {
    kept.erase(std::find(kept.begin(), kept.end(), added[j]));
  }
  return best_impulse;
}

double curve_impulse(std::span<const curve_point> points) {
  double sum = 0;
  curve_point prev{0, 0};
  for (const curve_point& p : points) {
    sum += trapezoid(prev, p);
    prev = p;
  }
  return sum;
}

std::vector<curve_point> eng_points(const thrust_curve& curve, double end_time, double total_impulse) {
  std::vector<curve_point> points(curve.points().begin(), curve.points().end());
  if (points.empty()) return points;
  std::vector<double> impulse_to(curve.impulse_to().begin(), curve.impulse_to().end());
  points.push_back({end_time, 0});
  impulse_to.push_back(impulse_to.back() + trapezoid(points[points.size() - 2], points.back()));
  const std::size_t n = points.size();
  if (n <= eng_point_limit) return points;

  const std::vector<std::size_t> forced = sorted_unique({0, curve.peak_index(), n - 2, n - 1});
  const std::vector<double> s = curve_significance(points, forced);
  std::vector<std::size_t> best = thin_indices(s, eng_point_limit);
  // Simulators start the curve at (0, 0); the first point always stays.
  const double lead_in = trapezoid({0, 0}, points[0]);
  double best_error = std::fabs(lead_in + polyline_impulse(points, best) - total_impulse);
  if (std::isfinite(total_impulse) && total_impulse > 0 && !(best_error <= 0.01 * total_impulse)) {
    // Fewer points by significance, the rest chosen for the impulse.
    const std::size_t spare = eng_point_limit - forced.size();
    for (std::size_t extra = 4; extra <= spare; extra = std::min(spare, extra * 2)) {
      std::vector<std::size_t> kept = thin_indices(s, eng_point_limit - extra);
      const double impulse = restore_impulse(points, impulse_to, kept, total_impulse - lead_in,
                                             0.005 * total_impulse, eng_point_limit - kept.size());
      const double error = std::fabs(lead_in + impulse - total_impulse);
      if (error < best_error) {
        best_error = error;
        best = kept;
      }
      if (best_error <= 0.01 * total_impulse || extra == spare) break;
    }
  }
  std::vector<curve_point> thinned;
  thinned.reserve(best.size());
  for (std::size_t k : best) thinned.push_back(points[k]);
  return thinned;
}

std::string eng_class_letter(double J) {
  // The classes of the results file, their names without blanks ("1/4A", "G"),
  // then on past M by the same doubling bounds.
  for (const impulse_class_bound& row : impulse_class_bounds) {
    if (J <= row.bound) {
      std::string name = row.name;
      name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
      return name;
    }
  }
  double bound = std::end(impulse_class_bounds)[-1].bound;
  for (char letter = 'N'; letter < 'Z'; ++letter) {
    bound *= 2;
    if (J <= bound) return std::string(1, letter);
  }
  return "Z";
}

std::string eng_designation(double J, double F) {
  const double rounded = std::round(F);
  return eng_class_letter(J) + (std::isfinite(rounded) && rounded > 0 ? fixed(rounded, 0) : "0");
}

void write_eng_file(const run_parameters& params, const run_totals& totals, const thrust_curve& curve,
                    std::optional<double> loaded_mass) {
  // A simulator refuses a motor without a positive mass: such a grain (no loaded
  // mass, or dimensions or density that give none) gets no file.
  if (!loaded_mass || !(std::isfinite(*loaded_mass) && *loaded_mass > 0)) return;
  const std::span<const curve_point> held = curve.points();
  if (held.empty()) return;
  const double J = totals.total_impulse;
  if (!(std::isfinite(J) && J > 0)) return;

  // The closing zero one time step after the last thrust, where the next row
  // would have stood.
  const double last_t = held.back().t;
  double end_time = last_t + params.time_step;
  if (!(std::isfinite(end_time) && end_time > last_t)) {
    end_time = last_t + (held.size() > 1 ? last_t - held[held.size() - 2].t : last_t);
  }
  std::vector<curve_point> points = eng_points(curve, end_time, J);
  const std::vector<std::string> times = time_texts(points);

  const double mass = *loaded_mass;
  double length = params.grain_length;
  if (params.grain_type == 10) length = params.grain_length + params.plug_length;

  text_file file(output_name(params, ".eng"));
  file.put_record("; tervol: curva de empuxo do motor no formato RASP");
  file.put_record("; Titulo: " + ascii_title(trimmed(params.title)));
  file.put_record("; Impulso total (N.s) = " + fixed(J, 4));
  file.put_record("; Tervol medio (N) = " + fixed(totals.mean_thrust, 4));
  file.put_record("; Tempo de queima total (s) = " + fixed(totals.end_time, 4));
  file.put_record("; Massa total embarcada de propelente (kg) = " + fixed(mass, 5));
  file.put_record("; Pontos: tempo (s) e empuxo (N); impulso dos pontos, por trapezios a partir de (0, 0) = " +
                  fixed(curve_impulse(points), 4) + " N.s");
  file.put_record(eng_designation(J, totals.mean_thrust) + " " + millimetres(params.grain_outer_diameter) + " " +
                  millimetres(length) + " P " + fixed(mass, 5) + " " + fixed(mass, 5) + " tervol");
  for (std::size_t k = 0; k < points.size(); ++k) {
    file.put_record("   " + times[k] + " " + thrust_text(points[k].F));
  }
  file.close();
}

}  // namespace tervol

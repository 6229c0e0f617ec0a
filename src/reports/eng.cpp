#include "reports/eng.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

#include "platform/os.h"
#include "records/sinks.h"
#include "records/text.h"
#include "reports/names.h"
#include "reports/results.h"

namespace tervol {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr std::size_t none = static_cast<std::size_t>(-1);

// Area under the segment from p to q, N s.
double trapezoid(const curve_point& p, const curve_point& q) { return (q.t - p.t) * (p.F + q.F) / 2; }

// Fixed-point text of v with `decimals` digits after the point, '.' as the
// decimal point whatever the locale; never an exponent.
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

// A positive value with `decimals` decimals, or with as many more (up to 12)
// as it takes not to read as zero: a simulator refuses a motor whose sizes or
// masses are zero.
std::string positive_text(double v, int decimals) {
  std::string text = fixed(v, decimals);
  while (v > 0 && decimals < 12 && !(parsed(text) > 0)) text = fixed(v, ++decimals);
  return text;
}

// Millimetres from metres, whole or with one decimal: 28.5, 29.
std::string millimetres(double metres) {
  const double mm = std::round(metres * 1000 * 10) / 10;
  if (!std::isfinite(mm)) return "0";
  if (mm == 0) return positive_text(metres * 1000, 2);
  return fixed(mm, mm == std::trunc(mm) ? 0 : 1);
}

// Thrust text: three decimals, six below 0.1 N so that no thrust point reads
// as a zero (no point of the curve lies below a micro-newton).
std::string thrust_text(double F) { return fixed(F, F >= 0.1 || F == 0 ? 3 : 6); }

// Decimals that show every multiple of the time step as it is (4 at least, 9
// at most): 4 for 1 ms, 7 for 0.1 us, 6 for 25 us.
int step_decimals(double time_step) {
  int d = 4;
  if (!(std::isfinite(time_step) && time_step > 0)) return d;
  double scale = 1e4;  // exact powers of ten, the same on every platform
  for (; d < 9; ++d, scale *= 10) {
    const double scaled = time_step * scale;
    if (std::fabs(scaled - std::round(scaled)) <= 1e-6 * scaled) break;
  }
  return d;
}

// The times as text, with the fewest decimals from `decimals` on that keep
// them above zero and strictly increasing, consecutive ones at least
// eng_min_spacing apart once written. Should even twelve decimals not do (a
// time too large for its spacing to show), the points that would break the
// rule are dropped, the closing zero kept.
std::vector<std::string> time_texts(std::vector<curve_point>& points, int decimals) {
  std::vector<std::string> texts(points.size());
  const double least_gap = eng_min_spacing * (1 - 1e-9);
  for (int d = decimals; d <= 12; ++d) {
    bool spaced = true;
    double prev = -infinity;
    for (std::size_t k = 0; k < points.size(); ++k) {
      texts[k] = fixed(points[k].t, d);
      const double v = parsed(texts[k]);
      if (!(v > 0) || !(v - prev >= least_gap)) spaced = false;
      prev = v;
    }
    if (spaced) return texts;
  }
  std::vector<curve_point> kept_points;
  std::vector<std::string> kept_texts;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const double v = parsed(texts[k]);
    const bool closing = k + 1 == points.size();
    while (closing && !kept_texts.empty() && !(v - parsed(kept_texts.back()) >= least_gap)) {
      kept_texts.pop_back();
      kept_points.pop_back();
    }
    if (v > 0 && (kept_texts.empty() || v - parsed(kept_texts.back()) >= least_gap)) {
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

// Indices into `points` of a polyline through some of them, chosen greedily
// from points[0]: from each chosen point the farthest later one whose chord
// passes within `tolerance` (vertically, N) of every point in between. The
// last point is always chosen, points[0] is not listed.
std::vector<std::size_t> thin_points(std::span<const curve_point> points, double tolerance) {
  std::vector<std::size_t> chosen;
  const std::size_t n = points.size();
  std::size_t a = 0;
  while (a + 1 < n) {
    double low = -infinity, high = infinity;
    std::size_t best = a + 1;
    for (std::size_t b = a + 1; b < n; ++b) {
      const double dt = points[b].t - points[a].t;
      const double slope = (points[b].F - points[a].F) / dt;
      if (slope >= low && slope <= high) best = b;
      low = std::max(low, (points[b].F - tolerance - points[a].F) / dt);
      high = std::min(high, (points[b].F + tolerance - points[a].F) / dt);
      if (low > high) break;  // no later chord can pass near every point so far
    }
    chosen.push_back(best);
    a = best;
  }
  return chosen;
}

// Index of the first vertex of the polyline later than t.
std::size_t first_after(std::span<const curve_vertex> points, double t) {
  return static_cast<std::size_t>(std::upper_bound(points.begin(), points.end(), t,
                                                   [](double time, const curve_vertex& v) { return time < v.t; }) -
                                  points.begin());
}

// The polyline's thrust and the rows' impulse at time t (within its span).
struct polyline_value {
  double F;
  double impulse;
};
polyline_value value_at(std::span<const curve_vertex> points, double t) {
  const std::size_t after = first_after(points, t);
  if (after == 0) return {points.front().F, points.front().impulse};
  if (after == points.size()) return {points.back().F, points.back().impulse};
  const curve_vertex& p = points[after - 1];
  const curve_vertex& q = points[after];
  const double F = p.F + (q.F - p.F) * (t - p.t) / (q.t - p.t);
  return {F, p.impulse + (t - p.t) * (p.F + F) / 2};
}

// The fit described at eng_points for one error `tolerance` in thrust, N, and
// one error `area` in impulse, N s (the impulse of the points placed up to
// each vertex of the polyline against the rows' impulse up to it); stops once
// more than `limit` points are placed. (0, 0) is not among the points.
std::vector<curve_point> fit_points(std::span<const curve_vertex> points, double tolerance, double area,
                                    std::size_t limit) {
  std::vector<curve_point> fit;
  const std::size_t n = points.size();
  const double close = points.back().t;
  curve_point before{0, 0};  // the point before `from`
  curve_point from{0, 0};
  std::size_t next = 1;  // first vertex after `from`
  double impulse = 0;     // of the points placed, N s
  while (fit.size() <= limit) {
    const bool at_origin = fit.empty();
    double low = -infinity, high = infinity;  // slopes from `from` that pass near every vertex so far
    std::size_t best = none;
    double best_low = 0, best_high = 0;
    for (std::size_t b = next; b < n; ++b) {
      const double dt = points[b].t - from.t;
      const double band = b + 1 == n ? 0 : tolerance;  // the closing zero is exact
      double lb = std::max(low, (points[b].F - band - from.F) / dt);
      double hb = std::min(high, (points[b].F + band - from.F) / dt);
      if (area < infinity) {
        // impulse + F dt + slope dt^2 / 2 within `area` of the rows' impulse.
        const double rest = points[b].impulse - impulse - from.F * dt;
        lb = std::max(lb, 2 * (rest - area) / (dt * dt));
        hb = std::min(hb, 2 * (rest + area) / (dt * dt));
      }
      if (lb > hb) break;
      low = lb;
      high = hb;
      // Never straight from (0, 0) to the closing zero: the file needs a thrust.
      if (at_origin && b + 1 == n && n > 2) continue;
      if (at_origin || dt >= eng_min_spacing) {
        best = b;
        best_low = low;
        best_high = high;
      }
    }
    curve_point p{0, 0};
    if (best != none) {
      const double dt = points[best].t - from.t;
      // Within the band the line may take, the thrust that gives the rows'
      // impulse up to this point; under an impulse error, the rows' mean
      // thrust over the line (the impulse is kept by the bounds, and a line
      // that made up for the one before would swing from one side of the
      // band to the other).
      const double matching = area < infinity ? (points[best].impulse - value_at(points, from.t).impulse) / dt
                                              : 2 * (points[best].impulse - impulse) / dt - from.F;
      p = {points[best].t, std::clamp(matching, from.F + best_low * dt, from.F + best_high * dt)};
      next = best + 1;
    } else if (from.t + eng_min_spacing <= close - eng_min_spacing) {
      // A jump within less than the spacing: a ramp as short as the spacing
      // allows, centred on the jump where the line before can be cut back by
      // half of it, ending on the polyline.
      const double back = eng_min_spacing / 2;
      if (!at_origin && from.t - back - before.t >= (fit.size() == 1 ? 0.0 : eng_min_spacing) &&
          from.t - back > before.t) {
        impulse -= trapezoid(before, from);
        const double t = from.t - back;
        from = {t, before.F + (from.F - before.F) * (t - before.t) / (fit.back().t - before.t)};
        impulse += trapezoid(before, from);
        fit.back() = from;
      }
      p = {from.t + eng_min_spacing, value_at(points, from.t + eng_min_spacing).F};
      next = first_after(points, p.t);
    } else {
      p = {close, 0};
      next = n;
    }
    if (next == n) {
      p.F = 0;
    } else if (!(p.F >= thrust_curve::no_thrust)) {
      p.F = thrust_curve::no_thrust;
    }
    impulse += trapezoid(from, p);
    fit.push_back(p);
    if (next == n) break;
    before = from;
    from = p;
  }
  return fit;
}

// Largest vertical distance, N, between the chord from p to q and the
// vertices of the polyline between them.
double chord_error(std::span<const curve_vertex> points, const curve_point& p, const curve_point& q) {
  double worst = 0;
  const double slope = (q.F - p.F) / (q.t - p.t);
  for (std::size_t k = first_after(points, p.t); k < points.size() && points[k].t < q.t; ++k) {
    worst = std::max(worst, std::fabs(points[k].F - (p.F + slope * (points[k].t - p.t))));
  }
  return worst;
}

// Spends up to `spare` more points on the impulse of `fit` while it is more
// than 1 % from `target`: each time the vertex of the polyline that brings it
// nearest, among those whose two new chords stay within `tolerance` and keep
// the spacing.
void spend_on_impulse(std::span<const curve_vertex> points, std::vector<curve_point>& fit, double target,
                      double tolerance, std::size_t spare) {
  double impulse = curve_impulse(fit);
  while (spare > 0 && std::fabs(impulse - target) > 0.01 * target) {
    struct candidate {
      double impulse;
      std::size_t j;  // position in the fit before which it goes
      curve_point p;
    };
    std::vector<candidate> candidates;
    curve_point a{0, 0};
    for (std::size_t j = 0; j < fit.size(); ++j) {
      const curve_point b = fit[j];
      for (std::size_t k = first_after(points, a.t); k < points.size() && points[k].t < b.t; ++k) {
        const curve_point p{points[k].t, points[k].F};
        if ((j != 0 && p.t - a.t < eng_min_spacing) || b.t - p.t < eng_min_spacing) continue;
        const double next = impulse - trapezoid(a, b) + trapezoid(a, p) + trapezoid(p, b);
        if (std::fabs(next - target) < std::fabs(impulse - target)) candidates.push_back({next, j, p});
      }
      a = b;
    }
    std::sort(candidates.begin(), candidates.end(), [&](const candidate& x, const candidate& y) {
      return std::fabs(x.impulse - target) < std::fabs(y.impulse - target);
    });
    bool placed = false;
    for (const candidate& c : candidates) {
      const curve_point before = c.j == 0 ? curve_point{0, 0} : fit[c.j - 1];
      if (chord_error(points, before, c.p) > tolerance || chord_error(points, c.p, fit[c.j]) > tolerance) continue;
      fit.insert(fit.begin() + static_cast<std::ptrdiff_t>(c.j), c.p);
      impulse = c.impulse;
      placed = true;
      break;
    }
    if (!placed) return;
    --spare;
  }
}

}  // namespace

double thrust_curve::tolerance() const { return std::max(store_tolerance * peak_, floor_); }

double thrust_curve::error_bound() const { return std::max(bound_, tolerance()); }

void thrust_curve::put_step(const step_record& step) {
  const double t = step.tempo;
  if (!(std::isfinite(t) && t > last_row_)) return;  // only rows later than the last count
  last_row_ = t;
  const double F = step.Fd;
  if (!(std::isfinite(F) && F >= no_thrust)) {
    if (!in_zeros_) first_zero_ = t;
    in_zeros_ = true;
    last_zero_ = t;
    return;
  }
  // A run of rows without thrust enters the curve once a thrust follows it; at
  // the end of the run it places the closing zero instead.
  if (in_zeros_) {
    take({first_zero_, no_thrust});
    if (last_zero_ > first_zero_) take({last_zero_, no_thrust});
    in_zeros_ = false;
  }
  take({t, F});
}

void thrust_curve::take(curve_point p) {
  impulse_ += trapezoid(last_, p);
  last_ = p;
  peak_ = std::max(peak_, p.F);
  const curve_vertex v{p.t, p.F, impulse_};
  if (!has_open_) {
    open_ = v;
    has_open_ = true;
    slope_low_ = -infinity;
    slope_high_ = infinity;
    return;
  }
  // The chord from the anchor may reach p only with a slope that passes within
  // the tolerance of every point before p since the anchor, the open one too.
  const double e = tolerance();
  const double span = open_.t - anchor_.t;
  const double low = std::max(slope_low_, (open_.F - e - anchor_.F) / span);
  const double high = std::min(slope_high_, (open_.F + e - anchor_.F) / span);
  const double slope = (p.F - anchor_.F) / (p.t - anchor_.t);
  if (slope >= low && slope <= high) {
    slope_low_ = low;
    slope_high_ = high;
    open_ = v;
    return;
  }
  commit(open_);
  anchor_ = open_;
  open_ = v;
  slope_low_ = -infinity;
  slope_high_ = infinity;
}

void thrust_curve::commit(const curve_vertex& v) {
  if (vertices_.capacity() < store_limit) vertices_.reserve(store_limit);
  vertices_.push_back(v);
  if (vertices_.size() >= store_limit) thin_store();
}

void thrust_curve::thin_store() {
  // Thinning at tolerance e moves the polyline by at most e at every vertex it
  // drops, and so everywhere: the bound grows by e, and the tolerance rises to
  // the bound, so that each further thinning at least doubles it.
  std::vector<curve_point> points;
  while (vertices_.size() > store_limit / 2) {
    points.clear();
    points.push_back({0, 0});
    for (const curve_vertex& v : vertices_) points.push_back({v.t, v.F});
    const double e = tolerance();
    const std::vector<std::size_t> kept = thin_points(points, e);
    const double held_error = error_bound();
    for (std::size_t j = 0; j < kept.size(); ++j) vertices_[j] = vertices_[kept[j] - 1];
    vertices_.resize(kept.size());
    bound_ = held_error + e;
    floor_ = std::max(floor_, bound_);
  }
}

std::vector<curve_vertex> thrust_curve::polyline(double time_step) const {
  std::vector<curve_vertex> out;
  if (!has_thrust()) return out;
  out.reserve(vertices_.size() + 3);
  out.push_back({0, 0, 0});
  out.insert(out.end(), vertices_.begin(), vertices_.end());
  if (has_open_) out.push_back(open_);
  const curve_vertex last = out.back();
  double close = in_zeros_ ? first_zero_ : last_row_ + time_step;
  if (!(close >= last.t + eng_min_spacing)) close = last.t + eng_min_spacing;
  if (!(close > last.t)) close = std::nextafter(last.t, infinity);
  out.push_back({close, 0, last.impulse + (close - last.t) * last.F / 2});
  return out;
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

std::vector<curve_point> eng_points(std::span<const curve_vertex> polyline, double total_impulse) {
  if (polyline.size() < 2) return {};
  double peak = 0;
  for (const curve_vertex& v : polyline) peak = std::max(peak, v.F);

  // The smallest thrust error at which the fit takes at most the points a
  // file holds: a bisection between 0 and twice the peak (at which any line
  // fits).
  double reached = 0;
  std::vector<curve_point> best = fit_points(polyline, 0, infinity, eng_point_limit);
  if (best.size() > eng_point_limit) {
    double low = 0;
    double high = 2 * peak;
    best = fit_points(polyline, high, infinity, eng_point_limit);
    for (int k = 0; k < 60 && high - low > 1e-9 * peak; ++k) {
      const double mid = (low + high) / 2;
      std::vector<curve_point> fit = fit_points(polyline, mid, infinity, eng_point_limit);
      if (fit.size() <= eng_point_limit) {
        high = mid;
        best = std::move(fit);
      } else {
        low = mid;
      }
    }
    reached = high;
  }
  if (!(std::isfinite(total_impulse) && total_impulse > 0)) return best;

  auto impulse_kept = [&](const std::vector<curve_point>& fit) {
    return std::fabs(curve_impulse(fit) - total_impulse) <= 0.01 * total_impulse;
  };
  if (!impulse_kept(best)) spend_on_impulse(polyline, best, total_impulse, reached, eng_point_limit - best.size());
  if (!impulse_kept(best)) {
    // A band of noise (a pressure solution that jumps every few rows) wider
    // than the error reached may hold no line with the rows' impulse: the
    // impulse is then kept within 0.5 % up to every vertex, at the smallest
    // thrust error, in steps of 5 %, that allows it.
    for (double widened = reached; widened < 2 * peak; widened = std::max(1.05 * widened, 1e-4 * peak)) {
      std::vector<curve_point> fit = fit_points(polyline, widened, 0.005 * total_impulse, eng_point_limit);
      if (fit.size() <= eng_point_limit) {
        best = std::move(fit);
        break;
      }
    }
  }
  return best;
}

nfpa_burn nfpa_burn_of(std::span<const curve_vertex> polyline) {
  nfpa_burn burn;
  double peak = 0;
  for (const curve_vertex& v : polyline) peak = std::max(peak, v.F);
  if (!(peak > 0) || polyline.size() < 2) return burn;
  const double level = 0.05 * peak;
  std::size_t first = 0;
  while (polyline[first].F < level) ++first;
  std::size_t last = polyline.size() - 1;
  while (polyline[last].F < level) --last;

  // Where the polyline crosses the level, before the first and after the last
  // vertex at or above it.
  burn.start = polyline[first].t;
  if (first > 0) {
    const curve_vertex& p = polyline[first - 1];
    const curve_vertex& q = polyline[first];
    burn.start = p.t + (level - p.F) * (q.t - p.t) / (q.F - p.F);
  }
  burn.end = polyline[last].t;
  if (last + 1 < polyline.size()) {
    const curve_vertex& p = polyline[last];
    const curve_vertex& q = polyline[last + 1];
    burn.end = p.t + (p.F - level) * (q.t - p.t) / (p.F - q.F);
  }
  burn.impulse = (polyline[first].t - burn.start) * (level + polyline[first].F) / 2 +
                 (polyline[last].impulse - polyline[first].impulse) +
                 (burn.end - polyline[last].t) * (polyline[last].F + level) / 2;
  const double span = burn.end - burn.start;
  burn.average = span > 0 ? burn.impulse / span : peak;
  return burn;
}

std::string eng_class_letter(double J) {
  // The classes of the results file, their names without blanks ("1/4A", "G"),
  // the first one named as thrustcurve.org names it, then on past M by the
  // same doubling bounds.
  bool first = true;
  for (const impulse_class_bound& row : impulse_class_bounds) {
    if (J <= row.bound) {
      if (first) return "1/8A";
      std::string name = row.name;
      name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
      return name;
    }
    first = false;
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

std::string motor_designation(const run_totals& totals, const thrust_curve& curve, double time_step) {
  return eng_designation(totals.total_impulse, nfpa_burn_of(curve.polyline(time_step)).average);
}

std::optional<std::string> write_eng_file(const run_parameters& params, const run_totals& totals, const thrust_curve& curve,
                           std::optional<double> loaded_mass) {
  const std::string name = output_name(params, ".eng");
  // A simulator refuses a motor without a positive mass or without thrust. A
  // motor file of the same name from an earlier run would stand for another
  // motor beside this run's results: it goes.
  auto no_file = [&](const std::string& why) {
    std::string text = "o arquivo de motor " + name + " não foi gravado: " + why;
    if (remove_file(name)) text += "; o de um ensaio anterior foi removido";
    return text;
  };
  if (!loaded_mass) {
    return no_file("o tipo de grão " + std::to_string(params.grain_type) + " não tem massa de propelente");
  }
  if (!(std::isfinite(*loaded_mass) && *loaded_mass > 0)) {
    return no_file("a massa de propelente embarcada não é positiva");
  }
  if (!curve.has_thrust()) return no_file("nenhum passo teve empuxo");
  const double J = totals.total_impulse;
  if (!(std::isfinite(J) && J > 0)) return no_file("o impulso total não é positivo");

  const std::vector<curve_vertex> polyline = curve.polyline(params.time_step);
  std::vector<curve_point> points = eng_points(polyline, J);
  const std::vector<std::string> times = time_texts(points, step_decimals(params.time_step));
  const nfpa_burn burn = nfpa_burn_of(polyline);

  const double mass = *loaded_mass;
  const double length = grain_length_of(params);

  text_file file(name);
  file.put_record("; tervol: curva de empuxo do motor no formato RASP");
  file.put_record("; Titulo: " + ascii_title(trimmed(params.title)));
  file.put_record("; Impulso total (N.s) = " + fixed(J, 4));
  file.put_record("; Empuxo medio (N) = " + fixed(totals.mean_thrust, 4));
  file.put_record("; Empuxo maximo (N) = " + fixed(curve.peak(), 4));
  file.put_record("; Tempo de queima total (s) = " + fixed(totals.end_time, 4));
  file.put_record("; Queima NFPA 1125 (empuxo de 5 % do maximo ou mais): de " + fixed(burn.start, 4) + " a " +
                  fixed(burn.end, 4) + " s, empuxo medio (N) = " + fixed(burn.average, 4));
  file.put_record("; Massa total embarcada de propelente (kg) = " + positive_text(mass, 5));
  if (totals.end == march_end::burn_cut) {
    file.put_record("; Curva cortada: a queima nao terminou em max_steps = " + std::to_string(params.max_steps) +
                    " passos");
  } else if (totals.end == march_end::tail_off_cut) {
    file.put_record("; Curva cortada: a despressurizacao nao terminou em max_steps = " +
                    std::to_string(params.max_steps) + " passos");
  }
  file.put_record("; Pontos: tempo (s) e empuxo (N); impulso dos pontos, por trapezios a partir de (0, 0) = " +
                  fixed(curve_impulse(points), 4) + " N.s");
  file.put_record(eng_designation(J, burn.average) + " " + millimetres(params.grain_outer_diameter) + " " +
                  millimetres(length) + " P " + positive_text(mass, 5) + " " + positive_text(mass, 5) + " tervol");
  for (std::size_t k = 0; k < points.size(); ++k) {
    file.put_record("   " + times[k] + " " + thrust_text(points[k].F));
  }
  file.close();
  return std::nullopt;
}

}  // namespace tervol

// The fit: from each point the next one goes as far along the polyline as a
// straight line from it can pass within the error of every vertex on the way;
// it stands on that line, as near as the line allows to the thrust that gives
// the rows' impulse up to there. The error is the smallest for which this
// gives at most eng_point_limit points (bisection). Where no line from a point
// keeps the error over eng_min_spacing (a jump faster than that), the next
// point ends a ramp of eng_min_spacing, centred on the jump where the line
// before can be cut back, on the polyline.
// The impulse, counted from (0, 0), is then brought within 1 % of
// `total_impulse` without giving up a point: first with the points left over,
// each on the vertex that brings it nearest and keeps the error; should that
// not do (a band of noise, where the line of least error is not the rows'
// mean), by the fit that keeps the impulse within 0.5 % up to every vertex,
// at the least error that allows it. (0, 0) itself is not a point of the
// file; no thrust but the last is below thrust_curve::no_thrust.
#include "reports/curve_fit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace tervol {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr std::size_t none = static_cast<std::size_t>(-1);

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

}  // namespace tervol

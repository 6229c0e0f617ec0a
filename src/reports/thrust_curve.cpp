#include "reports/thrust_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tervol {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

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

}  // namespace tervol

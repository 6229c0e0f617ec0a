// The thrust curve of a run, collected row by row in bounded memory beside the
// table, and the impulse of a curve as simulators take it.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "grain/grain.h"
#include "model/step.h"

namespace tervol {

// One point of a thrust curve: time in s, thrust in N.
struct curve_point {
  double t;
  double F;
};

// A point of the collected curve with the impulse of every row received up to
// its time (trapezoids from (0, 0)), N s.
struct curve_vertex {
  double t;
  double F;
  double impulse;
};

// Most points a motor file holds, the closing zero included.
inline constexpr std::size_t eng_point_limit = 100;
// Least time between two consecutive points of a motor file, s (thrustcurve.org
// refuses closer points).
inline constexpr double eng_min_spacing = 1e-5;

// Collects the thrust curve of a run, row by row, in bounded memory, as a
// polyline through some of the rows that no row lies further from, vertically,
// than error_bound(). Rows arrive in time order; a row with no thrust (zero, a
// pressure solution that did not converge, anything below no_thrust or not a
// number) stands at no_thrust, so that the curve, and its impulse, stay near
// zero where the table does; a run of such rows is held by its first and last
// row only. Rows are taken in greedily: a row becomes a vertex only when the
// chord from the last vertex to the next row would pass further than the
// tolerance from a row in between. The tolerance is store_tolerance times the
// highest thrust so far; when store_limit vertices are held, the held polyline
// is thinned by the same rule and the tolerance raised to the error bound, so a
// run of any length (a million rows or more) is held in at most store_limit
// vertices.
class thrust_curve : public step_sink {
 public:
  static constexpr std::size_t store_limit = 8192;
  static constexpr double store_tolerance = 1e-4;  // of the highest thrust so far
  static constexpr double no_thrust = 1e-6;        // N

  void put_step(const step_record& step);
  // The curve needs no grain.
  void put_step(const step_record& step, const grain_state&) override { put_step(step); }

  // Whether any row had a thrust.
  bool has_thrust() const { return peak_ > 0; }
  // The highest thrust of the rows, N.
  double peak() const { return peak_; }
  // No row lies further from the held polyline than this, N.
  double error_bound() const;
  // Vertices held, not counting the one still open (at most store_limit).
  std::size_t vertex_count() const { return vertices_.size(); }

  // The held polyline: (0, 0), the vertices, and the closing zero at the first
  // row of the run of rows without thrust that ends the run, or else one
  // time_step after the last row; at least eng_min_spacing after the last
  // vertex in either case. Empty when no row had a thrust.
  std::vector<curve_vertex> polyline(double time_step) const;

 private:
  double tolerance() const;
  void take(curve_point p);
  void commit(const curve_vertex& v);
  void thin_store();

  std::vector<curve_vertex> vertices_;
  curve_vertex anchor_{0, 0, 0};  // last vertex, (0, 0) before the first
  curve_vertex open_{0, 0, 0};    // latest point taken, not yet a vertex
  bool has_open_ = false;
  double slope_low_ = 0, slope_high_ = 0;  // chords from anchor_ that pass near every point before open_
  curve_point last_{0, 0};                 // latest point taken
  double impulse_ = 0;                     // of every point taken, N s
  double peak_ = 0;
  double floor_ = 0;  // tolerance raised by the thinnings, N
  double bound_ = 0;  // error of the held vertices left by the thinnings, N
  bool in_zeros_ = false;
  double first_zero_ = 0, last_zero_ = 0;  // times of the current run of rows without thrust
  double last_row_ = 0;                    // time of the latest row
};

// Area under the segment from p to q, N s.
inline double trapezoid(const curve_point& p, const curve_point& q) { return (q.t - p.t) * (p.F + q.F) / 2; }

// Total impulse of a curve as simulators take it, N s: the trapezoidal rule
// from (0, 0) through every point. With rows at i * time_step and a closing
// zero one step after the last thrust, this is exactly the run's sum of
// Fd * time_step.
double curve_impulse(std::span<const curve_point> points);

}  // namespace tervol

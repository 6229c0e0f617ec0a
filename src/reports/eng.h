// The thrust curve as a RASP motor file "./output/" + T + ".eng", the text form
// that flight simulators (OpenRocket, RockSim, RASAero) load as a motor: comment
// lines, one header line, then "time thrust" points closed by a zero thrust.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ballistics/step.h"
#include "input/parameters.h"

namespace tervol {

// One point of a thrust curve: time in s, thrust in N.
struct curve_point {
  double t;
  double F;
};

// Most points a motor file holds, the closing zero included.
inline constexpr std::size_t eng_point_limit = 100;

// Collects the thrust curve of a run, row by row, in bounded memory. A row
// enters the curve when its thrust is a real thrust (finite, at least
// min_curve_thrust) and its time is positive and later than the last point's:
// rows of a pressure solution that did not converge (zero thrust) are left out.
// Each point also carries the impulse of every point received up to it
// (trapezoids from (0, 0)), so that a thinned stretch can always be measured
// against the rows it stands for. When the store is full it is thinned window
// by window (store_window points each, their share of curve_keep_points
// following their share of the time): by significance first, then given back
// points until each window's impulse is within store_impulse_tolerance of that
// of its rows. The first point, the latest one and the highest thrust always
// stay. So the curve never holds more than curve_store_points points however
// long the run, its shape kept far more finely than a motor file can show it.
class thrust_curve : public step_sink {
 public:
  static constexpr std::size_t curve_store_points = 8192;
  static constexpr std::size_t curve_keep_points = 2048;
  static constexpr std::size_t store_window = 512;
  static constexpr double store_impulse_tolerance = 1e-4;  // relative
  static constexpr double min_curve_thrust = 1e-6;         // N

  void put_step(const step_record& step) override;

  // Rows received, in the curve or not.
  std::int64_t row_count() const { return rows_; }
  // The points held, times increasing, every thrust positive.
  std::span<const curve_point> points() const { return points_; }
  // For each point held: the impulse of every point received up to it, N s.
  std::span<const double> impulse_to() const { return impulse_to_; }
  // Index in points() of the highest thrust (the latest one among equals);
  // meaningless while points() is empty.
  std::size_t peak_index() const { return peak_; }

 private:
  void thin_store();
  std::vector<curve_point> points_;
  std::vector<double> impulse_to_;
  std::size_t peak_ = 0;
  std::int64_t rows_ = 0;
};

// Ramer-Douglas-Peucker significance of every point of the polyline `points`
// (at least two points), distances measured with time divided by the time span
// and thrust by the highest thrust: the forced points (indices in increasing
// order, the first and last point among them) get +infinity, every other point
// the distance at which the recursion splits at it, capped by the significance
// of the split that made its segment. The points of a thinning with tolerance
// eps are exactly those of significance above eps.
std::vector<double> curve_significance(std::span<const curve_point> points, std::span<const std::size_t> forced);

// Indices, increasing, of the points kept by the thinning with the smallest
// tolerance that keeps at most `budget` points (never fewer than the forced
// points, which are always kept), from significances `s`.
std::vector<std::size_t> thin_indices(std::span<const double> s, std::size_t budget);

// Gives back to the thinned polyline `kept` (indices into `points`,
// increasing) up to `extra` of the points it left out, so that its impulse
// from points[kept.front()] to points[kept.back()] (trapezoids, N s) comes
// within `tolerance` of `target`. `impulse_to[k]` is the impulse of the rows up
// to point k: each point goes into the chord that errs most against those rows
// in the direction of the whole error, where it brings the impulse closest to
// the target. Of the polylines passed on the way, the one closest to the
// target is left in `kept`; returns its impulse.
double restore_impulse(std::span<const curve_point> points, std::span<const double> impulse_to,
                       std::vector<std::size_t>& kept, double target, double tolerance, std::size_t extra);

// Total impulse of a curve as simulators take it, N s: the trapezoidal rule
// from (0, 0) through every point. With rows at i * time_step and a closing
// zero one step after the last thrust, this is exactly the run's sum of
// Fd * time_step.
double curve_impulse(std::span<const curve_point> points);

// The points of the motor file: the curve's points followed by the closing
// zero at `end_time`, thinned to at most eng_point_limit points. The first and
// last thrust points, the peak and the closing zero always stay; when the
// thinned impulse is more than 1 % away from `total_impulse`, part of the
// budget is spent on the points that bring it back closest (the best curve
// found is returned even if none comes within 1 %).
std::vector<curve_point> eng_points(const thrust_curve& curve, double end_time, double total_impulse);

// The motor designation: the class letter of total impulse J (N s), by the
// doubling bounds of the impulse classes ("Micro", "1/4A", "1/2A", "A" ... "M",
// then "N" up to 20480 N s and so on; everything above the "Y" bound is "Z"),
// followed by the mean thrust F (N) rounded to whole newtons: "G75".
std::string eng_class_letter(double J);
std::string eng_designation(double J, double F);

// Writes "./output/" + T + ".eng" from the collected curve and closes it: the
// comment lines (title made ASCII, totals with units), the header line
// "designation diameter length P propellant-mass total-mass tervol" (mm, kg;
// the length takes in plug_length for grain type 10; no case is modelled, so
// both masses are the loaded mass) and the points of eng_points, the closing
// zero one time_step after the last thrust. Numbers carry '.' whatever the
// locale: times with four decimals (more when the step needs them to stay
// increasing), thrust with three (six below 0.1 N), masses with five,
// millimetres whole or with one decimal. No file for a grain type without a loaded mass (`loaded_mass` empty), for a run
// with no row of positive thrust, or for a total impulse that is not a
// positive number. Throws run_error when the file cannot be opened or written.
void write_eng_file(const run_parameters& params, const run_totals& totals, const thrust_curve& curve,
                    std::optional<double> loaded_mass);

}  // namespace tervol

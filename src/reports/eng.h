// The thrust curve as a RASP motor file "./output/" + T + ".eng", the text form
// that flight simulators (OpenRocket, RockSim, RASAero) and thrustcurve.org load
// as a motor: comment lines, one header line, then "time thrust" points closed
// by a zero thrust.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "grain/grain.h"
#include "model/run_parameters.h"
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

// Total impulse of a curve as simulators take it, N s: the trapezoidal rule
// from (0, 0) through every point. With rows at i * time_step and a closing
// zero one step after the last thrust, this is exactly the run's sum of
// Fd * time_step.
double curve_impulse(std::span<const curve_point> points);

// The points of the motor file from a polyline of thrust_curve (starting at
// (0, 0), ending with the closing zero): at most eng_point_limit points, the
// closing zero included, consecutive ones at least eng_min_spacing apart, for
// the smallest vertical error of the linear interpolation between them that
// the fit below reaches.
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
std::vector<curve_point> eng_points(std::span<const curve_vertex> polyline, double total_impulse);

// The burn of a curve by NFPA 1125, as thrustcurve.org and OpenRocket name
// motors: from the first to the last time the thrust (linearly interpolated
// along the polyline) is at or above 5 % of its peak, with the mean thrust
// over that time. All zero for a polyline without thrust.
struct nfpa_burn {
  double start = 0;    // s
  double end = 0;      // s
  double impulse = 0;  // N s between start and end
  double average = 0;  // N
};
nfpa_burn nfpa_burn_of(std::span<const curve_vertex> polyline);

// The motor designation: the class letter of total impulse J (N s), by the
// doubling bounds of the impulse classes ("1/8A" at or below the first bound,
// then "1/4A", "1/2A", "A" ... "M", then "N" up to 20480 N s and so on;
// everything above the "Y" bound is "Z"), followed by the average thrust F (N)
// rounded to whole newtons: "G75".
std::string eng_class_letter(double J);
std::string eng_designation(double J, double F);

// The designation of the run's motor, as its motor file states it: the class
// of the run's total impulse and the NFPA 1125 average thrust of the collected
// curve ("0" for a curve without thrust).
std::string motor_designation(const run_totals& totals, const thrust_curve& curve, double time_step);

// Writes "./output/" + T + ".eng" from the collected curve and closes it: the
// comment lines (title made ASCII, totals with units, the NFPA burn, and a line
// saying the curve is cut when max_steps ended the march), the header line
// "designation diameter length P propellant-mass total-mass tervol" (mm, kg;
// the length takes in plug_length for grain type 10; no case is modelled, so
// both masses are the loaded mass; the designation's average is the NFPA one)
// and the points of eng_points. Numbers are plain decimals with '.' whatever
// the locale: times with as many decimals as the time step needs (four at
// least), thrust with three (six below 0.1 N), masses with five, millimetres
// whole or with one decimal. Writes nothing for a grain without a positive
// loaded mass (`loaded_mass` empty or not positive), for a run without a row of
// positive thrust, or for a total impulse that is not a positive number; it
// then removes a motor file of the same name left by an earlier run and
// returns the warning, in Portuguese, that says why no file was written (no
// value when one was). Throws run_error when the file cannot be opened or
// written.
std::optional<std::string> write_eng_file(const run_parameters& params, const run_totals& totals, const thrust_curve& curve,
                           std::optional<double> loaded_mass);

}  // namespace tervol

// Inside the reports: what the two motor files for flight simulators share,
// the RASP file (eng) and the RockSim file (rse): when a run gets none, the
// points of the curve with their times as written, and the texts of their
// numbers and of the title.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/run_parameters.h"
#include "model/step.h"
#include "reports/designation.h"
#include "reports/thrust_curve.h"

namespace tervol {

// Why the run gets no motor file, or no value when it gets them: a grain
// without a loaded mass (`loaded_mass` empty) or without a positive one, no row
// of positive thrust, a total impulse that is not a positive number. A
// simulator refuses such a motor.
std::optional<std::string> why_no_motor_file(const run_parameters& params, const run_totals& totals,
                                             const thrust_curve& curve, std::optional<double> loaded_mass);

// The warning that the motor file `name` was not written and why; a file of
// that name left by an earlier run, which would stand for another motor beside
// this run's results, is removed, and the warning says so.
std::string motor_file_not_written(const std::string& name, const std::string& why);

// The points of the motor files (eng_points of the collected curve, the
// closing zero last) and their times as written: with as many decimals as
// the time step needs (four at least), or more where that keeps consecutive
// times eng_min_spacing apart; a point whose time cannot be told from the one
// before even with twelve decimals is left out.
// With them, the burn of the collected curve by NFPA 1125.
struct motor_file_points {
  std::vector<curve_point> points;
  std::vector<std::string> times;
  nfpa_burn burn;
};
motor_file_points motor_file_points_of(const run_parameters& params, const run_totals& totals,
                                       const thrust_curve& curve);

// The propellant masses of the motor files: what the simulators take as the
// propellant, and what stays in the motor. A complete burn burns the loaded
// mass; a burn cut by max_steps only the loaded mass less `left` (kg, the
// propellant the grain holds at the end, within 0 and the loaded mass).
struct motor_file_masses {
  double burned = 0;    // kg
  double unburned = 0;  // kg
};
motor_file_masses motor_file_masses_of(const run_totals& totals, double loaded, double left);

// A positive value with `decimals` decimals, or with as many more (up to 12)
// as it takes not to read as zero: a simulator refuses a motor whose sizes or
// masses are zero.
std::string positive_text(double v, int decimals);

// A mass with `decimals` decimals, or with as many more (up to 12) as it
// takes to show four significant figures: the masses of a micro motor
// (0.0004536 kg, not 0.00045). Zero stays "0.000...".
std::string mass_text(double v, int decimals);

// Millimetres from metres, whole or with one decimal: 28.5, 29.
std::string millimetres(double metres);

// Thrust text: three decimals, six below 0.1 N so that no thrust point reads
// as a zero (no point of the curve lies below a micro-newton).
std::string thrust_text(double F);

// The title as it stands in a comment: printable ASCII kept, every other
// character (a UTF-8 sequence counts once, a control byte too) shown as '?'.
std::string ascii_title(std::string_view title);

}  // namespace tervol

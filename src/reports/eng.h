// The thrust curve as a RASP motor file "./output/" + T + ".eng", the text form
// that flight simulators (OpenRocket, RockSim, RASAero) and thrustcurve.org load
// as a motor: comment lines, one header line, then "time thrust" points closed
// by a zero thrust. The curve is collected by thrust_curve, its points are
// chosen by curve_fit and its name by designation; rse writes the same points
// as RockSim's file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/motor_file_case.h"
#include "model/run_parameters.h"
#include "model/step.h"
#include "reports/thrust_curve.h"

namespace tervol {

// Writes "./output/" + T + ".eng" from the collected curve and closes it: the
// comment lines (title made ASCII, totals with units, the NFPA burn, and a line
// saying the curve is cut when max_steps ended the march), the header line
// "designation diameter length delays propellant-mass total-mass tervol" (mm,
// kg; the designation's average is the NFPA one) and the points of eng_points.
// Without `motor_case` the motor is its grain: the grain's diameter and length
// (with type 10's plug), plugged ("P"), and both masses the loaded mass. With
// it, the case's diameter and length, its delays sorted and joined by '-', and
// the total mass the loaded mass and the case's; a comment gives the case's
// mass, or says that it is missing and the flight simulation optimistic. A
// burn cut by max_steps gives as the propellant mass the propellant burned,
// the loaded mass less `propellant_left` (kg, what the grain holds at the end
// of the run), and a comment says that the rest stays in the motor with the
// total mass unchanged. Numbers are plain decimals with '.' whatever the
// locale: times with as many decimals as the time step needs (four at least),
// thrust with three (six below 0.1 N), masses with five (more where that
// keeps four significant figures), millimetres whole or with one decimal. Writes nothing for a
// run that gets no motor file (why_no_motor_file); it then removes a motor
// file of the same name left by an earlier run and returns the warning, in
// Portuguese, that says why no file was written (no value when one was).
// Throws run_error when the file cannot be opened or written. `propellants`:
// for a stack whose segments name propellants of their own, their names
// joined by '/', which a comment gives (empty: no such comment).
std::optional<std::string> write_eng_file(const run_parameters& params, const run_totals& totals,
                                          const thrust_curve& curve, std::optional<double> loaded_mass,
                                          const std::optional<motor_file_case>& motor_case = std::nullopt,
                                          double propellant_left = 0, std::string_view propellants = {});

}  // namespace tervol

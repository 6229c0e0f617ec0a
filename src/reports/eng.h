// The thrust curve as a RASP motor file "./output/" + T + ".eng", the text form
// that flight simulators (OpenRocket, RockSim, RASAero) and thrustcurve.org load
// as a motor: comment lines, one header line, then "time thrust" points closed
// by a zero thrust. The curve is collected by thrust_curve, its points are
// chosen by curve_fit and its name by designation.
#pragma once

#include <optional>
#include <string>

#include "model/run_parameters.h"
#include "model/step.h"
#include "reports/thrust_curve.h"

namespace tervol {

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

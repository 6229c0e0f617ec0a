// The RockSim motor file "./output/" + T + ".rse", the XML form that RockSim
// and OpenRocket load with the motor's mass and centre of gravity along the
// burn: one <engine> in <engine-database><engine-list>, the points of the RASP
// file (eng), each with its time, thrust, the motor's mass (the case and the
// propellant left) and its centre of gravity.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/motor_file_case.h"
#include "model/run_parameters.h"
#include "model/step.h"
#include "reports/propellant_curve.h"
#include "reports/thrust_curve.h"

namespace tervol {

// Writes "./output/" + T + ".rse" for a motor with a case and closes it. The
// <engine> gives mfg ("tervol"), code (the designation of the RASP file), dia
// and len (the case's, mm), initWt (the case and the loaded propellant, g),
// propWt (the propellant burned, g: the loaded propellant, or for a burn cut
// by max_steps what of it burned), delays (sorted, joined by ','; "P" for
// none),
// avgThrust and burn-time (the NFPA 1125 burn's, N and s), peakThrust (N),
// Itot (the run's total impulse, N s) and Isp (over the loaded mass, s), and
// auto-calc-mass and auto-calc-cg "0", so that the simulator takes the mass and
// the centre of gravity of the points. The data open with the motor at launch,
// an <eng-data> at t = 0 with no thrust, the loaded motor's mass (initWt) and
// its centre of gravity; each point of the RASP file then becomes an
// <eng-data> with t (s), f (N), m (g: the case and the propellant left) and
// cg (mm from the forward end: motor_centre_of_gravity). Masses in g with three
// decimals, more where that keeps four significant figures. Plain ASCII; the
// title in <comments>, and that the curve is cut when max_steps ended the
// march (a burn cut short leaves its propellant in the motor's mass).
// Writes nothing without `motor_case` (the motor files of a motor without a
// case are the RASP file's alone), nor for a run that gets no motor file
// (why_no_motor_file); a file of the same name left by an earlier run is then
// removed, and for a run without a motor file the warning that says why is
// returned (no value otherwise). `propellants`: for a stack whose segments
// name propellants of their own, their names joined by '/', which the
// <comments> give after the title (the format's Type says how the motor is
// built, not what it burns). Throws run_error when the file cannot be
// opened or written.
std::optional<std::string> write_rse_file(const run_parameters& params, const run_totals& totals,
                                          const thrust_curve& curve, const propellant_curve& propellant,
                                          std::optional<double> loaded_mass,
                                          const std::optional<motor_file_case>& motor_case,
                                          std::string_view propellants = {});

}  // namespace tervol

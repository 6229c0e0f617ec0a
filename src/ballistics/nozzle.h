// Nozzle relations: exit Mach number for expansion to ambient pressure, throat
// mass flow (subsonic or choked), and the nozzle values of a step's row.
#pragma once

#include "ballistics/step.h"
#include "input/parameters.h"

namespace tervol {

// sqrt(2 / (k - 1) * ((P / pa)^((k - 1) / k) - 1)), evaluated in that order;
// NaN when P < pa.
double exit_mach(double P, double pa, double k);

// Throat mass flow, kg/s, for chamber pressure P (Pa), exit Mach Me, heat
// capacity ratio k and R*T (J/kg): subsonic form when Me < 1, choked otherwise.
double nozzle_mass_flow(double P, double Me, double k, double RT, double Cd, double throat_area);

// Fills fmt, Ve, Fd, Is, Cf and K of `step` at the solved pressure p.
void evaluate_nozzle(step_record& step, const run_parameters& params, const run_constants& constants,
                     double p, double Ab, bool burning_phase);

}  // namespace tervol

// Nozzle relations: exit Mach number for an isentropic expansion from the chamber
// exactly to ambient pressure, throat mass flow (subsonic or choked), and the
// nozzle values of a step's row. The nozzle has no exit area: no pressure thrust.
#pragma once

#include "model/run_parameters.h"
#include "model/step.h"
#include "numeric/elementary.h"
#include "propellant/fits.h"

namespace tervol {

// Exit Mach number for chamber pressure P.x and ambient pressure pa.x (Pa), from
// their shared logarithms: sqrt(2 / (k - 1) * ((P / pa)^((k - 1) / k) - 1)).
// 0 at P = pa; NaN when P < pa.
double exit_mach(const power_base& P, const power_base& pa, double k);

// Throat mass flow, kg/s, for chamber pressure P (Pa), exit Mach Me, heat
// capacity ratio k and R*T (J/kg), with discharge coefficient Cd and throat area
// (m2): subsonic form when Me < 1, choked otherwise; the two agree at Me = 1.
double nozzle_mass_flow(double P, double Me, double k, double RT, double Cd, double throat_area);

// What the chamber at pressure P gives both the pressure search and the step's
// nozzle values: the gas properties, T = Et T0 (K), R T (J/kg), the exit Mach
// number (without the search's guard) and the throat mass flow at it (kg/s).
// A function of P and of the run's propellant, Et, Cd, throat and ambient
// pressure alone.
struct chamber_state {
  double P = 0;
  gas_properties gas{};
  double T = 0;
  double RT = 0;
  double Me = 0;
  double mass_flow = 0;
};

// The chamber state at P.x for the ambient pressure pa.x
// (params.atmospheric_pressure), from their shared logarithms.
chamber_state evaluate_chamber(const run_parameters& params, const run_constants& constants, const power_base& P,
                               const power_base& pa);

// Fills fmt (kg/s), Ve (m/s), Fd (N), Is (s), Cf and K of `step` from the
// chamber state at the solved pressure (chamber.P) and the burning area Ab (m2;
// 0 once the grain has burned out). With zero mass flow (P = pa) every flow
// value, Cf and Is are 0.
void evaluate_nozzle(step_record& step, const run_constants& constants, const chamber_state& chamber, double Ab);

}  // namespace tervol

// Nozzle relations: exit Mach number for an isentropic expansion from the chamber
// exactly to ambient pressure, throat mass flow (subsonic or choked), and the
// nozzle values of a step's row. The nozzle has no exit area: no pressure thrust.
#pragma once

#include <optional>

#include "model/run_input.h"
#include "model/run_parameters.h"
#include "model/step.h"
#include "numeric/elementary.h"
#include "propellant/constant_property.h"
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

// The gas of a constant-property propellant in the run's chamber, once per run.
struct constant_gas {
  double k;   // chamber side
  double k2;  // expansion
  double R;   // J/(kg K)
  double T0;  // K, before the factor Et
};

constant_gas constant_gas_of(const constant_propellant& p);

// What the chamber at pressure P gives both the pressure search and the step's
// nozzle values: the gas properties, T = Et T0 (K), R T (J/kg), the exit Mach
// number (without the search's guard) and the throat mass flow at it (kg/s).
// A function of P and of the run's propellant, Et, Cd, throat and ambient
// pressure alone.
struct chamber_state {
  double P = 0;
  gas_properties gas{};
  double k_expansion = 0;  // k of the expansion in the nozzle: gas.k, or a constant-property k2
  double T = 0;
  double RT = 0;
  double Me = 0;
  double mass_flow = 0;
};

// The chamber state at P.x for the ambient pressure pa.x
// (params.atmospheric_pressure), from their shared logarithms.
chamber_state evaluate_chamber(const run_parameters& params, const run_constants& constants, const power_base& P,
                               const power_base& pa);

// The chamber state of a constant-property propellant (gas: k, R, Et * T0,
// c = 0; k_expansion = k2) at P.x.
chamber_state evaluate_chamber(const constant_gas& gas, const run_parameters& params, const run_constants& constants,
                               const power_base& P, const power_base& pa);

// Fills fmt (kg/s), Ve (m/s), Fd (N), Is (s), Cf and K of `step` from the
// chamber state at the solved pressure (chamber.P) and the burning area Ab (m2;
// 0 once the grain has burned out). With zero mass flow (P = pa) every flow
// value, Cf and Is are 0.
void evaluate_nozzle(step_record& step, const run_constants& constants, const chamber_state& chamber, double Ab);

// The nozzle beyond its throat, prepared once per run: a fixed exit (the
// expansion ratio eps = (De/Dt)^2, its area and the divergence factor lambda)
// and the efficiency eta on the thrust. For a constant expansion k (a
// constant-property propellant, whose chamber temperature is constant too) the
// fixed exit's state is solved once here, for a chamber of unit pressure: the
// exit Mach number, pe / p and the exit velocity.
struct nozzle_setup {
  bool fixed_exit = false;
  double eps = 0;
  double log_eps = 0;  // its natural logarithm
  double exit_area = 0;  // m2
  double lambda = 1;
  double efficiency = 1;
  bool constant_k = false;
  exit_state unit_exit{};  // with constant_k
};

nozzle_setup nozzle_setup_of(const nozzle_model& nozzle, const run_parameters& params,
                             const std::optional<constant_gas>& gas);

// The fixed exit's state of `s` solved anew for the constant gas `gas` (a
// chamber whose gas changes from step to step), from the exit of the gas
// before it when there was one; nothing for an ideal expansion.
void set_nozzle_gas(nozzle_setup& s, const run_parameters& params, const constant_gas& gas);

// What the nozzle gives a step beside the row: the exit pressure (Pa; the
// ambient pressure with an ideal expansion or an unchoked throat) and whether
// the throat is choked.
struct nozzle_exit {
  double pe = 0;
  bool choked = false;
  bool separated = false;  // pe below separation_ratio times the ambient: the thrust of the cut nozzle
};

// evaluate_nozzle for a nozzle with a fixed exit or an efficiency. With the
// throat choked and a fixed exit, the exit Mach number is the supersonic root
// of the area relation at eps with k_expansion, the exit velocity Ve follows
// from it, and Fd = eta * (lambda * fmt * Ve + (pe - pa) * Ae), never below
// zero. Where pe falls below separation_ratio * pa the flow separates from the
// wall (Summerfield's criterion) and the nozzle is taken as cut there: Ve and
// the exit are those of the section whose pressure is ps = separation_ratio *
// pa, Fd = eta * (lambda * fmt * Ve + (ps - pa) * As), never below zero; pe
// stays the full exit's. Otherwise (no fixed exit, or a chamber too low to choke the throat)
// the flow expands ideally to the ambient pressure with k_expansion and
// Fd = eta * fmt * Ve.
nozzle_exit evaluate_nozzle(step_record& step, const run_constants& constants, const chamber_state& chamber,
                            double Ab, const nozzle_setup& nozzle, const power_base& pa);

}  // namespace tervol

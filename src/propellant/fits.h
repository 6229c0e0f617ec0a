// Pressure-dependent properties of the combustion products of the four built-in
// propellants: degree-9 polynomials in log10 of the chamber pressure (Pa), used as
// they are at every pressure (no clamping of the pressure or of the result).
#pragma once

#include "model/run_parameters.h"
#include "numeric/elementary.h"

namespace tervol {

enum fit_index { heat_capacity_ratio = 0, gas_constant = 1, flame_temperature = 2, condensed_fraction = 3 };

// propellant_fits[fit][prop][j] is coefficient cj. Every coefficient is a
// single-precision value held exactly as a double.
extern const double propellant_fits[4][propellant_count][10];

// The four fits at one pressure.
struct gas_properties {
  double k;   // ratio of specific heats
  double R;   // gas constant, J/(kg K)
  double T0;  // adiabatic flame temperature, K (before the factor Et)
  double c;   // mass fraction of condensed products
};

// One fit at pressure P (Pa) by Horner's rule in x = log10(P), from c9 down to c0.
// Not finite for P = 0 (log10 is -inf), NaN for P < 0 (no logarithm) and for a
// `prop` outside 0..3 (no coefficients).
double evaluate_fit(fit_index fit, int prop, double P);

// All four fits at P, sharing one log10; each value equals evaluate_fit at P.
// Not finite for P <= 0, all NaN for a `prop` outside 0..3.
gas_properties evaluate_gas_properties(int prop, double P);

// The same from the pressure's shared logarithm: evaluate_gas_properties(prop, P.x).
gas_properties evaluate_gas_properties(int prop, const power_base& P);

}  // namespace tervol

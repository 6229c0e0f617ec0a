// A propellant of constant properties and its burn-rate law by pressure range,
// as plain values in SI units: what the named motor file describes, the
// library holds and the march runs.
#pragma once

#include <string>
#include <vector>

namespace tervol {

// One burn-rate law r [m/s] = a * p[Pa]^n, in force from p_min (held by the
// range) to p_max (held by the next range, or by this one if it is the
// highest).
struct burn_rate_range {
  double p_min = 0;  // Pa
  double p_max = 0;  // Pa
  double a = 0;      // m/s/Pa^n
  double n = 0;
};

// The whole burned mass is exhaust of molar mass M at the chamber temperature
// Et * T0; the chamber side (throat flow, c*) uses k, the expansion in the
// nozzle the two-phase k2.
struct constant_propellant {
  std::string name;
  double density = 0;  // kg/m3 of the cast grain
  double k = 0;        // chamber side
  double k2 = 0;       // expansion (two-phase)
  double M = 0;        // kg/kmol
  double T0 = 0;       // K, before the factor Et
  std::vector<burn_rate_range> ranges;
};

}  // namespace tervol

// The model of a propellant of constant properties: the whole burned mass is
// exhaust of molar mass M at the chamber temperature Et * T0; the chamber side
// (throat flow, c*) uses k, the expansion in the nozzle uses the two-phase k2;
// the burn rate r = a * p^n takes a and n from the pressure range holding the
// pressure. Pure functions of their arguments, in SI units.
#pragma once

#include <span>

#include "model/propellant.h"
#include "propellant/library.h"

namespace tervol {

// The universal gas constant, J/(kmol K).
inline constexpr double universal_gas_constant = 8314.462618;

// The share of the ideal density a cast grain of a library propellant has
// unless the motor says otherwise.
inline constexpr double cast_density_share = 0.95;

// a [m/s/Pa^n] of a coefficient published in mm/s with the pressure in MPa:
// a * 10^-3 * 10^(-6 n), in that order.
double si_burn_rate_coefficient(double a_published, double n);

// The library propellant in SI units, with the grain's density (kg/m3): its
// ranges' coefficients through si_burn_rate_coefficient, bounds as they are.
constant_propellant constant_propellant_of(const library_propellant& p, double density);

// R = 8314.462618 / M, J/(kg K), for M in kg/kmol.
double gas_constant_of(double M);

// c* = sqrt(R T / k) * ((k+1)/2)^((k+1)/(2(k-1))), m/s, for R in J/(kg K) and
// the chamber temperature T in K (Et * T0). NaN for k <= 1.
double characteristic_velocity(double k, double R, double T);

// The state at a nozzle's exit for stagnation pressure p0 (Pa), expansion
// ratio of specific heats k, gas constant R and stagnation temperature T:
// the exit Mach number, the exit pressure (Pa) and the exit velocity (m/s),
// Ve = Me * sqrt(T / (1 + (k-1)/2 Me^2) * R * k).
struct exit_state {
  double Me;
  double pe;
  double Ve;
};

// A nozzle of fixed expansion ratio eps = Ae/At with a choked throat: Me is the
// supersonic root of the area-Mach relation, pe = p0 * pe/p0. NaN as
// supersonic_mach is (eps < 1, k <= 1).
exit_state exit_at_expansion(double eps, double p0, double k, double R, double T);

// The same, the exit Mach number found from `near_Me`, the exit of a gas close
// to this one (supersonic_mach_near).
exit_state exit_at_expansion_near(double eps, double log_eps, double p0, double k, double R, double T,
                                  double near_Me);

// Ideal expansion to the ambient pressure pa (Pa):
// Me = sqrt((( p0/pa)^((k-1)/k) - 1) / (k - 1) * 2), pe = pa. Me = 0 at
// p0 = pa; NaN below it.
exit_state exit_at_ambient(double p0, double pa, double k, double R, double T);

// Where a pressure lies against the burn-rate data.
enum class range_position { inside, below, above, between };

// The range in force at a pressure.
struct range_in_force {
  int index = -1;  // into the ranges; -1 when there are none (a and n NaN)
  double a = 0;    // m/s/Pa^n
  double n = 0;
  range_position position = range_position::inside;
  double outside_by = 0;  // Pa from the pressure to the range used; 0 inside
};

// The range holding p (Pa): each holds its lower bound, the highest also its
// upper bound. Below the lowest range, above the highest or in a gap between
// two, the nearest range (on a tie, the lower), with how far p lies outside it.
// The ranges may come in any order; overlapping ones are refused by
// check_ranges, and here the first in order holding p is used. A NaN p is
// `inside` the first range.
range_in_force burn_rate_range_at(std::span<const burn_rate_range> ranges, double p);

// The first fault of a set of ranges, for the reader's message.
enum class range_fault { none, empty, not_finite, reversed, zero_width, overlap };

struct range_check {
  range_fault fault = range_fault::none;
  int index = -1;  // the range at fault
  int other = -1;  // for an overlap, the range it overlaps (a lower index)
};

// Refuses an empty set of ranges, bounds, a or n that are not finite, a range whose
// p_max < p_min (reversed) or p_max = p_min (zero width), and two ranges that
// share more than a bound (overlap). Gaps are allowed.
range_check check_ranges(std::span<const burn_rate_range> ranges);

// The first property that no constant-property propellant can have, for the
// reader's message: k <= 1, k2 <= 1, M, T0 or the density not positive (or
// any of them NaN).
enum class property_fault { none, k, k2, molar_mass, flame_temperature, density };

property_fault check_properties(const constant_propellant& p);

}  // namespace tervol

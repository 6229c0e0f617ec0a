// The library of propellants of constant properties: Richard Nakka's published
// data for the potassium-nitrate propellants amateurs cast (KNDX, KNSB, KNSU,
// KNER, KNMN), by name. Each holds its ideal density, the ratio of specific
// heats on the chamber side (k) and in the two-phase expansion (k2), the molar
// mass of the whole exhaust, the chamber temperature and its burn-rate law by
// pressure range, as published (a in mm/s with the pressure in MPa).
#pragma once

#include <span>
#include <string_view>

namespace tervol {

// One burn-rate range as published: r [mm/s] = a * p[MPa]^n for
// p_min <= p < p_max. The bounds are in Pa, each the published MPa figure with
// its decimal point moved (0.779135 MPa is the double nearest 779135 Pa).
struct library_range {
  double p_min;  // Pa
  double p_max;  // Pa
  double a;      // mm/s/MPa^n
  double n;
};

struct library_propellant {
  std::string_view name;   // as the library writes it, e.g. "KNSB fino"
  double ideal_density;    // kg/m3
  double k;                // ratio of specific heats, chamber side
  double k2;               // two-phase ratio of specific heats, expansion
  double M;                // effective molar mass of the exhaust, kg/kmol
  double T0;               // chamber (adiabatic flame) temperature, K
  std::span<const library_range> ranges;  // ascending, contiguous
};

// Every propellant of the library, in the order of the published table.
std::span<const library_propellant> propellant_library();

// The propellant named `name`, compared without regard to the case of ASCII
// letters ("knsb FINO" finds "KNSB fino"); nullptr for a name the library does
// not hold. The four propellants of the original fits are not in it.
const library_propellant* find_library_propellant(std::string_view name);

}  // namespace tervol

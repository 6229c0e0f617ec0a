// Values with units, as the named motor file writes them: a text holding a
// number, blanks and a unit ("37 mm", "6.9 MPa", "1.875 in"), read as the value
// in the unit the program computes in.
//
// A metric prefix is an exact decimal shift of the text ("25.4 mm" is the
// double nearest to 0.0254, the same as the bare number 0.0254); the other
// units multiply the text by their exact definition (1 in = 0.0254 m,
// 1 lb = 0.45359237 kg, 1 psi = 6894.757293168361 Pa, 1 atm = 101325 Pa), the
// product rounded once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tervol {

// The kinds of value that carry a unit, each with the unit a bare number is in.
enum class quantity {
  length,                 // m
  pressure,               // Pa (absolute)
  density,                // kg/m3
  mass,                   // kg
  time,                   // s
  temperature,            // K
  molar_mass,             // kg/kmol
  angle,                  // deg
  speed,                  // m/s
  burn_rate_coefficient,  // m/s/Pa^n
  mass_flux,              // kg/m2/s
};

// The name of the kind, as a refusal says it: "comprimento", "pressão".
const char* quantity_name(quantity q);

// The names of the units of the kind, the bare unit first: "m", "cm", "mm", "in".
std::vector<const char*> unit_names(quantity q);

// The units of the kind, as a refusal lists them: "m, cm, mm, in".
std::string unit_list(quantity q);

// The bare unit of the kind: "m", "Pa", "m/s/Pa^n".
const char* bare_unit(quantity q);

struct unit_reading {
  double value = 0;   // in the bare unit of the quantity
  std::string error;  // empty when read; else what is wrong, in Portuguese
};

// Reads `text` as a value of `q`. `n` is the burn-rate exponent the
// coefficient's units `mm/s/MPa^n` and `in/s/psi^n` need (unused otherwise).
unit_reading read_with_unit(std::string_view text, quantity q, double n = 0);

// The same for a value given on the command line: a number alone (blanks
// around it allowed) is in the bare unit of the quantity, as a number without
// quotes is in the named file; anything else is read by read_with_unit.
unit_reading read_number_or_with_unit(std::string_view text, quantity q, double n = 0);

}  // namespace tervol

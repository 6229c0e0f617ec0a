// The numeric keys of a named motor file by their dotted names
// ("bocal.diametro_garganta", "segmento.2.diametro_alma", segments numbered
// from 1), so that a value can be changed in a motor already read: what a
// sweep of one key does to each of its motors, before they become run
// parameters.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/units.h"
#include "model/motor.h"

namespace tervol {

// A real-valued key of a motor: its dotted name as given, and the kind of its
// value (none: a plain number without unit).
struct numeric_key {
  std::string name;
  std::optional<quantity> kind;
  bool whole = false;  // a count (aletas, pontas): whole values only
};

// The real-valued key `dotted` of `motor`. Throws run_error (naming `where`,
// the argument that gave it) on a name that is no real-valued key of a named
// motor file (naming the closest one), a grain key of a motor of segments or
// the reverse, a segment number the motor does not have, or a key this motor
// does not read (a grain key of another grain type, a and n of a motor that
// reads them from its burn-rate table, the gas properties of an original
// propellant, the divergent angle of an ideal expansion, the chamber's own
// length and bore in a [grao] motor, the [limites], which change no figure, a
// key of a segment's port shape that its `forma` does not read). The counts
// of a port shape ("segmento.1.aletas") are keys too, of whole values.
numeric_key find_numeric_key(const motor_description& motor, std::string_view dotted, std::string_view where);

// Reads `text` as a value of `key` ("6mm", "6 mm", "0.006": a number without
// unit is in the bare unit of the key's kind, as in the file); the coefficient
// a takes the motor's exponent n for its units. Throws run_error naming
// `where` on a text that is no such value.
double read_key_value(const motor_description& motor, const numeric_key& key, std::string_view text,
                      std::string_view where);

// Sets `key` of `motor` to `value` (in the bare unit of its kind), and counts
// the key as given (motor.lines holds it and its table) but not as a number
// written without unit.
void set_key_value(motor_description& motor, const numeric_key& key, double value);

// Refuses, naming `where`, values of a count that are not whole: a sweep of
// `aletas` from 4 to 9 in 4 points would give 5.666667 fins.
void check_whole_values(const numeric_key& key, const std::vector<double>& values, std::string_view where);

}  // namespace tervol

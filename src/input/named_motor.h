// The named motor file: a motor described in TOML by names and units instead
// of the 25 positional values (the guide lists its keys). A name in "tervol.in"
// that ends in ".toml" (any case) is read as one.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "model/motor.h"
#include "model/run_input.h"
#include "model/motor_file_case.h"
#include "model/run_parameters.h"
#include "records/reader.h"

namespace tervol {

// True for a motor file name that ends in ".toml", in any case.
bool is_named_motor_file(std::string_view name);

// Reads and checks a named motor file from its text (`text.name` names it in
// the reports). Throws run_error, with the file, the line, the key and what is
// wrong, on a file that is no TOML, an unknown key (naming the table it
// belongs to, or else the closest known one), a value of the wrong type, unit
// or sign, a missing required key (for a propellant named outside the library,
// saying so with the nearest names), `[grao]` together with `[[segmento]]`, a
// stack that does not fit its chamber (check_segment_stack) and a value no
// motor can have (check_plausible).
motor_description read_named_motor(const in_memory_text& text);

// Reads the named motor file at `path` (at most a megabyte).
motor_description read_named_motor_file(const std::string& path);

// The motor that a 25-value parameter file describes, in the named form (the
// text of named_motor_text read back; the sweep reads a 25-value motor so).
// Its lines are left empty, as its run parameters keep the file's own, and
// the refusals of check_plausible, which the named file adds, are not made.
motor_description named_motor_of(const run_parameters& params);

// The line of the key `dotted` of a motor ("bocal.diametro_garganta"), else of
// its table, else 1.
long line_in(const motor_description& motor, const std::string& dotted);

// The run of a `[grao]` motor: the fields of the parameter file its keys
// give, and its model. A motor that the 25-value file can say (one of the
// four original propellants with a, n or a table, the ideal nozzle) runs the
// original model and has no `named` part, so that its outputs are those of
// that file byte for byte. A library or user propellant runs the
// constant-property model (corrected balance, bracketed search); a fixed exit
// or a nozzle efficiency changes the thrust of either. Throws run_error on
// ranges that overlap, a law given two ways, a k_bifasico not above 1, the
// properties of an original propellant given as keys, the chamber's size
// given for a [grao] motor, and a motor narrower or shorter than its grain or
// its chamber (check_case_holds_grain). The limits of its design checks are
// the [limites] of the file, each missing one the default.
run_input run_input_of(const motor_description& motor);

// The case that the motor files of a named motor describe: a value when the
// file has a [camara] table (or a stack, whose chamber it always has), none
// otherwise: a motor without a case writes the motor files of its 25-value
// twin. A [grao] motor's unset size is left to its grain; a stack's is its
// chamber's (diametro_interno, else the largest segment; comprimento, else
// the segments and gaps end to end).
std::optional<motor_file_case> motor_file_case_of(const motor_description& motor);

// The run parameters of a motor that the 25-value parameter file can say (the
// run_input_of of such a motor has no named part). Throws run_error naming the
// key of anything the 25 values cannot say: a segment stack, another
// propellant, burn-rate ranges, a fixed exit, a nozzle efficiency.
run_parameters original_form(const motor_description& motor);

// The named file of `motor` as its record holds it: the title, then each
// table in the file's order with its keys in the vocabulary's, every value
// in SI units (a number with its unit's name beside it). A key whose value is
// the one its absence gives is left out, unless it is required, the motor's
// file gave it (its line is known) or its dotted name is in `always`; so is a
// table left with no key that the file did not have. `heading` (comment
// lines, each ending in a line end) comes first. Reading the text back gives
// the same motor, every number the same double.
std::string named_file_text(const motor_description& motor, std::string_view heading,
                            const std::set<std::string>& always = {});

// The key of the named file that holds a field of the parameter file, as the
// reports name it ("[bocal] diametro_garganta").
std::string named_key_of(parameter_field field);

// The named file of the motor a 25-value parameter file describes, every key
// written out in SI units, so that it runs that motor byte for byte. Throws
// run_error on a value the named file cannot say (`tab_pq` other than 0 or 1,
// `prop` outside 0..3, a title that is no UTF-8 text).
std::string named_motor_text(const run_parameters& params);

}  // namespace tervol

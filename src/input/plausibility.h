// Values of a named motor that no motor can have, though each has the right
// kind and sign: what a number typed without its unit (a bare number is in SI
// units, so `massa_vazia = 260` is 260 kg) or a percentage typed for a
// fraction gives. Each bound comes from what can exist (a case no heavier than
// solid steel, a grain as dense as a solid, a nozzle that closes the case).
// Each refusal names the key whose value is wrong and its line, and for a
// number written without unit the unit in which it would be possible.
#pragma once

#include "model/motor.h"

namespace tervol {

// Throws run_error, naming the throat's key and line, for a throat not
// narrower than the grain's outer diameter (a [grao] motor with one) or than
// the chamber's bore (a stack): the nozzle closes the case that holds the
// grain.
void check_throat_fits(const motor_description& motor);

// Throws run_error, naming diametro_motor or comprimento_motor and its line,
// for a motor narrower or shorter than what it holds: a [grao] motor's grain
// (De, and L with the plug of type 10), a stack's chamber (its bore and
// length, by default the widest segment and the segments with their gaps).
void check_case_holds_grain(const motor_description& motor);

// The bounds of what can exist, in this order: the propellant's density
// (between 100 kg/m3, lighter than cork, and 23000 kg/m3, above osmium, the
// densest solid), the case (check_case_holds_grain), its empty mass (no more
// than a solid steel cylinder of the motor's outer diameter and length), the
// throat (check_throat_fits), the exit (no wider than the motor), the
// nozzle's efficiency, Cd and Et (fractions, no more than 1), and the
// [limites]: a rated pressure above the ambient, a least port-to-throat ratio
// of at least 1. Throws run_error on the first value outside them.
void check_plausible(const motor_description& motor);

}  // namespace tervol

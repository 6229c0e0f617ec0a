// Refusals of values that a run cannot be named or set up with, beside those of
// validation.h: the title that names the output files, and the activation step
// of the activation-front grain. The driver calls them before any file is
// written.
#pragma once

#include <cstddef>
#include <string>

#include "model/motor.h"
#include "model/run_parameters.h"

namespace tervol {

// Throws run_error, naming the parameter file and the title's line, when the
// trimmed title holds a "/" or "\" (the output files would leave "./output/")
// or a control byte (below 32, or 127: a NUL would cut every name short).
void check_title(const run_parameters& params);

// For the activation-front grain (type 4) only: throws run_error, naming the
// activation rate's line, when activation_rate * time_step is not positive or
// gives a node count (trunc(L / (activation_rate * time_step)) + 1) that is not
// finite or does not fit a 32-bit integer.
void check_activation_front(const run_parameters& params);

// The values of one segment, `number` counting from 1: throws run_error,
// naming `file` and the segment's line, for an outer diameter or a length not
// above zero, a core that is negative or not narrower than the segment, and a
// negative spacing.
void check_segment(const std::string& file, const segment_description& segment, std::size_t number);

// For a stack of segments only: throws run_error, naming the segment (1 for
// the forward one) and its line, for a segment wider than the chamber's inner
// diameter or longer than the chamber, for a stack that with its gaps does not
// fit the chamber's length (naming the first segment that ends beyond it),
// and for a stack of which nothing burns (a solid segment has no port to
// burn), after each segment's own values (check_segment). The chamber's
// defaults (model/chamber.h) always hold the stack.
void check_segment_stack(const motor_description& motor);

}  // namespace tervol

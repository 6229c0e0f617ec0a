// Free-form (list-directed) output: each record starts with a blank; texts
// are written as they are, integers right-justified in 11 bytes and reals in
// 24, with one more byte for every numeric item after the first; a record
// holds at most 78 item bytes after its blank, and a text that does not fit
// fills its record up to 79 and goes on in the next.
//
// Internal to the records library.
#pragma once

#include <cstddef>
#include <span>

#include "records/format.h"
#include "records/record_buffer.h"

namespace tervol {

// The records of one free-form statement, added to `out`.
void render_free_form(record_list& out, std::span<const item> items);

// The free-form text of a real without blanks (fixed form with 15 decimals
// for a decimal exponent of 1 to 7, else 1PE with 15 decimals and three
// exponent digits; NaN, Infinity, -Infinity), written at buf (at most 32
// bytes); returns its length.
std::size_t free_form_real(double v, char* buf);

}  // namespace tervol

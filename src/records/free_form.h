// Free-form (list-directed) output: each record starts with a blank; texts
// are written as they are, integers right-justified in 11 bytes and reals in
// 24, with one more byte for every numeric item after the first; a record
// holds at most 78 item bytes after its blank, and a text that does not fit
// fills its record up to 79 and goes on in the next.
//
// Internal to the records library.
#pragma once

#include <span>

#include "records/format.h"
#include "records/record_buffer.h"

namespace tervol {

// The records of one free-form statement, added to `out`.
void render_free_form(record_list& out, std::span<const item> items);

}  // namespace tervol

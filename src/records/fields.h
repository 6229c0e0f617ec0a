// The fields of formatted records. Each function writes exactly w bytes at f:
// the value right-justified, or w asterisks when it does not fit. A NaN or an
// infinity shows as NaN, Infinity or -Infinity in a real field.
//
// Internal to the records library; a renderer of its own for a fixed record
// layout may call them directly.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/decimal.h"

namespace tervol {

// Iw.m: at least m digits (none for a zero when m = 0).
void integer_field(char* f, int w, int m, std::int32_t v);

// Fw.d under scale factor k (the value shown is v x 10^k).
void real_fixed_field(char* f, int w, int d, int k, double v);

// Ew.d, or Ew.dEe when e_given, under scale factor k. Without Ee the exponent
// takes four bytes: E+dd up to 99, +ddd up to 999, asterisks beyond.
void real_exponent_field(char* f, int w, int d, int e, bool e_given, int k, double v);

// Aw: the first w bytes of t, or t right-justified when it is shorter.
void text_field(char* f, int w, std::string_view t);

// The texts of real fields from rounded digits, also used by free form.

// "NaN", "Infinity" or "-Infinity".
std::string_view non_finite_text(double v);

// The fixed-point text of fd (e: the decimal exponent after scaling) with d
// decimals, right-justified in the w bytes at f, or w asterisks.
void fixed_text(char* f, int w, int d, bool neg, const field_digits& fd, int e);

// Mantissa and exponent of an Ew.d field (e exponent digits, e_given when the
// format named them) with scale factor k, from rounded digits fd (ignored when
// `zero`), right-justified in the w bytes at f, or w asterisks.
void exponent_text(char* f, int w, int d, int e, bool e_given, int k, bool neg, const field_digits& fd,
                   bool zero);

}  // namespace tervol

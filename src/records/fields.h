// The fields of formatted records. Each function writes exactly w bytes at f:
// the value right-justified, or w asterisks when it does not fit. A NaN or an
// infinity shows as NaN, Infinity or -Infinity in a real field.
//
// Internal to the records library; a renderer of its own for a fixed record
// layout may call them directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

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

// For records of a fixed layout written very often (the rows of the
// time-history table), quicker forms with the same bytes. Iw, that is
// integer_field(f, w, 1, v):
void put_integer_field(char* f, int w, std::int32_t v);
// 1PEw.d with the default exponent, that is real_exponent_field(f, w, d, 0,
// false, 1, v), for consecutive fields from f on, one per value:
void put_scaled_exponent_fields(char* f, int w, int d, std::span<const double> values);

// The free-form text of a real without blanks: fixed form with 15 decimals
// for a decimal exponent of 1 to 7, else 1PE with 15 decimals and three
// exponent digits; NaN, Infinity or -Infinity. Written at buf (at most 32
// bytes); returns its length.
std::size_t free_form_real(double v, char* buf);

}  // namespace tervol

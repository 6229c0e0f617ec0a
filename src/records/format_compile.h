// The compiled form of a format string: a list of elements that a statement
// runs through, with the point where reversion resumes.
//
// Internal to the records library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "records/format.h"

namespace tervol {

struct format_op {
  enum class code : unsigned char { literal, skip, tab, slash, scale, i, f, e, a, group, group_end };
  code c;
  bool e_given = false;
  bool sets_scale = false;  // a P folded into this F or E: k = scale first
  int scale = 0;
  int rep = 1;   // repeat count (data descriptors, "/", groups)
  int w = 0;     // width (-1: A without one); positions for X (negative for TL); column for T; k for P
  int d = 1;     // digits after the point; minimum digits for I
  int e = 2;     // exponent digits
  int link = 0;  // group: index of its group_end; group_end: index of its group
  std::uint32_t lit_off = 0, lit_len = 0;  // literal: its bytes in program::literals

  bool takes_item() const { return c == code::i || c == code::f || c == code::e || c == code::a; }
};

struct compiled_format::program {
  std::vector<format_op> ops;
  std::string literals;
  // Where a statement resumes when the format ends with items left: the last
  // group of the outermost level, or the start.
  std::size_t reversion = 0;
  std::string source;  // the format string, for error reports
};

}  // namespace tervol

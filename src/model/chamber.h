// The chamber of a segment stack: the case's inner diameter and length as the
// named file gives them, or by default the widest segment and the stack's own
// length (segments and gaps). Plain values only.
#pragma once

#include <algorithm>

#include "model/motor.h"

namespace tervol {

// The length of a stack from the head of its forward segment to the end of
// the gap behind its aft one, m: the segments' lengths and gaps in order.
inline double stack_length(const motor_description& motor) {
  double length = 0;
  for (const segment_description& s : motor.segments) length = length + s.length + s.spacing;
  return length;
}

// The chamber's inner diameter, m: `[camara] diametro_interno`, else the
// largest segment outer diameter.
inline double chamber_inner_diameter(const motor_description& motor) {
  if (motor.chamber.inner_diameter) return *motor.chamber.inner_diameter;
  double D = 0;
  for (const segment_description& s : motor.segments) D = std::max(D, s.outer_diameter);
  return D;
}

// The chamber's inner length, m: `[camara] comprimento`, else the stack's length.
inline double chamber_length(const motor_description& motor) {
  if (motor.chamber.length) return *motor.chamber.length;
  return stack_length(motor);
}

}  // namespace tervol

// The angle of a vector, as the port geometry needs it for the arcs of a
// burning front, computed from IEEE basic operations alone (one exact-enough
// reduction, a fixed series evaluated in a fixed order, constants in two
// parts): no library arc tangent is called, so the result is the same double
// on every conforming platform. It is within two units in the last place of
// the exact angle (checked against MPFR).
#pragma once

namespace tervol {

// The angle of the vector (x, y) from the +x direction, radians, in [-pi, pi]
// with the signs of C's atan2 for finite arguments; 0 for the zero vector; NaN
// for a NaN or infinite argument.
double arc_tangent(double y, double x);

}  // namespace tervol

// The cosine of an angle in degrees, as the nozzle's divergence factor needs it,
// computed from IEEE basic operations alone (exact reduction in degrees, one
// rounded conversion to radians, fixed polynomials evaluated in a fixed order):
// each of those operations is correctly rounded on every conforming platform and
// no library cosine is called, so the result is the same double everywhere. It
// is within one unit in the last place of the exact cosine (checked against
// MPFR), and exact at the multiples of 60 and 90 degrees.
#pragma once

namespace tervol {

// cos(angle * pi / 180) for an angle in degrees; NaN for an infinite or NaN angle.
double cos_degrees(double angle);

// The divergence factor of a conical nozzle of half-angle alpha (degrees),
// lambda = (1 + cos alpha) / 2: the share of the exhaust momentum that is axial.
double divergence_factor(double alpha);

}  // namespace tervol

// The points of a motor file: the fewest-error straight lines through a
// collected thrust curve that a motor file can hold.
#pragma once

#include <span>
#include <vector>

#include "reports/thrust_curve.h"

namespace tervol {

// The points of the motor file from a polyline of thrust_curve (starting at
// (0, 0), ending with the closing zero): at most eng_point_limit points, the
// closing zero included, consecutive ones at least eng_min_spacing apart, for
// the smallest vertical error of the linear interpolation between them that
// the fit (see curve_fit.cpp) reaches.
std::vector<curve_point> eng_points(std::span<const curve_vertex> polyline, double total_impulse);

}  // namespace tervol

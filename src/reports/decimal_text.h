// Inside the reports: numbers as the motor files write them.
#pragma once

#include <string>

namespace tervol {

// Fixed-point text of v with `decimals` digits after the point, '.' as the
// decimal point whatever the locale; never an exponent.
std::string fixed(double v, int decimals);

// A number's text without the zeros that end its decimals, nor its point
// when no decimal is left: "1.500" "1.5", "2.000" "2". A text without a
// point, or with an exponent, stays as it is.
std::string without_trailing_zeros(std::string text);

}  // namespace tervol

// Inside the reports: numbers as the motor files write them.
#pragma once

#include <string>

namespace tervol {

// Fixed-point text of v with `decimals` digits after the point, '.' as the
// decimal point whatever the locale; never an exponent.
std::string fixed(double v, int decimals);

}  // namespace tervol

// The model's power and logarithms from the C library, for the yardstick copy
// of the march (compiled with `tervol` defined as tervol_glibc).
#include <cmath>

#include "numeric/elementary.h"

namespace tervol {

double cr_pow(double x, double y) { return std::pow(x, y); }
double cr_log(double x) { return std::log(x); }
double cr_log10(double x) { return std::log10(x); }

}  // namespace tervol

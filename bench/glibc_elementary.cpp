// The model's power and logarithms from the C library, for the yardstick copy
// of the march (compiled with `tervol` defined as tervol_glibc).
#include <cmath>

#include "numeric/elementary.h"

namespace tervol {

double cr_pow(double x, double y) { return std::pow(x, y); }
double cr_log(double x) { return std::log(x); }
double cr_log10(double x) { return std::log10(x); }

// A base is only its value here: every power and logarithm of it is the plain
// function's.
power_base power_base_of(double x) { return {x, 0, 0, 0, false}; }
power_base power_base_of_quotient(const power_base& num, const power_base& den) {
  return {num.x / den.x, 0, 0, 0, false};
}
double cr_pow(const power_base& base, double y) { return cr_pow(base.x, y); }
double cr_log10(const power_base& base) { return cr_log10(base.x); }

}  // namespace tervol

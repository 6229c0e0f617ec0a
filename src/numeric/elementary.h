// The real power and the logarithms of the model, correctly rounded: each
// result is the exact value rounded to the nearest double (ties to even). That
// is the one definition every platform, compiler and later implementation can
// reproduce, so the printed tables do not depend on a C library's last bits.
#pragma once

namespace tervol {

// x^y with the special values of C's pow: x^0 = 1 and 1^y = 1 (even for NaN),
// NaN in, NaN out; a negative x with a non-integer y gives NaN; 0 to a negative
// power gives an infinity (signed for odd integer powers of -0); too large a
// result gives +-inf, too small a result +-0.
double cr_pow(double x, double y);

// Natural logarithm: -inf for +-0, NaN for negative x and NaN, +inf for +inf.
double cr_log(double x);

// Common logarithm, with the special values of cr_log; exact for the powers of 10.
double cr_log10(double x);

}  // namespace tervol

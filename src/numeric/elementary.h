// The real power and the logarithms, computed by the same code on every
// platform. The march iterates on them, so a last-bit difference between two C
// libraries would change the printed masses and frame files; these give the
// correctly rounded value in all but vanishingly rare cases, which is also what
// glibc gives in nearly every case.
#pragma once

namespace tervol {

// x^y with the special values of C's pow: x^0 = 1 and 1^y = 1 (even for NaN),
// NaN in, NaN out; a negative x with a non-integer y gives NaN; 0 to a negative
// power gives an infinity (signed for odd integer powers of -0); too large a
// result gives +-inf. Accurate to well below one unit in the last place for
// normal results; a result below 2^-1022 may be one unit off.
double cr_pow(double x, double y);

// Natural logarithm: -inf for 0, NaN for negative x and NaN, +inf for +inf.
double cr_log(double x);

// Common logarithm, formed from cr_log as the classic fdlibm log10 is:
// x = 2^k * m, log10(x) = k * log10(2) + log10(e) * log(m). Same special values
// as cr_log.
double cr_log10(double x);

}  // namespace tervol

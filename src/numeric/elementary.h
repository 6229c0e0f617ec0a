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

// A base whose logarithm several powers share, so that x^n, x^(n + 1), (x / a)^y
// and log10(x) cost one logarithm. Each result is still the correctly rounded
// value of its own exact result: cr_pow(power_base_of(x), y) is cr_pow(x, y) and
// cr_log10(power_base_of(x)) is cr_log10(x), bit for bit, for every x and y.
struct power_base {
  double x;        // the base itself
  double log_hi;   // log(x) = log_hi + log_lo within log_err, when usable
  double log_lo;
  double log_err;
  bool usable;     // false for a base that is not a positive normal double
};

power_base power_base_of(double x);

// The base num.x / den.x, the quotient as the division rounds it.
power_base power_base_of_quotient(const power_base& num, const power_base& den);

double cr_pow(const power_base& base, double y);
double cr_log10(const power_base& base);

}  // namespace tervol

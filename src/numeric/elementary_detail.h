// The parts of the correctly rounded power and logarithms, for their tests and
// benchmarks: each function has a quick evaluation that decides the rounding in
// all but a few calls in a hundred thousand, in two variants (with and without
// fused multiply-add, which give the same results), and an accurate evaluation
// in fixed point that decides the rest.
#pragma once

#include <cstdint>

#include "numeric/elementary.h"
#include "numeric/exact_product.h"

namespace tervol::numeric_detail {

// A reduction point of the logarithm: invc near 1/c, log(c) = logc_hi + logc_lo.
struct log_point {
  double invc;
  double logc_hi;
  double logc_lo;
};

// A signed fixed-point number of 256 bits, 240 of them after the binary point,
// two's complement, least significant limb first.
struct wide {
  std::uint64_t limb[4];
};

// True when the processor can run the variants with fused multiply-add.
bool cpu_has_fma();

// The whole functions on one path. The _fma variants may only be called when
// cpu_has_fma(); the public functions choose once, at start-up.
double pow_plain(double x, double y);
double pow_fma(double x, double y);
double log_plain(double x);
double log_fma(double x);
double log10_plain(double x);
double log10_fma(double x);

// The quick evaluations alone, for a positive normal x and a finite, nonzero y:
// true, with the correctly rounded result in `out`, when they can decide the
// rounding; false when the accurate evaluation is needed.
bool pow_quick_plain(double x, double y, double& out);
bool pow_quick_fma(double x, double y, double& out);
bool log_quick_plain(double x, double& out);
bool log_quick_fma(double x, double& out);
bool log10_quick_plain(double x, double& out);
bool log10_quick_fma(double x, double& out);

// The quick logarithm of a positive normal x: log(x) = hi + lo within the
// returned bound (absolute).
double log_quick_with_bound_plain(double x, dd& log);
double log_quick_with_bound_fma(double x, dd& log);

// The quick exponential of t = t_hi + t_lo (|t_hi| < 707, |t_lo| <= ulp(t_hi)):
// exp(t) = (value.hi + value.lo) 2^scale within a relative exp_quick_error();
// false when t lies outside its reduction (then value is not meaningful).
bool exp_quick_with_bound_plain(double t_hi, double t_lo, dd& value, int& scale);
bool exp_quick_with_bound_fma(double t_hi, double t_lo, dd& value, int& scale);
double exp_quick_error();

// The shared-logarithm functions of elementary.h on one path.
power_base base_of_plain(double x);
power_base base_of_fma(double x);
power_base base_of_quotient_plain(const power_base& num, const power_base& den);
power_base base_of_quotient_fma(const power_base& num, const power_base& den);
double pow_of_base_plain(const power_base& base, double y);
double pow_of_base_fma(const power_base& base, double y);
double log10_of_base_plain(const power_base& base);
double log10_of_base_fma(const power_base& base);

// The accurate evaluations, correctly rounded, for a positive finite x (normal
// or subnormal) and a finite y: log(x), log10(x) and x^y.
double log_accurate(double x);
double log10_accurate(double x);
double pow_accurate(double x, double y);

}  // namespace tervol::numeric_detail

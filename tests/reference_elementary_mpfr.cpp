// The power and logarithms of the model computed by MPFR, for a reference build
// of tervol (tervol_mpfr_reference) whose every byte must equal the program's:
// both round the exact values to the nearest double.
#include <mpfr.h>

#include "numeric/elementary.h"

namespace tervol {

namespace {

// MPFR with the exponent range of doubles, so that subnormal results and
// overflow round as in binary64.
struct double_range {
  double_range() {
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
  }
};
const double_range range;

class value {
 public:
  value() { mpfr_init2(v_, 53); }
  explicit value(double x) : value() { mpfr_set_d(v_, x, MPFR_RNDN); }
  ~value() { mpfr_clear(v_); }
  value(const value&) = delete;
  value& operator=(const value&) = delete;
  mpfr_ptr get() { return v_; }
  double rounded(int ternary) {
    mpfr_subnormalize(v_, ternary, MPFR_RNDN);
    return mpfr_get_d(v_, MPFR_RNDN);
  }

 private:
  mpfr_t v_;
};

}  // namespace

double cr_pow(double x, double y) {
  value a(x), b(y), r;
  return r.rounded(mpfr_pow(r.get(), a.get(), b.get(), MPFR_RNDN));
}

double cr_log(double x) {
  value a(x), r;
  return r.rounded(mpfr_log(r.get(), a.get(), MPFR_RNDN));
}

double cr_log10(double x) {
  value a(x), r;
  return r.rounded(mpfr_log10(r.get(), a.get(), MPFR_RNDN));
}

// A base is only its value here: every power and logarithm of it is the plain
// function's.
power_base power_base_of(double x) { return {x, 0, 0, 0, false}; }
power_base power_base_of_quotient(const power_base& num, const power_base& den) {
  return {num.x / den.x, 0, 0, 0, false};
}
double cr_pow(const power_base& base, double y) { return cr_pow(base.x, y); }
double cr_log10(const power_base& base) { return cr_log10(base.x); }

}  // namespace tervol

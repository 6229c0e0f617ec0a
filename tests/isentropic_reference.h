// The exact reference of the isentropic relations' tests: the supersonic root
// of the area-Mach relation, its exit pressure ratio and the optimal expansion
// ratio in MPFR at 256 bits, and the error bound a root computed in double
// meets given the conditioning of the relation.
#pragma once

#include <mpfr.h>

#include <cmath>

namespace tervol_test {

constexpr double isentropic_u53 = 0x1p-53;

// Exact arithmetic of the relations at 256 bits.
class exact_flow {
 public:
  exact_flow() { mpfr_inits2(256, k_, eps_, u_, f_, df_, t_, w_, e_, static_cast<mpfr_ptr>(nullptr)); }
  ~exact_flow() { mpfr_clears(k_, eps_, u_, f_, df_, t_, w_, e_, static_cast<mpfr_ptr>(nullptr)); }
  exact_flow(const exact_flow&) = delete;
  exact_flow& operator=(const exact_flow&) = delete;

  // M^2 at A/A* = eps: Newton's method on log(A/A*) in u = M^2 from `guess`
  // (a double close to the root), to 256 bits.
  void root(double eps, double k, double guess) {
    mpfr_set_d(k_, k, MPFR_RNDN);
    mpfr_set_d(eps_, eps, MPFR_RNDN);
    set_e();
    mpfr_set_d(u_, guess, MPFR_RNDN);
    for (int i = 0; i < 12; ++i) {
      residual();
      // F' = (u - 1) / (u (2 + (k-1) u))
      mpfr_sub_ui(df_, k_, 1, MPFR_RNDN);
      mpfr_mul(df_, df_, u_, MPFR_RNDN);
      mpfr_add_ui(df_, df_, 2, MPFR_RNDN);
      mpfr_mul(df_, df_, u_, MPFR_RNDN);
      mpfr_sub_ui(t_, u_, 1, MPFR_RNDN);
      mpfr_div(df_, t_, df_, MPFR_RNDN);
      mpfr_div(t_, f_, df_, MPFR_RNDN);
      mpfr_sub(u_, u_, t_, MPFR_RNDN);
    }
  }
  double mach() {
    mpfr_sqrt(t_, u_, MPFR_RNDN);
    return mpfr_get_d(t_, MPFR_RNDN);
  }
  // pe/p0 = (1 + (k-1)/2 u)^(-k/(k-1)) at the root.
  double pressure_ratio() {
    stagnation(w_);
    mpfr_sub_ui(t_, k_, 1, MPFR_RNDN);
    mpfr_div(t_, k_, t_, MPFR_RNDN);
    mpfr_neg(t_, t_, MPFR_RNDN);
    mpfr_pow(t_, w_, t_, MPFR_RNDN);
    return mpfr_get_d(t_, MPFR_RNDN);
  }
  // The optimal expansion ratio at r = pa/p0, from its closed form.
  double optimal(double r, double k) {
    mpfr_set_d(k_, k, MPFR_RNDN);
    set_e();
    mpfr_set_d(w_, r, MPFR_RNDN);
    mpfr_sub_ui(t_, k_, 1, MPFR_RNDN);
    mpfr_div(t_, t_, k_, MPFR_RNDN);
    mpfr_neg(t_, t_, MPFR_RNDN);
    mpfr_pow(w_, w_, t_, MPFR_RNDN);  // 1 + (k-1)/2 Me^2
    mpfr_sub_ui(u_, w_, 1, MPFR_RNDN);
    mpfr_mul_ui(u_, u_, 2, MPFR_RNDN);
    mpfr_sub_ui(t_, k_, 1, MPFR_RNDN);
    mpfr_div(u_, u_, t_, MPFR_RNDN);  // Me^2
    mpfr_add_ui(t_, k_, 1, MPFR_RNDN);
    mpfr_mul_ui(w_, w_, 2, MPFR_RNDN);
    mpfr_div(w_, w_, t_, MPFR_RNDN);
    mpfr_pow(w_, w_, e_, MPFR_RNDN);
    mpfr_sqrt(t_, u_, MPFR_RNDN);
    mpfr_div(w_, w_, t_, MPFR_RNDN);
    return mpfr_get_d(w_, MPFR_RNDN);
  }

 private:
  void set_e() {  // e = (k+1) / (2 (k-1))
    mpfr_sub_ui(t_, k_, 1, MPFR_RNDN);
    mpfr_mul_ui(t_, t_, 2, MPFR_RNDN);
    mpfr_add_ui(e_, k_, 1, MPFR_RNDN);
    mpfr_div(e_, e_, t_, MPFR_RNDN);
  }
  void stagnation(mpfr_t out) {  // 1 + (k-1)/2 u
    mpfr_sub_ui(out, k_, 1, MPFR_RNDN);
    mpfr_mul(out, out, u_, MPFR_RNDN);
    mpfr_div_ui(out, out, 2, MPFR_RNDN);
    mpfr_add_ui(out, out, 1, MPFR_RNDN);
  }
  void residual() {  // F = e log((2 + (k-1) u) / (k+1)) - log(u) / 2 - log(eps)
    mpfr_sub_ui(w_, k_, 1, MPFR_RNDN);
    mpfr_mul(w_, w_, u_, MPFR_RNDN);
    mpfr_add_ui(w_, w_, 2, MPFR_RNDN);
    mpfr_add_ui(t_, k_, 1, MPFR_RNDN);
    mpfr_div(w_, w_, t_, MPFR_RNDN);
    mpfr_log(w_, w_, MPFR_RNDN);
    mpfr_mul(f_, w_, e_, MPFR_RNDN);
    mpfr_log(t_, u_, MPFR_RNDN);
    mpfr_div_ui(t_, t_, 2, MPFR_RNDN);
    mpfr_sub(f_, f_, t_, MPFR_RNDN);
    mpfr_log(t_, eps_, MPFR_RNDN);
    mpfr_sub(f_, f_, t_, MPFR_RNDN);
  }
  mpfr_t k_, eps_, u_, f_, df_, t_, w_, e_;
};

// The error a root computed in double can have: the rounding of log(A/A*) in
// double (each logarithm's argument carries half an ulp, an absolute error of
// 2^-53 in its logarithm, which e multiplies), a few units of 2^-53 of each
// term, divided by the slope of the relation in M; plus a few units in the last
// place of M itself.
inline double root_error_bound(double eps, double k, double M) {
  const double u = M * M;
  const double e = (k + 1) / (2 * (k - 1));
  const double terms = e * (1 + std::fabs(std::log((2 + (k - 1) * u) / (k + 1)))) + 1 + std::fabs(std::log(u)) / 2 +
                       std::fabs(std::log(eps));
  const double slope_in_M = 2 * M * (u - 1) / (u * (2 + (k - 1) * u));  // d log(A/A*) / dM
  return 8 * isentropic_u53 * terms / slope_in_M + 4 * isentropic_u53 * M;
}

}  // namespace tervol_test

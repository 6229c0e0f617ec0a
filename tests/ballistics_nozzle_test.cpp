#include "ballistics/nozzle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "numeric/elementary.h"
#include "support.h"

namespace tervol {
namespace {

double mach(double P, double pa, double k) { return exit_mach(power_base_of(P), power_base_of(pa), k); }

// The nozzle values of the chamber at p.
void nozzle_at(step_record& s, const run_parameters& params, const run_constants& constants, double p, double Ab) {
  evaluate_nozzle(s, constants,
                  evaluate_chamber(params, constants, power_base_of(p), power_base_of(params.atmospheric_pressure)), Ab);
}

using tervol_test::knsu_motor;

TEST(exit_mach, pressure_ratio) {
  EXPECT_EQ(mach(101325, 101325, 1.2), 0.0);
  EXPECT_TRUE(std::isnan(mach(1e5, 101325, 1.2)));
  // The critical ratio ((k + 1) / 2)^(k / (k - 1)) gives sonic exit flow.
  const double k = 1.4;
  EXPECT_NEAR(mach(1e5 * std::pow(1.2, 3.5), 1e5, k), 1.0, 1e-12);
  EXPECT_NEAR(mach(1e5 * 2, 1e5, k), std::sqrt(5 * (std::pow(2.0, 0.4 / 1.4) - 1)), 1e-14);
}

// From the shared logarithms of P and pa the exit Mach number is the double of
// the formula on the quotient P / pa, below, at and above ambient pressure and
// at the odd trial pressures of a search.
TEST(exit_mach, shared_logarithms_give_the_same_bits) {
  const double pa = 101325;
  for (double P : {pa, std::nextafter(pa, 0.0), std::nextafter(pa, 1e9), 1e5, 2e5, 3.3e6, 9.99e9, 0.0, -2e5,
                   std::nan("")}) {
    for (double k : {1.03, 1.0612, 1.25}) {
      const double plain = std::sqrt((cr_pow(P / pa, (k - 1) / k) - 1) / (k - 1) * 2);
      const double shared = exit_mach(power_base_of(P), power_base_of(pa), k);
      EXPECT_TRUE(std::isnan(plain) ? std::isnan(shared) : shared == plain) << P << " " << k;
    }
  }
}

// The subsonic and the choked forms meet at Me = 1, and the flow grows with Me
// below it.
TEST(nozzle_mass_flow, continuous_at_sonic_throat) {
  const double k = 1.06, RT = 1500.0, P = 3e5, Cd = 0.95, At = 7.85e-5;
  const double pa = P / std::pow((k + 1) / 2, k / (k - 1));
  const double below = nozzle_mass_flow(P, mach(P * (1 - 1e-9), pa, k), k, RT, Cd, At);
  const double above = nozzle_mass_flow(P, mach(P * (1 + 1e-9), pa, k), k, RT, Cd, At);
  EXPECT_LT(mach(P * (1 - 1e-9), pa, k), 1.0);
  EXPECT_GE(mach(P * (1 + 1e-9), pa, k), 1.0);
  EXPECT_NEAR(below / above, 1.0, 1e-8);
  EXPECT_NEAR(nozzle_mass_flow(P, std::nextafter(1.0, 0.0), k, RT, Cd, At) / nozzle_mass_flow(P, 1.0, k, RT, Cd, At),
              1.0, 1e-12);
  EXPECT_LT(nozzle_mass_flow(P, 0.5, k, RT, Cd, At), nozzle_mass_flow(P, 0.9, k, RT, Cd, At));
  EXPECT_EQ(nozzle_mass_flow(P, 0.0, k, RT, Cd, At), 0.0);
}

// At subsonic, near-critical and choked chamber pressures: Is g0 = Ve,
// Cf p At = Fd, K = Ab / At; doubling Cd doubles the flow, the thrust and Cf
// and leaves Ve and Is as they are.
TEST(evaluate_nozzle, identities) {
  run_parameters params = knsu_motor();
  const run_constants constants = run_constants_of(params);
  const double Ab = 6.3e-3;
  for (double p : {1.3e5, 1.7e5, 1e6, 8e6}) {
    SCOPED_TRACE(p);
    step_record s;
    nozzle_at(s, params, constants, p, Ab);
    EXPECT_GT(s.fmt, 0);
    EXPECT_GT(s.Ve, 0);
    EXPECT_EQ(s.Fd, s.fmt * s.Ve);
    EXPECT_NEAR(s.Is * constants.g0 / s.Ve, 1.0, 1e-14);
    EXPECT_NEAR(s.Cf * p * constants.throat_area / s.Fd, 1.0, 1e-14);
    EXPECT_EQ(s.K, Ab / constants.throat_area);

    run_parameters doubled = params;
    doubled.Cd = 2 * params.Cd;
    step_record d;
    nozzle_at(d, doubled, constants, p, Ab);
    EXPECT_EQ(d.fmt, 2 * s.fmt);
    EXPECT_EQ(d.Fd, 2 * s.Fd);
    EXPECT_EQ(d.Cf, 2 * s.Cf);
    EXPECT_EQ(d.Ve, s.Ve);
    EXPECT_EQ(d.Is, s.Is);
  }
}

// A typical choked chamber: thrust coefficient and specific impulse of a KNSu
// motor expanding to ambient pressure.
TEST(evaluate_nozzle, plausible_choked_performance) {
  const run_parameters params = knsu_motor();
  const run_constants constants = run_constants_of(params);
  step_record s;
  nozzle_at(s, params, constants, 5e6, 0.0);
  EXPECT_GT(s.Cf, 1.3);
  EXPECT_LT(s.Cf, 1.8);
  EXPECT_GT(s.Is, 120);
  EXPECT_LT(s.Is, 180);
  EXPECT_EQ(s.K, 0.0);
}

// At ambient pressure nothing flows: every flow value, Cf and Is are 0.
TEST(evaluate_nozzle, ambient_pressure_gives_no_flow) {
  const run_parameters params = knsu_motor();
  const run_constants constants = run_constants_of(params);
  step_record s;
  s.Is = s.Fd = s.fmt = s.Ve = s.Cf = 99;
  nozzle_at(s, params, constants, params.atmospheric_pressure, 6.3e-3);
  EXPECT_EQ(s.fmt, 0.0);
  EXPECT_EQ(s.Ve, 0.0);
  EXPECT_EQ(s.Fd, 0.0);
  EXPECT_EQ(s.Cf, 0.0);
  EXPECT_EQ(s.Is, 0.0);
  nozzle_at(s, params, constants, params.atmospheric_pressure, 0.0);
  EXPECT_EQ(s.Is, 0.0);
  EXPECT_EQ(s.K, 0.0);
}

}  // namespace
}  // namespace tervol

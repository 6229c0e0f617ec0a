#include "ballistics/nozzle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

#include "numeric/elementary.h"
#include "numeric/isentropic.h"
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


// ---------------------------------------------------------------------------
// The nozzle with a fixed exit and an efficiency.

struct fixed_exit_case {
  run_parameters params = knsu_motor();
  run_constants constants = run_constants_of(params);
  constant_gas gas = constant_gas_of(tervol_test::knsb_propellant());
  power_base pa = power_base_of(params.atmospheric_pressure);

  chamber_state chamber(double p, bool constant) const {
    return constant ? evaluate_chamber(gas, params, constants, power_base_of(p), pa)
                    : evaluate_chamber(params, constants, power_base_of(p), pa);
  }
  // The row and exit of the nozzle at p with the exit diameter De (none:
  // ideal), half-angle alpha and efficiency eta.
  step_record row(double p, bool constant, std::optional<double> De, double alpha = 15, double eta = 1,
                  nozzle_exit* exit = nullptr) const {
    nozzle_model m;
    m.exit_diameter = De;
    m.divergent_half_angle = alpha;
    m.efficiency = eta;
    const nozzle_setup setup =
        nozzle_setup_of(m, params, constant ? std::optional<constant_gas>(gas) : std::nullopt);
    step_record s;
    const nozzle_exit e = evaluate_nozzle(s, constants, chamber(p, constant), 1e-3, setup, pa);
    if (exit) *exit = e;
    return s;
  }
  // The thrust of a constant-property nozzle of exit De and half-angle 15
  // degrees flowing full to its exit at p, by the textbook relation.
  double gas_full_exit_thrust(double p, double De) const {
    const chamber_state ch = chamber(p, true);
    const double k = gas.k2;
    const double eps = (De / params.throat_diameter) * (De / params.throat_diameter);
    const double Me = supersonic_mach(eps, k);
    const double pe = p * pressure_ratio(Me, k);
    const double Ve = Me * std::sqrt(ch.T / (1 + (k - 1) / 2 * Me * Me) * ch.gas.R * k);
    const double lambda = (1 + std::cos(15 * std::numbers::pi / 180)) / 2;
    return lambda * ch.mass_flow * Ve + (pe - params.atmospheric_pressure) * std::numbers::pi * De * De / 4;
  }
  // The exit diameter at which the exit pressure is the ambient one at p.
  double optimal_exit(double p, bool constant) const {
    const chamber_state c = chamber(p, constant);
    return params.throat_diameter * std::sqrt(optimal_expansion_ratio(params.atmospheric_pressure / p, c.k_expansion));
  }
};

// A fixed exit equal to the optimum at a constant pressure gives the ideal
// expansion's thrust within 0.1 % (with no divergence loss, alpha -> 0), for
// the original fits and for a constant-property propellant, at low and high
// chamber pressures; its exit pressure is then the ambient pressure.
TEST(fixed_exit, at_the_optimum_is_the_ideal_expansion) {
  const fixed_exit_case c;
  for (bool constant : {false, true}) {
    for (double p : {5e5, 2e6, 7e6}) {
      SCOPED_TRACE(testing::Message() << (constant ? "constant " : "fits ") << p);
      const step_record ideal = c.row(p, constant, std::nullopt);
      nozzle_exit e;
      const step_record fixed = c.row(p, constant, c.optimal_exit(p, constant), 1e-9, 1, &e);
      EXPECT_NEAR(fixed.Fd / ideal.Fd, 1, 1e-3);
      EXPECT_NEAR(e.pe / c.params.atmospheric_pressure, 1, 1e-9);
      EXPECT_TRUE(e.choked);
      EXPECT_EQ(fixed.fmt, ideal.fmt);  // the throat flow does not depend on the exit
    }
  }
}

// The thrust rises and then falls as the exit widens. With no discharge loss
// its peak is the optimal exit (within the grid's step): the thrust grows by
// (pe - pa) dAe. A discharge coefficient below 1 takes its share off the
// momentum but not off the pressure term, and moves the peak a little inside
// the optimum (about 2.5 % of the diameter at Cd = 0.95). A constant-property
// propellant's throat flow follows k and its expansion k2, so its momentum
// gains a share as if Cd were above 1: its peak lies a little outside.
TEST(fixed_exit, thrust_peaks_near_the_optimal_exit) {
  for (double Cd : {1.0, 0.95}) {
    fixed_exit_case c;
    c.params.Cd = Cd;
    for (bool constant : {false, true}) {
      SCOPED_TRACE(testing::Message() << Cd << (constant ? " constant" : " fits"));
      const double p = 4e6;
      const double optimum = c.optimal_exit(p, constant);
      double best_De = 0, best_F = -1, previous = -1;
      bool rising = true;
      for (double De = 1.02 * c.params.throat_diameter; De < 3 * optimum; De += 0.01e-3) {
        const double F = c.row(p, constant, De, 1e-9).Fd;
        if (F > best_F) {
          best_F = F;
          best_De = De;
        }
        if (previous >= 0 && F < previous) rising = false;
        if (!rising) {
          EXPECT_LE(F, previous) << De;  // once it falls it keeps falling
        }
        previous = F;
      }
      EXPECT_FALSE(rising);
      if (Cd == 1 && !constant) {
        EXPECT_NEAR(best_De, optimum, 0.02e-3);
      } else {
        EXPECT_NEAR(best_De / optimum, 1, 0.03);
      }
    }
  }
}

// Below the choking pressure the throat is subsonic and the thrust is the
// ideal expansion's; an exit over-expanded past separation gives the thrust
// of the nozzle cut where the flow separates; the efficiency scales the
// thrust, with or without an exit; the divergence factor (1 + cos alpha) / 2
// scales the momentum term.
TEST(fixed_exit, subsonic_floor_efficiency_and_divergence) {
  const fixed_exit_case c;
  const double pa = c.params.atmospheric_pressure;
  nozzle_exit e;
  const double subsonic = 1.3 * pa;
  EXPECT_EQ(c.row(subsonic, true, 0.03, 15, 1, &e).Fd, c.row(subsonic, true, std::nullopt).Fd);
  EXPECT_FALSE(e.choked);
  EXPECT_EQ(e.pe, pa);

  // Over-expanded below Summerfield's 0.4 pa, the flow separates: the thrust
  // is that of the nozzle cut where the pressure is 0.4 pa (a nozzle whose
  // exit is that section, not separated), which still pushes even at a
  // chamber pressure just enough to choke the throat, where the whole
  // nozzle's formula would give no thrust at all.
  for (const double ratio : {1.9, 2.5, 6.0, 20.0}) {
    SCOPED_TRACE(ratio);
    const double p = ratio * pa;
    const step_record separated = c.row(p, true, 0.05, 15, 1, &e);  // eps 25
    EXPECT_TRUE(e.choked);
    EXPECT_TRUE(e.separated);
    EXPECT_LT(e.pe, separation_ratio * pa);
    EXPECT_GT(separated.fmt, 0);
    const double cut_diameter =
        c.params.throat_diameter * std::sqrt(optimal_expansion_ratio(separation_ratio * pa / p, c.gas.k2));
    ASSERT_LT(cut_diameter, 0.05);
    nozzle_exit cut_exit;
    const step_record cut = c.row(p, true, cut_diameter * (1 - 1e-9), 15, 1, &cut_exit);
    EXPECT_FALSE(cut_exit.separated);
    EXPECT_NEAR(cut_exit.pe / (separation_ratio * pa), 1, 1e-6);
    EXPECT_GT(cut.Fd, 0);
    EXPECT_NEAR(separated.Fd / cut.Fd, 1, 1e-6);
    EXPECT_NEAR(separated.Ve / cut.Ve, 1, 1e-6);
    // The whole nozzle, flowing full to its exit, would pull back here.
    const double full = c.gas_full_exit_thrust(p, 0.05);
    if (ratio <= 6) {
      EXPECT_LT(full, 0);
    }
  }

  const double p = 3e6;
  for (std::optional<double> De : {std::optional<double>(), std::optional<double>(0.02)}) {
    EXPECT_NEAR(c.row(p, true, De, 15, 0.9).Fd, 0.9 * c.row(p, true, De, 15, 1).Fd, 1e-9);
  }
  const step_record wide = c.row(p, true, 0.02, 30, 1, &e);
  const step_record narrow = c.row(p, true, 0.02, 1e-9, 1);
  const double pressure_term = (e.pe - pa) * std::numbers::pi * 0.02 * 0.02 / 4;
  EXPECT_NEAR((wide.Fd - pressure_term) / (narrow.Fd - pressure_term), (1 + std::cos(30 * std::numbers::pi / 180)) / 2,
              1e-12);
  // The row's identities hold as for the ideal nozzle.
  EXPECT_NEAR(wide.Cf * p * c.constants.throat_area, wide.Fd, 1e-9);
  EXPECT_NEAR(wide.Is * c.constants.g0 * wide.fmt, wide.Fd, 1e-9);
}

}  // namespace
}  // namespace tervol

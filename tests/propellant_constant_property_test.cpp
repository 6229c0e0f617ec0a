// The constant-property model: the burn-rate range in force at a pressure
// (inside, on a bound, below, above, in a gap, in any order), the checks of a
// user's ranges and properties, and the exit state of a fixed exit against the
// ideal expansion it equals at its optimal expansion ratio.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numeric/isentropic.h"
#include "propellant/constant_property.h"
#include "propellant/library.h"

namespace {

using namespace tervol;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct lookup_case {
  double p;
  int index;
  range_position position;
  double outside_by;
};

void check_lookups(const std::vector<burn_rate_range>& ranges, const std::vector<lookup_case>& cases) {
  for (const lookup_case& c : cases) {
    const range_in_force r = burn_rate_range_at(ranges, c.p);
    EXPECT_EQ(r.index, c.index) << c.p;
    EXPECT_EQ(r.position, c.position) << c.p;
    EXPECT_EQ(r.outside_by, c.outside_by) << c.p;
    EXPECT_EQ(r.a, ranges[c.index].a) << c.p;
    EXPECT_EQ(r.n, ranges[c.index].n) << c.p;
  }
}

TEST(constant_property, range_in_force_for_the_library_ranges) {
  const constant_propellant kndx = constant_propellant_of(*find_library_propellant("KNDX"), 1785);
  using enum range_position;
  check_lookups(kndx.ranges, {
                                 {50000, 0, below, 50000},
                                 {100000, 0, inside, 0},
                                 {779134.99, 0, inside, 0},
                                 {779135, 1, inside, 0},  // each range holds its lower bound
                                 {3e6, 2, inside, 0},
                                 {11204375, 4, inside, 0},  // the highest also its upper bound
                                 {12e6, 4, above, 795625},
                                 {0, 0, below, 100000},
                             });
}

TEST(constant_property, range_in_force_with_gaps_and_any_order) {
  // [3e5, 4e5), [1e5, 2e5), [6e5, 7e5], written out of order.
  const std::vector<burn_rate_range> ranges = {{3e5, 4e5, 3e-4, 0.3}, {1e5, 2e5, 1e-4, 0.1}, {6e5, 7e5, 6e-4, 0.6}};
  using enum range_position;
  check_lookups(ranges, {
                            {1.5e5, 1, inside, 0},
                            {2e5, 1, between, 0},  // the upper bound of a lower range is not held
                            {2.4e5, 1, between, 4e4},
                            {2.5e5, 1, between, 5e4},  // equally near: the lower range
                            {2.6e5, 0, between, 4e4},
                            {3e5, 0, inside, 0},
                            {5e5, 0, between, 1e5},
                            {7e5, 2, inside, 0},
                            {9e4, 1, below, 1e4},
                            {8e5, 2, above, 1e5},
                        });
  const range_in_force none = burn_rate_range_at({}, 1e6);
  EXPECT_EQ(none.index, -1);
  EXPECT_TRUE(std::isnan(none.a) && std::isnan(none.n));
}

TEST(constant_property, checks_of_a_users_ranges) {
  struct row {
    std::vector<burn_rate_range> ranges;
    range_fault fault;
    int index, other;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<row> rows = {
      {{{1e5, 2e5, 1e-4, 0.3}, {2e5, 3e5, 1e-4, 0.3}}, range_fault::none, -1, -1},        // touching
      {{{2e5, 3e5, 1e-4, 0.3}, {1e5, 1.5e5, 1e-4, 0.3}}, range_fault::none, -1, -1},      // a gap, any order
      {{}, range_fault::empty, -1, -1},
      {{{1e5, 2e5, 1e-4, 0.3}, {3e5, 2.5e5, 1e-4, 0.3}}, range_fault::reversed, 1, -1},
      {{{1e5, 1e5, 1e-4, 0.3}}, range_fault::zero_width, 0, -1},
      {{{1e5, 2e5, 1e-4, 0.3}, {1.5e5, 3e5, 1e-4, 0.3}}, range_fault::overlap, 1, 0},
      {{{1e5, 2e5, 1e-4, 0.3}, {3e5, 4e5, 1e-4, 0.3}, {0.5e5, 5e5, 1e-4, 0.3}}, range_fault::overlap, 2, 0},
      {{{1e5, 2e5, 1e-4, 0.3}, {1e5, 2e5, 1e-4, 0.3}}, range_fault::overlap, 1, 0},  // the same range twice
      {{{1e5, inf, 1e-4, 0.3}}, range_fault::not_finite, 0, -1},
      {{{1e5, 2e5, nan, 0.3}}, range_fault::not_finite, 0, -1},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const range_check c = check_ranges(rows[i].ranges);
    EXPECT_EQ(c.fault, rows[i].fault) << i;
    EXPECT_EQ(c.index, rows[i].index) << i;
    EXPECT_EQ(c.other, rows[i].other) << i;
  }
}

TEST(constant_property, checks_of_a_users_properties) {
  const constant_propellant good = constant_propellant_of(*find_library_propellant("KNSB fino"), 1750);
  struct row {
    void (*spoil)(constant_propellant&);
    property_fault fault;
  };
  const std::vector<row> rows = {
      {[](constant_propellant&) {}, property_fault::none},
      {[](constant_propellant& p) { p.k = 1; }, property_fault::k},
      {[](constant_propellant& p) { p.k = 0.9; }, property_fault::k},
      {[](constant_propellant& p) { p.k = nan; }, property_fault::k},
      {[](constant_propellant& p) { p.k2 = 1; }, property_fault::k2},
      {[](constant_propellant& p) { p.M = 0; }, property_fault::molar_mass},
      {[](constant_propellant& p) { p.M = -40; }, property_fault::molar_mass},
      {[](constant_propellant& p) { p.T0 = 0; }, property_fault::flame_temperature},
      {[](constant_propellant& p) { p.density = 0; }, property_fault::density},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    constant_propellant p = good;
    rows[i].spoil(p);
    EXPECT_EQ(check_properties(p), rows[i].fault) << i;
  }
}

// A fixed exit at the optimal expansion ratio for p0 and pa expands to pa: the
// same Me, pe and Ve as the ideal expansion, within the accuracy of the root.
TEST(constant_property, fixed_exit_at_the_optimum_is_the_ideal_expansion) {
  for (const library_propellant& lp : propellant_library()) {
    const constant_propellant c = constant_propellant_of(lp, lp.ideal_density);
    const double R = gas_constant_of(c.M), T = 0.95 * c.T0;
    for (double p0 : {0.5e6, 2e6, 5e6, 10e6}) {
      const double pa = 101325;
      const double eps = optimal_expansion_ratio(pa / p0, c.k2);
      const exit_state fixed = exit_at_expansion(eps, p0, c.k2, R, T);
      const exit_state ideal = exit_at_ambient(p0, pa, c.k2, R, T);
      EXPECT_NEAR(fixed.pe / pa, 1, 1e-10) << lp.name << " " << p0;
      EXPECT_NEAR(fixed.Me / ideal.Me, 1, 1e-12) << lp.name << " " << p0;
      EXPECT_NEAR(fixed.Ve / ideal.Ve, 1, 1e-12) << lp.name << " " << p0;
    }
  }
  const exit_state still = exit_at_ambient(101325, 101325, 1.2, 300, 1500);
  EXPECT_EQ(still.Me, 0);
  EXPECT_EQ(still.Ve, 0);
  EXPECT_TRUE(std::isnan(exit_at_ambient(1e5, 101325, 1.2, 300, 1500).Me));
  EXPECT_TRUE(std::isnan(exit_at_expansion(0.5, 1e6, 1.2, 300, 1500).Me));
}

// Ve = sqrt(2 k/(k-1) R T (1 - (pe/p0)^((k-1)/k))), the energy form, equals the
// Mach form the model uses.
TEST(constant_property, exit_velocity_agrees_with_the_energy_form) {
  for (double eps : {2.0, 6.0, 12.0, 40.0}) {
    for (double k : {1.042, 1.1361, 1.25}) {
      const exit_state s = exit_at_expansion(eps, 5e6, k, 208.4, 1520);
      const double energy = std::sqrt(2 * k / (k - 1) * 208.4 * 1520 * (1 - std::pow(s.pe / 5e6, (k - 1) / k)));
      EXPECT_NEAR(s.Ve / energy, 1, 1e-12) << eps << " " << k;
    }
  }
}

}  // namespace

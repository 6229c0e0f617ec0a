// The chamber's gas of a stack of several propellants: one gas generated
// alone is that gas bit for bit, nothing generated keeps the gas the chamber
// had, and a mixture is the gas's own state: mixing in two stages gives the
// mixture of all at once, the enthalpy the gases bring is the mixture's, and
// a gas mixed with itself is itself.
#include "ballistics/gas_mixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "propellant/constant_property.h"
#include "propellant/library.h"

namespace tervol {
namespace {

constant_gas gas_of(const char* name) {
  return constant_gas_of(constant_propellant_of(*find_library_propellant(name), 1700));
}

void expect_same_bits(const constant_gas& a, const constant_gas& b) {
  EXPECT_EQ(std::bit_cast<std::uint64_t>(a.k), std::bit_cast<std::uint64_t>(b.k));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(a.k2), std::bit_cast<std::uint64_t>(b.k2));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(a.R), std::bit_cast<std::uint64_t>(b.R));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(a.T0), std::bit_cast<std::uint64_t>(b.T0));
}

void expect_near(const constant_gas& a, const constant_gas& b, double relative) {
  EXPECT_NEAR(a.k, b.k, relative * b.k);
  EXPECT_NEAR(a.k2, b.k2, relative * b.k2);
  EXPECT_NEAR(a.R, b.R, relative * b.R);
  EXPECT_NEAR(a.T0, b.T0, relative * b.T0);
}

double cp(double k, double R) { return k * R / (k - 1); }

TEST(gas_mixture, one_gas_alone_is_that_gas_and_none_keeps_the_chambers) {
  const std::vector<constant_gas> gases = {gas_of("KNDX"), gas_of("KNSB fino"), gas_of("KNER")};
  const constant_gas previous = gas_of("KNMN");
  struct row {
    std::vector<double> masses;
    const constant_gas* expected;
  };
  const row rows[] = {
      {{0.3, 0, 0}, &gases[0]},
      {{0, 1e-9, 0}, &gases[1]},
      {{0, 0, 2.5}, &gases[2]},
      {{0, 0, 0}, &previous},
  };
  for (const row& r : rows) expect_same_bits(mixed_gas(gases, r.masses, previous), *r.expected);
}

TEST(gas_mixture, a_mixture_is_the_gas_of_its_parts) {
  const std::vector<constant_gas> gases = {gas_of("KNDX"), gas_of("KNSB fino"), gas_of("KNER")};
  const std::vector<double> masses = {0.2, 0.5, 0.3};
  const constant_gas all = mixed_gas(gases, masses, gases[0]);

  // In two stages: the first two, then that mixture with the third.
  const constant_gas first_two = mixed_gas(std::vector<constant_gas>(gases.begin(), gases.begin() + 2),
                                           std::vector<double>{0.2, 0.5}, gases[0]);
  expect_near(mixed_gas(std::vector<constant_gas>{first_two, gases[2]}, std::vector<double>{0.7, 0.3}, gases[0]),
              all, 1e-13);

  // The mixture carries the mass's gas constant, heat capacity and enthalpy.
  double m = 0, mR = 0, mcp = 0, mcpT = 0;
  for (std::size_t i = 0; i < gases.size(); ++i) {
    m += masses[i];
    mR += masses[i] * gases[i].R;
    mcp += masses[i] * cp(gases[i].k, gases[i].R);
    mcpT += masses[i] * cp(gases[i].k, gases[i].R) * gases[i].T0;
  }
  EXPECT_NEAR(all.R * m, mR, 1e-13 * mR);
  EXPECT_NEAR(cp(all.k, all.R) * m, mcp, 1e-12 * mcp);
  EXPECT_NEAR(cp(all.k, all.R) * m * all.T0, mcpT, 1e-12 * mcpT);
  // Each property lies between those of its parts.
  EXPECT_GT(all.T0, 1600);
  EXPECT_LT(all.T0, 1710);

  // A gas mixed with itself is itself.
  const constant_gas knsb = gas_of("KNSB fino");
  expect_near(mixed_gas(std::vector<constant_gas>{knsb, knsb}, std::vector<double>{0.37, 1.9}, gases[0]), knsb, 1e-14);
}

}  // namespace
}  // namespace tervol

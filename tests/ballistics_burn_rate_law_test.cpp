// The burn-rate law as a value: each kind gives the a and n in force at a
// pressure (and where they came from), a run's law follows its motor's
// precedence (ranges, then the table, then a and n), and a factor on a
// scales every a of the law without touching the others.
#include "ballistics/burn_rate_law.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numeric/elementary.h"
#include "support.h"

namespace tervol {
namespace {

using tervol_test::knsu_motor;
using tervol_test::no_table;

struct law_case {
  std::string name;
  double p;  // Pa
  double a, n;
  std::optional<double> row_pressure;
  range_position position;
};

TEST(burn_rate_law, in_force_by_kind) {
  burn_rate_table table;
  table.pressure = {1e6, 5e6};
  table.n = {0.3, 0.4};
  table.a = {1e-4, 2e-4};
  const std::vector<burn_rate_range> ranges = {{1e5, 2e6, 3e-5, 0.5}, {3e6, 8e6, 4e-5, 0.45}};
  const burn_rate_law power = burn_rate_law::power(8e-5, 0.32);
  const burn_rate_law tabled = burn_rate_law::table(table, 8e-5, 0.32);
  const burn_rate_law empty_table = burn_rate_law::table(no_table, 8e-5, 0.32);
  const burn_rate_law ranged = burn_rate_law::ranges(ranges);
  struct row {
    const burn_rate_law* law;
    law_case expected;
  };
  const row rows[] = {
      {&power, {"power law", 3e6, 8e-5, 0.32, std::nullopt, range_position::inside}},
      {&tabled, {"table, first row at or above p", 2e6, 2e-4, 0.4, 5e6, range_position::inside}},
      {&tabled, {"table, equal pressure", 1e6, 1e-4, 0.3, 1e6, range_position::inside}},
      {&tabled, {"table, above the last row", 9e6, 2e-4, 0.4, 5e6, range_position::inside}},
      {&empty_table, {"table without rows", 2e6, 8e-5, 0.32, std::nullopt, range_position::inside}},
      {&ranged, {"range holding p", 5e6, 4e-5, 0.45, std::nullopt, range_position::inside}},
      {&ranged, {"between two ranges", 2.4e6, 3e-5, 0.5, std::nullopt, range_position::between}},
      {&ranged, {"above the highest", 1e7, 4e-5, 0.45, std::nullopt, range_position::above}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.expected.name);
    const rate_in_force in_force = r.law->at(r.expected.p);
    EXPECT_EQ(in_force.coefficients.a, r.expected.a);
    EXPECT_EQ(in_force.coefficients.n, r.expected.n);
    EXPECT_EQ(in_force.row_pressure, r.expected.row_pressure);
    EXPECT_EQ(in_force.position, r.expected.position);
    EXPECT_EQ(r.law->rate(r.expected.p), r.expected.a * cr_pow(r.expected.p, r.expected.n));
  }
}

// A motor's ranges win over its table, which wins over its a and n.
TEST(burn_rate_law, of_a_run_follows_the_motor) {
  run_parameters params = knsu_motor();
  burn_rate_table table;
  table.pressure = {1e6};
  table.n = {0.4};
  table.a = {2e-4};
  motor_model ranged;
  ranged.ranges = {{1e5, 1e7, 3e-5, 0.5}};
  EXPECT_EQ(burn_rate_law_of(params, table, {}).at(2e6).coefficients.a, params.a);
  params.tab_pq = 1;
  EXPECT_EQ(burn_rate_law_of(params, table, {}).at(2e6).coefficients.a, 2e-4);
  EXPECT_EQ(burn_rate_law_of(params, table, ranged).at(2e6).coefficients.a, 3e-5);
}

// A factor on a scales every a of the law, n and where the law came from
// unchanged; factors compound, and a factor of 1 gives the same bits.
TEST(burn_rate_law, factor_on_a_scales_every_a) {
  burn_rate_table table;
  table.pressure = {1e6, 5e6};
  table.n = {0.3, 0.4};
  table.a = {1e-4, 2e-4};
  const burn_rate_law laws[] = {burn_rate_law::power(8e-5, 0.32), burn_rate_law::table(table, 8e-5, 0.32),
                                burn_rate_law::ranges({{1e5, 2e6, 3e-5, 0.5}, {3e6, 8e6, 4e-5, 0.45}})};
  for (const burn_rate_law& law : laws) {
    const burn_rate_law scaled = law.with_factor_on_a(1.1).with_factor_on_a(2);
    EXPECT_EQ(scaled.factor_on_a(), 1.1 * 2);
    for (double p : {5e5, 2.5e6, 6e6}) {
      SCOPED_TRACE(p);
      const rate_in_force plain = law.at(p), s = scaled.at(p);
      EXPECT_DOUBLE_EQ(s.coefficients.a, plain.coefficients.a * 2.2);
      EXPECT_EQ(s.coefficients.n, plain.coefficients.n);
      EXPECT_EQ(s.row_pressure, plain.row_pressure);
      EXPECT_EQ(s.position, plain.position);
      EXPECT_EQ(law.with_factor_on_a(1).at(p).coefficients.a, plain.coefficients.a);
    }
  }
}

}  // namespace
}  // namespace tervol

#include "propellant/burn_rate.h"

#include <gtest/gtest.h>

#include <cmath>


namespace tervol {
namespace {

burn_rate_table make_table(std::initializer_list<double> pressures) {
  burn_rate_table t;
  double k = 1;
  for (double p : pressures) {
    t.pressure.push_back(p);
    t.n.push_back(0.1 * k);    // row k: n = 0.1 k
    t.a.push_back(1e-5 * k);   // row k: a = 1e-5 k
    k += 1;
  }
  return t;
}

// KNSu 65/35 (a = 8.26e-5, n = 0.319): 11.32 mm/s at 5 MPa and 3.26 mm/s at
// ambient pressure. The expected doubles are (5e6)^0.319 = 137.0792... and
// 101325^0.319 = 39.5206..., each rounded to the nearest double, times a.
TEST(burn_rate, power_law) {
  EXPECT_EQ(burn_rate(8.26e-5, 0.319, 5e6), 0x1.730603daf29e7p-7);
  EXPECT_EQ(burn_rate(8.26e-5, 0.319, 101325.0), 0x1.abdf286630577p-9);
  EXPECT_EQ(burn_rate(8.26e-5, 0, 123.0), 8.26e-5);
  EXPECT_TRUE(std::isnan(burn_rate(8.26e-5, 0.319, -1e5)));
}

// The first row in file order whose pressure is not below p; else the last.
TEST(burn_rate, lookup_chooses_row) {
  struct row {
    std::initializer_list<double> pressures;
    double p;
    int chosen;  // 1-based row
  };
  const row rows[] = {
      {{1e5, 1e6, 5e6}, 2e6, 3},  {{1e5, 1e6, 5e6}, 1e6, 2},  {{1e5, 1e6, 5e6}, 1e4, 1},
      {{1e5, 1e6, 5e6}, 6e6, 3},  {{5e6, 1e5, 1e6}, 2e5, 1},  {{1e5, 3e6, 2e6}, 1.5e6, 2},
      {{2e6}, 1e5, 1},            {{2e6}, 9e6, 1},
  };
  for (const row& r : rows) {
    const burn_rate_table table = make_table(r.pressures);
    const std::optional<burn_rate_row> row = burn_rate_lookup(table, r.p);
    SCOPED_TRACE(r.p);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->pressure, table.pressure[r.chosen - 1]);
    EXPECT_EQ(row->a, table.a[r.chosen - 1]);
    EXPECT_EQ(row->n, table.n[r.chosen - 1]);
  }
}

TEST(burn_rate, empty_table_has_no_row) { EXPECT_FALSE(burn_rate_lookup(burn_rate_table{}, 1e6).has_value()); }

}  // namespace
}  // namespace tervol

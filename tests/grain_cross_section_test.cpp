// Every cross-section answers consistently: the port area grows at the port's
// burning perimeter, the propellant area falls at both perimeters, the
// propellant is gone at the web, and a section whose boundaries are inhibited
// never changes. The circle also gives its closed form.
#include "grain/cross_section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cross_sections.h"

namespace tervol {
namespace {

using tervol_test::section_under_test;
using tervol_test::sections_under_test;

TEST(cross_section, areas_change_at_the_burning_perimeters) {
  const double h = 1e-7;  // m, the central difference's half step
  for (const section_under_test& s : sections_under_test()) {
    SCOPED_TRACE(s.name);
    const cross_section& c = s.section;
    const section_figures cast = c.at(0);
    EXPECT_GT(cast.propellant_area, 0);
    if (!std::isfinite(c.web())) {
      // Nothing burns: the section as cast at any depth.
      const section_figures deep = c.at(0.02);
      EXPECT_EQ(deep.port_area, cast.port_area);
      EXPECT_EQ(deep.propellant_area, cast.propellant_area);
      EXPECT_EQ(deep.port_perimeter + deep.outer_perimeter, 0);
      continue;
    }
    for (int k = 0; k <= 40; ++k) {
      const double x = c.web() * (0.001 + 0.99 * k / 40);
      const section_figures f = c.at(x), below = c.at(x - h), above = c.at(x + h);
      const double burning = f.port_perimeter + f.outer_perimeter;
      EXPECT_GT(burning, 0) << "x = " << x;
      EXPECT_NEAR((above.port_area - below.port_area) / (2 * h), f.port_perimeter, s.tolerance * burning)
          << "x = " << x;
      EXPECT_NEAR((below.propellant_area - above.propellant_area) / (2 * h), burning, s.tolerance * burning)
          << "x = " << x;
    }
    // At the web the propellant is gone (to the rounding of the cast area).
    EXPECT_NEAR(c.at(c.web() * (1 - 1e-12)).propellant_area, 0, 1e-9 * cast.propellant_area);
  }
}

// The circle: the port Ri + x and the outside Re - x where they burn, the
// web their distance over the boundaries that burn.
TEST(cross_section, circle_in_closed_form) {
  using std::numbers::pi;
  struct row {
    bool port, outer;
    double Ri;
    double web;
    double Rin, Rout;  // at x = 2 mm
  };
  const row rows[] = {
      {true, false, 0.01, 0.015, 0.012, 0.025},
      {true, true, 0.01, 0.0075, 0.012, 0.023},
      {false, true, 0.01, 0.015, 0.01, 0.023},
      {true, true, 0, 0.025, 0, 0.023},  // solid: its port does not burn
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.port << r.outer << r.Ri);
    const cross_section c = cross_section::circle(0.025, r.Ri, r.port, r.outer);
    EXPECT_DOUBLE_EQ(c.web(), r.web);
    const section_figures f = c.at(0.002);
    EXPECT_DOUBLE_EQ(f.port_area, pi * r.Rin * r.Rin);
    EXPECT_DOUBLE_EQ(f.port_perimeter, r.port && r.Ri > 0 ? 2 * pi * r.Rin : 0);
    EXPECT_DOUBLE_EQ(f.outer_perimeter, r.outer ? 2 * pi * r.Rout : 0);
    EXPECT_DOUBLE_EQ(f.propellant_area, pi * (r.Rout * r.Rout - r.Rin * r.Rin));
  }
  EXPECT_TRUE(std::isinf(cross_section::circle(0.025, 0.01, false, false).web()));
}

}  // namespace
}  // namespace tervol

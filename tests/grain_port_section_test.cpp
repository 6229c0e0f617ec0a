// A segment's cross-section with a shaped port: its table meets the closed
// forms through the whole burn, its web is exact where the geometry gives it,
// its area's slope is its perimeter and it never jumps, the slivers burn down
// to nothing, and a circular port is the original segment's formulas, bit for
// bit.
#include "grain/port_section.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "port_shapes.h"

namespace tervol {
namespace {

using tervol_test::exact_port;
using tervol_test::pi;
using tervol_test::sample_shapes;
using tervol_test::shape_named;

double scale_of(const port_shape& s) { return pi * s.outer_diameter; }

// The section's area and perimeter against a closed form at 400 depths to the
// web, and the web itself. Tolerances are of the exact area (and of the case's
// circumference for the perimeter, which falls to 0 at the web): a part in
// 10^5 for the tables, in 10^12 for the geometry itself.
TEST(port_section, meets_the_closed_forms_through_the_burn) {
  const double Re = 0.024;
  struct row {
    std::string name;
    std::function<port_figures(double)> program;
    std::function<exact_port(double)> exact;
    double web;
    double tolerance;
  };
  const port_shape moon = shape_named("lua");
  const port_shape d = shape_named("D");
  const port_shape tube = shape_named("tubo e haste");
  const port_shape tube_only = shape_named("tubo e haste sem suporte");
  const port_shape polygon = shape_named("contorno de 128 lados");
  port_shape circle = moon;
  circle.form = port_form::circular;
  const cast_port circle_cast = cast_port_of(circle);
  auto of_section = [](const port_shape& s) {
    const auto section = std::make_shared<port_section>(s);
    return [section](double x) { return section->figures_at(x); };
  };
  auto tube_form = [Re](const port_shape& s) {
    return [=](double x) {
      return tervol_test::tube_and_rod(Re, s.core_diameter / 2, s.rod_diameter / 2, s.support_diameter / 2, x);
    };
  };
  const row rows[] = {
      {"lua", of_section(moon), [&](double x) { return tervol_test::off_centre_circle(Re, 0.007 + x, 0.007); },
       Re + 0.007 - 0.007, 1e-5},
      {"D", of_section(d), [&](double x) { return tervol_test::beyond_chord(Re, 0.006 - x); }, Re + 0.006, 1e-5},
      {"tubo e haste", of_section(tube), tube_form(tube), std::max(Re - 0.015, 0.007 - 0.002), 1e-5},
      {"tubo e haste sem suporte", of_section(tube_only), tube_form(tube_only), std::max(Re - 0.018, 0.010), 1e-5},
      {"círculo pela geometria", [&](double x) { return port_figures_at(circle_cast, x); },
       [&](double x) { return tervol_test::off_centre_circle(Re, 0.007 + x, 0); }, Re - 0.007, 1e-12},
      // A regular polygon of 128 sides inscribed in a circle of 10 mm, to
      // 0.1 %, until its corners reach the case.
      {"contorno de 128 lados", of_section(polygon),
       [&](double x) { return tervol_test::off_centre_circle(Re, 0.010 + x, 0); }, Re - 0.010, 1e-3},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const bool polygonal = r.tolerance >= 1e-3;
    const double circumference = scale_of(moon);
    const int depths = 400;
    for (int k = 0; k < depths; ++k) {
      const double x = r.web * (polygonal ? 0.999 : 1.0) * (k + 0.5) / depths;
      const port_figures got = r.program(x);
      const exact_port want = r.exact(x);
      ASSERT_NEAR(got.area, want.area, r.tolerance * want.area) << "x = " << x;
      ASSERT_NEAR(got.perimeter, want.perimeter, r.tolerance * (polygonal ? want.perimeter : circumference))
          << "x = " << x;
    }
  }

  // The webs: exact but for the last bits, where the geometry gives them; the
  // polygon's web is its edges' middles reaching the case.
  EXPECT_NEAR(port_section(moon).web(), Re + 0.007 - 0.007, 1e-13);
  EXPECT_NEAR(port_section(d).web(), Re + 0.006, 1e-13);
  EXPECT_NEAR(port_section(tube).web(), Re - 0.015, 1e-13);          // the tube reaches the case last
  EXPECT_NEAR(port_section(tube_only).web(), 0.010, 1e-13);          // the rod burns out last
  EXPECT_NEAR(port_web(circle_cast), Re - 0.007, 1e-13);
  EXPECT_NEAR(port_section(polygon).web(), Re - 0.010 * std::cos(pi / 128), 1e-13);
  EXPECT_NEAR(port_section(polygon).web(), Re - 0.010, 1e-3 * (Re - 0.010));
}

// The web thickness: where the port first reaches the case (or the support)
// at a place it had not reached, from plane geometry, in mm on the 48 mm
// samples: fin, star and X tips (the corners of flat ones) at the case, the moon's nearest wall, the C
// slot's far side, the rod on its support before the tube meets the case;
// a D grain and a circle have no slivers (their web). The propellant left
// there is the sliver, none for those two.
TEST(port_section, the_web_thickness_is_where_the_port_first_meets_a_wall) {
  const double Re = 24;
  const struct {
    const char* name;
    double thickness;  // mm
    bool slivers;
  } cases[] = {
      {"finocyl", Re - std::hypot(8 + 8, 1.5), true},  // the tips' corners
      {"finocyl invertido", Re - 15, true},
      {"estrela", Re - 15, true},
      {"estrela de duas pontas", Re - 12, true},
      {"lua", Re - 7 - 7, true},
      {"fenda C", Re - std::hypot(8, 3), true},  // the slot's inner corners
      {"D", Re + 6, false},
      {"X", Re - std::hypot(15, 2), true},
      {"tubo e haste", 7 - 2, true},
      {"tubo e haste sem suporte", Re - 18, true},
      {"contorno em seta", Re - 14, true},
      {"contorno de 128 lados", Re - 10, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const port_section section(shape_named(c.name));
    EXPECT_NEAR(section.web_thickness() * 1e3, c.thickness, 1e-6 * Re);
    EXPECT_LE(section.web_thickness(), section.web());
    const double left = section.propellant_area(section.web_thickness());
    if (c.slivers) {
      EXPECT_GT(left, 1e-4 * section.propellant_area(0));
    } else {
      EXPECT_LT(left, 1e-9 * section.propellant_area(0));
    }
  }
  port_shape circle;
  circle.outer_diameter = 0.048;
  circle.core_diameter = 0.016;
  EXPECT_EQ(port_section(circle).web_thickness(), port_section(circle).web());
}

// The table against the geometry it was made from at scattered depths; its
// slope (a central difference) against its perimeter; and on a grid of 20,000
// steps to the web its area never falls and never grows by more than the
// step times the larger perimeter of the step's ends (1 % over for a
// perimeter that peaks between them).
TEST(port_section, its_area_grows_at_its_perimeter_and_never_jumps) {
  for (const auto& [name, shape] : sample_shapes()) {
    SCOPED_TRACE(name);
    const port_section section(shape);
    const cast_port cast = cast_port_of(shape);
    const double web = section.web();
    const double scale = scale_of(shape);
    ASSERT_GT(section.nodes(), 30u);
    for (int k = 0; k < 300; ++k) {
      const double x = web * (k + 0.618) / 300;
      const port_figures table = section.figures_at(x);
      const port_figures exact = port_figures_at(cast, x);
      EXPECT_NEAR(table.area, exact.area, 1e-8 * section.section_area()) << "x = " << x;
      EXPECT_NEAR(table.perimeter, exact.perimeter, 1e-5 * scale) << "x = " << x;
      const double h = 1e-9 * web;
      const double slope = (section.port_area(x + h) - section.port_area(x - h)) / (2 * h);
      EXPECT_NEAR(slope, table.perimeter, 1e-6 * scale) << "x = " << x;
    }
    const int steps = 20000;
    const double dx = web / steps;
    port_figures before = section.figures_at(0);
    for (int k = 1; k <= steps; ++k) {
      const port_figures after = section.figures_at(k * dx);
      const double growth = after.area - before.area;
      ASSERT_GE(growth, 0) << "x = " << k * dx;
      ASSERT_LE(growth, 1.01 * std::max(before.perimeter, after.perimeter) * dx) << "x = " << k * dx;
      before = after;
    }
    EXPECT_EQ(section.port_area(web), section.section_area());
    EXPECT_EQ(section.propellant_area(web), 0);
    EXPECT_EQ(section.perimeter(web), 0);
    EXPECT_EQ(section.port_area(-1e-3), section.port_area(0));
  }
}

// Star points and fins reach the case long before the web; what is left
// between them then burns down on its own fronts, its perimeter above zero and
// its area falling, until nothing is left at the web.
TEST(port_section, slivers_burn_down_to_nothing) {
  struct row {
    std::string name;
    double touches;  // m: the burned distance at which the port first reaches the case
  };
  const double Re = 0.024;
  const row rows[] = {
      {"estrela", Re - 0.015},                              // the apexes
      {"finocyl", Re - std::hypot(0.008 + 0.008, 0.0015)},  // the fins' outer corners
      {"finocyl de frestas estreitas", Re - std::hypot(0.010 + 0.010, 0.002)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const port_section section(shape_named(r.name));
    const double web = section.web();
    ASSERT_LT(r.touches, 0.9 * web);
    const double left = section.propellant_area(r.touches);
    EXPECT_GT(left, 0.01 * section.section_area());
    double before = left;
    for (int k = 1; k < 1000; ++k) {
      const double x = r.touches + (web - r.touches) * k / 1000;
      ASSERT_GT(section.perimeter(x), 0) << "x = " << x;
      const double now = section.propellant_area(x);
      ASSERT_LT(now, before) << "x = " << x;
      before = now;
    }
    EXPECT_GT(section.perimeter(web * (1 - 1e-9)), 0);
    EXPECT_GT(section.propellant_area(web * (1 - 1e-4)), 0);
    EXPECT_LT(section.propellant_area(web * (1 - 1e-6)), 1e-6 * section.section_area());
    EXPECT_EQ(section.propellant_area(web), 0);
  }
}

// A circular port is what the original segments compute: the port's area
// pi Ri^2, the annulus pi (Re^2 - Ri^2) and the port wall 2 pi Ri, Ri = Ri0 + x,
// the same doubles; a solid segment has no port that burns.
TEST(port_section, a_circular_port_is_the_original_formula_bit_for_bit) {
  struct row {
    double De, Di;
  };
  const row rows[] = {{0.048, 0.02}, {0.05, 0.0137}, {0.0381, 0.0127}};
  for (const row& r : rows) {
    port_shape s;
    s.outer_diameter = r.De;
    s.core_diameter = r.Di;
    const port_section section(s);
    const double Re = r.De / 2, Ri0 = r.Di / 2;
    EXPECT_EQ(section.web(), Re - Ri0);
    EXPECT_EQ(section.nodes(), 0u);
    for (int k = 0; k < 50; ++k) {
      const double x = (Re - Ri0) * k / 50.3;
      const double Ri = Ri0 + x;
      EXPECT_EQ(section.port_area(x), pi * (Ri * Ri));
      EXPECT_EQ(section.propellant_area(x), pi * (Re * Re - Ri * Ri));
      EXPECT_EQ(section.perimeter(x), 2 * pi * Ri);
    }
    EXPECT_EQ(section.propellant_area(Re - Ri0), 0);
    EXPECT_EQ(section.perimeter(Re - Ri0), 0);
    EXPECT_EQ(section.port_area(Re), pi * (Re * Re));
  }
  port_shape solid;
  solid.outer_diameter = 0.05;
  const port_section section(solid);
  EXPECT_EQ(section.web(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(section.port_area(0.01), 0);
  EXPECT_EQ(section.perimeter(0.01), 0);
  EXPECT_EQ(section.propellant_area(0.01), pi * (0.025 * 0.025 - 0.0 * 0.0));
}

}  // namespace
}  // namespace tervol

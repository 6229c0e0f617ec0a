// Where the gas leaves the port: the exit section and the burning faces
// upstream of it, for each grain type.
#include <gtest/gtest.h>

#include <numbers>

#include "grain/grain.h"
#include "support.h"

namespace tervol {
namespace {

using std::numbers::pi;

using tervol_test::burned;
using tervol_test::port_motor;

double annulus(double outer, double inner) { return pi * (outer * outer - inner * inner); }

// Which burning faces send their gas through the port exit, against the
// grain's own burning area: for tubes the port wall and the head-end face, not
// the aft face nor type 3's outer surface; for cones everything but the wide
// end face, which faces the nozzle.
TEST(port_exit, upstream_faces_of_each_grain_type) {
  const double Re = 0.025, R = 0.012, x = 0.002, L = 0.1;
  struct row {
    std::int32_t type;
    double upstream_less_than_Ab;  // m2: the faces whose gas bypasses the port
    double exit_radius;            // m
  };
  const row rows[] = {
      {2, 0, R},
      {3, annulus(Re - x, R) + 2 * pi * (Re - x) * (L - 2 * x), R},  // aft end and outer surface
      {6, annulus(Re, R), R},                                        // aft end
      {7, 0, R},                                                     // its one end taken at the head
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.type);
    run_parameters p = port_motor(r.type);
    const grain_state g = burned(p);
    const auto exit = port_exit_of(g, p);
    ASSERT_TRUE(exit.has_value());
    EXPECT_NEAR(exit->upstream_area, g.Ab - r.upstream_less_than_Ab, 1e-15);
    EXPECT_NEAR(exit->exit_area, pi * r.exit_radius * r.exit_radius, 1e-15);
  }

  // Cones, the wide end (D2 = 30 mm) at the nozzle.
  for (std::int32_t type : {8, 9, 10}) {
    SCOPED_TRACE(type);
    run_parameters p = port_motor(type);
    p.cone_diameter_1 = 0.03;  // the set-up sorts them
    p.cone_diameter_2 = 0.01;
    p.plug_length = 0.02;
    const grain_state g = burned(p);
    const auto exit = port_exit_of(g, p);
    ASSERT_TRUE(exit.has_value());
    const double wide_face = type == 8 ? 0.0 : annulus(Re, g.Rmax);
    EXPECT_NEAR(exit->upstream_area, g.Ab - wide_face, 1e-15);
    EXPECT_NEAR(exit->exit_area, pi * g.Rmax * g.Rmax, 1e-15);
  }

  // The activation front: the whole burning port, through its narrowest
  // section at the node lit last.
  {
    run_parameters p = port_motor(4);
    const grain_state g = burned(p, 3);
    const auto exit = port_exit_of(g, p);
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(exit->upstream_area, g.Ab);
    EXPECT_DOUBLE_EQ(exit->exit_area, pi * 0.01 * 0.01);
  }
}

TEST(port_exit, none_without_a_port) {
  for (std::int32_t type : {1, 5, 11, 0}) {
    run_parameters p = port_motor(type);
    EXPECT_FALSE(port_exit_of(burned(p), p).has_value()) << type;
  }
  run_parameters no_cone = port_motor(10);
  no_cone.cone_diameter_2 = 0.03;  // the smaller diameter 0: a solid cylinder
  EXPECT_FALSE(port_exit_of(burned(no_cone), no_cone).has_value());

  run_parameters through = port_motor(2);  // the port has reached the casing
  grain_state g = burned(through);
  g.x = 0.016;
  EXPECT_FALSE(port_exit_of(g, through).has_value());
}

}  // namespace
}  // namespace tervol

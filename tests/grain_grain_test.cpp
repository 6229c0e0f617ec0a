// The questions the grain answers for its shape beside its geometry: the web
// and its burned share, its length, the propellant left, and what the run does
// after the burn.
#include "grain/grain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <optional>

#include "support.h"

namespace tervol {
namespace {

using tervol_test::tube_params;

// The tube of the geometry tests (De = 50 mm, Di = 20 mm, L = 100 mm), with a
// cone port from 12 mm to 28 mm across for types 8 to 10.
run_parameters shaped(std::int32_t type) {
  run_parameters p = tube_params(type);
  p.cone_diameter_1 = 0.012;
  p.cone_diameter_2 = 0.028;
  p.plug_length = 0.03;
  p.activation_rate = 10;
  return p;
}

// The web is the shortest distance the burning faces travel before the grain
// has burned through: half the web burned reads 0.5 and the whole web 1.
TEST(burned_web_share, half_and_whole_web_of_each_grain_type) {
  struct row {
    std::int32_t type;
    double web;  // m
  };
  const row rows[] = {
      {1, 0.1},     // one end face, along L
      {2, 0.015},   // the port, out to the casing
      {3, 0.0075},  // port and outside towards each other
      {5, 0.025},   // outside in to the axis, before the ends meet at L / 2
      {6, 0.015},   // the port before the ends meet at L / 2
      {7, 0.015},   // the port before the one end reaches L
      {8, 0.019},   // the narrow end of the cone out to the casing
      {9, 0.019},   //
      {10, 0.019},  //
      {11, 0.1},    // no type of the ten: the end test's limit, L
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.type);
    run_parameters p = shaped(r.type);
    grain_state g = grain_setup(p);
    g.x = r.web / 2;
    EXPECT_DOUBLE_EQ(burned_web_share(g), 0.5);
    g.x = r.web;
    EXPECT_DOUBLE_EQ(burned_web_share(g), 1.0);
  }
}

// The activation front counts the nodes that have burned out to the casing.
TEST(burned_web_share, activation_front_counts_burned_out_nodes) {
  run_parameters p = shaped(4);
  grain_state g = grain_setup(p);
  ASSERT_EQ(g.node_count, 11);  // trunc(0.1 / (10 * 0.001)) + 1
  EXPECT_EQ(burned_web_share(g), 0.0);
  g.burnout_node = 4;
  g.x = 0.5;  // the burned distance does not count
  EXPECT_EQ(burned_web_share(g), 4.0 / 11);
}

TEST(grain_shape, length_and_what_follows_the_burn) {
  for (std::int32_t type = 1; type <= 11; ++type) {
    SCOPED_TRACE(type);
    run_parameters p = shaped(type);
    const grain_state g = grain_setup(p);
    EXPECT_EQ(grain_length_of(p), type == 10 ? 0.1 + 0.03 : 0.1);  // type 10's plug is part of the grain
    EXPECT_EQ(depressurises(g), type != 4);                        // type 4's run ends with its burn
    EXPECT_EQ(burns_by_nodes(p), type == 4);
    EXPECT_EQ(burning_area_of(g), g.Ab);
    EXPECT_EQ(free_volume_of(g), g.initial_free_volume);
  }
}

// The centre of mass of the loaded grain against one found by slicing it
// across: each slice the casing's disc less the port's, the plug a full disc.
TEST(loaded_mass_centre, of_each_grain_type_by_slicing) {
  const auto sliced = [](double Re, double L, double a, double b, double plug) {
    const int n = 200000;
    double mass = 0, moment = 0;
    const double length = plug + L;
    for (int k = 0; k < n; ++k) {
      const double z = (k + 0.5) * length / n;
      const double r = z < plug ? 0 : a + (b - a) * (z - plug) / L;
      const double slice = std::numbers::pi * (Re * Re - r * r);
      mass += slice;
      moment += slice * z;
    }
    return moment / mass;
  };
  struct row {
    std::int32_t type;
    double D1, D2;
    double centre;  // m; negative: by slicing
  };
  const row rows[] = {
      {1, 0, 0, 0.05}, {2, 0, 0, 0.05}, {3, 0, 0, 0.05}, {4, 0, 0, 0.05}, {5, 0, 0, 0.05}, {6, 0, 0, 0.05},
      {7, 0, 0, 0.05}, {8, 0.028, 0.012, -1}, {9, 0.012, 0.028, -1}, {10, 0.012, 0.028, -1},
      {10, 0, 0.03, -1},  // no cone: a port narrowing to a point at the plug
      {8, 0.02, 0.02, 0.05},  // a straight port
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.type);
    run_parameters p = shaped(r.type);
    p.cone_diameter_1 = r.D1;
    p.cone_diameter_2 = r.D2;
    const std::optional<double> centre = loaded_mass_centre(p);
    ASSERT_TRUE(centre.has_value());
    const double plug = r.type == 10 ? p.plug_length : 0;
    const double expected = r.centre >= 0 ? r.centre
                                          : sliced(0.025, 0.1, std::min(r.D1, r.D2) / 2, std::max(r.D1, r.D2) / 2, plug);
    EXPECT_NEAR(*centre, expected, 1e-8);  // the slicing is good to some nanometres
  }
  run_parameters odd = shaped(11);
  EXPECT_FALSE(loaded_mass_centre(odd).has_value());
}

// The propellant left is the loaded mass less what the free volume has gained,
// the same as the density times the volume of what is left of the grain with
// each burning face receded by x; the burn never leaves less than nothing.
TEST(propellant_left, is_what_remains_of_the_grain) {
  using std::numbers::pi;
  const double Re = 0.025, Ri = 0.01, L = 0.1, rho = 1800;
  struct row {
    std::int32_t type;
    double x;       // m
    double volume;  // of the grain left, m3
  };
  const double x = 0.005;
  const row rows[] = {
      {1, x, pi * Re * Re * (L - x)},                                    // one end face
      {2, x, pi * (Re * Re - (Ri + x) * (Ri + x)) * L},                  // the port
      {3, x, pi * ((Re - x) * (Re - x) - (Ri + x) * (Ri + x)) * (L - 2 * x)},  // port, outside, both ends
      {5, x, pi * (Re - x) * (Re - x) * (L - 2 * x)},                    // outside and both ends
      {6, x, pi * (Re * Re - (Ri + x) * (Ri + x)) * (L - 2 * x)},        // port and both ends
      {7, x, pi * (Re * Re - (Ri + x) * (Ri + x)) * (L - x)},            // port and one end
      {6, Re - Ri, 0},                                                   // the whole web
      {2, Re - Ri + 0.002, 0},                                           // a step past it
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "type " << r.type << ", x = " << r.x);
    run_parameters p = shaped(r.type);
    grain_state g = grain_setup(p);
    const double loaded = *loaded_propellant_mass(p);
    EXPECT_DOUBLE_EQ(*propellant_left(g, p), loaded);
    g.x = r.x;
    grain_advance(g, p, {0, 0}, 1);
    EXPECT_NEAR(*propellant_left(g, p), rho * r.volume, 1e-12 * loaded);
    EXPECT_EQ(propellant_mass_centre(g, p), L / 2);
  }
  for (std::int32_t type : {4, 8, 9, 10}) {  // by the free volume: all of it before the burn
    run_parameters p = shaped(type);
    EXPECT_EQ(propellant_left(grain_setup(p), p), loaded_propellant_mass(p)) << type;
  }
  run_parameters odd = shaped(11);
  EXPECT_EQ(propellant_left(grain_setup(odd), odd), std::nullopt);  // no loaded mass
  run_parameters plug = shaped(10);
  EXPECT_EQ(propellant_mass_centre(grain_setup(plug), plug), loaded_mass_centre(plug));  // the plug forward
  EXPECT_EQ(grain_diameter_of(plug), 0.05);
}

}  // namespace
}  // namespace tervol

// Truncated-cone port grains (types 8, 9, 10): set-up, the branches of the
// per-step update and the "Ab = 0" end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "grain/grain.h"
#include "support.h"

namespace tervol {
namespace {

using tervol_test::tube_params;

using std::numbers::pi;
const double dx = 0.001;

// Re = 25 mm, L = 100 mm, cone diameters as given (file order).
run_parameters cone_params(std::int32_t type, double D2, double D1, double plug = 0) {
  run_parameters p = tube_params(type);
  p.cone_diameter_2 = D2;
  p.cone_diameter_1 = D1;
  p.plug_length = plug;
  return p;
}

// One burning step of increment dx; returns whether the burn ended, and the
// end line of the end test, if any, in `shown`.
bool step(grain_state& g, const run_parameters& p, std::int32_t i, std::vector<std::string>& shown) {
  g.x = i * dx;
  EXPECT_TRUE(grain_advance(g, p, {dx / p.time_step, dx}, i));
  const burn_end end = burn_end_test(g, p);
  if (!end.line.empty()) shown.emplace_back(end.line);
  return end.ends;
}

// Volume and lateral area of the port of a type-8 grain at burned distance x,
// by slicing the grain: the radius grows linearly from the narrow end and is
// capped at Re where the cone has broken through.
struct sliced { double volume, area; };
sliced slice_cone(double Rmin0, double Rmax0, double Re, double L, double x) {
  const int n = 200000;
  const double h = L / n, slope = (Rmax0 - Rmin0) / L;
  sliced s{0, 0};
  for (int k = 0; k < n; ++k) {
    const double r = Rmin0 + x + slope * (k + 0.5) * h;
    s.volume += pi * std::min(r, Re) * std::min(r, Re) * h;
    if (r < Re) s.area += 2 * pi * r * std::sqrt(1 + slope * slope) * h;
  }
  return s;
}

TEST(cone_setup, sorts_the_diameters_and_starts_with_the_frustum_volume) {
  struct row { double D2, D1, larger, smaller; };
  for (const row& r : {row{0.03, 0.01, 0.03, 0.01}, row{0.01, 0.03, 0.03, 0.01}, row{0.02, 0.02, 0.02, 0.02}}) {
    for (std::int32_t type : {8, 9, 10}) {
      run_parameters p = cone_params(type, r.D2, r.D1, 0.02);
      grain_state g = grain_setup(p);
      EXPECT_EQ(p.cone_diameter_2, r.larger);
      EXPECT_EQ(p.cone_diameter_1, r.smaller);
      EXPECT_EQ(g.Rmax, r.larger / 2);
      EXPECT_EQ(g.Rmin, r.smaller / 2);
      EXPECT_FALSE(g.cone_length_set);
      const sliced s = slice_cone(r.smaller / 2, r.larger / 2, g.Re, p.grain_length, 0);
      EXPECT_NEAR(g.initial_free_volume, s.volume, 1e-12);
      EXPECT_EQ(g.free_volume, g.initial_free_volume);
    }
  }
}

TEST(type8, equal_diameters_burn_as_a_cylindrical_port_and_end_with_ab_zero) {
  run_parameters p = cone_params(8, 0.02, 0.02);
  grain_state g = grain_setup(p);
  std::vector<std::string> shown;
  std::int32_t i = 0;
  bool ended = false;
  while (!ended && i < 100) {
    ++i;
    const double R_before = g.Rmax;
    ended = step(g, p, i, shown);
    if (!ended) {
      const double R = 0.01 + g.x;
      EXPECT_NEAR(g.Ab, 2 * pi * R * p.grain_length, 1e-15) << i;
      EXPECT_NEAR(g.free_volume, pi * R * R * p.grain_length, 1e-16) << i;
      EXPECT_TRUE(shown.empty()) << i;
    } else {
      EXPECT_LE(R_before, g.Re);  // the step in which R passes Re
      EXPECT_GT(g.Rmin, g.Re);
    }
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(g.Ab, 0);
  EXPECT_NEAR(g.free_volume, pi * p.grain_length * g.Re * g.Re, 1e-18);
  EXPECT_EQ(shown, std::vector<std::string>{"Ab = 0"});
}

TEST(type8, port_follows_the_sliced_cone_through_both_branches) {
  run_parameters p = cone_params(8, 0.01, 0.03);
  grain_state g = grain_setup(p);
  std::vector<std::string> shown;
  int steps_after_breakthrough = 0;
  for (std::int32_t i = 1; i <= 19; ++i) {
    ASSERT_FALSE(step(g, p, i, shown));
    const sliced s = slice_cone(0.005, 0.015, g.Re, p.grain_length, g.x);
    EXPECT_NEAR(g.free_volume, s.volume, 1e-10) << i;
    EXPECT_NEAR(g.Ab, s.area, 1e-6) << i;
    if (g.Rmax > g.Re) {
      ++steps_after_breakthrough;
      EXPECT_NEAR(g.cone_length, p.grain_length * (g.Re - g.Rmin) / (g.Rmax - g.Rmin), 1e-15) << i;
    }
  }
  EXPECT_GT(steps_after_breakthrough, 5);
}

TEST(type9, half_angle_stays_while_both_ends_recede_and_cone_length_is_set_once) {
  run_parameters p = cone_params(9, 0.03, 0.01);
  grain_state g = grain_setup(p);
  const double L = p.grain_length;
  const double s = (0.03 - 0.01) / (2 * L);
  std::vector<std::string> shown;
  std::int32_t i = 0;
  while (g.Rmax <= g.Re) {  // branch A
    ++i;
    ASSERT_FALSE(step(g, p, i, shown));
    EXPECT_FALSE(g.cone_length_set);
    EXPECT_NEAR(g.Rmax - g.Rmin, s * (L - 2 * g.x), 1e-15) << i;
  }
  ASSERT_GT(i, 5);

  // Branch B: cone_length is computed in its first step from Rmin before the
  // step, and from then on only shortened step by step.
  const double Rmax_fixed = g.Rmax;
  double Rmin_before = g.Rmin;
  ASSERT_FALSE(step(g, p, ++i, shown));
  ASSERT_TRUE(g.cone_length_set);
  double expected = (2 * L * (g.Re - Rmin_before) / (0.03 - 0.01) - dx) * (1 - dx / g.Rmin);
  EXPECT_DOUBLE_EQ(g.cone_length, expected);
  for (int k = 0; k < 3; ++k) {
    const double before = g.cone_length;
    ASSERT_FALSE(step(g, p, ++i, shown));
    expected = (before - dx) * (1 - dx / g.Rmin);
    EXPECT_DOUBLE_EQ(g.cone_length, expected);
    EXPECT_EQ(g.Rmax, Rmax_fixed);
  }
  // Branch C: the whole port has reached Re.
  bool ended = false;
  while (!ended && i < 200) ended = step(g, p, ++i, shown);
  ASSERT_TRUE(ended);
  EXPECT_GT(g.Rmin, g.Re);
  EXPECT_EQ(g.Ab, 0);
  EXPECT_EQ(shown, std::vector<std::string>{"Ab = 0"});
}

TEST(type10, plug_terms_switch_from_cavity_to_through_hole) {
  const double plug = 5 * dx;
  run_parameters p_short = cone_params(10, 0.03, 0.01, plug);
  run_parameters p_long = cone_params(10, 0.03, 0.01, 1.0);  // the cavity never gets through
  grain_state g_short = grain_setup(p_short);
  grain_state g_long = grain_setup(p_long);
  std::vector<std::string> shown;
  for (std::int32_t i = 1; i <= 8; ++i) {
    ASSERT_FALSE(step(g_short, p_short, i, shown));
    ASSERT_FALSE(step(g_long, p_long, i, shown));
    const double x = g_short.x, R = g_short.Rmin;
    if (x <= plug) {
      EXPECT_EQ(g_short.Ab, g_long.Ab) << i;
      EXPECT_EQ(g_short.free_volume, g_long.free_volume) << i;
    } else {
      EXPECT_NEAR(g_long.Ab - g_short.Ab, pi * R * R + 2 * pi * x * R - 2 * pi * R * plug, 1e-15) << i;
      EXPECT_NEAR(g_long.free_volume - g_short.free_volume, pi * x * R * R - pi * R * R * plug, 1e-18) << i;
    }
  }
}

TEST(type10, plug_burns_on_from_its_face_after_the_cone_and_ends_past_plug_length) {
  const double plug = 40 * dx;
  run_parameters p = cone_params(10, 0.03, 0.01, plug);
  grain_state g = grain_setup(p);
  std::vector<std::string> shown;
  std::int32_t i = 0;
  bool ended = false;
  int steps_in_c = 0;
  while (!ended && i < 100) {
    const bool cone_gone = g.Rmin > g.Re;  // the branch is chosen before the step
    ended = step(g, p, ++i, shown);
    if (cone_gone && !ended) {
      ++steps_in_c;
      EXPECT_NEAR(g.Ab, pi * g.Re * g.Re, 1e-18);
      EXPECT_NEAR(g.free_volume, pi * (p.grain_length + g.x) * g.Re * g.Re, 1e-18);
    }
  }
  ASSERT_TRUE(ended);
  EXPECT_GT(steps_in_c, 5);
  EXPECT_GT(g.x, plug);
  EXPECT_LE((i - 1) * dx, plug);
  EXPECT_NEAR(g.free_volume, pi * (p.grain_length + plug) * g.Re * g.Re, 1e-18);
  EXPECT_EQ(shown, std::vector<std::string>{"Ab = 0"});
}

TEST(type10, without_a_cone_it_is_a_solid_cylinder_burning_from_one_end) {
  run_parameters p = cone_params(10, 0.02, 0.0, 0.01);
  grain_state g = grain_setup(p);
  std::vector<std::string> shown;
  for (std::int32_t i = 1; i <= 50; ++i) {
    ASSERT_FALSE(step(g, p, i, shown));
    EXPECT_NEAR(g.Ab, pi * g.Re * g.Re, 1e-18);
    EXPECT_NEAR(g.free_volume, pi * g.x * g.Re * g.Re, 1e-18);
  }
  EXPECT_TRUE(shown.empty());
}

// The end slabs of types 9 and 10 are pi * r * dt * (...), the burn rate and the
// time step as two factors after pi. Broad, short grains make the slabs a large
// part of the free volume, so the rounding of pi * r * dt shows in it. Each case
// is the first step from the set-up radii (r = 21.1 mm/s, dt = 1 ms), worked out
// by hand in double arithmetic: about 2 x pi Re^2 of the two end slabs
// (1.33e-4 m3 each for type 9 with De = 2 m) around the frustum of the port.
// With pi * (r * dt) instead, each volume would be one unit in the last place
// smaller.
TEST(cone_end_slabs, take_pi_times_the_burn_rate_times_the_time_step) {
  const double r = 0.0211, dt = 0.001;
  struct row {
    std::int32_t type;
    double De, L, D2, D1, plug;
    bool cone_length_set;  // the wide end has broken through (branch B)
    double free_volume;    // m3
  };
  const row rows[] = {{9, 2.0, 0.01, 0.03, 0.01, 0, false, 0x1.198f9314cc1c5p-12},
                      {9, 2.0, 0.002, 2.2, 1.0, 0, true, 0x1.123812fc56338p-8},
                      {10, 2.0, 0.01, 0.03, 0.01, 0.02, false, 0x1.1d1af4e0c5afbp-13}};
  for (const row& c : rows) {
    SCOPED_TRACE(c.type);
    run_parameters p = cone_params(c.type, c.D2, c.D1, c.plug);
    p.grain_outer_diameter = c.De;
    p.grain_length = c.L;
    p.time_step = dt;
    grain_state g = grain_setup(p);
    g.x = r * dt;
    ASSERT_TRUE(grain_advance(g, p, {r, r * dt}, 1));
    EXPECT_EQ(g.free_volume, c.free_volume);
    EXPECT_EQ(g.cone_length_set, c.cone_length_set);
  }
}

}  // namespace
}  // namespace tervol

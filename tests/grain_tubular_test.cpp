// Cylindrical and tubular grains (types 1, 2, 3, 5, 6, 7), grain types outside
// 1..10, and the loaded propellant mass of every family.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "grain/grain.h"
#include "support.h"

namespace tervol {
namespace {

using tervol_test::tube_params;

using std::numbers::pi;

// Advances the grain to burned distance x (one step of increment x - grain.x).
void burn_to(grain_state& g, const run_parameters& p, double x, std::int32_t i = 1) {
  const double dx = x - g.x;
  g.free_volume_prev = g.free_volume;
  g.x = x;
  EXPECT_TRUE(grain_advance(g, p, {dx / p.time_step, dx}, i));
}

TEST(tubular_grain, type_1_end_face_area_constant_and_volume_linear) {
  run_parameters p = tube_params(1);
  grain_state g = grain_setup(p);
  const double end_face = pi * 0.05 * 0.05 / 4;
  const double V0 = pi * 0.1 * 0.02 * 0.02 / 4;  // the port is counted even for a solid grain
  EXPECT_NEAR(g.Ab, end_face, 1e-18);
  EXPECT_NEAR(g.free_volume, V0, 1e-18);
  EXPECT_EQ(g.initial_free_volume, g.free_volume);

  std::vector<double> volumes;
  for (int i = 1; i <= 4; ++i) {
    burn_to(g, p, 0.01 * i, i);
    EXPECT_EQ(g.Ab, grain_setup(p).Ab);
    volumes.push_back(g.free_volume);
  }
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(volumes[i], V0 + end_face * 0.01 * (i + 1), 1e-15);

  // The burn ends only once x exceeds L.
  g.x = p.grain_length;
  EXPECT_FALSE(burn_end_test(g, p).ends);
  g.x = std::nextafter(p.grain_length, 1.0);
  EXPECT_TRUE(burn_end_test(g, p).ends);
}

TEST(tubular_grain, type_2_port_area_and_strict_web_end) {
  run_parameters p = tube_params(2);
  grain_state g = grain_setup(p);
  EXPECT_NEAR(g.Ab, 2 * pi * 0.01 * 0.1, 1e-16);
  EXPECT_NEAR(g.free_volume, pi * 0.1 * 0.01 * 0.01, 1e-18);

  for (double x : {0.001, 0.0075, 0.015}) {
    burn_to(g, p, x);
    EXPECT_NEAR(g.Ab, 2 * pi * (0.01 + x) * 0.1, 1e-15) << x;
    EXPECT_NEAR(g.free_volume, pi * 0.1 * (0.01 + x) * (0.01 + x), 1e-15) << x;
  }
  g.x = g.Re - g.Ri;
  EXPECT_FALSE(burn_end_test(g, p).ends);
  g.x = std::nextafter(g.Re - g.Ri, 1.0);
  EXPECT_TRUE(burn_end_test(g, p).ends);
}

TEST(tubular_grain, type_3_free_volume_is_what_no_longer_holds_propellant_and_ends_at_half_web) {
  run_parameters p = tube_params(3);
  grain_state g = grain_setup(p);
  g.x = 0;
  EXPECT_TRUE(grain_advance(g, p, {0, 0}, 1));
  EXPECT_NEAR(g.free_volume, g.initial_free_volume, 1e-19);

  const double Re = 0.025, Ri = 0.01, L = 0.1;
  for (double x : {0.002, 0.005}) {
    burn_to(g, p, x);
    const double remaining = pi * (L - 2 * x) * ((Re - x) * (Re - x) - (Ri + x) * (Ri + x));
    EXPECT_NEAR(g.free_volume, pi * L * Re * Re - remaining, 1e-15) << x;
    const double area = 2 * pi * (Ri + x) * (L - 2 * x) + 2 * pi * (Re - x) * (L - 2 * x) +
                        2 * pi * ((Re - x) * (Re - x) - (Ri + x) * (Ri + x));
    EXPECT_NEAR(g.Ab, area, 1e-14) << x;
  }
  g.x = (g.Re - g.Ri) / 2;
  EXPECT_FALSE(burn_end_test(g, p).ends);
  g.x = std::nextafter((g.Re - g.Ri) / 2, 1.0);
  EXPECT_TRUE(burn_end_test(g, p).ends);
}

TEST(tubular_grain, type_5_ends_silently_at_the_first_area_below_tolerance) {
  run_parameters p = tube_params(5);
  p.grain_length = 0.2;  // longer than the diameter: the radius burns away first
  grain_state g = grain_setup(p);
  const double dx = 0.0001;
  std::int32_t i = 0;
  bool ended = false;
  double area_before = 0;
  burn_end end{false, {}};
  while (!ended && i < 1000) {
    area_before = g.Ab;
    ++i;
    g.x = i * dx;
    grain_advance(g, p, {dx / p.time_step, dx}, i);
    end = burn_end_test(g, p);
    ended = end.ends;
  }
  ASSERT_TRUE(ended);
  EXPECT_LT(g.Ab, p.tolerance);
  EXPECT_GE(area_before, p.tolerance);
  EXPECT_TRUE(end.line.empty());
}

// x = at_web stands for x = Re - Ri exactly (15 mm here).
constexpr double at_web = -1;

struct end_case {
  std::int32_t grain_type;
  double L;
  double x;
  bool ends;
  const char* line;
};

TEST(tubular_grain, types_6_and_7_end_at_web_or_length_with_their_lines) {
  const end_case cases[] = {
      {6, 0.1, at_web, true, "x > (Re-Ri)"},    // equality counts
      {6, 0.1, 0.0149, false, nullptr},         //
      {6, 0.02, 0.01, true, "x > L/2"},         // half the length before the web
      {6, 0.03, at_web, true, "x > (Re-Ri)"},   // both hold: only the web line
      {7, 0.1, at_web, true, "x > (Re-Ri)"},    //
      {7, 0.01, 0.01, true, "x > L/2"},         // one end burns: the limit is L
      {7, 0.01, 0.0099, false, nullptr},        //
      {7, 0.015, at_web, true, "x > (Re-Ri)"},  // both hold
  };
  for (const end_case& c : cases) {
    run_parameters p = tube_params(c.grain_type);
    p.grain_length = c.L;
    grain_state g = grain_setup(p);
    g.x = c.x == at_web ? g.Re - g.Ri : c.x;
    const burn_end end = burn_end_test(g, p);
    EXPECT_EQ(end.ends, c.ends) << c.grain_type << " L=" << c.L << " x=" << g.x;
    if (c.line != nullptr) {
      EXPECT_EQ(end.line, c.line) << c.grain_type << " L=" << c.L;
    } else {
      EXPECT_TRUE(end.line.empty());
    }
  }
}

TEST(tubular_grain, types_6_and_7_free_volume_grows_only_with_the_port) {
  for (std::int32_t type : {6, 7}) {
    run_parameters p = tube_params(type);
    grain_state g = grain_setup(p);
    for (double x : {0.0005, 0.004, 0.012}) {
      burn_to(g, p, x);
      const double Rin = g.Ri + x;
      EXPECT_NEAR(g.free_volume, g.initial_free_volume + pi * p.grain_length * (Rin * Rin - g.Ri * g.Ri), 1e-17)
          << type << " x=" << x;
    }
  }
  // Areas: two annular ends (type 6) or one (type 7) plus the port over the
  // remaining length.
  const double x = 0.004, Re = 0.025, Rin = 0.014;
  run_parameters p6 = tube_params(6);
  grain_state g6 = grain_setup(p6);
  burn_to(g6, p6, x);
  EXPECT_NEAR(g6.Ab, 2 * pi * (Re * Re - Rin * Rin) + 2 * pi * Rin * (0.1 - 2 * x), 1e-15);
  run_parameters p7 = tube_params(7);
  grain_state g7 = grain_setup(p7);
  burn_to(g7, p7, x);
  EXPECT_NEAR(g7.Ab, pi * (Re * Re - Rin * Rin) + 2 * pi * Rin * (0.1 - x), 1e-15);
}

TEST(tubular_grain, types_outside_one_to_ten_never_change_and_have_no_mass) {
  for (std::int32_t type : {0, -3, 11}) {
    run_parameters p = tube_params(type);
    grain_state g = grain_setup(p);
    const double Ab0 = g.Ab, V0 = g.free_volume;
    EXPECT_NEAR(Ab0, pi * 0.05 * 0.05 / 4, 1e-18);
    for (int i = 1; i <= 3; ++i) burn_to(g, p, 0.02 * i, i);
    EXPECT_EQ(g.Ab, Ab0);
    EXPECT_EQ(g.free_volume, V0);
    g.x = p.grain_length;
    EXPECT_FALSE(burn_end_test(g, p).ends);
    g.x = 0.11;
    EXPECT_TRUE(burn_end_test(g, p).ends);
    EXPECT_FALSE(loaded_propellant_mass(p).has_value());
  }
}

// The loaded mass is the density times the envelope that holds propellant
// (cylinder, plus the plug of type 10) less the initial port, except for the
// solid types 1 and 5, which count the whole cylinder whatever Di says.
TEST(grain_mass, each_family_loads_its_envelope_less_its_port) {
  const double rho = 1800, De = 0.05, L = 0.1, plug = 0.03;
  const double envelope = pi * De * De / 4 * L;
  for (std::int32_t type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) {
    run_parameters p = tube_params(type);
    p.activation_rate = 10;  // type 4: 100 nodes
    p.cone_diameter_2 = 0.012;
    p.cone_diameter_1 = 0.028;  // in the wrong order: the set-up sorts them
    p.plug_length = plug;
    const std::optional<grain_state> g = grain_setup(p);
    const std::optional<double> mass = loaded_propellant_mass(p);
    ASSERT_TRUE(mass.has_value()) << type;
    double expected = 0;
    if (type == 1 || type == 5) {
      expected = rho * envelope;
    } else if (type == 10) {
      expected = rho * (envelope + pi * De * De / 4 * plug - g->initial_free_volume);
    } else {
      expected = rho * (envelope - g->initial_free_volume);
    }
    EXPECT_NEAR(*mass, expected, 1e-12) << type;
  }
}

}  // namespace
}  // namespace tervol

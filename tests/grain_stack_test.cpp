// The stack of segments beside the ten types: its free volume grows at the
// burning area for every face combination, its segments burn out one by one,
// a one-segment stack burns as the original type of the same faces, two
// halves with their touching faces inhibited burn as the whole, and each
// segment's aft end sees the gas of the segments forward of it.
#include "grain/grain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "cross_sections.h"
#include "support.h"

namespace tervol {
namespace {

using std::numbers::pi;
using tervol_test::at_depth;
using tervol_test::segment;
using tervol_test::tube_params;

motor_description stack_of(std::vector<segment_description> segments) {
  motor_description m;
  m.segments = std::move(segments);
  return m;
}

// The end faces a segment may burn, with their names.
struct ends_case {
  unsigned faces;
  const char* name;
};
const ends_case end_faces[] = {
    {0, "no end"}, {face_forward, "forward end"}, {face_aft, "aft end"}, {face_forward | face_aft, "both ends"}};

// dV/dx = Ab at every depth short of a burnout, for every cross-section under
// test and every combination of burning ends, on a long segment and a short
// one (whose ends meet before its section's web).
TEST(stack_free_volume, grows_at_the_burning_area_for_every_face_combination) {
  const double h = 1e-7;  // m, the central difference's half step
  for (const tervol_test::section_under_test& section : tervol_test::sections_under_test()) {
    for (const ends_case& ends : end_faces) {
      for (double length : {0.1, 0.03}) {
        const grain_state g0 = tervol_test::one_segment(section, length, ends.faces);
        const double web = g0.segments[0].web;
        if (!std::isfinite(web)) continue;  // nothing burns
        SCOPED_TRACE(section.name + ", " + ends.name + ", L = " + std::to_string(length));
        for (int k = 0; k <= 40; ++k) {
          const double x = web * (0.001 + 0.99 * k / 40);
          const grain_state g = at_depth(g0, x);
          const double derivative = (at_depth(g0, x + h).free_volume - at_depth(g0, x - h).free_volume) / (2 * h);
          EXPECT_NEAR(derivative, g.Ab, section.tolerance * g.Ab) << "x = " << x;
        }
      }
    }
  }
}

// The original formulas whose free volume does not grow at their burning
// area: type 4 while its nodes light and as they burn out, types 6 and 7
// leave out the volume their burning ends free, and types 8 to 10 widen the
// cone radially by x although its surface recedes along its normal (and 9 and
// 10 take their end slabs apart). Each type is marched in steps of 1 um to the
// end of its burn; its growth per step against its area at mid-step.
TEST(original_free_volume, grows_at_the_burning_area_only_for_types_1_2_3_5) {
  const double dt = 1e-3;
  const double r = 1e-3;  // m/s: 1 um per step
  for (std::int32_t type = 1; type <= 10; ++type) {
    SCOPED_TRACE(type);
    run_parameters p = tube_params(type);
    p.cone_diameter_1 = 0.012;
    p.cone_diameter_2 = 0.028;
    p.plug_length = 0.03;
    p.activation_rate = 10;
    p.time_step = dt;
    grain_state g = grain_setup(p);
    double worst = 0;
    for (std::int32_t i = 1; i <= 100000; ++i) {
      const double V_before = g.free_volume;
      const double Ab_before = g.Ab;
      g.free_volume_prev = g.free_volume;
      g.x = g.x + r * dt;
      if (!grain_advance(g, p, {r, r * dt}, i) || burn_end_test(g, p).ends) break;
      if (i < 3) continue;  // types 9 and 10 take their first end slabs from the set-up radii
      const double growth = (g.free_volume - V_before) / (r * dt);
      const double area = (g.Ab + Ab_before) / 2;
      worst = std::max(worst, std::abs(growth - area) / area);
    }
    if (type == 1 || type == 2 || type == 3 || type == 5) {
      EXPECT_LT(worst, 1e-5);  // type 5's area tends to 0 at the end of its web
    } else {
      EXPECT_GT(worst, 1e-3);
    }
  }
}

// A one-segment stack in a chamber that is its envelope burns as the original
// type of the same faces: the same area, and (for the types whose free volume
// grows at their area) the same growth of the free volume.
TEST(stack_one_segment, burns_as_the_original_type_of_its_faces) {
  struct row {
    std::int32_t type;
    double Di;
    unsigned faces;
    bool same_volume;
  };
  const row rows[] = {
      {1, 0, face_aft, true},
      {2, 0.02, face_port, true},
      {3, 0.02, face_port | face_outer | face_forward | face_aft, true},
      {5, 0, face_outer | face_forward | face_aft, true},
      {6, 0.02, face_port | face_forward | face_aft, false},
      {7, 0.02, face_port | face_aft, false},
  };
  for (const row& w : rows) {
    SCOPED_TRACE(w.type);
    run_parameters p = tube_params(w.type);
    p.grain_core_diameter = w.Di;
    grain_state original = grain_setup(p);
    const grain_state stack0 = grain_setup(stack_of({segment(0.05, w.Di, 0.1, w.faces)}));
    EXPECT_NEAR(stack0.initial_free_volume, original.initial_free_volume, 1e-18);
    for (int k = 1; k <= 12; ++k) {
      const double x = 0.001 * k;
      original.x = x;
      grain_advance(original, p, {0, 0}, k);
      const grain_state stack = at_depth(stack0, x);
      if (burn_end_test(original, p).ends) break;
      EXPECT_NEAR(stack.Ab, original.Ab, 1e-15) << "x = " << x;
      if (w.same_volume) {
        EXPECT_NEAR(stack.free_volume, original.free_volume, 1e-18) << "x = " << x;
      }
    }
  }
}

// Two identical halves without a gap, their touching faces inhibited, are one
// segment of twice the length: the same area, free volume and burnout, for
// every cross-section under test.
TEST(stack_symmetry, two_halves_burn_as_the_whole) {
  const run_parameters p = tube_params(0);
  for (const tervol_test::section_under_test& section : tervol_test::sections_under_test()) {
    SCOPED_TRACE(section.name);
    const unsigned lateral = section.lateral_faces;
    const grain_state whole0 = stack_setup({{section.section, 0.2, lateral | face_forward | face_aft}}, 1e-3);
    const grain_state halves0 = stack_setup(
        {{section.section, 0.1, lateral | face_forward}, {section.section, 0.1, lateral | face_aft}}, 1e-3);
    EXPECT_DOUBLE_EQ(halves0.initial_free_volume, whole0.initial_free_volume);
    EXPECT_EQ(halves0.web, whole0.web);
    for (std::int32_t i = 1; i <= 200; ++i) {
      const grain_state whole = at_depth(whole0, 1e-4 * i), halves = at_depth(halves0, 1e-4 * i);
      EXPECT_NEAR(halves.Ab, whole.Ab, 1e-14 * whole0.Ab);
      EXPECT_NEAR(halves.free_volume, whole.free_volume, 1e-14 * whole0.chamber_volume);
      EXPECT_EQ(burn_end_test(halves, p).ends, burn_end_test(whole, p).ends);
    }
  }
}

// Segments of different webs burn out one by one: each one's area leaves the
// total in the step its web is gone, the others burn on, and the stack burns
// out with the last.
TEST(stack_burnout, segments_burn_out_independently_and_the_stack_with_the_last) {
  // Webs: 15 mm (port 20 mm), 12 mm (port 26 mm), 10 mm (ends of 20 mm).
  const unsigned bates = face_port | face_forward | face_aft;
  motor_description m = stack_of({segment(0.05, 0.02, 0.1, bates, 0.003), segment(0.05, 0.026, 0.1, bates, 0.003),
                                  segment(0.05, 0.02, 0.02, bates)});
  grain_state g = grain_setup(m);
  ASSERT_EQ(g.segments.size(), 3u);
  EXPECT_DOUBLE_EQ(g.web, 0.015);
  run_parameters p = tube_params(0);
  p.time_step = 1e-3;
  const double r = 0.1;  // m/s: 0.1 mm a step
  std::int32_t end_step = 0;
  for (std::int32_t i = 1; i <= 1000 && end_step == 0; ++i) {
    const std::vector<segment_state> before = g.segments;
    g.x = g.x + r * p.time_step;
    grain_advance(g, p, {r, r * p.time_step}, i);
    double sum = 0;
    for (std::size_t k = 0; k < g.segments.size(); ++k) {
      const segment_state& s = g.segments[k];
      EXPECT_EQ(s.x, g.x);  // one law: every segment at the motor's burned distance
      sum += s.Ab;
      const bool out = s.x >= s.web;
      EXPECT_EQ(s.Ab == 0, out) << "segment " << k + 1 << ", step " << i;
      if (out && before[k].Ab > 0) {
        EXPECT_EQ(s.burnout_step, i);
      }
    }
    EXPECT_DOUBLE_EQ(g.Ab, sum);
    if (burn_end_test(g, p).ends) end_step = i;
  }
  // x = 1.5e-2 is reached in step 150, within the rounding of 1e-4 * 150.
  EXPECT_NEAR(end_step, 150, 1);
  EXPECT_NEAR(g.segments[2].burnout_step, 100, 1);
  EXPECT_NEAR(g.segments[1].burnout_step, 120, 1);
  EXPECT_EQ(g.segments[0].burnout_step, end_step);
  EXPECT_EQ(g.Ab, 0);
  EXPECT_DOUBLE_EQ(g.free_volume, g.chamber_volume);
  EXPECT_DOUBLE_EQ(burned_web_share(g), g.x / 0.015);
}

// A segment that burns at a law of its own keeps its own burned distance,
// rate and burnout: it is the same segment at its own depth, and the volume
// a step burns is each run of segments receding alike taken at its own
// distance; over the burn that is the propellant loaded.
TEST(stack_burn, each_segment_burns_at_its_own_law) {
  const unsigned bates = face_port | face_forward | face_aft;
  grain_state g = grain_setup(stack_of({segment(0.05, 0.02, 0.1, bates, 0.003), segment(0.05, 0.02, 0.1, bates, 0.003),
                                        segment(0.05, 0.02, 0.1, bates)}));
  g.segments[1].law = 1;
  const grain_state one = grain_setup(stack_of({segment(0.05, 0.02, 0.1, bates)}));
  run_parameters p = tube_params(0);
  p.time_step = 1e-3;
  const double rates[] = {0.01, 0.015};  // m/s
  const double loaded = *loaded_propellant_mass(g, p) / p.propellant_density;
  double x[2] = {0, 0};
  double burned = 0;
  for (std::int32_t i = 1; i <= 2000 && !burn_end_test(g, p).ends; ++i) {
    const std::vector<segment_state> before = g.segments;
    g.x = g.x + rates[0] * p.time_step;
    grain_advance(g, p, {rates[0], rates[0] * p.time_step, rates}, i);
    x[0] = x[0] + rates[0] * p.time_step;
    x[1] = x[1] + rates[1] * p.time_step;
    double expected = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      const segment_state& s = g.segments[k];
      const std::size_t law = k == 1 ? 1 : 0;
      EXPECT_EQ(s.r, rates[law]);
      ASSERT_EQ(s.x, x[law]);
      EXPECT_DOUBLE_EQ(s.Ab, at_depth(one, s.x).Ab) << "segment " << k + 1 << ", step " << i;
      if (s.burnout_step == 0) {
        EXPECT_LT(s.x, s.web);
      }
      expected += (before[k].Ab + s.Ab) / 2 * rates[law] * p.time_step;
    }
    EXPECT_NEAR(g.step_burned_volume, expected, 1e-12 * loaded);
    burned += std::min(g.step_burned_volume, loaded - burned);
  }
  // Webs of 15 mm: 1500 steps at 10 mm/s, 1000 at 15 mm/s.
  EXPECT_NEAR(g.segments[0].burnout_step, 1500, 1);
  EXPECT_NEAR(g.segments[1].burnout_step, 1000, 1);
  EXPECT_EQ(g.segments[2].burnout_step, g.segments[0].burnout_step);
  EXPECT_NEAR(burned / loaded, 1, 1e-3);
}

// The chamber of [camara], or by default the widest segment over the stack's
// length with its gaps; the propellant loaded, its centre of mass and the
// share of the chamber it fills.
TEST(stack_chamber, default_and_given_chamber) {
  const unsigned bates = face_port | face_forward | face_aft;
  motor_description m = stack_of({segment(0.048, 0.018, 0.075, bates, 0.003), segment(0.046, 0.02, 0.075, bates)});
  const double propellant = pi * (0.024 * 0.024 - 0.009 * 0.009) * 0.075 + pi * (0.023 * 0.023 - 0.01 * 0.01) * 0.075;
  run_parameters p = tube_params(0);
  p.propellant_density = 1750;
  {
    const grain_state g = grain_setup(m);
    const double chamber = pi * 0.024 * 0.024 * 0.153;
    EXPECT_NEAR(g.chamber_volume, chamber, 1e-15);
    EXPECT_NEAR(g.initial_free_volume, chamber - propellant, 1e-15);
    EXPECT_NEAR(*loaded_propellant_mass(g, p), 1750 * propellant, 1e-12);
    EXPECT_NEAR(volume_loading(g), propellant / chamber, 1e-12);
    EXPECT_DOUBLE_EQ(grain_length_of(g, p), 0.153);
  }
  // The centre of mass: each segment's mass at its middle, the gap between.
  const double m1 = pi * (0.024 * 0.024 - 0.009 * 0.009) * 0.075, m2 = pi * (0.023 * 0.023 - 0.01 * 0.01) * 0.075;
  EXPECT_NEAR(*stack_mass_centre(grain_setup(m)), (m1 * 0.0375 + m2 * (0.078 + 0.0375)) / (m1 + m2), 1e-15);
  m.chamber.inner_diameter = 0.05;
  m.chamber.length = 0.16;
  const grain_state g = grain_setup(m);
  EXPECT_NEAR(g.initial_free_volume, pi * 0.025 * 0.025 * 0.16 - propellant, 1e-15);
  // One of the ten types has its own formulas and no chamber of its own.
  run_parameters six = tube_params(6);
  const grain_state original = grain_setup(six);
  EXPECT_FALSE(stack_mass_centre(original).has_value());
  EXPECT_EQ(loaded_propellant_mass(original, six), loaded_propellant_mass(six));
  EXPECT_EQ(volume_loading(original), 0);
}

// Each segment's aft end passes the gas of that segment and every segment
// forward of it through its port, and its port flux is theirs; a solid
// segment has no port exit. The
// initial port exit of the stack is the aft segment's; the narrowest port is
// named by its segment.
TEST(stack_ports, each_aft_end_sees_the_gas_forward_of_it) {
  const unsigned bates = face_port | face_forward | face_aft;
  motor_description m = stack_of({segment(0.05, 0, 0.05, face_aft), segment(0.05, 0.016, 0.1, bates),
                                  segment(0.05, 0.024, 0.1, bates)});
  const grain_state g = at_depth(grain_setup(m), 0.002);
  std::vector<std::optional<port_exit>> exits;
  port_exits_of(g, tube_params(0), exits);
  ASSERT_EQ(exits.size(), 3u);
  EXPECT_FALSE(exits[0].has_value());
  ASSERT_TRUE(exits[1] && exits[2]);
  EXPECT_DOUBLE_EQ(exits[1]->upstream_area, g.segments[0].Ab + g.segments[1].Ab);
  EXPECT_DOUBLE_EQ(exits[2]->upstream_area, g.Ab);
  EXPECT_DOUBLE_EQ(exits[1]->exit_area, pi * 0.010 * 0.010);
  EXPECT_DOUBLE_EQ(exits[2]->exit_area, pi * 0.014 * 0.014);
  EXPECT_DOUBLE_EQ(*initial_port_exit_area(g, tube_params(0)), pi * 0.012 * 0.012);
  const std::optional<narrowest_port> narrow = initial_narrowest_port(g);
  ASSERT_TRUE(narrow);
  EXPECT_EQ(narrow->segment, 2u);
  EXPECT_DOUBLE_EQ(narrow->area, pi * 0.008 * 0.008);
  // The port flux at each aft end: the propellant burning in that segment
  // and those forward of it, each at its own rate, over the port there; none
  // where there is no port; nothing once the burn has stopped.
  grain_state rated = g;
  const double rates[] = {0.01, 0.02, 0.03};
  for (std::size_t k = 0; k < 3; ++k) rated.segments[k].r = rates[k];
  std::vector<std::optional<double>> flux;
  run_parameters p = tube_params(0);
  p.propellant_density = 1750;
  port_fluxes_of(rated, p, flux);
  ASSERT_EQ(flux.size(), 3u);
  EXPECT_FALSE(flux[0].has_value());
  const double upstream[] = {1750 * 0.01 * g.segments[0].Ab, 1750 * 0.02 * g.segments[1].Ab,
                             1750 * 0.03 * g.segments[2].Ab};
  ASSERT_TRUE(flux[1] && flux[2]);
  EXPECT_DOUBLE_EQ(*flux[1], (upstream[0] + upstream[1]) / (pi * 0.010 * 0.010));
  EXPECT_DOUBLE_EQ(*flux[2], (upstream[0] + upstream[1] + upstream[2]) / (pi * 0.014 * 0.014));
  stop_burning(rated);
  port_fluxes_of(rated, p, flux);
  EXPECT_EQ(flux, (std::vector<std::optional<double>>{std::nullopt, 0.0, 0.0}));
  // A solid aft segment: no port where the gas leaves the stack.
  const grain_state end_burner = grain_setup(stack_of({segment(0.05, 0, 0.05, face_aft)}));
  EXPECT_FALSE(initial_port_exit_area(end_burner, tube_params(0)).has_value());
  EXPECT_FALSE(initial_narrowest_port(end_burner).has_value());
}

}  // namespace
}  // namespace tervol

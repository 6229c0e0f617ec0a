// The activation-front grain (type 4): node set-up, the area and volume sums of
// each step, the burn-out of nodes and the end of the burn inside the update.
#include <gtest/gtest.h>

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

// L = 0.2 m, activation_rate * time_step = 0.03 m, Ri = 10 mm, Re = 25 mm.
run_parameters front_params() {
  run_parameters p = tube_params(4);
  p.grain_length = 0.2;
  p.activation_rate = 30;
  p.time_step = 0.001;
  return p;
}

grain_state quiet_setup(run_parameters& p) {
  return grain_setup(p);
}

TEST(activation_front, set_up_counts_nodes_and_notes_spacing_and_count) {
  run_parameters p = front_params();
  const grain_state g = grain_setup(p);
  EXPECT_EQ(g.node_count, 7);
  EXPECT_EQ(g.node_spacing, 0.2 / 7);
  ASSERT_EQ(g.node_radius.size(), 7u);
  for (double r : g.node_radius) EXPECT_EQ(r, g.Ri);
  EXPECT_EQ(g.burnout_node, 0);
  EXPECT_NEAR(g.initial_free_volume, pi * 0.2 * 0.02 * 0.02 / 4, 1e-18);
  EXPECT_EQ(g.burn_limit, 0.2);
  const std::vector<grain_setup_note> notes = grain_setup_notes(g);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].label, "delta_grao = ");
  EXPECT_EQ(notes[0].value, 0.2 / 7);
  EXPECT_FALSE(notes[0].count);
  EXPECT_EQ(notes[1].label, "ativacao = ");
  EXPECT_EQ(notes[1].value, 7);
  EXPECT_TRUE(notes[1].count);
  run_parameters tube = tube_params(2);
  EXPECT_TRUE(grain_setup_notes(grain_setup(tube)).empty());
}

TEST(activation_front, first_step_burns_half_a_segment_at_the_first_node) {
  const double dx = 0.0005;
  for (double L : {0.2, 0.01}) {  // seven nodes, and a single node (L below one step of the front)
    run_parameters p = front_params();
    p.grain_length = L;
    grain_state g = quiet_setup(p);
    g.x = dx;
    ASSERT_TRUE(grain_advance(g, p, {dx / p.time_step, dx}, 1));
    const double dg = g.node_spacing, Ri = g.Ri;
    EXPECT_NEAR(g.Ab, pi * dg * (Ri + dx), 1e-18) << L;
    double Q = 0;
    if (g.node_count > 1) {
      const double first = (Ri + dx + Ri) / 2;
      Q = first * first + (g.node_count - 2) * Ri * Ri;
    }
    EXPECT_NEAR(g.free_volume, pi * dg * Q, 1e-18) << L;
  }
  // Seven nodes: slightly less than V0, since the segments cover L - delta_grao.
  run_parameters p = front_params();
  grain_state g = quiet_setup(p);
  ASSERT_TRUE(grain_advance(g, p, {1e-9 / p.time_step, 1e-9}, 1));
  EXPECT_LT(g.free_volume, g.initial_free_volume);
  EXPECT_NEAR(g.free_volume, g.initial_free_volume * 6 / 7, 1e-11);
}

// Five nodes 0.2 apart, Ri = 1, Re = 2.5; each row is one step's increment and
// the sum of mean radii it must give (worked by hand).
struct step_row {
  double dx;
  double S;  // Ab / (2 pi delta_grao); 0 ends the burn
};

void run_rows(const std::vector<step_row>& rows) {
  run_parameters p = tube_params(4);
  p.grain_outer_diameter = 5;
  p.grain_core_diameter = 2;
  p.grain_length = 1;
  p.activation_rate = 0.25;
  p.time_step = 1;
  grain_state g = quiet_setup(p);
  ASSERT_EQ(g.node_count, 5);
  std::int32_t i = 0;
  for (const step_row& row : rows) {
    ++i;
    g.x += row.dx;
    const bool goes_on = grain_advance(g, p, {row.dx / p.time_step, row.dx}, i);
    EXPECT_EQ(goes_on, row.S != 0) << "step " << i;
    EXPECT_DOUBLE_EQ(g.Ab, 2 * pi * g.node_spacing * row.S) << "step " << i;
  }
}

TEST(activation_front, nodes_burn_out_one_by_one_and_the_burn_ends_after_the_last) {
  // Steps 4 to 8 each burn out one node, which counts once with Re; step 9
  // has nothing left to burn.
  run_rows({{0.5, 0.75}, {0.5, 1.75}, {0.5, 4.0}, {0.5, 6.5}, {0.5, 6.5},
            {0.5, 4.75}, {0.5, 2.5}, {0.5, 2.5}, {0.5, 0.0}});
}

TEST(activation_front, each_node_burned_out_in_a_step_adds_re_for_that_step_only) {
  // Step 4 burns out nodes 2 and 3 together: 2 Re; step 5 burns none out anew.
  run_rows({{0.5, 0.75}, {0.5, 1.75}, {1.0, 4.75}, {1.0, 5.0}, {0.25, 1.75}});
}

TEST(activation_front, free_volume_sums_all_segments_burned_out_or_not) {
  run_parameters p = tube_params(4);
  p.grain_outer_diameter = 5;
  p.grain_core_diameter = 2;
  p.grain_length = 1;
  p.activation_rate = 0.25;
  p.time_step = 1;
  grain_state g = quiet_setup(p);
  // After three steps of 0.5 the radii are 2.5, 2, 1.5, 1, 1.
  for (std::int32_t i = 1; i <= 3; ++i) ASSERT_TRUE(grain_advance(g, p, {0.5 / p.time_step, 0.5}, i));
  const double Q = 2.25 * 2.25 + 1.75 * 1.75 + 1.25 * 1.25 + 1.0;
  EXPECT_DOUBLE_EQ(g.free_volume, pi * g.node_spacing * Q);
}

}  // namespace
}  // namespace tervol

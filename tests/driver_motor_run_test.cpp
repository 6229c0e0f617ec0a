// The one assembly of a run: the figures of the sweep are the run's whatever
// sinks it is given, and a factor on the burn-rate law runs the motor as the
// motor whose law has that factor written into it, without touching the
// motor it was given.
#include "driver/motor_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "grain/grain.h"
#include "input/named_motor.h"
#include "port_shapes.h"
#include "support.h"

namespace tervol {
namespace {

using namespace tervol_test;

// The port burner of the unit tests as a 25-value motor, and a stack of two
// BATES segments of a library propellant (KNSB fino, burn rate by ranges).
run_input original_motor() {
  run_input in;
  in.params = knsu_motor();
  return in;
}

run_input stack_motor() {
  motor_description m;
  m.file_name = "pilha.toml";
  m.title = "Pilha";
  m.propellant.name = "KNSB fino";
  m.propellant.library = true;
  m.segments = {segment(0.048, 0.018, 0.075, face_port | face_forward | face_aft, 0.003),
                segment(0.048, 0.018, 0.075, face_port | face_forward | face_aft)};
  m.nozzle.throat_diameter = 0.012;
  return run_input_of(m);
}

run_figures figures_at(const run_input& input, const burn_rate_laws& laws) {
  motor_run run(input, laws);
  collected_steps rows;
  unread_console console;
  run.march(rows, console);
  EXPECT_EQ(static_cast<std::int64_t>(rows.rows.size()), run.totals().row_count);
  return run.figures();
}

void expect_same_figures(const run_figures& a, const run_figures& b) {
  EXPECT_EQ(a.totals.total_impulse, b.totals.total_impulse);
  EXPECT_EQ(a.totals.max_pressure, b.totals.max_pressure);
  EXPECT_EQ(a.totals.end_time, b.totals.end_time);
  EXPECT_EQ(a.designation, b.designation);
  EXPECT_EQ(a.initial_Kn, b.initial_Kn);
  EXPECT_EQ(a.peak_port_flux, b.peak_port_flux);
  EXPECT_EQ(a.warnings, b.warnings);
}

TEST(motor_run, the_sweeps_figures_are_the_runs_whatever_its_sinks) {
  for (const run_input& input : {original_motor(), stack_motor()}) {
    SCOPED_TRACE(input.named ? "stack" : "25 values");
    expect_same_figures(run_figures_of(input, no_table), figures_at(input, burn_rate_laws_of(input, no_table)));
  }
}

// a x 1.1 on the law: the run of the motor whose a (or every range's a) is
// 1.1 times its own, bit for bit, and the motor given stays as it was.
TEST(motor_run, a_factor_on_the_law_is_the_motor_with_that_factor) {
  for (run_input input : {original_motor(), stack_motor()}) {
    SCOPED_TRACE(input.named ? "stack" : "25 values");
    const burn_rate_laws scaled = {burn_rate_laws_of(input, no_table).front().with_factor_on_a(1.1)};
    motor_run run(input, scaled);
    collected_steps rows;
    unread_console console;
    run.march(rows, console);
    EXPECT_EQ(run.input().params.a, input.params.a);
    EXPECT_EQ(run.input().model.ranges.size(), input.model.ranges.size());

    run_input written = input;
    written.params.a = written.params.a * 1.1;
    for (burn_rate_range& r : written.model.ranges) r.a = r.a * 1.1;
    const run_figures expected = run_figures_of(written, no_table);
    expect_same_figures(run.figures(), expected);
    EXPECT_GT(run.totals().max_pressure, run_figures_of(input, no_table).totals.max_pressure);
  }
}

// A motor of one 48 mm segment of `shape`, 100 mm long, burning on its port
// and both ends, of KNSB fino at a density of 1750 kg/m3, its throat giving a
// Kn of 250 at ignition.
run_input shaped_motor(const port_shape& shape) {
  motor_description m;
  m.file_name = "forma.toml";
  m.title = "Forma";
  m.propellant.name = "KNSB fino";
  m.propellant.library = true;
  m.propellant.density = 1750;
  segment_description s = segment(shape.outer_diameter, shape.core_diameter, 0.1, face_port | face_forward | face_aft);
  s.form = std::string(port_form_name(shape.form));
  s.port = shape;
  m.segments = {s};
  m.nozzle.throat_diameter = 0.01;
  const double Ab = grain_setup(m).Ab;
  m.nozzle.throat_diameter = std::sqrt(4 * (Ab / 250) / std::numbers::pi);
  return run_input_of(m);
}

// Every shape in a whole run: the loaded mass is the exact area of the
// propellant (the case less the port as cast and the support) times the
// length and the density, and the gas ejected closes the mass balance.
TEST(motor_run, a_shaped_segment_loads_its_exact_propellant_and_burns_all_of_it) {
  for (const tervol_test::named_shape& sample : tervol_test::sample_shapes()) {
    SCOPED_TRACE(sample.name);
    const port_shape& shape = sample.shape;
    const double Re = shape.outer_diameter / 2;
    const double Rs = shape.support_diameter / 2;
    const double exact = 1750 * (std::numbers::pi * (Re * Re - Rs * Rs) - tervol_test::cast_area(shape)) * 0.1;
    motor_run run(shaped_motor(shape), burn_rate_laws_of(shaped_motor(shape), no_table));
    collected_steps rows;
    unread_console console;
    run.march(rows, console);
    ASSERT_TRUE(run.loaded_mass());
    EXPECT_NEAR(*run.loaded_mass(), exact, 5e-4 * exact);
    const double ejected = run.params().time_step * run.totals().mass_flow_sum;
    EXPECT_NEAR(ejected, exact, 5e-3 * exact);
  }
}

// A drawn regular polygon of 256 sides runs as the circle it is inscribed
// in, within a part in a thousand.
TEST(motor_run, a_polygon_of_many_sides_runs_as_its_circle) {
  port_shape circle;
  circle.outer_diameter = 0.048;
  circle.core_diameter = 0.02;
  port_shape polygon = circle;
  polygon.form = port_form::outline;
  polygon.core_diameter = 0;
  polygon.outline = tervol_test::regular_polygon(256, 0.01);
  run_input round = shaped_motor(circle);
  run_input drawn = shaped_motor(polygon);
  drawn.params.throat_diameter = round.params.throat_diameter;
  drawn.named->nozzle.throat_diameter = round.params.throat_diameter;
  drawn = run_input_of(*drawn.named);
  const run_figures a = run_figures_of(round, no_table);
  const run_figures b = run_figures_of(drawn, no_table);
  for (auto [x, y] : {std::pair{a.totals.total_impulse, b.totals.total_impulse},
                      std::pair{a.totals.max_pressure, b.totals.max_pressure},
                      std::pair{a.totals.mean_pressure, b.totals.mean_pressure},
                      std::pair{a.totals.end_time, b.totals.end_time}, std::pair{a.initial_Kn, b.initial_Kn}})
    EXPECT_NEAR(y, x, 1e-3 * x);
}

}  // namespace
}  // namespace tervol

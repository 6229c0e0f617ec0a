// The one assembly of a run: the figures of the sweep are the run's whatever
// sinks it is given, and a factor on the burn-rate law runs the motor as the
// motor whose law has that factor written into it, without touching the
// motor it was given.
#include "driver/motor_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/named_motor.h"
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

}  // namespace
}  // namespace tervol

// Whole marches of segment stacks: the burned propellant is conserved (what
// the nozzle ejected and what the chamber still holds add up to the loaded
// propellant), and two halves with their touching faces inhibited give the
// curve of the whole segment.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ballistics/march.h"
#include "ballistics/performance.h"
#include "grain/grain.h"
#include "input/named_motor.h"
#include "input/refusals.h"
#include "model/run_input.h"
#include "support.h"

namespace tervol {
namespace {

using tervol_test::collected_steps;
using tervol_test::segment;

constexpr unsigned bates = face_port | face_forward | face_aft;

// A stack of `propellant` (a library name or an original one, with a and n)
// behind a 12 mm throat.
motor_description stack_motor(std::vector<segment_description> segments, const std::string& propellant = "KNSB fino",
                              double throat = 0.012) {
  motor_description m;
  m.file_name = "pilha.toml";
  m.title = "Pilha";
  m.segments = std::move(segments);
  m.propellant.name = propellant;
  if (propellant == "KNSu 65/35") {
    m.propellant.original = 0;
    m.propellant.density = 1750;
    m.propellant.a = 1.007e-4;
    m.propellant.n = 0.319;
  } else {
    m.propellant.library = true;
  }
  m.nozzle.throat_diameter = throat;
  return m;
}

struct stack_run {
  run_input input;
  run_totals totals;
  std::vector<step_record> rows;
  grain_state grain;
  std::optional<double> loaded;
};

stack_run march_stack(const motor_description& m) {
  stack_run s{run_input_of(m), {}, {}, {}, {}};
  check_segment_stack(m);
  s.grain = grain_setup(m);
  s.loaded = loaded_propellant_mass(s.grain, s.input.params);
  const run_constants constants = run_constants_of(s.input.params);
  tervol_test::record_log console;
  collected_steps rows;
  s.totals = time_march(s.input.params, {burn_rate_law_of(s.input.params, tervol_test::no_table, s.input.model)},
                        s.grain, constants, rows, console, s.input.model);
  s.rows = rows.rows;
  return s;
}

// Over the whole run the ejected gas, the gas the chamber gained and the
// propellant left unburnt add up to the loaded propellant within 0.5 %, for
// stacks of BATES segments with gaps and differing cores, an end burner, a
// grain burning outside too, and seven segments.
TEST(stack_march, conserves_the_loaded_propellant) {
  struct stack_case {
    const char* name;
    motor_description motor;
  };
  std::vector<stack_case> cases = {
      {"three BATES", stack_motor({segment(0.048, 0.018, 0.075, bates, 0.003), segment(0.048, 0.018, 0.075, bates, 0.003),
                                   segment(0.048, 0.02, 0.075, face_port | face_forward)})},
      {"end burner", stack_motor({segment(0.03, 0, 0.06, face_aft)}, "KNSB fino", 0.002)},
      {"outside and ends", stack_motor({segment(0.04, 0.012, 0.08, face_port | face_outer | face_forward | face_aft)},
                                       "KNSU", 0.01)},
      {"seven BATES", stack_motor(std::vector<segment_description>(7, segment(0.048, 0.02, 0.07, bates, 0.002)),
                                  "KNDX", 0.02)},
  };
  cases[2].motor.chamber.inner_diameter = 0.045;
  for (const stack_case& c : cases) {
    SCOPED_TRACE(c.name);
    const stack_run s = march_stack(c.motor);
    ASSERT_EQ(s.totals.end, march_end::complete);
    EXPECT_EQ(s.totals.unconverged_steps, 0);
    const std::optional<mass_check> mass = mass_check_of(s.input.params, s.input.model, s.totals, s.loaded);
    ASSERT_TRUE(mass.has_value());
    EXPECT_GT(s.totals.max_pressure, 1e6);  // a motor that burns pressurised
    EXPECT_LT(std::abs(mass->difference_share), 0.005)
        << "ejected " << mass->ejected << ", gas left " << mass->gas_left << ", unburnt " << mass->unburnt
        << ", loaded " << mass->loaded;
    // Every segment burned out, and the stack with the last.
    std::int32_t last = 0;
    for (const segment_state& seg : s.grain.segments) {
      EXPECT_GT(seg.burnout_step, 0);
      last = std::max(last, seg.burnout_step);
    }
    EXPECT_EQ(s.totals.burnout_time, last * s.input.params.time_step);
  }
}

// A stack runs the corrected balance and the bracketed search whatever its
// propellant, one of the four original ones included.
TEST(stack_march, corrected_balance_and_bracketed_search_for_every_propellant) {
  for (const char* propellant : {"KNSu 65/35", "KNSB grosso"}) {
    SCOPED_TRACE(propellant);
    const run_input in = run_input_of(stack_motor({segment(0.048, 0.018, 0.075, bates)}, propellant));
    EXPECT_EQ(in.model.balance, mass_balance::corrected);
    EXPECT_EQ(in.model.search, pressure_search::bracketed);
    EXPECT_TRUE(in.named.has_value());
  }
}

// Two identical halves without a gap, the forward one burning in its port
// and forward end and the aft one in its port and aft end, give the curve of
// one segment of twice the length, to rounding.
TEST(stack_march, two_halves_give_the_curve_of_the_whole) {
  const stack_run whole = march_stack(stack_motor({segment(0.048, 0.018, 0.15, bates)}));
  const stack_run halves = march_stack(stack_motor(
      {segment(0.048, 0.018, 0.075, face_port | face_forward), segment(0.048, 0.018, 0.075, face_port | face_aft)}));
  ASSERT_EQ(halves.rows.size(), whole.rows.size());
  ASSERT_GT(whole.rows.size(), 100u);
  for (std::size_t k = 0; k < whole.rows.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(halves.rows[k].p, whole.rows[k].p, 1e-9 * whole.totals.max_pressure);
    EXPECT_NEAR(halves.rows[k].Fd, whole.rows[k].Fd, 1e-9 * whole.totals.max_thrust);
    EXPECT_NEAR(halves.rows[k].K, whole.rows[k].K, 1e-9 * whole.rows[0].K);
    // The aft end passes the gas of both halves through the same port.
    ASSERT_EQ(halves.rows[k].port_flux.size(), 2u);
    ASSERT_EQ(halves.rows[k].port_flux.back().has_value(), whole.rows[k].port_flux.back().has_value());
    if (whole.rows[k].port_flux.back()) {
      EXPECT_NEAR(*halves.rows[k].port_flux.back(), *whole.rows[k].port_flux.back(),
                  1e-9 * *whole.rows[0].port_flux.back());
    }
  }
  EXPECT_NEAR(halves.totals.total_impulse, whole.totals.total_impulse, 1e-9 * whole.totals.total_impulse);
}

}  // namespace
}  // namespace tervol

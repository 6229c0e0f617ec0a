#include "ballistics/equilibrium.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ballistics/march.h"
#include "grain/grain.h"
#include "propellant/constant_property.h"
#include "propellant/library.h"
#include "support.h"

namespace tervol {
namespace {

using namespace tervol_test;

// A marching chamber is near balance at every burning step: the Kn that holds
// a row's pressure is that row's Kn, within the share of the gas that goes
// into the growing free volume (under 1 % for this tube above 10 bar, at the
// steps whose pressure barely moves). So for
// the original model and for a library propellant on the constant-property
// model (its burn-rate ranges, the corrected balance, the bracketed search).
TEST(equilibrium_kn, the_march_holds_its_pressure_at_that_kn) {
  motor_model library;
  library.propellant = constant_propellant_of(*find_library_propellant("KNSB fino"), 1750);
  library.ranges = library.propellant->ranges;
  library.balance = mass_balance::corrected;
  library.search = pressure_search::bracketed;
  for (const motor_model& model : {motor_model{}, library}) {
    SCOPED_TRACE(model.propellant ? "library" : "original");
    run_parameters params = knsu_motor();
    if (model.propellant) params.propellant_density = model.propellant->density;
    const run_constants constants = run_constants_of(params);
    grain_state grain = grain_setup(params);
    collected_steps sink;
    unread_console console;
    const burn_rate_law law = burn_rate_law_of(params, no_table, model);
    time_march(params, {law}, grain, constants, sink, console, model);
    int checked = 0;
    step_record previous;
    previous.p = params.atmospheric_pressure;
    for (const step_record& s : sink.rows) {
      // Only a chamber that is not filling or emptying is near balance: the
      // ignition transient, and the steps around a change of the burn-rate
      // law's range (the step burns at the range of the previous pressure),
      // are left out.
      const bool same_law = model.ranges.empty() || burn_rate_range_at(model.ranges, s.p).a == s.a;
      const bool steady = std::abs(s.p - previous.p) < 0.002 * s.p && s.a == previous.a && same_law;
      previous = s;
      if (!(s.r > 0) || s.p < 10 * params.atmospheric_pressure || !steady) continue;
      SCOPED_TRACE(s.tempo);
      const double kn = equilibrium_kn(params, law, s.p, model);
      EXPECT_NEAR(kn / s.K, 1.0, 0.01);
      ++checked;
    }
    EXPECT_GT(checked, 100);
    // A higher pressure takes a higher Kn.
    EXPECT_LT(equilibrium_kn(params, law, 3e6, model), equilibrium_kn(params, law, 7e6, model));
  }
}

// No Kn holds a pressure at or below ambient, nor any pressure with a burn
// rate not above zero; with a table the row taken at the pressure gives the law.
TEST(equilibrium_kn, cases) {
  const run_parameters sound = knsu_motor();
  const burn_rate_law sound_law = burn_rate_law_of(sound, no_table, {});
  EXPECT_TRUE(std::isnan(equilibrium_kn(sound, sound_law, sound.atmospheric_pressure)));
  run_parameters stopped = sound;
  stopped.a = 0;
  EXPECT_TRUE(std::isnan(equilibrium_kn(stopped, burn_rate_law_of(stopped, no_table, {}), 3e6)));

  run_parameters tabled = stopped;  // a = 0 in the file, the table's row in force
  tabled.tab_pq = 1;
  burn_rate_table table;
  table.pressure = {1e6, 1e7};
  table.n = {0.5, sound.n};
  table.a = {-1, sound.a};
  const burn_rate_law tabled_law = burn_rate_law_of(tabled, table, {});
  EXPECT_EQ(equilibrium_kn(tabled, tabled_law, 3e6), equilibrium_kn(sound, sound_law, 3e6));
  EXPECT_TRUE(std::isnan(equilibrium_kn(tabled, tabled_law, 5e5)));  // the row of a < 0
}

}  // namespace
}  // namespace tervol

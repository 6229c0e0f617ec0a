// The example motor (examples/knsu_bates) marched with a given time step, rows
// discarded. Compiled into the program's model and into each copy of it (with
// `tervol` defined as the copy's namespace).
#include "march_variant.h"

#include "ballistics/march.h"
#include "example_motor.h"
#include "grain/grain.h"
#include "input/burn_rate_table.h"
#include "records/format.h"

#ifdef TERVOL_RECORDING
namespace tervol {
march_variant::calls* recorder = nullptr;
}
#endif

namespace tervol {

namespace {

// Counts the pressure-search iterations of the rows it drops.
struct discarding_sink : step_sink {
  std::int64_t iterations = 0;
  void put_step(const step_record& step, const grain_state&) override { iterations += step.iteracoes; }
};

march_variant::totals march(double time_step) {
  static const run_parameters example = example_motor();
  run_parameters params = example;
  params.time_step = time_step;
  const run_constants constants = run_constants_of(params);
  const burn_rate_table table;
  no_records console;  // the lines of the set-up and the march, which no one reads here
  grain_state grain = grain_setup(params);
  discarding_sink rows;
  const run_totals totals = time_march(params, {burn_rate_law_of(params, table, {})}, grain, constants, rows, console);
  return {totals.row_count, rows.iterations, totals.total_impulse};
}

}  // namespace

#ifdef TERVOL_RECORDING
march_variant::totals run_march(double time_step, march_variant::calls& calls) {
  recorder = &calls;
  const march_variant::totals t = march(time_step);
  recorder = nullptr;
  return t;
}
#else
march_variant::totals run_march(double time_step) { return march(time_step); }
#endif

}  // namespace tervol

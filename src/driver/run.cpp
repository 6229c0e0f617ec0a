#include "driver/run.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>

#include "ballistics/march.h"
#include "grain/animation.h"
#include "grain/grain.h"
#include "input/burn_rate_table.h"
#include "input/parameters.h"
#include "records/error.h"
#include "records/format.h"
#include "records/sinks.h"
#include "reports/plots.h"
#include "reports/results.h"
#include "reports/table.h"

namespace tervol {

namespace {

void run_sequence() {
  run_constants constants;
  constants.pi = std::acos(-1.0);

  run_parameters params = read_parameters("tervol.in");
  burn_rate_table table;
  if (params.tab_pq == 1) table = load_burn_rate_table("tabela_pq.txt");

  constants.throat_area = constants.pi * params.throat_diameter * params.throat_diameter / 4;
  constants.g0 = 9.80665;

  grain_state grain = grain_setup(params, constants);

  auto history = open_table(params, constants);
  console_free_form({" ::: INCIANDO CALCULOS :::"});
  run_totals totals = time_march(params, table, grain, constants, *history);
  close_table(*history);
  write_formatted(console(), "(//a)", {" ::: FIM DOS CALCULOS :::"});

  write_results(params, totals, constants, loaded_propellant_mass(params, constants));
  write_plot_scripts(params);
  if (params.grain_type == 4) {
    if (params.freq > 0) write_animation(grain, params);
    remove_animation_files(grain);
  }
}

}  // namespace

int run_tervol() {
  try {
    run_sequence();
    console().finish();
    return 0;
  } catch (const run_error& e) {
    console().finish();
    std::fprintf(stderr, "tervol: %s\n", e.what());
    return 1;
  } catch (const std::bad_alloc&) {
    console().finish();
    std::fputs("tervol: memória insuficiente\n", stderr);
    return 1;
  }
}

}  // namespace tervol

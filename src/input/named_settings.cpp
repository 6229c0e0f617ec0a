// The settings of a run: [simulacao], the march and the pressure search, and
// [limites], the limits of the design checks.
#include "input/named_tables.h"

namespace tervol {

void read_simulation(named_reading& r, const named_node& t) {
  table_reader keys(r, t, named_table::simulation);
  keys.take_rest();
}

void read_limits(named_reading& r, const named_node& t) {
  table_reader keys(r, t, named_table::limits);
  keys.take_rest();
  r.check_sign("limites", "fluxo_maximo", r.motor().limits.max_port_flux, true);
}

}  // namespace tervol

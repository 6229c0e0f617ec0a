// The case and the nozzle: [camara] and [bocal].
#include <string>

#include "input/named_tables.h"
#include "input/plausibility.h"
#include "records/error.h"

namespace tervol {

void read_chamber(named_reading& r, const named_node& t) {
  const char* table = "camara";
  const case_description& c = r.motor().chamber;
  table_reader keys(r, t, named_table::chamber);
  keys.take_numbers();
  r.check_sign(table, "diametro_interno", c.inner_diameter, true);
  r.check_sign(table, "comprimento", c.length, true);
  r.check_sign(table, "diametro_motor", c.motor_diameter, true);
  r.check_sign(table, "comprimento_motor", c.motor_length, true);
  r.check_sign(table, "massa_vazia", c.empty_mass, false);
  r.check_motor_size(table, "diametro_interno", c.inner_diameter);
  r.check_motor_size(table, "comprimento", c.length);
  r.check_motor_size(table, "diametro_motor", c.motor_diameter);
  r.check_motor_size(table, "comprimento_motor", c.motor_length);
  keys.take_rest();
}

void read_nozzle(named_reading& r, const named_node& t) {
  const char* table = "bocal";
  const nozzle_description& z = r.motor().nozzle;
  table_reader keys(r, t, named_table::nozzle);
  keys.take("diametro_garganta");
  keys.require(r.line_of(table));
  keys.take("diametro_saida");
  keys.take("semiangulo_divergente");
  if (keys.given("semiangulo_divergente") && !z.exit_diameter)
    r.refuse(r.line_or_table(table, "semiangulo_divergente"),
             "[bocal] semiangulo_divergente: só vale com diametro_saida (sem ele a expansão é ideal)");
  keys.take_rest();
  // A throat in the wrong unit is told as such, not as an exit too narrow.
  if (r.plausible()) check_throat_fits(r.motor());
  if (z.exit_diameter && !(*z.exit_diameter > z.throat_diameter))
    r.refuse(r.line_or_table(table, "diametro_saida"),
             "[bocal] diametro_saida: a saída deve ser maior que a garganta (" + shown_real(*z.exit_diameter) + " m)");
  if (!(z.divergent_half_angle > 0 && z.divergent_half_angle < 90))
    r.refuse(r.line_or_table(table, "semiangulo_divergente"),
             "[bocal] semiangulo_divergente: o ângulo deve estar entre 0 e 90 graus");
  r.check_sign(table, "eficiencia", z.efficiency, true);
}

}  // namespace tervol

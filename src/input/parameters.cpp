#include "input/parameters.h"

#include "records/error.h"
#include "records/reader.h"
#include "records/text.h"

namespace tervol {

run_parameters read_parameters(const std::string& pointer_file) {
  run_parameters p;
  long name_line = 0;
  {
    free_form_reader pointer(pointer_file);
    pointer.read({p.parameter_file_name});
    name_line = pointer.value_line();
  }
  const std::string name = trimmed(p.parameter_file_name);
  if (name.empty()) throw input_error(pointer_file, name_line, "nome do arquivo de parâmetros em branco");

  // One statement per field, in the order of the file: each value on a record
  // of its own, whatever follows it on that record being a label or a comment.
  free_form_reader in(name);
  auto field = [&](auto& value, int number) {
    in.read({read_item(value)});
    p.line_of[number] = in.value_line();
  };
  field(p.title, 1);
  field(p.throat_diameter, 2);
  field(p.grain_outer_diameter, 3);
  field(p.grain_core_diameter, 4);
  field(p.grain_length, 5);
  field(p.grain_type, 6);
  field(p.freq, 7);
  field(p.activation_rate, 8);
  field(p.cone_diameter_2, 9);
  field(p.cone_diameter_1, 10);
  field(p.plug_length, 11);
  field(p.propellant_density, 12);
  field(p.a, 13);
  field(p.n, 14);
  field(p.atmospheric_pressure, 15);
  field(p.time_step, 16);
  field(p.max_steps, 17);
  field(p.max_iterations, 18);
  field(p.tolerance, 19);
  field(p.relax, 20);
  field(p.ho, 21);
  field(p.Cd, 22);
  field(p.Et, 23);
  field(p.tab_pq, 24);
  field(p.prop, 25);
  return p;
}

}  // namespace tervol

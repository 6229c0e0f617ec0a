#include "input/parameters.h"

#include "input/named_motor.h"
#include "records/error.h"
#include "records/reader.h"
#include "records/text.h"

namespace tervol {

namespace {

// One statement per field, in the order of the file: each value on a record of
// its own, whatever follows it on that record being a label or a comment.
void read_parameter_values(free_form_reader& in, run_parameters& p) {
  auto field = [&](auto& value, parameter_field f) {
    in.read({read_item(value)});
    p.line_of[f] = in.value_line();
  };
  field(p.title, parameter_field::title);
  field(p.throat_diameter, parameter_field::throat_diameter);
  field(p.grain_outer_diameter, parameter_field::grain_outer_diameter);
  field(p.grain_core_diameter, parameter_field::grain_core_diameter);
  field(p.grain_length, parameter_field::grain_length);
  field(p.grain_type, parameter_field::grain_type);
  field(p.freq, parameter_field::freq);
  field(p.activation_rate, parameter_field::activation_rate);
  field(p.cone_diameter_2, parameter_field::cone_diameter_2);
  field(p.cone_diameter_1, parameter_field::cone_diameter_1);
  field(p.plug_length, parameter_field::plug_length);
  field(p.propellant_density, parameter_field::propellant_density);
  field(p.a, parameter_field::a);
  field(p.n, parameter_field::n);
  field(p.atmospheric_pressure, parameter_field::atmospheric_pressure);
  field(p.time_step, parameter_field::time_step);
  field(p.max_steps, parameter_field::max_steps);
  field(p.max_iterations, parameter_field::max_iterations);
  field(p.tolerance, parameter_field::tolerance);
  field(p.relax, parameter_field::relax);
  field(p.ho, parameter_field::ho);
  field(p.Cd, parameter_field::Cd);
  field(p.Et, parameter_field::Et);
  field(p.tab_pq, parameter_field::tab_pq);
  field(p.prop, parameter_field::prop);
}

}  // namespace

run_parameters read_parameter_text(const in_memory_text& text) {
  run_parameters p;
  p.parameter_file_name = make_text(text.name, parameter_text_length);
  free_form_reader in(text);
  read_parameter_values(in, p);
  return p;
}

run_parameters read_parameters(const std::string& pointer_file) { return read_run_input(pointer_file).params; }

run_input read_run_input(const std::string& pointer_file) {
  run_parameters p;
  long name_line = 0;
  {
    free_form_reader pointer(pointer_file);
    pointer.read({p.parameter_file_name});
    name_line = pointer.value_line();
  }
  const std::string name = trimmed(p.parameter_file_name);
  if (name.empty()) throw input_error(pointer_file, name_line, "nome do arquivo de parâmetros em branco");

  if (is_named_motor_file(name)) {
    const motor_description motor = read_named_motor_file(name);
    run_input named = run_input_of(motor);
    named.params.parameter_file_name = p.parameter_file_name;
    named.motor_case = motor_file_case_of(motor);
    return named;
  }
  free_form_reader in(name);
  read_parameter_values(in, p);
  run_input input;
  input.params = p;
  return input;
}

}  // namespace tervol

#include "input/validation.h"

#include <cmath>
#include <string>

#include "grain/grain.h"
#include "input/named_motor.h"
#include "input/refusals.h"
#include "records/error.h"
#include "records/text.h"

namespace tervol {

namespace {

class checker {
 public:
  explicit checker(const run_parameters& params)
      : params_(params), file_(trimmed(params.parameter_file_name)), named_(is_named_motor_file(file_)) {}

  // How the report names a field: its key in a named file, else its name in
  // the parameter file's echo.
  std::string name(parameter_field field, const char* parameter_name) const {
    return named_ ? named_key_of(field) : parameter_name;
  }

  [[noreturn]] void refuse(parameter_field field, const std::string& what) const {
    throw input_error(file_, params_.line_of[field], what);
  }

  // "<what> (<name> = <value>)<hint>"
  [[noreturn]] void refuse(parameter_field field, const char* parameter_name, double value, const std::string& what,
                           const std::string& hint = "") const {
    refuse(field, what + " (" + name(field, parameter_name) + " = " + shown_real(value) + ")" + hint);
  }

  void not_negative(parameter_field field, const char* parameter_name, double value, const char* what) const {
    if (value < 0) refuse(field, parameter_name, value, std::string(what) + " não pode ser negativo");
  }

  // `what` is feminine when `feminine`: "a pressão ... deve ser positiva".
  void positive(parameter_field field, const char* parameter_name, double value, const char* what,
                bool feminine = false) const {
    if (!std::isfinite(value) || value <= 0)
      refuse(field, parameter_name, value, std::string(what) + (feminine ? " deve ser positiva" : " deve ser positivo"));
  }

  // A positive size outside is_motor_size; zero keeps its meaning.
  void motor_size(parameter_field field, const char* parameter_name, double value, const char* what) const {
    if (value > 0 && !is_motor_size(value))
      refuse(field, parameter_name, value, std::string(what) + " " + motor_size_range_text());
  }

  bool named() const { return named_; }

 private:
  const run_parameters& params_;
  std::string file_;
  bool named_;
};

}  // namespace

void check_runnable(const run_parameters& params, const burn_rate_table& table) {
  const checker c(params);
  if (params.prop < 0 || params.prop >= propellant_count)
    c.refuse(parameter_field::prop,
             "propelente desconhecido (prop = " + std::to_string(params.prop) + "); os valores possíveis são 0 a 3");
  // Without a throat the nozzle passes nothing (Kn infinite, every flow NaN).
  c.positive(parameter_field::throat_diameter, "throat_diameter", params.throat_diameter, "o diâmetro da garganta");

  // The grain's dimensions: a negative one describes no grain (an outer
  // diameter of -0.05 m writes a motor file of diameter -50 mm). Zero keeps its
  // meaning: no port on the solid types, no cone.
  c.not_negative(parameter_field::grain_outer_diameter, "De", params.grain_outer_diameter,
                 "o diâmetro externo do grão");
  c.not_negative(parameter_field::grain_core_diameter, "Di", params.grain_core_diameter, "o diâmetro da alma");
  // The motor files print the grain's size in mm: one that shows as 0 mm, or
  // as hundreds of digits, describes no motor. A named file checks its own
  // keys (and a stack's sizes are its chamber's).
  if (!c.named()) {
    c.motor_size(parameter_field::grain_outer_diameter, "De", params.grain_outer_diameter,
                 "o diâmetro externo do grão");
    c.motor_size(parameter_field::grain_length, "L", params.grain_length, "o comprimento do grão");
    c.motor_size(parameter_field::plug_length, "plug_length", params.plug_length, "o comprimento do tampão");
  }
  c.not_negative(parameter_field::grain_length, "L", params.grain_length, "o comprimento do grão");
  c.not_negative(parameter_field::cone_diameter_2, "cone_diameter_2", params.cone_diameter_2,
                 "o diâmetro 2 do tronco de cone");
  c.not_negative(parameter_field::cone_diameter_1, "cone_diameter_1", params.cone_diameter_1,
                 "o diâmetro 1 do tronco de cone");
  c.not_negative(parameter_field::plug_length, "plug_length", params.plug_length, "o comprimento do tampão");
  if (has_port(params) && !(params.grain_core_diameter < params.grain_outer_diameter))
    c.refuse(parameter_field::grain_core_diameter, "Di", params.grain_core_diameter,
             "a alma deve ser menor que o diâmetro externo do grão (" + shown_real(params.grain_outer_diameter) + ")");
  if (has_cones(params)) {
    if (params.cone_diameter_2 > params.grain_outer_diameter)
      c.refuse(parameter_field::cone_diameter_2, "cone_diameter_2", params.cone_diameter_2,
               "o diâmetro do tronco de cone passa do diâmetro externo do grão (" +
                   shown_real(params.grain_outer_diameter) + ")");
    if (params.cone_diameter_1 > params.grain_outer_diameter)
      c.refuse(parameter_field::cone_diameter_1, "cone_diameter_1", params.cone_diameter_1,
               "o diâmetro do tronco de cone passa do diâmetro externo do grão (" +
                   shown_real(params.grain_outer_diameter) + ")");
  }
  c.positive(parameter_field::propellant_density, "rho", params.propellant_density, "a massa específica", true);

  // The chamber starts at the ambient pressure and the nozzle expands to it:
  // without a positive one every row is NaN.
  c.positive(parameter_field::atmospheric_pressure, "atmospheric_pressure", params.atmospheric_pressure,
             "a pressão atmosférica", true);
  c.positive(parameter_field::time_step, "time_step", params.time_step, "o passo de tempo");
  if (params.max_steps < 1)
    c.refuse(parameter_field::max_steps, "o número máximo de passos deve ser ao menos 1 (" +
                                             c.name(parameter_field::max_steps, "max_steps") + " = " +
                                             std::to_string(params.max_steps) + ")");
  // A relaxation of zero or below never moves the pressure toward the
  // solution: a 289 g grain became a P motor of 41 kN.s.
  c.positive(parameter_field::relax, "relax", params.relax, "o fator de relaxação");
  c.positive(parameter_field::Cd, "Cd", params.Cd, "o coeficiente de descarga");
  c.positive(parameter_field::Et, "Et", params.Et, "a eficiência de temperatura", true);
  if (params.tab_pq == 1 && table.pressure.empty())
    throw input_error(params.burn_rate_table_name, 1,
                      "a tabela da taxa de queima não tem linhas (tab_pq = 1 exige ao menos uma)");
}

}  // namespace tervol

#include "reports/eng.h"

#include <vector>

#include "grain/grain.h"
#include "records/sinks.h"
#include "records/text.h"
#include "reports/decimal_text.h"
#include "reports/designation.h"
#include "reports/motor_case.h"
#include "reports/motor_file_text.h"
#include "reports/names.h"

namespace tervol {

std::optional<std::string> write_eng_file(const run_parameters& params, const run_totals& totals,
                                          const thrust_curve& curve, std::optional<double> loaded_mass,
                                          const std::optional<motor_file_case>& motor_case,
                                          double propellant_left, std::string_view propellants) {
  const std::string name = output_name(params, ".eng");
  if (std::optional<std::string> why = why_no_motor_file(params, totals, curve, loaded_mass)) {
    return motor_file_not_written(name, *why);
  }
  const double J = totals.total_impulse;
  const motor_file_points file = motor_file_points_of(params, totals, curve);
  const std::vector<curve_point>& points = file.points;
  const nfpa_burn& burn = file.burn;

  const double mass = *loaded_mass;
  // Without a case the motor is its grain: the grain's size, and the
  // propellant as the whole mass.
  std::optional<case_figures> c;
  if (motor_case) c = case_figures_of(*motor_case, params);
  const double diameter = c ? c->diameter : grain_diameter_of(params);
  const double length = c ? c->length : grain_length_of(params);
  const std::string delays = c ? delays_text(c->delays, "-") : "P";
  const double total_mass = c ? mass + c->empty_mass : mass;
  // A burn cut short leaves propellant in the motor: a simulator spreads the
  // header's propellant mass over the curve, so the header gives the
  // propellant burned, and the rest goes with the case's mass.
  const motor_file_masses masses = motor_file_masses_of(totals, mass, propellant_left);

  text_file out(name);
  out.put_record("; tervol: curva de empuxo do motor no formato RASP");
  out.put_record("; Titulo: " + ascii_title(trimmed(params.title)));
  out.put_record("; Impulso total (N.s) = " + fixed(J, 4));
  out.put_record("; Empuxo medio (N) = " + fixed(totals.mean_thrust, 4));
  out.put_record("; Empuxo maximo (N) = " + fixed(curve.peak(), 4));
  out.put_record("; Tempo de queima total (s) = " + fixed(totals.end_time, 4));
  out.put_record("; Queima NFPA 1125 (empuxo de 5 % do maximo ou mais): de " + fixed(burn.start, 4) + " a " +
                 fixed(burn.end, 4) + " s, empuxo medio (N) = " + fixed(burn.average, 4));
  out.put_record("; Massa total embarcada de propelente (kg) = " + mass_text(mass, 5));
  if (!propellants.empty()) out.put_record("; Propelentes: " + ascii_title(propellants));
  if (c) {
    if (c->empty_mass_given) {
      out.put_record("; Massa vazia do motor (kg) = " + mass_text(c->empty_mass, 5) +
                     "; massa total (kg) = " + mass_text(total_mass, 5));
    } else {
      out.put_record(
          "; Falta a massa vazia do motor ([camara] massa_vazia): a massa total e so a do propelente, e a "
          "simulacao de voo sai otimista");
    }
  }
  if (totals.end == march_end::burn_cut) {
    out.put_record("; Curva cortada: a queima nao terminou em max_steps = " + std::to_string(params.max_steps) +
                   " passos");
    out.put_record("; Massa de propelente do cabecalho = a queimada (kg) = " + mass_text(masses.burned, 5) +
                   "; os " + mass_text(masses.unburned, 5) +
                   " kg que nao queimaram ficam no motor, com a massa vazia; a massa total e a mesma");
  } else if (totals.end == march_end::tail_off_cut) {
    out.put_record("; Curva cortada: a despressurizacao nao terminou em max_steps = " +
                   std::to_string(params.max_steps) + " passos");
  }
  out.put_record("; Pontos: tempo (s) e empuxo (N); impulso dos pontos, por trapezios a partir de (0, 0) = " +
                 fixed(curve_impulse(points), 4) + " N.s");
  out.put_record(eng_designation(J, burn.average) + " " + millimetres(diameter) + " " + millimetres(length) + " " +
                 delays + " " + mass_text(masses.burned, 5) + " " + mass_text(total_mass, 5) + " tervol");
  for (std::size_t k = 0; k < points.size(); ++k) {
    out.put_record("   " + file.times[k] + " " + thrust_text(points[k].F));
  }
  out.close();
  return std::nullopt;
}

}  // namespace tervol

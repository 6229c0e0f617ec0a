#include "input/validation.h"

#include <cmath>
#include <string>

#include "records/error.h"
#include "records/text.h"

namespace tervol {

namespace {

[[noreturn]] void refuse(const run_parameters& params, parameter_field field, const std::string& what) {
  throw input_error(trimmed(params.parameter_file_name), params.line_of[field], what);
}

}  // namespace

void check_runnable(const run_parameters& params, const burn_rate_table& table) {
  if (params.prop < 0 || params.prop >= propellant_count)
    refuse(params, parameter_field::prop,
           "propelente desconhecido (prop = " + std::to_string(params.prop) + "); os valores possíveis são 0 a 3");
  // Without a throat the nozzle passes nothing (Kn infinite, every flow NaN).
  // "0,008" reads as 0: the comma separates values, it is no decimal comma.
  if (!std::isfinite(params.throat_diameter) || params.throat_diameter <= 0)
    refuse(params, parameter_field::throat_diameter,
           "o diâmetro da garganta deve ser positivo (throat_diameter = " + shown_real(params.throat_diameter) + ")" +
               (params.throat_diameter == 0 ? "; a vírgula separa valores: escreva o decimal com ponto (0.008)"
                                            : ""));
  // The chamber starts at the ambient pressure and the nozzle expands to it:
  // without a positive one every row is NaN.
  if (!std::isfinite(params.atmospheric_pressure) || params.atmospheric_pressure <= 0)
    refuse(params, parameter_field::atmospheric_pressure,
           "a pressão atmosférica deve ser positiva (atmospheric_pressure = " +
               shown_real(params.atmospheric_pressure) + ")");
  if (!std::isfinite(params.time_step) || params.time_step <= 0)
    refuse(params, parameter_field::time_step,
           "o passo de tempo deve ser positivo (time_step = " + shown_real(params.time_step) + ")");
  if (params.max_steps < 1)
    refuse(params, parameter_field::max_steps,
           "o número máximo de passos deve ser ao menos 1 (max_steps = " + std::to_string(params.max_steps) + ")");
  if (params.tab_pq == 1 && table.pressure.empty())
    throw input_error("tabela_pq.txt", 1, "a tabela da taxa de queima não tem linhas (tab_pq = 1 exige ao menos uma)");
}

}  // namespace tervol

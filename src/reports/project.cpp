#include "reports/project.h"

#include <cmath>
#include <cstdint>

#include "records/text.h"
#include "reports/decimal_text.h"
#include "reports/stack_report.h"

namespace tervol {

namespace {

std::string mpa(double p) { return fixed(p / 1e6, 2); }
std::string bar(double p) { return fixed(p / 1e5, 2); }

// A difference of pressures with its unit, in MPa when that shows it, else in
// kPa or Pa: never a figure that rounds to zero.
std::string pressure_difference(double p) {
  if (p >= 5e3) return mpa(p) + " MPa";
  if (p >= 5) return fixed(p / 1e3, 2) + " kPa";
  if (p >= 5e-3) return fixed(p, 2) + " Pa";
  return "menos de 0.01 Pa";
}

}  // namespace

void write_named_echo(record_sink& sink, const run_input& input) {
  static const compiled_format text_line = compile_format("(A)");
  static const compiled_format real_line = compile_format("(1P,E10.3,A)");
  static const compiled_format integer_line = compile_format("(I10,A)");
  const run_parameters& p = input.params;
  const motor_description& m = *input.named;
  const motor_model& model = input.model;

  auto real = [&](double v, const std::string& label) { write_formatted(sink, real_line, {v, " :: " + label}); };
  auto integer = [&](std::int32_t v, const std::string& label) {
    write_formatted(sink, integer_line, {v, " :: " + label});
  };
  auto text = [&](const std::string& v, const std::string& label) {
    write_formatted(sink, text_line, {"'" + v + "' :: " + label});
  };

  text(trimmed(p.title), "titulo");
  // A propellant's values: its name, density, constant properties (none for
  // the original fits) and law; `table` names its keys ("propelente").
  auto propellant = [&](const std::string& table, const std::string& name, double density,
                        const constant_propellant* c, const std::vector<burn_rate_range>& ranges,
                        const std::string& rate_table, double a, double n) {
    const std::string key = "[" + table + "] ";
    if (!name.empty()) text(name, key + "nome");
    real(density, key + "densidade (kg/m3)");
    if (c) {
      real(c->k, key + "k");
      real(c->k2, key + "k_bifasico");
      real(c->M, key + "massa_molar (kg/kmol)");
      real(c->T0, key + "temperatura_chama (K)");
    }
    if (!ranges.empty()) {
      for (std::size_t i = 0; i < ranges.size(); ++i) {
        const std::string range = "[[" + table + ".faixa]] " + std::to_string(i + 1) + " ";
        real(ranges[i].p_min, range + "pressao_min (Pa)");
        real(ranges[i].p_max, range + "pressao_max (Pa)");
        real(ranges[i].a, range + "a (m/s/Pa^n)");
        real(ranges[i].n, range + "n");
      }
    } else if (!rate_table.empty()) {
      text(rate_table, key + "tabela");
    } else {
      real(a, key + "a (m/s/Pa^n)");
      real(n, key + "n");
    }
  };
  propellant("propelente", m.propellant.name, p.propellant_density, model.propellant ? &*model.propellant : nullptr,
             model.ranges, p.tab_pq == 1 ? p.burn_rate_table_name : std::string(), p.a, p.n);
  if (m.grain) {
    integer(p.grain_type, "[grao] tipo");
    real(p.grain_outer_diameter, "[grao] diametro_externo (m)");
    real(p.grain_core_diameter, "[grao] diametro_alma (m)");
    real(p.grain_length, "[grao] comprimento (m)");
    integer(p.freq, "[grao] quadros_a_cada");
    real(p.activation_rate, "[grao] taxa_ativacao (m/s)");
    real(p.cone_diameter_1, "[grao] diametro_cone_1 (m)");
    real(p.cone_diameter_2, "[grao] diametro_cone_2 (m)");
    real(p.plug_length, "[grao] comprimento_tampao (m)");
  }
  if (!m.segments.empty()) write_stack_echo(sink, m);
  // The other propellants of a stack whose segments burn their own, after
  // the segments that name them.
  for (std::size_t k = 1; k < model.mixture.size(); ++k) {
    const stack_propellant& own = model.mixture[k];
    propellant("segmento.propelente", own.propellant.name, own.propellant.density, &own.propellant,
               own.propellant.ranges, own.propellant.ranges.empty() ? own.table : std::string(), own.a, own.n);
  }
  real(p.throat_diameter, "[bocal] diametro_garganta (m)");
  if (model.nozzle.exit_diameter) {
    real(*model.nozzle.exit_diameter, "[bocal] diametro_saida (m)");
    real(model.nozzle.divergent_half_angle, "[bocal] semiangulo_divergente (graus)");
  }
  real(model.nozzle.efficiency, "[bocal] eficiencia");
  real(p.Cd, "[bocal] coeficiente_descarga");
  real(p.Et, "[bocal] eficiencia_temperatura");
  real(p.atmospheric_pressure, "[simulacao] pressao_ambiente (Pa)");
  real(p.time_step, "[simulacao] passo_tempo (s)");
  integer(p.max_steps, "[simulacao] passos_max");
  integer(p.max_iterations, "[simulacao] iteracoes_max");
  real(p.tolerance, "[simulacao] tolerancia (Pa)");
  real(p.relax, "[simulacao] relaxacao");
  real(p.ho, "[simulacao] passo_inicial (Pa)");
}

std::string project_line(std::string_view label, double value, int decimals, std::string_view unit) {
  std::string line = "     " + std::string(label) + " = " + fixed(value, decimals);
  if (!unit.empty()) line += " " + std::string(unit);
  return line;
}

std::vector<std::string> propellant_nozzle_lines(const propellant_nozzle_figures& f) {
  std::vector<std::string> lines;
  lines.push_back(project_line("Velocidade característica c* entregue", f.c_star, 1, "m/s"));
  if (f.c_star_ideal) lines.push_back(project_line("Velocidade característica c* ideal", *f.c_star_ideal, 1, "m/s"));
  lines.push_back(project_line("Pressão média na câmara", f.mean_pressure * 1e-5, 4, "bar"));
  lines.push_back(project_line("Cf ideal na pressão média", f.Cf_ideal, 4, ""));
  lines.push_back(project_line("Cf entregue na pressão média", f.Cf_delivered, 4, ""));
  if (f.exit_diameter) {
    lines.push_back(project_line("Diâmetro de saída", *f.exit_diameter * 1e3, 2, "mm"));
    if (f.exit_pressure_known) {
      lines.push_back(project_line("Pressão de saída mínima", f.min_exit_pressure * 1e-5, 4, "bar"));
      lines.push_back(project_line("Pressão de saída máxima", f.max_exit_pressure * 1e-5, 4, "bar"));
    }
  } else {
    lines.push_back("     Pressão de saída = a atmosférica (expansão ideal em todo passo)");
  }
  lines.push_back(project_line("Diâmetro de saída ótimo na pressão média", f.optimal_exit_diameter * 1e3, 2, "mm"));
  return lines;
}

std::vector<summary_figure> propellant_nozzle_summary(const propellant_nozzle_figures& f) {
  std::vector<summary_figure> figures;
  figures.push_back({"c* entregue", fixed(f.c_star, 0) + " m/s"});
  figures.push_back({"Cf ideal / entregue", fixed(f.Cf_ideal, 3) + " / " + fixed(f.Cf_delivered, 3)});
  if (f.exit_diameter && f.exit_pressure_known) {
    figures.push_back({"Pressão de saída", bar(f.min_exit_pressure) + " a " + bar(f.max_exit_pressure) + " bar"});
  }
  figures.push_back({"Saída ótima", fixed(f.optimal_exit_diameter * 1e3, 1) + " mm"});
  return figures;
}

std::vector<design_warning> model_warnings(const run_input& input, const run_totals& totals,
                                           const propellant_nozzle_figures& f, const std::optional<mass_check>& mass) {
  std::vector<design_warning> warnings;
  const run_parameters& params = input.params;
  const double dt = params.time_step;
  if (input.model.search == pressure_search::bracketed && totals.unconverged_steps > 0) {
    const std::int64_t n = totals.unconverged_steps;
    const std::string steps = std::to_string(n) + (n == 1 ? " passo" : " passos");
    const std::string first = std::to_string(totals.first_unconverged_step);
    const std::string t = fixed(totals.first_unconverged_time, 4);
    warnings.push_back({"em " + steps + " nenhuma pressão fechou o balanço de massa da câmara (" +
                            (n == 1 ? "o passo " : "o primeiro, o passo ") + first + ", em t = " + t +
                            " s): o motor não pressuriza ali, e nesses passos a pressão ficou igual à atmosférica e "
                            "o empuxo zero",
                        "Sem pressão em " + steps + ", " + (n == 1 ? "o passo " : "o primeiro o passo ") + first});
  }
  if (totals.steps_outside_data > 0) {
    const std::string duration = fixed(static_cast<double>(totals.steps_outside_data) * dt, 3);
    const std::string side = totals.farthest_above ? "acima da faixa mais alta" : "abaixo da faixa mais baixa";
    // A stack of several propellants names the segment and its propellant.
    std::string whose;
    if (totals.farthest_outside_segment > 0 && input.named) {
      const std::size_t k = static_cast<std::size_t>(totals.farthest_outside_segment) - 1;
      whose = " do " + std::string("segmento ") + std::to_string(k + 1) + " (" +
              segment_propellant_names(*input.named).at(k) + ")";
    }
    warnings.push_back({"a pressão ficou fora das faixas de dados da taxa de queima" + whose + " por " + duration +
                            " s da queima (a partir de t = " + fixed(totals.first_outside_time, 4) +
                            " s), no máximo " + pressure_difference(totals.farthest_outside) + " " + side + " (em " +
                            mpa(totals.farthest_outside_pressure) +
                            " MPa): ali a taxa de queima vem da faixa mais próxima, fora dos dados medidos",
                        "Pressão fora dos dados da taxa de queima por " + duration + " s"});
  }
  if (f.exit_diameter && f.separated_share > separation_share_limit) {
    const std::string share = fixed(f.separated_share * 100, 1);
    warnings.push_back({"a pressão na saída do bocal fica abaixo de 0.4 vez a atmosférica em " + share +
                            " % da queima (a mínima é " + bar(f.min_exit_pressure) +
                            " bar): o escoamento se descola da parede do divergente (critério de Summerfield), e o "
                            "empuxo calculado nesses passos é o do bocal cortado onde ele se descola, uma estimativa; "
                            "a saída ótima na pressão média tem " +
                            fixed(f.optimal_exit_diameter * 1e3, 1) + " mm",
                        "Descolamento na saída em " + share + " % da queima"});
  }
  if (mass && !(std::abs(mass->difference_share) <= mass_check_tolerance)) {
    const std::string share = fixed(mass->difference_share * 100, 2);
    const double total = mass->ejected + mass->gas_left + mass->unburnt;
    warnings.push_back({"a massa não fecha: ejetada " + fixed(mass->ejected, 4) + " kg, mais o gás na câmara " +
                            fixed(mass->gas_left, 4) + " kg, mais o propelente não queimado " +
                            fixed(mass->unburnt, 4) + " kg, dá " + fixed(total, 4) + " kg contra " +
                            fixed(mass->loaded, 4) + " kg embarcados (diferença de " + share +
                            " %); reduza tolerancia ou passo_tempo",
                        "Massa não fecha: diferença de " + share + " %"});
  }
  if (const std::optional<std::string> outside = outside_test_pressures(input, totals))
    warnings.push_back({*outside, "Pressão fora da faixa do ensaio que calibrou o propelente"});
  return warnings;
}

std::optional<std::string> outside_test_pressures(const run_input& input, const run_totals& totals) {
  if (!input.named) return std::nullopt;
  const propellant_description& p = input.named->propellant;
  if (!p.test_pressure_min || !p.test_pressure_max) return std::nullopt;
  std::string what;
  if (totals.max_pressure > *p.test_pressure_max) {
    what = "a pressão máxima da câmara, " + mpa(totals.max_pressure) + " MPa, passa de pressao_ensaio_max = " +
           mpa(*p.test_pressure_max) + " MPa";
  } else if (totals.mean_pressure < *p.test_pressure_min) {
    what = "a pressão média da câmara, " + mpa(totals.mean_pressure) + " MPa, fica abaixo de pressao_ensaio_min = " +
           mpa(*p.test_pressure_min) + " MPa";
  } else {
    return std::nullopt;
  }
  return what + ", fora das pressões do ensaio estático que calibrou o propelente (" + mpa(*p.test_pressure_min) +
         " a " + mpa(*p.test_pressure_max) +
         " MPa): os fatores achados numa pressão podem não valer em outra, e calibrar num ensaio de pressão baixa "
         "subestima o pico de um motor de pressão mais alta, o lado perigoso para a câmara";
}

}  // namespace tervol

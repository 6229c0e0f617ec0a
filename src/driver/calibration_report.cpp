#include "driver/calibration_report.h"

#include <cmath>
#include <cstddef>

#include "numeric/elementary.h"
#include "records/text.h"
#include "reports/decimal_text.h"

namespace tervol {

namespace {

constexpr const char* indent = "     ";

std::string number(double v) { return std::isfinite(v) ? fixed(v, 4) : "-"; }

// A label or a column of the report, aligned in `width` characters.
std::string right(std::string_view s, std::size_t width) { return right_aligned(s, width); }
std::string left(std::string_view s, std::size_t width) { return left_aligned(s, width); }

// "     label = value (note)": the label padded so that the equals signs
// line up, the value right-justified in 15 characters.
std::string value_line(const std::string& label, double value, const std::string& note = "") {
  return indent + left(label, 30) + " = " + right(number(value), 15) + (note.empty() ? "" : "   (" + note + ")");
}

// A row of the table: the label, then the columns right-justified.
constexpr std::size_t label_width = 32;
constexpr std::size_t column_width = 14;

std::string table_row(const std::string& label, const std::vector<std::string>& columns) {
  std::string row = indent + left(label, label_width);
  for (const std::string& c : columns) row += right(c, column_width);
  return row;
}

std::string ratio(double simulated, double measured) { return number(simulated / measured); }

// A figure measured and simulated before and after, with the ratios.
std::string figure_row(const std::string& label, double measured, double before, double after, double scale = 1) {
  return table_row(label, {number(measured * scale), number(before * scale), number(after * scale),
                           ratio(before, measured), ratio(after, measured)});
}

// How the verdict names a matched figure: with its article, its gender
// (the participles agree with it), its unit and its scale.
struct figure_words {
  const char* name;
  bool feminine;
  const char* unit;
  double scale;
};

figure_words words_of(matched_figure f) {
  switch (f) {
    case matched_figure::total_impulse: return {"o impulso total", false, "N·s", 1};
    case matched_figure::burn_time: return {"o tempo de queima", false, "s", 1};
    case matched_figure::mean_pressure: return {"a pressão média", true, "bar", 1e-5};
  }
  return {"", false, "", 1};
}

// "o impulso total", "o impulso total e a pressão média", "a, b e c".
std::string listed(const std::vector<matched_figure>& figures) {
  std::string s;
  for (std::size_t k = 0; k < figures.size(); ++k) {
    if (k > 0) s += k + 1 == figures.size() ? " e " : ", ";
    s += words_of(figures[k]).name;
  }
  return s;
}

std::string miss_line(const figure_miss& miss) {
  const figure_words w = words_of(miss.figure);
  const std::string pronoun = w.feminine ? "a" : "o";
  std::string line = std::string(indent) + "Não atendido: " + w.name + ", " + (w.feminine ? "simulada " : "simulado ") +
                     number(miss.simulated * w.scale) + " " + w.unit + " contra " + number(miss.measured * w.scale) +
                     " " + w.unit + " do ensaio (razão " + ratio(miss.simulated, miss.measured) + "): ";
  switch (miss.reason) {
    case miss_reason::unresponsive:
      return line + "nenhum fator " + pronoun + " move; com cada fator mudado em 1 %, muda menos de 0.01 %.";
    case miss_reason::coupled:
      return line + "os fatores só " + pronoun + " movem junto com " + listed(miss.coupled_with) +
             ", e não há fatores que atendam a todos.";
    case miss_reason::unconverged: break;
  }
  return line + "o refinamento parou antes de atendê-l" + pronoun +
         "; a simulação não responde de forma suave aos fatores.";
}

}  // namespace

std::vector<std::string> calibration_report(const calibration_result& r) {
  std::vector<std::string> lines;
  lines.push_back("::: CALIBRAÇÃO PELO ENSAIO ESTÁTICO :::");
  lines.push_back("");
  lines.push_back(indent + std::string("Ensaio: ") + r.firing_file +
                  (r.with_pressure ? ", empuxo e pressão da câmara"
                                   : ", só empuxo: a eficiencia_temperatura fica a do motor"));
  lines.push_back("");

  const calibration_factors& before = r.before.factors;
  const calibration_factors& after = r.after.factors;
  lines.push_back(indent + std::string(":: Fatores encontrados ::"));
  lines.push_back(value_line("eficiencia_temperatura", after.Et,
                             r.with_pressure ? "antes " + number(before.Et) : "mantida"));
  lines.push_back(value_line("eficiencia", after.efficiency, "antes " + number(before.efficiency)));
  if (after.fitted) {
    // a in Nakka's unit, mm/s/MPa^n: a (m/s/Pa^n) * 1e3 * (1e6)^n.
    const double a = after.a_factor * after.fitted->a;
    lines.push_back(value_line("a (mm/s/MPa^n)", a * 1e3 * cr_pow(1e6, after.fitted->n), "ajustado"));
    lines.push_back(value_line("n", after.fitted->n, "ajustado"));
  } else {
    lines.push_back(value_line("fator em a", after.a_factor, "em todas as faixas; n mantido"));
  }
  if (r.with_pressure) {
    lines.push_back(value_line("c* entregue (m/s)", r.delivered_cstar, "ideal " + number(r.ideal_cstar)));
    lines.push_back(value_line("Cf entregue", r.delivered_thrust_coefficient,
                               "do modelo " + number(r.model_thrust_coefficient)));
  }
  lines.push_back(indent + left(r.with_pressure ? "Pressões do ensaio (bar)" : "Pressões simuladas (bar)", 30) +
                  " = " + right(number(r.pressure_low * 1e-5), 15) + " a " + number(r.pressure_high * 1e-5));
  lines.push_back("");

  const firing_figures& m = r.measured;
  const firing_figures& b = r.before.figures;
  const firing_figures& a = r.after.figures;
  lines.push_back(indent + std::string(":: Ensaio e simulação, antes e depois da calibração ::"));
  lines.push_back(table_row("figura", {"medido", "antes", "depois", "antes/medido", "depois/medido"}));
  lines.push_back(figure_row("Impulso total (N.s)", m.total_impulse, b.total_impulse, a.total_impulse));
  lines.push_back(figure_row("Pressão máxima (bar)", m.peak_pressure, b.peak_pressure, a.peak_pressure, 1e-5));
  lines.push_back(figure_row("Pressão média (bar)", m.mean_pressure, b.mean_pressure, a.mean_pressure, 1e-5));
  lines.push_back(figure_row("Tempo de queima (s)", m.burn_time, b.burn_time, a.burn_time));
  lines.push_back(figure_row("Empuxo máximo (N)", m.peak_thrust, b.peak_thrust, a.peak_thrust));
  lines.push_back(figure_row("Empuxo médio (N)", m.mean_thrust, b.mean_thrust, a.mean_thrust));
  lines.push_back(figure_row("Fim da alma desde a ignição (s)", r.measured_burnout, r.before.burnout, r.after.burnout));
  lines.push_back(table_row("Erro de forma do empuxo (%)", {"-", number(100 * r.before.thrust_shape_error),
                                                            number(100 * r.after.thrust_shape_error), "-", "-"}));
  if (r.with_pressure)
    lines.push_back(table_row("Erro de forma da pressão (%)", {"-", number(100 * r.before.pressure_shape_error),
                                                               number(100 * r.after.pressure_shape_error), "-", "-"}));
  lines.push_back("");

  if (r.misses.empty()) {
    lines.push_back(indent + std::string(r.with_pressure ? "Impulso total, tempo de queima e pressão média"
                                                         : "Impulso total e tempo de queima") +
                    " reproduzidos a 0.5 % do ensaio.");
  }
  for (const figure_miss& miss : r.misses) lines.push_back(miss_line(miss));
  if (!r.fit_n && !r.started_from_burnout)
    lines.push_back(indent + std::string("O fim da queima da alma não se vê no ensaio ou na simulação: o fator em a "
                                         "partiu do tempo de queima."));
  if (after.fitted)
    lines.push_back(indent + std::string("a e n ajustados só nas pressões do ensaio, de ") +
                    number(after.fitted->pressure_low * 1e-5) + " a " + number(after.fitted->pressure_high * 1e-5) +
                    " bar: fora delas a lei não foi medida.");
  return lines;
}

}  // namespace tervol

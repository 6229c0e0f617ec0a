#include "reports/summary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <system_error>

#include "platform/os.h"
#include "records/sinks.h"
#include "records/text.h"
#include "reports/decimal_text.h"
#include "reports/designation.h"
#include "reports/impulse_class.h"
#include "reports/names.h"
#include "reports/plots.h"
#include "reports/results.h"

namespace tervol {

namespace {

using std::numbers::pi;

// v with `decimals` digits after the point, '.' whatever the locale; "-" for a
// value that is not a number or is infinite. A value of a billion or more (an
// absurd time step makes them) in scientific notation with three digits,
// "1.23e+300", rather than with hundreds of digits.
std::string decimal(double v, int decimals) {
  if (!std::isfinite(v)) return "-";
  char buf[400];
  if (std::fabs(v) >= 1e9) {
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 2);
    if (res.ec != std::errc()) return "-";
    return std::string(buf, res.ptr);
  }
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  if (res.ec != std::errc()) return "-";
  return std::string(buf, res.ptr);
}

// Rounds rather than truncates: 1799.6 gives "1800".
std::string whole(double v) { return decimal(v, 0); }

// A text as one string of a plot script (see plot_string).
std::string quoted(std::string_view text) { return plot_string(text); }

// The box of key figures and warnings beside the plot, in screen coordinates.
constexpr double box_left = 0.70;
constexpr double box_right = 0.985;
constexpr double box_top = 0.84;
constexpr double box_bottom = 0.13;
constexpr double figure_spacing = 0.048;
constexpr double dense_figure_spacing = 0.038;
constexpr double warning_spacing = 0.036;
// Tied to the box's width and the default font: from the text's left edge to box_right there is
// 0.273 of 1280 pixels, about 349, for 38 characters and the two of the bullet.
constexpr std::size_t warning_width = 38;  // characters per line of a warning in the box

std::string screen(double x, double y) { return "screen " + decimal(x, 3) + ", " + decimal(y, 3); }

}  // namespace

std::optional<double> initial_port_to_throat_ratio(const run_parameters& params, const run_constants& constants) {
  const std::optional<double> area = initial_port_exit_area(params);
  if (!area) return std::nullopt;
  return *area / constants.throat_area;
}

std::optional<double> initial_port_to_throat_ratio(const grain_state& grain, const run_parameters& params,
                                                   const run_constants& constants) {
  const std::optional<double> area = initial_port_exit_area(grain, params);
  if (!area) return std::nullopt;
  return *area / constants.throat_area;
}

void port_flux_monitor::put_step(const step_record& step, const grain_state& grain) {
  if (!(step.r > 0)) return;  // nothing burns in the depressurisation phase
  const bool stack = is_stack(grain);
  for (std::size_t k = 0; k < step.port_flux.size(); ++k) {
    const std::optional<double>& flux = step.port_flux[k];
    if (!flux || !std::isfinite(*flux)) continue;
    if (!peak_ || *flux > peak_->flux) peak_ = flux_peak{*flux, step.tempo, stack ? k + 1 : 0};
  }
}

void design_watch::put_step(const step_record& step, const grain_state& grain) {
  const double p_prev = p_prev_;
  p_prev_ = step.p;
  if (!(burning_area_of(grain) > 0)) return;  // the depressurisation phase, or a burned-out row
  if (!burning_seen_) {
    burning_seen_ = true;
    facts_.initial_Kn = step.K;
    facts_.peak_Kn = step.K;
    facts_.peak_burn_rate = step.r;
  } else {
    if (step.r > facts_.peak_burn_rate || std::isnan(facts_.peak_burn_rate)) facts_.peak_burn_rate = step.r;
    if (step.K > facts_.peak_Kn || std::isnan(facts_.peak_Kn)) facts_.peak_Kn = step.K;
  }
  if (!(step.a > 0) && !facts_.nonpositive_a) {
    facts_.nonpositive_a = step.a;
    facts_.nonpositive_a_pressure = p_prev;
  }
}

namespace {

// v in scientific notation with three digits after the point.
std::string scientific(double v) {
  if (!std::isfinite(v)) return "-";
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 3);
  if (res.ec != std::errc()) return "-";
  return std::string(buf, res.ptr);
}

// Pressure in bar with two decimals.
std::string bar(double p) { return decimal(p / 1e5, 2); }

// A mass in milligrams, signed, with three significant figures at most.
std::string milligrams(double kg) {
  const double mg = kg * 1e6;
  const double magnitude = std::abs(mg);
  return decimal(mg, magnitude >= 100 ? 0 : magnitude >= 10 ? 1 : magnitude >= 1 ? 2 : 4);
}

// The Kn range of the design pressures, "entre 150 e 260", or "" when the
// propellant holds neither.
std::string kn_range(const design_facts& facts) {
  if (!std::isfinite(facts.design_Kn_low) || !std::isfinite(facts.design_Kn_high)) return "";
  return "entre " + whole(facts.design_Kn_low) + " e " + whole(facts.design_Kn_high);
}

std::string pressure_range() {
  return whole(design_pressure_low / 1e6) + " a " + whole(design_pressure_high / 1e6) + " MPa";
}

// A Kn below the least that holds the lower design pressure.
bool low_kn(const design_facts& facts) {
  const double highest = std::isfinite(facts.peak_Kn) ? facts.peak_Kn : facts.initial_Kn;
  return std::isfinite(highest) && std::isfinite(facts.design_Kn_low) && highest < facts.design_Kn_low;
}

// "o Kn inicial é de 8 e o máximo de 12".
std::string kn_figures(const design_facts& facts) {
  std::string text = "o Kn inicial é de " + whole(facts.initial_Kn);
  if (std::isfinite(facts.peak_Kn)) text += " e o máximo de " + whole(facts.peak_Kn);
  return text;
}

// Why a motor does not pressurise, as the run shows it.
std::string dead_motor_cause(const run_parameters& params, const run_totals& totals, const design_facts& facts) {
  if (facts.nonpositive_a) {
    const std::string a = "a = " + scientific(*facts.nonpositive_a);
    if (params.tab_pq == 1)
      return "a taxa de queima é nula ou negativa (" + a + " na linha da tabela tomada em p = " +
             bar(facts.nonpositive_a_pressure) + " bar): o grão não queima; corrija a tabela";
    return "a taxa de queima é nula ou negativa (" + a + " no arquivo): o grão não queima; corrija a";
  }
  if (std::isfinite(facts.peak_burn_rate) && facts.peak_burn_rate < tiny_burn_rate)
    return "a taxa de queima não passa de " + decimal(facts.peak_burn_rate * 1e3, 4) +
           " mm/s: o grão mal queima; confira a e n (a em m/s/Pa^n)";
  const std::string range = kn_range(facts);
  if (totals.unconverged_steps > 0 && !low_kn(facts))
    return "a busca da pressão falhou em " + std::to_string(totals.unconverged_steps) +
           (totals.unconverged_steps == 1 ? " passo" : " passos") +
           " da queima (veja o aviso da busca): o motor pode pressurizar, mas este cálculo não o mostra";
  if (low_kn(facts) && !range.empty())
    return kn_figures(facts) + ", e este propelente precisa de Kn " + range +
           " para " + pressure_range() +
           ": a garganta é grande demais para a área de queima; diminua o diâmetro da garganta";
  if (std::isfinite(facts.initial_Kn))
    return kn_figures(facts) +
           (range.empty() ? std::string() : " (este propelente precisa de Kn " + range + " para " + pressure_range() + ")");
  return "nenhum passo queimou";
}

// v with at most two decimals, without trailing zeros: "2", "1.5".
std::string short_decimal(double v) { return without_trailing_zeros(decimal(v, 2)); }

// What a finding adds after a limit's value to say whose it is: nothing for a
// built-in limit; the user's key, or where the user's own would go.
std::string limit_clause(const design_limit& limit, const char* noun, const char* key) {
  switch (limit.origin) {
    case limit_origin::built_in: break;
    case limit_origin::standard:
      return std::string(", ") + noun + " padrão (o do seu motor vai em [limites] " + key + ")";
    case limit_origin::given: return std::string(", ") + noun + " informado em [limites] " + key;
  }
  return "";
}

// The same in the short form of the summary picture.
std::string limit_tag(const design_limit& limit) {
  switch (limit.origin) {
    case limit_origin::built_in: break;
    case limit_origin::standard: return " (padrão)";
    case limit_origin::given: return " (limite informado)";
  }
  return "";
}

std::vector<design_warning> findings(const run_parameters& params, const run_totals& totals,
                                     std::optional<double> ratio, std::optional<flux_peak> flux,
                                     const design_facts& facts, bool secant_search, const design_limits& limits) {
  std::vector<design_warning> warnings;
  // The defaults in the units they are published in.
  const bool own_pressure = limits.pressure.origin == limit_origin::given;
  const bool own_flux = limits.port_flux.origin == limit_origin::given;
  const std::string pressure_limit = decimal(limits.pressure.value / 1e6, 2);
  const std::string pressure_limit_line =
      pressure_limit + " MPa" + (own_pressure ? "" : " (1500 psi)") +
      limit_clause(limits.pressure, "o limite", "pressao_maxima");
  const std::string ratio_limit = short_decimal(limits.port_to_throat.value);
  const std::string ratio_limit_line =
      ratio_limit + limit_clause(limits.port_to_throat, "o mínimo", "razao_alma_garganta_minima");
  const std::string flux_limit = whole(limits.port_flux.value);
  const double pa = params.atmospheric_pressure;
  const bool dead = totals.row_count > 0 && totals.max_pressure < dead_motor_pressure_ratio * pa;

  if (dead) {
    warnings.push_back({"a pressão máxima na câmara é de " + bar(totals.max_pressure) +
                            " bar, menos que o dobro da atmosférica (" + bar(dead_motor_pressure_ratio * pa) +
                            " bar): o motor não vai funcionar como projetado; " + dead_motor_cause(params, totals, facts),
                        "Não pressuriza: pressão máxima de " + bar(totals.max_pressure) + " bar"});
  }
  if (totals.max_pressure > limits.pressure.value) {
    const std::string mpa = decimal(totals.max_pressure / 1e6, 2);
    warnings.push_back({"a pressão máxima na câmara é de " + mpa + " MPa (" + decimal(totals.max_pressure / 1e5, 1) +
                            " bar), acima de " + pressure_limit_line +
                            ": confira se o tubo, as tampas e a sua fixação suportam essa "
                            "pressão com folga",
                        "Pressão máxima de " + mpa + " MPa, acima de " + pressure_limit + " MPa" +
                            limit_tag(limits.pressure)});
  }
  const std::string range = kn_range(facts);
  if (ratio && *ratio < 1) {
    const std::string r = decimal(*ratio, 2);
    warnings.push_back({"a seção da alma é menor que a da garganta no início da queima (razão de " + r +
                            "): o escoamento bloqueia na alma, não na garganta, e este cálculo, que o supõe na "
                            "garganta, não vale para o começo da queima; " +
                            (low_kn(facts) ? "diminua o diâmetro da garganta"
                                           : "aumente o diâmetro da alma ou diminua o da garganta"),
                        "Alma mais estreita que a garganta: " + r});
  } else if (ratio && *ratio < limits.port_to_throat.value && low_kn(facts) && !range.empty()) {
    const std::string r = decimal(*ratio, 2);
    warnings.push_back({"a razão entre a seção da alma e a da garganta é de " + r + " no início da queima, abaixo de " +
                            ratio_limit_line + ", com Kn inicial de " + whole(facts.initial_Kn) + " e máximo de " +
                            whole(std::isfinite(facts.peak_Kn) ? facts.peak_Kn : facts.initial_Kn) + ", abaixo de " +
                            whole(facts.design_Kn_low) +
                            ": a garganta é grande demais; diminua o diâmetro da garganta, e não aumente o da alma, "
                            "que baixaria ainda mais o Kn",
                        "Garganta grande demais: alma/garganta " + r +
                            (limits.port_to_throat.origin == limit_origin::built_in
                                 ? std::string()
                                 : ", abaixo de " + ratio_limit + limit_tag(limits.port_to_throat))});
  } else if (ratio && *ratio < limits.port_to_throat.value) {
    const std::string r = decimal(*ratio, 2);
    warnings.push_back({"a razão entre a seção da alma e a da garganta é de " + r + " no início da queima, abaixo de " +
                            ratio_limit_line +
                            ": o gás corre depressa demais na alma, o que traz queima erosiva e um pico de "
                            "pressão na ignição; aumente o diâmetro da alma",
                        "Alma/garganta no início: " + r + ", abaixo de " + ratio_limit + limit_tag(limits.port_to_throat)});
  }
  if (flux && flux->flux > limits.port_flux.value) {
    const std::string f = whole(flux->flux);
    const std::string where = flux->segment > 0 ? " no fim do segmento " + std::to_string(flux->segment) : "";
    warnings.push_back({"o fluxo de massa na alma chega a " + f + " kg/(m²·s)" + where + " em t = " +
                            decimal(flux->time, 4) + " s, acima de " + flux_limit + " kg/(m²·s)" +
                            (own_flux ? "" : " (2 lb/(in²·s))") + limit_clause(limits.port_flux, "o limite", "fluxo_maximo") +
                            ": espere queima erosiva, que este cálculo não inclui, e uma "
                            "pressão real maior que a calculada; aumente o diâmetro da alma ou encurte o grão",
                        "Fluxo de massa na alma de " + f + " kg/(m²·s)" +
                            (flux->segment > 0 ? " (segmento " + std::to_string(flux->segment) + ")" : "") +
                            ", acima de " + flux_limit + limit_tag(limits.port_flux)});
  }
  if (secant_search && totals.unconverged_steps > 0) {
    const std::int64_t n = totals.unconverged_steps;
    const std::string t = decimal(totals.first_unconverged_time, 4);
    const std::string steps = std::to_string(n) + (n == 1 ? " passo" : " passos");
    const bool lost = !std::isfinite(totals.first_unconverged_trial) || !std::isfinite(totals.first_unconverged_residual);
    std::string shown = "no primeiro, partindo de " + bar(totals.first_unconverged_start) + " bar, a busca " +
                        (lost ? std::string("chegou a uma pressão tentada cujo balanço de massa não é um número")
                              : "parou em " + bar(totals.first_unconverged_trial) +
                                    " bar com o balanço de massa do passo em " +
                                    milligrams(totals.first_unconverged_residual) + " mg");
    if (totals.unconverged_far_row_steps > 0) {
      const std::int64_t m = totals.unconverged_far_row_steps;
      shown += "; em " + std::to_string(m) + " deles" +
               " a taxa de queima veio de uma linha da tabela longe da pressão do passo (no primeiro desses, a "
               "linha de " + bar(totals.first_far_row_pressure) + " bar, num passo que partiu de " +
               bar(totals.first_far_row_start) + " bar): acrescente à tabela linhas nessa faixa de pressão";
    } else if (lost) {
      shown += ": a secante saltou para pressões em que o balanço não tem valor (o guia, na seção dos ajustes da "
               "busca, mostra como passo_inicial, relaxacao e iteracoes_max a guiam)";
    } else if (totals.first_unconverged_residual < 0) {
      shown += ": nessa pressão sai pela garganta mais gás do que a superfície em queima produz, sinal de que o "
               "passo não tem equilíbrio acima da atmosférica";
    } else {
      shown += ": a busca não chegou ao equilíbrio em iteracoes_max = " + std::to_string(params.max_iterations) +
               " iterações";
    }
    warnings.push_back({"a busca da pressão não convergiu em " + steps + " da queima (" +
                            (n == 1 ? "em" : "o primeiro em") + " t = " + t +
                            " s): nesses passos a pressão ficou igual à atmosférica e o empuxo zero; " + shown,
                        "Pressão sem solução em " + steps + " da queima, " + (n == 1 ? "em " : "o primeiro em ") + t + " s"});
  }
  return warnings;
}

}  // namespace

std::vector<design_warning> design_warnings(const run_parameters& params, const run_constants& constants,
                                            const run_totals& totals, std::optional<flux_peak> flux,
                                            const design_facts& facts, bool secant_search,
                                            const design_limits& limits) {
  return findings(params, totals, initial_port_to_throat_ratio(params, constants), flux, facts, secant_search,
                  limits);
}

std::vector<design_warning> design_warnings(const grain_state& grain, const run_parameters& params,
                                            const run_constants& constants, const run_totals& totals,
                                            std::optional<flux_peak> flux, const design_facts& facts,
                                            bool secant_search, const design_limits& limits) {
  return findings(params, totals, initial_port_to_throat_ratio(grain, params, constants), flux, facts,
                  secant_search, limits);
}

std::vector<summary_figure> summary_figures(const run_parameters& params, const run_totals& totals,
                                            const run_constants& constants, std::optional<double> loaded_mass) {
  const double J = totals.total_impulse;
  std::vector<summary_figure> figures = {
      {"Impulso total", decimal(J, 2) + " N·s"},
      {"Classe", impulse_class_name(J)},
      {"Empuxo médio (toda a execução)", decimal(totals.mean_thrust, 2) + " N"},
      {"Empuxo máximo", decimal(totals.max_thrust, 2) + " N"},
      {"Tempo de queima total", decimal(totals.end_time, 3) + " s"},
      {"Pressão máxima (absoluta)", decimal(totals.max_pressure * 1e-5, 2) + " bar"},
  };
  if (loaded_mass && *loaded_mass > 0) {
    figures.push_back({"Isp (massa embarcada)", decimal(J / (*loaded_mass * constants.g0), 1) + " s"});
  } else {
    const double gas = params.time_step * totals.mass_flow_sum;
    figures.push_back({"Isp (massa de gás)", decimal(J / (constants.g0 * gas), 1) + " s"});
  }
  return figures;
}

std::vector<summary_figure> grain_summary(const design_facts& facts, std::optional<double> port_ratio,
                                          std::optional<flux_peak> flux) {
  return {
      {"Kn inicial / máx.", whole(facts.initial_Kn) + " / " + whole(facts.peak_Kn)},
      {"Alma/garganta inicial", port_ratio ? decimal(*port_ratio, 2) : "-"},
      {"Fluxo máx. na alma", flux ? whole(flux->flux) + " kg/(m²·s)" : "-"},
  };
}

// Fills lines greedily. At width 10, "alma estreita demais" gives three lines, as 4 + 1 + 8 and 8
// + 1 + 6 both exceed 10. An empty or blank text gives no lines.
std::vector<std::string> wrapped(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    // The last word has no blank after it; start then becomes size + 1, which ends the loop.
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    start = end + 1;
    // Consecutive blanks produce empty words; skipping them leaves single blanks in the output.
    if (word.empty()) continue;
    // The test for an empty line stops an overlong word from pushing an empty line ahead of
    // itself.
    if (!line.empty() && characters(line) + 1 + characters(word) > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void write_summary_script(const std::string& path, const run_parameters& params,
                          const std::vector<summary_figure>& figures, const std::string& designation,
                          const std::vector<design_warning>& warnings) {
  const std::string title = shown_title(params);
  const std::string table = plot_string(output_name(params, ".txt"));
  auto label = [](std::string_view text, double x, double y, const char* placement, const char* font = nullptr) {
    std::string line = "set label " + quoted(text) + " at " + screen(x, y) + " " + placement;
    if (font) line += std::string(" font ") + quoted(font);
    return line + " noenhanced";
  };

  text_file file(path);
  write_picture_opening(file, 1280, 720, output_name(params, "_resumo.png"));
  file.put_record(label(title, 0.5, 0.95, "center", characters(title) > 60 ? ",13" : ",20"));
  // The designation's mean thrust is the one of the NFPA 1125 burn, not the
  // whole run's mean of the box: the line says so.
  file.put_record(label(designation + " (classe e empuxo médio da queima NFPA 1125)", 0.5, 0.895, "center", ",16"));

  // The box: the key figures, name on the left and value on the right, then
  // the warnings; it ends below its last line.
  std::vector<std::string> box;
  double y = box_top - 0.045;
  for (const summary_figure& f : figures) {
    box.push_back(label(f.label, box_left + 0.012, y, "left"));
    box.push_back(label(f.value, box_right - 0.012, y, "right"));
    y -= figures.size() > 8 ? dense_figure_spacing : figure_spacing;
  }
  y -= 0.02;
  box.push_back(label(warnings.empty() ? "Nenhum aviso de projeto" : "Avisos de projeto:", box_left + 0.012, y,
                      "left", ",13"));
  for (const design_warning& w : warnings) {
    y -= warning_spacing;
    const std::vector<std::string> lines = wrapped(w.brief, warning_width);
    for (std::size_t k = 0; k < lines.size() && y > box_bottom + 0.015; ++k) {
      if (k > 0) y -= warning_spacing;
      box.push_back(label((k == 0 ? "• " : "  ") + lines[k], box_left + 0.012, y, "left"));
    }
  }
  const double bottom = std::max(box_bottom, y - 0.04);
  file.put_record("set object 1 rectangle from " + screen(box_left, bottom) + " to " + screen(box_right, box_top) +
                  " behind fillcolor rgb '#f4f4f4' fillstyle solid 1.0 border linecolor rgb '#808080'");
  for (const std::string& line : box) file.put_record(line);

  file.put_record("set lmargin at screen 0.08");
  file.put_record("set rmargin at screen 0.62");
  file.put_record("set tmargin at screen " + decimal(box_top, 3));
  file.put_record("set bmargin at screen " + decimal(box_bottom, 3));
  file.put_record("set grid");
  file.put_record("set key at screen 0.35, 0.03 center bottom horizontal");
  file.put_record("set xlabel 't (s)'");
  file.put_record("set ylabel 'Empuxo (N)'");
  file.put_record("set y2label 'Pressão absoluta na câmara (bar)' textcolor rgb '#c0392b'");
  file.put_record("set ytics nomirror");
  file.put_record("set y2tics textcolor rgb '#c0392b'");
  file.put_record("set yrange [0:*]");
  file.put_record("set y2range [0:*]");
  file.put_record("plot " + table + " using 2:3 axes x1y1 title 'Empuxo' with lines linetype -1 linewidth 2, " + table +
                  " using 2:5 axes x1y2 title 'Pressão' with lines linewidth 2 linecolor rgb '#c0392b'");
  file.close();
}

void draw_summary(const run_parameters& params, const std::vector<summary_figure>& figures,
                  const std::string& designation, const std::vector<design_warning>& warnings) {
  const std::string path = output_name(params, "_resumo.gnu");
  write_summary_script(path, params, figures, designation, warnings);
  draw_picture(path, output_name(params, "_resumo.png"), plot_time_limit(params));
}

}  // namespace tervol

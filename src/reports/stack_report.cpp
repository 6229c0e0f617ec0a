#include "reports/stack_report.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/chamber.h"
#include "reports/decimal_text.h"
#include "reports/project.h"

namespace tervol {

namespace {

// The faces that burn as the named file writes them, forward end first.
std::string faces_text(unsigned faces) {
  std::string text;
  auto add = [&](unsigned face, const char* name) {
    if (!(faces & face)) return;
    if (!text.empty()) text += ", ";
    text += name;
  };
  add(face_port, "alma");
  add(face_outer, "externa");
  add(face_forward, "dianteira");
  add(face_aft, "traseira");
  return text;
}

std::string segment_label(std::size_t k) { return "segmento " + std::to_string(k + 1); }

}  // namespace

void write_stack_echo(record_sink& sink, const motor_description& m) {
  static const compiled_format text_line = compile_format("(A)");
  static const compiled_format real_line = compile_format("(1P,E10.3,A)");
  static const compiled_format integer_line = compile_format("(I10,A)");
  auto real = [&](double v, const std::string& label) { write_formatted(sink, real_line, {v, " :: " + label}); };
  const bool own = segments_name_propellants(m);
  const std::vector<std::string> names = segment_propellant_names(m);
  for (std::size_t k = 0; k < m.segments.size(); ++k) {
    const segment_description& s = m.segments[k];
    const std::string key = "[[segmento]] " + std::to_string(k + 1) + " ";
    real(s.outer_diameter, key + "diametro_externo (m)");
    real(s.core_diameter, key + "diametro_alma (m)");
    real(s.length, key + "comprimento (m)");
    write_formatted(sink, text_line, {"'" + faces_text(s.faces) + "' :: " + key + "faces"});
    real(s.spacing, key + "espacamento (m)");
    if (own) write_formatted(sink, text_line, {"'" + names[k] + "' :: " + key + "propelente"});
    if (!is_shaped(s)) continue;
    // A shaped port: its form and the keys it reads.
    const port_shape& p = s.port;
    write_formatted(sink, text_line, {"'" + s.form + "' :: " + key + "forma"});
    for (std::string_view name : keys_of_form(p.form)) {
      const std::string label = key + std::string(name);
      if (name == "aletas" || name == "pontas") {
        write_formatted(sink, integer_line, {name == "aletas" ? p.fins : p.points, " :: " + label});
      } else if (name == "aletas_invertidas") {
        write_formatted(sink, text_line, {std::string(p.inverted_fins ? "'true'" : "'false'") + " :: " + label});
      } else if (name == "contorno") {
        write_formatted(sink, integer_line, {static_cast<std::int32_t>(p.outline.size()), " :: " + label + " (pontos)"});
      } else if (name != "diametro_alma") {
        const double v = name == "largura_aleta"        ? p.fin_width
                         : name == "comprimento_aleta"  ? p.fin_length
                         : name == "comprimento_ponta"  ? p.point_length
                         : name == "largura_ponta"      ? p.point_width
                         : name == "excentricidade"     ? p.eccentricity
                         : name == "largura_fenda"      ? p.slot_width
                         : name == "deslocamento_fenda" ? p.slot_offset
                         : name == "comprimento_fenda"  ? p.slot_length
                         : name == "diametro_haste"     ? p.rod_diameter
                                                        : p.support_diameter;
        real(v, label + " (m)");
      }
    }
  }
  real(chamber_inner_diameter(m), "[camara] diametro_interno (m)");
  real(chamber_length(m), "[camara] comprimento (m)");
  real(m.chamber.motor_diameter.value_or(chamber_inner_diameter(m)), "[camara] diametro_motor (m)");
  real(m.chamber.motor_length.value_or(chamber_length(m)), "[camara] comprimento_motor (m)");
}

bool segments_name_propellants(const motor_description& m) {
  return std::any_of(m.segments.begin(), m.segments.end(),
                     [](const segment_description& s) { return s.propellant.has_value(); });
}

std::vector<std::string> segment_propellant_names(const motor_description& m) {
  std::vector<std::string> names;
  for (const segment_description& s : m.segments) {
    const std::string& name = s.propellant ? s.propellant->name : m.propellant.name;
    names.push_back(name.empty() ? "sem nome" : name);
  }
  return names;
}

std::string propellants_joined(const motor_description& m) {
  if (!segments_name_propellants(m)) return "";
  std::vector<std::string> distinct;
  for (const std::string& name : segment_propellant_names(m))
    if (std::find(distinct.begin(), distinct.end(), name) == distinct.end()) distinct.push_back(name);
  std::string joined;
  for (const std::string& name : distinct) joined += (joined.empty() ? "" : "/") + name;
  return joined;
}

void add_segment_propellants(stack_figures& f, const motor_description& m, const grain_state& grain,
                             const run_parameters& params) {
  if (!segments_name_propellants(m)) return;
  f.segment_propellant = segment_propellant_names(m);
  for (std::size_t k = 0; k < grain.segments.size(); ++k) {
    const segment_state& s = grain.segments[k];
    const double mass = (s.density > 0 ? s.density : params.propellant_density) * loaded_volume_of(s);
    const std::string& name = f.segment_propellant[k];
    auto known = std::find_if(f.propellant_masses.begin(), f.propellant_masses.end(),
                              [&name](const std::pair<std::string, double>& p) { return p.first == name; });
    if (known == f.propellant_masses.end()) {
      f.propellant_masses.emplace_back(name, mass);
    } else {
      known->second = known->second + mass;
    }
  }
}

void kn_monitor::put_step(const step_record& step, const grain_state& grain) {
  if (!(step.r > 0)) return;  // the depressurisation phase
  if (!(burning_area_of(grain) > 0)) return;  // the row in which the last segment burned out
  peak_ = std::max(peak_, step.K);
  last_ = step.K;
}

stack_figures stack_figures_of(const grain_state& grain, const run_parameters& params, const run_constants& constants,
                               double initial_Ab, const kn_monitor& kn, std::optional<flux_peak> flux) {
  stack_figures f;
  f.initial_Kn = initial_Ab / constants.throat_area;
  f.peak_Kn = std::max(kn.peak(), f.initial_Kn);
  f.final_Kn = kn.last();
  f.initial_port_ratio = initial_port_to_throat_ratio(grain, params, constants);
  if (const std::optional<narrowest_port> narrow = initial_narrowest_port(grain)) {
    f.min_port_ratio = narrow->area / constants.throat_area;
    f.min_port_segment = narrow->segment;
  }
  f.flux = flux;
  f.volume_loading = volume_loading(grain);
  auto time_of = [&](std::int32_t step) -> std::optional<double> {
    if (step > 0) return static_cast<double>(step) * params.time_step;
    return std::nullopt;
  };
  for (const segment_state& s : grain.segments) {
    f.burns.push_back(s.faces != 0);
    f.web_burnout.push_back(time_of(s.burnout_step));
    if (s.section.is_circle()) {
      f.slivers.push_back(std::nullopt);
      continue;
    }
    // The propellant left at the web thickness over that loaded.
    const double W = s.web_thickness;
    const double loaded = loaded_volume_of(s);
    const double left = W < s.web ? s.section.at(W).propellant_area * (s.L0 - s.ends * W) : 0.0;
    f.slivers.push_back(stack_figures::sliver{W, s.web, time_of(s.thickness_step), time_of(s.burnout_step),
                                              loaded > 0 ? left / loaded : 0.0});
  }
  return f;
}

std::vector<std::string> stack_project_lines(const stack_figures& f) {
  std::vector<std::string> lines;
  lines.push_back(project_line("Kn inicial", f.initial_Kn, 1, ""));
  lines.push_back(project_line("Kn máximo", f.peak_Kn, 1, ""));
  lines.push_back(project_line("Kn final", f.final_Kn, 1, ""));
  const std::string aft = segment_label(f.web_burnout.size() - 1);
  if (f.initial_port_ratio) {
    lines.push_back(project_line("Razão alma/garganta inicial (" + aft + ", o último)", *f.initial_port_ratio, 2, ""));
  } else {
    lines.push_back("     Razão alma/garganta inicial = o " + aft + " (o último) não tem alma");
  }
  if (f.min_port_ratio) {
    lines.push_back(project_line("Razão alma/garganta mínima (" + segment_label(f.min_port_segment - 1) + ")",
                                 *f.min_port_ratio, 2, ""));
  } else {
    lines.push_back("     Razão alma/garganta mínima = nenhum segmento tem alma");
  }
  if (f.flux) {
    lines.push_back(project_line("Fluxo de massa máximo na alma", f.flux->flux, 1, "kg/(m²·s)") + ", no fim do " +
                    segment_label(f.flux->segment - 1) + " em t = " + fixed(f.flux->time, 4) + " s");
  } else {
    lines.push_back("     Fluxo de massa máximo na alma = nenhuma alma levou gás");
  }
  lines.push_back(project_line("Carregamento volumétrico", f.volume_loading * 100, 2, "%"));
  for (const auto& [name, mass] : f.propellant_masses)
    lines.push_back(project_line("Massa embarcada de " + name, mass, 4, "kg"));
  for (std::size_t k = 0; k < f.web_burnout.size(); ++k) {
    std::string label = "Fim do web do " + segment_label(k);
    if (!f.segment_propellant.empty()) label += " (" + f.segment_propellant[k] + ")";
    if (k < f.slivers.size() && f.slivers[k]) {
      const stack_figures::sliver& s = *f.slivers[k];
      lines.push_back(project_line("Espessura do web do " + segment_label(k), s.web * 1e3, 2, "mm") +
                      (s.web < s.last ? " (a alma chega à câmara; as lascas queimam até " + fixed(s.last * 1e3, 2) + " mm)"
                                      : std::string(" (sem lascas)")));
      lines.push_back(s.web_time ? project_line(label, *s.web_time, 4, "s")
                                 : "     " + label + " = não chegou durante a simulação");
      std::string sliver = project_line("Lascas do " + segment_label(k) + " (propelente queimado após o fim do web)",
                                        s.share * 100, 2, "%");
      if (s.burnout) sliver += ", até t = " + fixed(*s.burnout, 4) + " s";
      lines.push_back(sliver);
      continue;
    }
    if (f.web_burnout[k]) {
      lines.push_back(project_line(label, *f.web_burnout[k], 4, "s"));
    } else if (!f.burns[k]) {
      lines.push_back("     " + label + " = nada nele queima");
    } else {
      lines.push_back("     " + label + " = não chegou durante a simulação");
    }
  }
  return lines;
}

std::vector<summary_figure> stack_summary(const stack_figures& f) {
  std::vector<summary_figure> figures;
  figures.push_back({"Kn inicial / máx. / final",
                     fixed(f.initial_Kn, 0) + " / " + fixed(f.peak_Kn, 0) + " / " + fixed(f.final_Kn, 0)});
  figures.push_back({"Alma/garganta inicial / mín.", (f.initial_port_ratio ? fixed(*f.initial_port_ratio, 2) : "-") +
                                                         " / " + (f.min_port_ratio ? fixed(*f.min_port_ratio, 2) : "-")});
  if (f.flux) {
    figures.push_back({"Fluxo máx. na alma",
                       fixed(f.flux->flux, 0) + " kg/(m²·s) (seg. " + std::to_string(f.flux->segment) + ")"});
  }
  figures.push_back({"Carregamento volumétrico", fixed(f.volume_loading * 100, 1) + " %"});
  double first = 0, last = 0;
  bool any = false, all = true;
  for (std::size_t k = 0; k < f.web_burnout.size(); ++k) {
    // A shaped port's web ends when it first meets the case.
    const std::optional<double>& t =
        k < f.slivers.size() && f.slivers[k] ? f.slivers[k]->web_time : f.web_burnout[k];
    if (!t) {
      if (f.burns[k]) all = false;
      continue;
    }
    first = any ? std::min(first, *t) : *t;
    last = any ? std::max(last, *t) : *t;
    any = true;
  }
  if (any) {
    const std::string value =
        first == last ? fixed(last, 3) + " s" : fixed(first, 3) + " a " + fixed(last, 3) + " s";
    figures.push_back({all ? "Fim do web" : "Fim do web (parte)", value});
  }
  return figures;
}

}  // namespace tervol

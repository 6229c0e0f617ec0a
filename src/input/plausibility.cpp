#include "input/plausibility.h"

#include <charconv>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "input/named_motor.h"
#include "input/units.h"
#include "model/chamber.h"
#include "records/error.h"

namespace tervol {

namespace {

// Propellant densities, kg/m3: no solid but a foam is lighter than cork
// (about 240 kg/m3), none is denser than osmium (22590 kg/m3).
constexpr double least_solid_density = 100;
constexpr double densest_solid_density = 23000;
// Steel, kg/m3 (stainless; carbon steel 7850): a case of the motor's size
// weighs less than a solid cylinder of it.
constexpr double steel_density = 8000;
// A rated pressure a unit is taken to have been meant in only up to this, Pa:
// far beyond any rocket case (a gun's chamber holds some 400 MPa).
constexpr double strongest_case_pressure = 1e9;

// A number in the shortest text that reads back as the same double.
std::string number_text(double v) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

// A value in the unit a user of the named file reads it best in.
std::string readable(double v, quantity q) {
  char text[64];
  switch (q) {
    case quantity::length: std::snprintf(text, sizeof text, "%.6g mm", v * 1e3); break;
    case quantity::mass: std::snprintf(text, sizeof text, "%.3g kg", v); break;
    case quantity::pressure: std::snprintf(text, sizeof text, "%.6g Pa", v); break;
    default: std::snprintf(text, sizeof text, "%.6g %s", v, bare_unit(q)); break;
  }
  return text;
}

// A value as the file wrote it: a number without unit in its bare unit
// ("6.9 m"), else readable.
std::string shown(const motor_description& m, const std::string& dotted, double v, quantity q) {
  if (m.bare_numbers.count(dotted)) return number_text(v) + " " + bare_unit(q);
  return readable(v, q);
}

// The units a number written without unit was most likely meant in.
std::vector<const char*> meant_units(quantity q) {
  switch (q) {
    case quantity::length: return {"mm", "cm", "in"};
    case quantity::mass: return {"g", "lb"};
    case quantity::density: return {"g/cm3", "lb/in3"};
    case quantity::pressure: return {"MPa", "bar", "psi"};
    default: return {};
  }
}

// For a key written as a number without unit: that such a number is in the
// bare unit, and the usual units in which the same number passes `possible`
// ("; um número sem unidade está em m: para 6.9 mm, escreva \"6.9 mm\"").
// Empty for a value written with its unit.
template <typename Possible>
std::string unit_hint(const motor_description& m, const std::string& dotted, double v, quantity q,
                      Possible possible) {
  if (!m.bare_numbers.count(dotted)) return "";
  const std::string number = number_text(v);
  std::vector<std::string> meant;
  for (const char* unit : meant_units(q)) {
    const unit_reading r = read_with_unit(number + " " + unit, q);
    if (r.error.empty() && possible(r.value)) meant.push_back(number + " " + unit);
  }
  std::string hint = std::string("; um número sem unidade está em ") + bare_unit(q);
  if (meant.empty()) return hint;
  std::string said, written;
  for (std::size_t k = 0; k < meant.size(); ++k) {
    const char* between = k == 0 ? "" : k + 1 == meant.size() ? " ou " : ", ";
    said += between + meant[k];
    written += between + ("\"" + meant[k] + "\"");
  }
  return hint + ": para " + said + ", escreva " + written;
}

[[noreturn]] void refuse(const motor_description& m, const std::string& dotted, const std::string& what) {
  const std::size_t dot = dotted.rfind('.');
  throw input_error(m.file_name, line_in(m, dotted),
                    "[" + dotted.substr(0, dot) + "] " + dotted.substr(dot + 1) + ": " + what);
}

// Lengths that agree to rounding: a case written as long as its stack holds
// it, whatever the sum of the stack's decimal lengths rounds to.
bool shorter(double length, double limit) { return length < limit - 1e-12 * limit; }

// The grain's length as the case holds it: with the plug of type 10 at the head.
double grain_length(const grain_description& g) { return g.type == 10 ? g.length + g.plug_length : g.length; }

// The motor's outer diameter and overall length, m: the file's, else those of
// what it holds (the grain's; a stack's chamber).
double motor_diameter(const motor_description& m) {
  if (m.chamber.motor_diameter) return *m.chamber.motor_diameter;
  return m.grain ? m.grain->outer_diameter : chamber_inner_diameter(m);
}
double motor_length(const motor_description& m) {
  if (m.chamber.motor_length) return *m.chamber.motor_length;
  return m.grain ? grain_length(*m.grain) : chamber_length(m);
}

// "(diametro_motor = 38 mm)", or what it defaults to.
std::string motor_diameter_shown(const motor_description& m) {
  if (m.chamber.motor_diameter) return "(diametro_motor = " + readable(*m.chamber.motor_diameter, quantity::length) + ")";
  return "(" + readable(motor_diameter(m), quantity::length) + ": sem diametro_motor, o " +
         (m.grain ? "do grão" : "da câmara") + ")";
}

// The density `rho` of the propellant of `key` ("propelente.densidade"),
// with its line and its number as `m` holds them.
void check_density_of(const motor_description& m, const std::string& key, double rho) {
  auto possible = [](double v) { return v >= least_solid_density && v <= densest_solid_density; };
  if (possible(rho)) return;
  refuse(m, key,
         shown(m, key, rho, quantity::density) +
             " não é a massa específica de um propelente sólido, que fica entre 100 kg/m3 (mais leve que a "
             "cortiça) e 23000 kg/m3 (o ósmio, o sólido mais denso)" +
             unit_hint(m, key, rho, quantity::density, possible));
}

void check_density(const motor_description& m) {
  if (m.propellant.density) check_density_of(m, "propelente.densidade", *m.propellant.density);
  // A segment's own propellant, with its own line and number.
  const std::string key = "segmento.propelente.densidade";
  for (const segment_description& s : m.segments) {
    if (!s.propellant || !s.propellant->density) continue;
    const propellant_description& p = *s.propellant;
    motor_description own;
    own.file_name = m.file_name;
    const auto line = p.key_lines.find("densidade");
    own.lines[key] = line != p.key_lines.end() ? line->second : p.line;
    if (p.bare_keys.count("densidade")) own.bare_numbers.insert(key);
    check_density_of(own, key, *p.density);
  }
}

void check_empty_mass(const motor_description& m) {
  if (!m.chamber.empty_mass) return;
  const double D = motor_diameter(m);
  const double L = motor_length(m);
  const double heaviest = steel_density * std::numbers::pi / 4 * D * D * L;
  if (!(heaviest > 0)) return;
  const double mass = *m.chamber.empty_mass;
  auto possible = [heaviest](double v) { return v <= heaviest; };
  if (possible(mass)) return;
  const std::string key = "camara.massa_vazia";
  refuse(m, key,
         shown(m, key, mass, quantity::mass) + " é mais que a massa de um cilindro maciço de aço do tamanho do motor (" +
             readable(D, quantity::length) + " por " + readable(L, quantity::length) + ": " +
             readable(heaviest, quantity::mass) + "), e nenhuma caixa pesa tanto" +
             unit_hint(m, key, mass, quantity::mass, possible));
}

void check_exit(const motor_description& m) {
  if (!m.nozzle.exit_diameter) return;
  const double D = motor_diameter(m);
  const double exit = *m.nozzle.exit_diameter;
  const double throat = m.nozzle.throat_diameter;
  auto possible = [D, throat](double v) { return v > throat && v <= D; };
  if (!(D > 0) || exit <= D) return;
  const std::string key = "bocal.diametro_saida";
  refuse(m, key,
         "a saída de " + shown(m, key, exit, quantity::length) + " passa do diâmetro do motor " +
             motor_diameter_shown(m) + unit_hint(m, key, exit, quantity::length, possible));
}

// Efficiency, Cd and Et: fractions, which a percentage typed for them passes.
void check_fraction(const motor_description& m, const char* key, double v, const char* what) {
  if (!(v > 1)) return;
  const std::string dotted = std::string("bocal.") + key;
  std::string hint;
  if (v >= 10 && v <= 100) hint = ": para " + number_text(v) + " %, escreva " + number_text(v / 100);
  refuse(m, dotted,
         number_text(v) + " passa de 1; " + what + " é uma fração, no máximo 1 (0.90 para 90 %)" + hint);
}

void check_limits(const motor_description& m) {
  const limits_description& l = m.limits;
  const double ambient = m.simulation.atmospheric_pressure;
  if (l.max_pressure && !(*l.max_pressure > ambient)) {
    const std::string key = "limites.pressao_maxima";
    refuse(m, key,
           shown(m, key, *l.max_pressure, quantity::pressure) + " não passa da pressão ambiente (" +
               readable(ambient, quantity::pressure) + "): o tubo não aguentaria nem a ignição" +
               unit_hint(m, key, *l.max_pressure, quantity::pressure,
                         [ambient](double v) { return v > ambient && v <= strongest_case_pressure; }));
  }
  if (l.min_port_to_throat_ratio && !(*l.min_port_to_throat_ratio >= 1))
    refuse(m, "limites.razao_alma_garganta_minima",
           number_text(*l.min_port_to_throat_ratio) +
               " fica abaixo de 1; o mínimo é ao menos 1 (uma alma mais estreita que a garganta já tem aviso próprio)");
}

}  // namespace

void check_throat_fits(const motor_description& m) {
  const double throat = m.nozzle.throat_diameter;
  const double bore = m.grain ? m.grain->outer_diameter : chamber_inner_diameter(m);
  auto possible = [bore](double v) { return v < bore; };
  if (!(bore > 0) || possible(throat) || !(throat > 0)) return;
  const std::string key = "bocal.diametro_garganta";
  const std::string around =
      m.grain ? "que o grão (diametro_externo = " + readable(bore, quantity::length) + ")"
              : "que a câmara (diâmetro interno de " + readable(bore, quantity::length) + ")";
  refuse(m, key,
         "a garganta de " + shown(m, key, throat, quantity::length) + " não é mais estreita " + around +
             ", e o bocal fecha o tubo que o envolve" + unit_hint(m, key, throat, quantity::length, possible));
}

void check_case_holds_grain(const motor_description& m) {
  const case_description& c = m.chamber;
  if (m.grain) {
    const grain_description& grain = *m.grain;
    if (c.motor_diameter && *c.motor_diameter < grain.outer_diameter)
      refuse(m, "camara.diametro_motor",
             "o motor (" + shown_real(*c.motor_diameter) + " m) é mais estreito que o grão (diametro_externo = " +
                 shown_real(grain.outer_diameter) + " m)");
    if (c.motor_length && *c.motor_length < grain_length(grain))
      refuse(m, "camara.comprimento_motor",
             "o motor (" + shown_real(*c.motor_length) + " m) é mais curto que o grão (" +
                 shown_real(grain_length(grain)) + " m)");
    return;
  }
  if (m.segments.empty()) return;
  const double bore = chamber_inner_diameter(m);
  const double length = chamber_length(m);
  if (c.motor_diameter && *c.motor_diameter < bore)
    refuse(m, "camara.diametro_motor",
           "o motor (" + readable(*c.motor_diameter, quantity::length) + ") é mais estreito que a câmara (" +
               readable(bore, quantity::length) +
               (c.inner_diameter ? ", diametro_interno" : ", o diâmetro externo do segmento mais largo") + ")");
  if (c.motor_length && shorter(*c.motor_length, length))
    refuse(m, "camara.comprimento_motor",
           "o motor (" + readable(*c.motor_length, quantity::length) + ") é mais curto que a câmara (" +
               readable(length, quantity::length) +
               (c.length ? ", comprimento" : ", os segmentos e os espaçamentos somados") + ")");
}

void check_plausible(const motor_description& m) {
  check_density(m);
  check_case_holds_grain(m);
  check_empty_mass(m);
  check_throat_fits(m);
  check_exit(m);
  check_fraction(m, "eficiencia", m.nozzle.efficiency, "a eficiência do bocal");
  check_fraction(m, "coeficiente_descarga", m.nozzle.Cd, "o coeficiente de descarga");
  check_fraction(m, "eficiencia_temperatura", m.nozzle.Et, "a eficiência de temperatura");
  check_limits(m);
}

}  // namespace tervol

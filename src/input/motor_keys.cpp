#include "input/motor_keys.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "records/error.h"
#include "records/text.h"

namespace tervol {

namespace {

using value_ref = double* (*)(motor_description&, std::size_t segment);

// One real-valued key: its table, its name in the table, its kind, and where
// a motor keeps it (a key the file may leave out is kept in an optional,
// which `ensure` sets first).
struct key_entry {
  const char* table;
  const char* key;
  std::optional<quantity> kind;
  value_ref ref;
};

template <typename T>
double* set_first(std::optional<T>& o, double fallback) {
  if (!o) o = fallback;
  return &*o;
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// clang-format off
const key_entry entries[] = {
  {"grao", "diametro_externo", quantity::length, [](motor_description& m, std::size_t) { return &m.grain->outer_diameter; }},
  {"grao", "diametro_alma", quantity::length, [](motor_description& m, std::size_t) { return &m.grain->core_diameter; }},
  {"grao", "comprimento", quantity::length, [](motor_description& m, std::size_t) { return &m.grain->length; }},
  {"grao", "taxa_ativacao", quantity::speed, [](motor_description& m, std::size_t) { return &m.grain->activation_rate; }},
  {"grao", "diametro_cone_1", quantity::length, [](motor_description& m, std::size_t) { return &m.grain->cone_diameter_1; }},
  {"grao", "diametro_cone_2", quantity::length, [](motor_description& m, std::size_t) { return &m.grain->cone_diameter_2; }},
  {"grao", "comprimento_tampao", quantity::length, [](motor_description& m, std::size_t) { return &m.grain->plug_length; }},
  {"segmento", "diametro_externo", quantity::length, [](motor_description& m, std::size_t s) { return &m.segments[s].outer_diameter; }},
  {"segmento", "diametro_alma", quantity::length, [](motor_description& m, std::size_t s) { return &m.segments[s].core_diameter; }},
  {"segmento", "comprimento", quantity::length, [](motor_description& m, std::size_t s) { return &m.segments[s].length; }},
  {"segmento", "espacamento", quantity::length, [](motor_description& m, std::size_t s) { return &m.segments[s].spacing; }},
  {"propelente", "densidade", quantity::density, [](motor_description& m, std::size_t) { return set_first(m.propellant.density, nan); }},
  {"propelente", "a", quantity::burn_rate_coefficient, [](motor_description& m, std::size_t) { return set_first(m.propellant.a, nan); }},
  {"propelente", "n", std::nullopt, [](motor_description& m, std::size_t) { return set_first(m.propellant.n, nan); }},
  {"propelente", "k", std::nullopt, [](motor_description& m, std::size_t) { return set_first(m.propellant.k, nan); }},
  {"propelente", "k_bifasico", std::nullopt, [](motor_description& m, std::size_t) { return set_first(m.propellant.k_two_phase, nan); }},
  {"propelente", "massa_molar", quantity::molar_mass, [](motor_description& m, std::size_t) { return set_first(m.propellant.molar_mass, nan); }},
  {"propelente", "temperatura_chama", quantity::temperature, [](motor_description& m, std::size_t) { return set_first(m.propellant.flame_temperature, nan); }},
  {"camara", "diametro_interno", quantity::length, [](motor_description& m, std::size_t) { return set_first(m.chamber.inner_diameter, nan); }},
  {"camara", "comprimento", quantity::length, [](motor_description& m, std::size_t) { return set_first(m.chamber.length, nan); }},
  {"camara", "diametro_motor", quantity::length, [](motor_description& m, std::size_t) { return set_first(m.chamber.motor_diameter, nan); }},
  {"camara", "comprimento_motor", quantity::length, [](motor_description& m, std::size_t) { return set_first(m.chamber.motor_length, nan); }},
  {"camara", "massa_vazia", quantity::mass, [](motor_description& m, std::size_t) { return set_first(m.chamber.empty_mass, nan); }},
  {"bocal", "diametro_garganta", quantity::length, [](motor_description& m, std::size_t) { return &m.nozzle.throat_diameter; }},
  {"bocal", "diametro_saida", quantity::length, [](motor_description& m, std::size_t) { return set_first(m.nozzle.exit_diameter, nan); }},
  {"bocal", "semiangulo_divergente", quantity::angle, [](motor_description& m, std::size_t) { return &m.nozzle.divergent_half_angle; }},
  {"bocal", "eficiencia", std::nullopt, [](motor_description& m, std::size_t) { return &m.nozzle.efficiency; }},
  {"bocal", "coeficiente_descarga", std::nullopt, [](motor_description& m, std::size_t) { return &m.nozzle.Cd; }},
  {"bocal", "eficiencia_temperatura", std::nullopt, [](motor_description& m, std::size_t) { return &m.nozzle.Et; }},
  {"simulacao", "pressao_ambiente", quantity::pressure, [](motor_description& m, std::size_t) { return &m.simulation.atmospheric_pressure; }},
  {"simulacao", "passo_tempo", quantity::time, [](motor_description& m, std::size_t) { return &m.simulation.time_step; }},
  {"simulacao", "tolerancia", quantity::pressure, [](motor_description& m, std::size_t) { return &m.simulation.tolerance; }},
  {"simulacao", "relaxacao", std::nullopt, [](motor_description& m, std::size_t) { return &m.simulation.relax; }},
  {"simulacao", "passo_inicial", quantity::pressure, [](motor_description& m, std::size_t) { return &m.simulation.ho; }},
  {"limites", "pressao_maxima", quantity::pressure, [](motor_description& m, std::size_t) { return set_first(m.limits.max_pressure, nan); }},
  {"limites", "fluxo_maximo", quantity::mass_flux, [](motor_description& m, std::size_t) { return set_first(m.limits.max_port_flux, nan); }},
  {"limites", "razao_alma_garganta_minima", std::nullopt, [](motor_description& m, std::size_t) { return set_first(m.limits.min_port_to_throat_ratio, nan); }},
};
// clang-format on

std::string dotted_of(const key_entry& e) {
  if (std::string_view(e.table) == "segmento") return std::string("segmento.1.") + e.key;
  return std::string(e.table) + "." + e.key;
}

struct located {
  const key_entry* entry = nullptr;
  std::size_t segment = 0;  // from 0
};

// The entry and segment of a dotted name, or no entry.
located locate(std::string_view dotted) {
  located at;
  const std::size_t dot = dotted.find('.');
  if (dot == std::string_view::npos) return at;
  const std::string_view table = dotted.substr(0, dot);
  std::string_view key = dotted.substr(dot + 1);
  if (table == "segmento") {
    const std::size_t second = key.find('.');
    if (second == std::string_view::npos) return at;
    std::size_t number = 0;
    const auto [end, ec] = std::from_chars(key.data(), key.data() + second, number);
    if (ec != std::errc() || end != key.data() + second || number < 1) return at;
    at.segment = number - 1;
    key = key.substr(second + 1);
  }
  for (const key_entry& e : entries)
    if (table == e.table && key == e.key) at.entry = &e;
  return at;
}

[[noreturn]] void refuse(std::string_view where, const std::string& what) {
  throw run_error(std::string(where) + ": " + what);
}

}  // namespace

numeric_key find_numeric_key(const motor_description& motor, std::string_view dotted, std::string_view where) {
  const located at = locate(dotted);
  const std::string name(dotted);
  if (at.entry == nullptr) {
    std::string closest;
    std::size_t best = std::numeric_limits<std::size_t>::max();
    for (const key_entry& e : entries) {
      const std::string candidate = dotted_of(e);
      const std::size_t d = edit_distance(dotted, candidate);
      if (d < best) {
        best = d;
        closest = candidate;
      }
    }
    refuse(where, "'" + name + "' não é uma chave numérica do arquivo com nomes (a mais próxima é '" + closest +
                      "'; os segmentos se numeram a partir de 1)");
  }
  const std::string_view table = at.entry->table;
  const std::string_view key = at.entry->key;
  if (table == "grao" && !motor.grain)
    refuse(where, "'" + name + "': o motor não tem [grao]; é uma pilha de segmentos (segmento.N.<chave>)");
  if (table == "grao") {
    // Keys that only some grain types read: a sweep of one of them would run
    // the same motor at every value.
    const std::int32_t type = motor.grain->type;
    const bool read = key == "taxa_ativacao"                                          ? type == 4
                      : key == "diametro_cone_1" || key == "diametro_cone_2" ? type >= 8 && type <= 10
                      : key == "comprimento_tampao"                                 ? type == 10
                                                                                    : true;
    if (!read)
      refuse(where, "'" + name + "': o grão tipo " + std::to_string(type) +
                        " não usa esta chave, e a varredura daria o mesmo motor em todos os valores");
  }
  const bool property = key == "k" || key == "k_bifasico" || key == "massa_molar" || key == "temperatura_chama";
  if (table == "propelente" && property && motor.propellant.original >= 0)
    refuse(where, "'" + name + "': as propriedades de " + motor.propellant.name +
                      " vêm dos ajustes do modelo original, que não leem esta chave");
  if (table == "camara" && (key == "diametro_interno" || key == "comprimento") && motor.grain)
    refuse(where, "'" + name + "': só vale para uma pilha de segmentos; num motor [grao] a câmara é o envelope do grão");
  if (table == "bocal" && key == "semiangulo_divergente" && !motor.nozzle.exit_diameter)
    refuse(where, "'" + name + "': só vale com diametro_saida (sem ele a expansão é ideal)");
  if (table == "propelente" && (key == "a" || key == "n") && !motor.propellant.table.empty())
    refuse(where, "'" + name + "': o motor lê a e n da tabela " + motor.propellant.table +
                      ", e a varredura daria o mesmo motor em todos os valores");
  if (table == "limites")
    refuse(where, "'" + name + "': um limite só muda os avisos, e a varredura daria o mesmo motor em todos os valores");
  if (table == "segmento") {
    if (motor.segments.empty()) refuse(where, "'" + name + "': o motor não tem [[segmento]]; é um motor [grao]");
    if (at.segment >= motor.segments.size())
      refuse(where, "'" + name + "': o motor tem " + std::to_string(motor.segments.size()) +
                        (motor.segments.size() == 1 ? " segmento" : " segmentos"));
  }
  return {name, at.entry->kind};
}

double read_key_value(const motor_description& motor, const numeric_key& key, std::string_view text,
                      std::string_view where) {
  if (key.kind) {
    const unit_reading r = read_number_or_with_unit(text, *key.kind, motor.propellant.n.value_or(0));
    if (!r.error.empty()) refuse(where, "'" + std::string(text) + "': " + r.error);
    return r.value;
  }
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
    refuse(where, "'" + std::string(text) + "': esperado um número sem unidade para " + key.name);
  return v;
}

void set_key_value(motor_description& motor, const numeric_key& key, double value) {
  const located at = locate(key.name);
  *at.entry->ref(motor, at.segment) = value;
  // The key is now given, as if the file held it (on its table's line, when
  // the file has the table), so that what a motor of this kind cannot say
  // with it is refused as for a file that held it.
  const std::string table = at.entry->table;
  const auto table_line = motor.lines.find(table);
  const long line = table_line != motor.lines.end() ? table_line->second : 1;
  motor.lines.emplace(table, line);
  motor.lines.emplace(key.name, line);
  motor.bare_numbers.erase(key.name);  // the value is the sweep's, not the file's number
}

}  // namespace tervol

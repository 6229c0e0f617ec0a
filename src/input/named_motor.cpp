// The named motor file: reading it (the readers of its tables are in
// named_top.cpp and beside it), the run of a named motor, and the converter,
// which writes the keys of the vocabulary that the 25 values say.
#include "input/named_motor.h"

#include <algorithm>
#include <initializer_list>
#include <set>
#include <utility>
#include <variant>
#include <string>
#include <vector>

#include "input/named_reading.h"
#include "input/named_tables.h"
#include "input/named_vocabulary.h"
#include "input/plausibility.h"
#include "input/refusals.h"
#include "input/units.h"
#include "model/chamber.h"
#include "model/port_shape.h"
#include "propellant/constant_property.h"
#include "propellant/library.h"
#include "records/error.h"
#include "records/text.h"

namespace tervol {

namespace {

constexpr std::size_t named_file_limit = 1 << 20;

}  // namespace

long line_in(const motor_description& m, const std::string& dotted) {
  if (auto k = m.lines.find(dotted); k != m.lines.end()) return k->second;
  if (auto t = m.lines.find(dotted.substr(0, dotted.find('.'))); t != m.lines.end()) return t->second;
  return 1;
}

namespace {

bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80 ? 1 : c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return false;
    const auto d = static_cast<unsigned char>(s[i + 1 < s.size() ? i + 1 : i]);
    if ((c == 0xe0 && d < 0xa0) || (c == 0xed && d > 0x9f) || (c == 0xf0 && d < 0x90) || (c == 0xf4 && d > 0x8f))
      return false;
    i += len;
  }
  return true;
}

}  // namespace

bool is_named_motor_file(std::string_view name) {
  return name.size() >= 5 && lowered(name.substr(name.size() - 5)) == ".toml";
}

motor_description read_named_motor(const in_memory_text& text) {
  motor_description motor = read_named_tables(text.text, text.name, true);
  check_segment_stack(motor);
  check_plausible(motor);
  return motor;
}

motor_description named_motor_of(const run_parameters& params) {
  const std::string file = trimmed(params.parameter_file_name);
  motor_description motor = read_named_tables(named_motor_text(params), file, false);
  // The lines and the numbers without unit are the converted text's, not the
  // user's file's: the run parameters keep the file's own lines.
  motor.lines.clear();
  motor.bare_numbers.clear();
  return motor;
}

motor_description read_named_motor_file(const std::string& path) {
  const std::string bytes = read_input_bytes(path, path, named_file_limit, "um arquivo de motor");
  return read_named_motor(in_memory_text{bytes, path});
}

namespace {

// The checks every [grao] motor passes, and the fields of the parameter file
// its keys give (the propellant's fields as written). A stack of segments
// has no grain fields: its grain is set up from the segments; De and L hold
// the motor's outer diameter and length for the motor file (by default the
// chamber's), and the grain type is none of the ten.
run_parameters grain_fields(const motor_description& m) {
  if (m.grain) {
    for (const char* key : {"diametro_interno", "comprimento"})
      if (m.lines.count(std::string("camara.") + key))
        throw input_error(m.file_name, line_in(m, std::string("camara.") + key),
                          std::string("[camara] ") + key +
                              ": só vale para uma pilha de segmentos; num motor [grao] a câmara é o envelope do grão");
  }
  // The case's other keys only describe the motor files; the motor must hold
  // its grain.
  check_case_holds_grain(m);
  const propellant_description& p = m.propellant;

  run_parameters r;
  r.parameter_file_name = make_text(m.file_name, parameter_text_length);
  r.title = make_text(m.title, parameter_text_length);
  r.throat_diameter = m.nozzle.throat_diameter;
  if (m.grain) {
    const grain_description& g = *m.grain;
    r.grain_outer_diameter = g.outer_diameter;
    r.grain_core_diameter = g.core_diameter;
    r.grain_length = g.length;
    r.grain_type = g.type;
    r.freq = g.frames_every;
    r.activation_rate = g.activation_rate;
    r.cone_diameter_2 = g.cone_diameter_2;
    r.cone_diameter_1 = g.cone_diameter_1;
    r.plug_length = g.plug_length;
  } else {
    r.grain_outer_diameter = m.chamber.motor_diameter.value_or(chamber_inner_diameter(m));
    r.grain_length = m.chamber.motor_length.value_or(chamber_length(m));
    r.grain_type = 0;
  }
  r.propellant_density = p.density.value_or(0);
  r.a = p.a.value_or(0);
  r.n = p.n.value_or(0);
  r.atmospheric_pressure = m.simulation.atmospheric_pressure;
  r.time_step = m.simulation.time_step;
  r.max_steps = m.simulation.max_steps;
  r.max_iterations = m.simulation.max_iterations;
  r.tolerance = m.simulation.tolerance;
  r.relax = m.simulation.relax;
  r.ho = m.simulation.ho;
  r.Cd = m.nozzle.Cd;
  r.Et = m.nozzle.Et;
  r.tab_pq = p.table.empty() ? 0 : 1;
  if (!p.table.empty()) r.burn_rate_table_name = p.table;
  r.prop = p.original >= 0 ? p.original : 0;
  for (const key_row& row : vocabulary())
    if (row.parameter) r.line_of[*row.parameter] = line_in(m, dotted_name(row));
  return r;
}

// A propellant table of the motor as its refusals name it: the motor's
// [propelente], or a segment's own [segmento.propelente].
struct propellant_site {
  const motor_description& m;
  const propellant_description& p;
  std::string table;  // "propelente", "segmento.propelente"

  bool own_of_segment() const { return &p != &m.propellant; }
  // The line of a key given, else of the table.
  long line(const std::string& key) const {
    if (!own_of_segment()) return line_in(m, table + "." + key);
    const auto k = p.key_lines.find(key);
    return k != p.key_lines.end() ? k->second : p.line;
  }
  bool given(const std::string& key) const {
    if (!own_of_segment()) return m.lines.count(table + "." + key) != 0;
    return p.key_lines.count(key) != 0;
  }
  [[noreturn]] void refuse(long at, const std::string& what) const { throw input_error(m.file_name, at, what); }
};

// Refuses two ways of giving the burn-rate law at once, and ranges that
// overlap.
void check_burn_rate_law(const propellant_site& site) {
  const propellant_description& p = site.p;
  const std::string ranges = "[[" + site.table + ".faixa]]";
  if (!p.ranges.empty() && (p.a || !p.table.empty()))
    site.refuse(site.line(p.a ? "a" : "tabela"), key_label(site.table, p.a ? "a" : "tabela") +
                                                     ": a lei da taxa de queima já vem de " + ranges +
                                                     "; dê-a de um modo só");
  if (p.ranges.empty()) return;
  const range_check c = check_ranges(p.ranges);
  if (c.fault == range_fault::overlap) {
    const burn_rate_range& r = p.ranges[static_cast<std::size_t>(c.index)];
    const burn_rate_range& o = p.ranges[static_cast<std::size_t>(c.other)];
    site.refuse(p.range_lines[static_cast<std::size_t>(c.index)],
                ranges + ": a faixa de " + shown_real(r.p_min) + " a " + shown_real(r.p_max) +
                    " Pa sobrepõe a da linha " + std::to_string(p.range_lines[static_cast<std::size_t>(c.other)]) +
                    " (" + shown_real(o.p_min) + " a " + shown_real(o.p_max) + " Pa)");
  }
  if (c.fault != range_fault::none)
    site.refuse(p.range_lines[static_cast<std::size_t>(c.index < 0 ? 0 : c.index)],
                ranges + ": a faixa deve ir de uma pressão a outra maior, com a e n finitos");
}

// Refuses the gas properties of an original propellant given as keys.
void check_original_properties(const propellant_site& site) {
  for (const char* key : {"k", "k_bifasico", "massa_molar", "temperatura_chama"})
    if (site.given(key))
      site.refuse(site.line(key), key_label(site.table, key) + ": as propriedades de " + site.p.name +
                                      " vêm dos ajustes do modelo original; retire esta chave");
}

// The constant-property propellant of a library name or of the keys, the
// keys given overriding the library's values.
constant_propellant described_propellant(const propellant_site& site) {
  const propellant_description& p = site.p;
  constant_propellant c;
  if (p.library) {
    const library_propellant* lib = find_library_propellant(p.name);
    c = constant_propellant_of(*lib, p.density.value_or(cast_density_share * lib->ideal_density));
    if (p.k) c.k = *p.k;
    if (p.k_two_phase) {
      c.k2 = *p.k_two_phase;
    } else if (p.k) {
      c.k2 = *p.k;
    }
    if (p.molar_mass) c.M = *p.molar_mass;
    if (p.flame_temperature) c.T0 = *p.flame_temperature;
  } else {
    c.name = p.name;
    c.density = *p.density;
    c.k = *p.k;
    c.k2 = p.k_two_phase.value_or(*p.k);
    c.M = *p.molar_mass;
    c.T0 = *p.flame_temperature;
  }
  // A law of the motor's own replaces the library's ranges.
  if (!p.ranges.empty() || p.a || !p.table.empty()) c.ranges = p.ranges;
  // The propellant as the run takes it, whatever gave each value (the file,
  // the library, a sweep's value): one no propellant can have is refused,
  // naming its key. A density not above zero is refused with the grain's
  // values (check_runnable).
  std::string key, what;
  switch (check_properties(c)) {
    case property_fault::k: key = "k", what = "deve ser maior que 1"; break;
    case property_fault::k2: key = "k_bifasico", what = "deve ser maior que 1"; break;
    case property_fault::molar_mass: key = "massa_molar", what = "o valor deve ser positivo (" + shown_real(c.M) + ")"; break;
    case property_fault::flame_temperature:
      key = "temperatura_chama", what = "o valor deve ser positivo (" + shown_real(c.T0) + ")";
      break;
    case property_fault::density:
      // A segment's density is not in the run parameters that check_runnable refuses.
      if (site.own_of_segment()) key = "densidade", what = "o valor deve ser positivo (" + shown_real(c.density) + ")";
      break;
    case property_fault::none: break;
  }
  if (!key.empty()) site.refuse(site.line(key), key_label(site.table, key) + ": " + what);
  return c;
}

bool same_ranges(const std::vector<burn_rate_range>& a, const std::vector<burn_rate_range>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const burn_rate_range& x, const burn_rate_range& y) {
    return x.p_min == y.p_min && x.p_max == y.p_max && x.a == y.a && x.n == y.n;
  });
}

bool same_propellant(const stack_propellant& x, const stack_propellant& y) {
  const constant_propellant& a = x.propellant;
  const constant_propellant& b = y.propellant;
  return a.name == b.name && a.density == b.density && a.k == b.k && a.k2 == b.k2 && a.M == b.M && a.T0 == b.T0 &&
         same_ranges(a.ranges, b.ranges) && x.a == y.a && x.n == y.n && x.table == y.table;
}

// Whether a segment's own original propellant is the motor's: the same fits,
// density and law.
bool same_original(const propellant_description& a, const propellant_description& b) {
  return a.original == b.original && a.density == b.density && a.a == b.a && a.n == b.n && a.table == b.table &&
         same_ranges(a.ranges, b.ranges);
}

std::string propellant_shown(const propellant_description& p) {
  return p.name.empty() ? std::string("o propelente definido pelas chaves") : "\"" + report_text(p.name) + "\"";
}

// The propellants of a stack whose segments name their own: each checked as
// the motor's is, and the run's mixture when they differ. The fits of the
// four original propellants describe only their own gas share, so one of
// them burns in a stack only with itself.
void segment_propellants(const motor_description& m, run_input& in) {
  const propellant_description& motor = m.propellant;
  motor_model& model = in.model;
  std::vector<stack_propellant> mixture;
  if (model.propellant) mixture.push_back({*model.propellant, in.params.a, in.params.n, motor.table});
  std::vector<std::size_t> of_segment(m.segments.size(), 0);
  for (std::size_t k = 0; k < m.segments.size(); ++k) {
    if (!m.segments[k].propellant) continue;
    const propellant_description& p = *m.segments[k].propellant;
    const propellant_site site{m, p, "segmento.propelente"};
    check_burn_rate_law(site);
    if (p.original >= 0) check_original_properties(site);
    if (p.original >= 0 || motor.original >= 0) {
      if (p.original >= 0 && motor.original >= 0 && same_original(p, motor)) continue;
      const propellant_description& original = p.original >= 0 ? p : motor;
      site.refuse(site.given("nome") ? site.line("nome") : p.line,
                  "[segmento.propelente] nome: o segmento " + std::to_string(k + 1) + " queima " +
                      propellant_shown(p) + " e o motor " + propellant_shown(motor) + "; os ajustes de " +
                      original.name +
                      " descrevem só a parcela de gás dele, e numa pilha só se misturam propelentes de "
                      "propriedades constantes");
    }
    const stack_propellant own{described_propellant(site), p.a.value_or(0), p.n.value_or(0), p.table};
    std::size_t index = 0;
    while (index < mixture.size() && !same_propellant(mixture[index], own)) ++index;
    if (index == mixture.size()) mixture.push_back(own);
    of_segment[k] = index;
  }
  if (mixture.size() < 2) return;  // every segment burns the motor's propellant
  model.mixture = std::move(mixture);
  model.segment_propellant = std::move(of_segment);
}

// The limits of the design checks: the defaults, and with a [limites] table
// the user's, each saying whose it is.
design_limits design_limits_of(const motor_description& m) {
  design_limits d;
  if (!m.lines.count("limites")) return d;
  auto take = [](design_limit& limit, const std::optional<double>& given) {
    limit.origin = given ? limit_origin::given : limit_origin::standard;
    if (given) limit.value = *given;
  };
  take(d.pressure, m.limits.max_pressure);
  take(d.port_flux, m.limits.max_port_flux);
  take(d.port_to_throat, m.limits.min_port_to_throat_ratio);
  return d;
}

}  // namespace

run_input run_input_of(const motor_description& m) {
  run_input in;
  in.params = grain_fields(m);
  const propellant_site site{m, m.propellant, "propelente"};
  check_burn_rate_law(site);
  const propellant_description& p = m.propellant;
  motor_model& model = in.model;
  if (p.original >= 0) {
    check_original_properties(site);
    model.ranges = p.ranges;
  } else {
    model.propellant = described_propellant(site);
    model.ranges = model.propellant->ranges;
    in.params.propellant_density = model.propellant->density;
    model.balance = mass_balance::corrected;
    model.search = pressure_search::bracketed;
  }
  if (!m.segments.empty()) {
    // A stack conserves the burned mass and ends each search on its residual,
    // whatever its propellant.
    model.balance = mass_balance::corrected;
    model.search = pressure_search::bracketed;
    segment_propellants(m, in);
  }
  model.nozzle.exit_diameter = m.nozzle.exit_diameter;
  model.nozzle.divergent_half_angle = m.nozzle.divergent_half_angle;
  model.nozzle.efficiency = m.nozzle.efficiency;
  if (!is_original_model(model)) in.named = m;
  in.limits = design_limits_of(m);
  return in;
}

std::optional<motor_file_case> motor_file_case_of(const motor_description& m) {
  if (!m.lines.count("camara") && m.segments.empty()) return std::nullopt;
  motor_file_case c;
  c.motor_diameter = m.chamber.motor_diameter;
  c.motor_length = m.chamber.motor_length;
  c.empty_mass = m.chamber.empty_mass;
  c.delays = m.chamber.delays;
  if (!m.segments.empty()) {
    // A stack's motor is its chamber unless the file says otherwise: the
    // largest segment across, and the segments with their gaps end to end.
    if (!c.motor_diameter) c.motor_diameter = chamber_inner_diameter(m);
    if (!c.motor_length) c.motor_length = chamber_length(m);
  }
  return c;
}

run_parameters original_form(const motor_description& m) {
  auto beyond = [&m](const std::string& dotted, const std::string& what) {
    throw input_error(m.file_name, line_in(m, dotted), what + ": o arquivo de 25 valores não diz isso");
  };
  if (!m.segments.empty()) beyond("segmento", "[[segmento]]: a pilha de segmentos");
  const run_input in = run_input_of(m);
  if (!in.named) return in.params;
  const propellant_description& p = m.propellant;
  if (p.original < 0)
    beyond("propelente.nome", "[propelente] nome = " + toml_string(p.name) + ": um propelente que não é dos quatro");
  if (!p.ranges.empty()) beyond("propelente.faixa", "[[propelente.faixa]]: a taxa de queima por faixa de pressão");
  if (m.nozzle.exit_diameter) beyond("bocal.diametro_saida", "[bocal] diametro_saida: o bocal de saída fixa");
  beyond("bocal.eficiencia", "[bocal] eficiencia: a eficiência do bocal");
  return in.params;
}

std::string named_key_of(parameter_field field) {
  const key_row* row = row_of(field);
  if (row == nullptr) return "";
  return key_label(table_info_of(row->table).name, row->key);
}

namespace {

// A key and its value as a line of the file, with its unit's name beside a
// number.
std::string key_line(const key_row& row, const std::string& value) {
  std::string s = std::string(row.key) + " = " + value;
  if (row.kind.unit)
    s += std::string(std::max<std::size_t>(2, 30 - std::min<std::size_t>(30, s.size())), ' ') + "# " +
         bare_unit(*row.kind.unit);
  return s + "\n";
}

// A field's value as TOML; empty for an optional value that is not set.
std::string field_text(const field_ref& field) {
  struct writer {
    std::string operator()(double* v) const { return toml_real(*v); }
    std::string operator()(std::optional<double>* v) const { return *v ? toml_real(**v) : std::string(); }
    std::string operator()(std::int32_t* v) const { return std::to_string(*v); }
    std::string operator()(std::string* v) const { return toml_string(*v); }
    std::string operator()(unsigned* v) const {
      std::string list;
      for (const auto& [face, name] : {std::pair{face_port, "alma"}, std::pair{face_outer, "externa"},
                                       std::pair{face_forward, "dianteira"}, std::pair{face_aft, "traseira"}})
        if (*v & face) list += (list.empty() ? "\"" : ", \"") + std::string(name) + "\"";
      return "[" + list + "]";
    }
    std::string operator()(std::vector<double>* v) const {
      if (v->empty()) return "\"P\"";
      std::string list;
      for (double d : *v) list += (list.empty() ? "" : ", ") + std::to_string(static_cast<long long>(d));
      return "[" + list + "]";
    }
    std::string operator()(bool* v) const { return *v ? "true" : "false"; }
    std::string operator()(std::vector<outline_point>* v) const {
      std::string list;
      for (const outline_point& q : *v)
        list += (list.empty() ? "[" : ", [") + toml_real(q.x) + ", " + toml_real(q.y) + "]";
      return "[" + list + "]";
    }
  };
  return std::visit(writer{}, field);
}

// Whether two fields hold the same value.
bool same_value(const field_ref& a, const field_ref& b) {
  return std::visit(
      [&b](auto* x) {
        using pointer = decltype(x);
        return *x == *std::get<pointer>(b);
      },
      a);
}

}  // namespace

std::string named_file_text(const motor_description& given, std::string_view heading,
                            const std::set<std::string>& always) {
  motor_description motor = given;
  // The records as they start: a key that holds their start is left out,
  // as the reader gives it back.
  motor_description start;
  start.grain.emplace();
  start.segments.emplace_back().propellant.emplace().ranges.emplace_back();
  start.propellant.ranges.emplace_back();
  std::string out(heading);
  // The keys of the `index`-th table of `table` in `from` (the motor, or for
  // the ranges of a segment's own propellant the segment alone).
  auto write_from = [&](motor_description& from, const table_info& table, std::size_t index) {
    for (const key_row& row : vocabulary()) {
      if (row.table != table.id || row.field == nullptr) continue;
      // A shape key that the segment's form does not read is not the file's,
      // whatever its record holds.
      if (table.id == named_table::segment &&
          std::find(std::begin(port_shape_keys), std::end(port_shape_keys), row.key) != std::end(port_shape_keys) &&
          !form_reads(motor.segments[index].port.form, row.key))
        continue;
      const field_ref value = row.field(table.record(from, index));
      const std::string dotted = dotted_name(row);
      // A segment's own propellant says which of its keys its file gave.
      const bool own = table.id == named_table::segment_propellant;
      const bool file_gave = own ? from.segments[index].propellant->key_lines.count(std::string(row.key)) > 0
                                 : given.lines.count(dotted) > 0;
      const bool shown = row.absent.rule == key_default::rule::required || always.count(dotted) > 0 || file_gave ||
                         !same_value(value, row.field(table.record(start, 0)));
      const std::string text = shown ? field_text(value) : std::string();
      if (!text.empty()) out += key_line(row, text);
    }
  };
  auto write_keys = [&](const table_info& table, std::size_t index) { write_from(motor, table, index); };
  write_keys(table_info_of(named_table::top), 0);
  for (const key_row& row : vocabulary()) {
    if (row.table != named_table::top || row.kind.type == value_type::text) continue;
    const table_info& table = table_opened_by(row);
    std::size_t count = 1;
    if (table.id == named_table::grain) count = motor.grain ? 1 : 0;
    if (table.id == named_table::segment) count = motor.segments.size();
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t before = out.size();
      out += "\n" + table_shown(table) + "\n";
      const std::size_t heading_end = out.size();
      write_keys(table, k);
      // A table that holds no key but its defaults is left out, unless the
      // motor's file has it.
      if (out.size() == heading_end && row.absent.rule != key_default::rule::required &&
          given.lines.count(std::string(table.name)) == 0)
        out.resize(before);
      if (table.id == named_table::segment && !motor.segments[k].outline.points.empty()) {
        // A drawn port's outline is the segment's own table, right after its keys.
        out += "\n" + table_shown(table_info_of(named_table::segment_outline)) + "\n";
        write_keys(table_info_of(named_table::segment_outline), k);
      }
      if (table.id == named_table::segment && motor.segments[k].propellant) {
        // A segment's own propellant, and its ranges, after its keys.
        out += "\n" + table_shown(table_info_of(named_table::segment_propellant)) + "\n";
        write_keys(table_info_of(named_table::segment_propellant), k);
        motor_description alone;
        alone.segments = {motor.segments[k]};
        const table_info& ranges = table_info_of(named_table::segment_range);
        for (std::size_t r = 0; r < motor.segments[k].propellant->ranges.size(); ++r) {
          out += "\n" + table_shown(ranges) + "\n";
          write_from(alone, ranges, r);
        }
      }
      if (table.id != named_table::propellant) continue;
      const table_info& ranges = table_info_of(named_table::range);
      for (std::size_t r = 0; r < motor.propellant.ranges.size(); ++r) {
        out += "\n" + table_shown(ranges) + "\n";
        write_keys(ranges, r);
      }
    }
  }
  return out;
}

std::string named_motor_text(const run_parameters& p) {
  const std::string file = trimmed(p.parameter_file_name);
  if (p.prop < 0 || p.prop >= propellant_count)
    throw input_error(file, p.line_of[parameter_field::prop],
                      "propelente desconhecido (prop = " + std::to_string(p.prop) + "); os valores possíveis são 0 a 3");
  if (p.tab_pq != 0 && p.tab_pq != 1)
    throw input_error(file, p.line_of[parameter_field::tab_pq],
                      "tab_pq = " + std::to_string(p.tab_pq) +
                          " não tem equivalente no arquivo com nomes (0: sem tabela, 1: tabela)");
  const std::string title = p.title.substr(0, trimmed_length(p.title));
  if (!valid_utf8(title))
    throw input_error(file, p.line_of[parameter_field::title],
                      "o título não é texto UTF-8 válido e não cabe num arquivo com nomes");

  std::string out = "# Motor de " + file + ", convertido por tervol --converter: valores em unidades SI.\n";
  // The keys of `table` that the 25 values say.
  auto write_keys = [&](named_table table) {
    for (const key_row& row : vocabulary()) {
      if (row.table != table || row.converted == nullptr) continue;
      const std::string value = row.converted(p, row);
      if (!value.empty()) out += key_line(row, value);
    }
  };
  write_keys(named_table::top);
  // Then each table of the top level that holds such keys, in the file's order.
  for (const key_row& row : vocabulary()) {
    if (row.table != named_table::top || row.kind.type != value_type::table) continue;
    const table_info& table = table_opened_by(row);
    const bool converted = std::any_of(vocabulary().begin(), vocabulary().end(), [&](const key_row& k) {
      return k.table == table.id && k.converted != nullptr;
    });
    if (!converted) continue;
    out += "\n" + table_shown(table) + "\n";
    write_keys(table.id);
  }
  return out;
}

}  // namespace tervol

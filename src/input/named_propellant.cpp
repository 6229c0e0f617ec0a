// [propelente] and its [[propelente.faixa]]: a propellant of the library, one
// of the four original ones, or one defined in full by its keys.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "input/named_tables.h"
#include "input/refusals.h"
#include "propellant/library.h"
#include "records/error.h"
#include "records/text.h"

namespace tervol {

namespace {

// "\"a\"", "\"a\" e \"b\"", "\"a\", \"b\" e \"c\"".
std::string quoted_list(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (k > 0) text += k + 1 == names.size() ? " e " : ", ";
    text += "\"" + names[k] + "\"";
  }
  return text;
}

// The names of the propellants nearest to `name`, which is none of them: those
// it begins (a family name: "KNSB" for "KNSB fino" and "KNSB grosso"), else
// those that begin it, else those fewest edits away (case-insensitive).
std::vector<std::string> nearest_propellant_names(std::string_view name) {
  std::vector<std::string> all(std::begin(original_propellant_names), std::end(original_propellant_names));
  for (const library_propellant& p : propellant_library()) all.emplace_back(p.name);
  const std::string key = lowered(name);
  std::vector<std::string> nearest;
  for (const std::string& n : all)
    if (!key.empty() && lowered(n).starts_with(key)) nearest.push_back(n);
  for (const std::string& n : all)
    if (nearest.empty() && key.starts_with(lowered(n))) nearest.push_back(n);
  if (!nearest.empty()) return nearest;
  std::size_t best = std::numeric_limits<std::size_t>::max();
  for (const std::string& n : all) best = std::min(best, edit_distance(key, lowered(n)));
  for (const std::string& n : all)
    if (edit_distance(key, lowered(n)) == best) nearest.push_back(n);
  return nearest;
}

// Which propellant table is read: the motor's [propelente], or the
// [segmento.propelente] of the segment being read (its index), with the
// name of the table as the refusals and the noted lines give it.
struct propellant_table {
  propellant_description& p;
  named_table table;
  named_table ranges;
  std::size_t index;
  std::string name;  // "propelente", "segmento.propelente"

  std::string label(std::string_view key) const { return key_label(name, key); }
  std::string dotted(std::string_view key) const { return name + "." + std::string(key); }
};

// A name that is neither one of the four nor of the library, for a
// propellant without its gas properties: most likely a name of the library
// mistyped or cut short.
[[noreturn]] void not_in_library(const named_reading& r, const propellant_table& t, const char* lacking) {
  const std::vector<std::string> nearest = nearest_propellant_names(t.p.name);
  r.refuse(r.line_of(t.dotted("nome")),
           t.label("nome") + ": \"" + report_text(t.p.name) + "\" não é um propelente da biblioteca; " +
               (nearest.size() == 1 ? "o mais próximo é " : "os mais próximos são ") + quoted_list(nearest) +
               " (com outro nome, o propelente é seu e as chaves o definem por inteiro, e falta [" + t.name + "] " +
               lacking + ")");
}

// The name of the propellant: which of the four original ones or of the
// library it names. It goes into the results file and the summary, as the
// title does, and follows the title's rules.
void identify(const named_reading& r, const propellant_table& t) {
  propellant_description& p = t.p;
  const long line = r.line_of(t.dotted("nome"));
  if (p.name.size() > parameter_text_length)
    r.refuse(line, t.label("nome") + ": o nome tem " + std::to_string(p.name.size()) + " bytes; o máximo é " +
                       std::to_string(parameter_text_length));
  check_visible_text(r.file(), line, t.label("nome") + ": o nome", p.name,
                     "ele vai para o arquivo de resultados e o resumo");
  const std::string key = lowered(p.name);
  for (int k = 0; k < propellant_count; ++k)
    if (key == lowered(original_propellant_names[k])) p.original = k;
  if (key == "pólvora bandeirante" || key == "pÓlvora bandeirante") p.original = 1;
  p.library = find_library_propellant(p.name) != nullptr;
}

void read_ranges(named_reading& r, const propellant_table& t, const named_node& node) {
  propellant_description& p = t.p;
  const std::string table = t.name + ".faixa";
  for (const named_node& item : r.list_of_tables(node, t.name, "faixa")) {
    const long range_line = item.line;
    p.ranges.emplace_back();
    p.range_lines.push_back(range_line);
    table_reader keys(r, item, t.ranges, p.ranges.size() - 1);
    keys.take_rest();
    keys.require(range_line);
    const burn_rate_range& range = p.ranges.back();
    if (range.p_min < 0 || !(range.p_max > range.p_min))
      r.refuse(range_line, "[[" + table + "]]: a faixa deve ir de uma pressão zero ou positiva a uma maior (" +
                               shown_real(range.p_min) + " a " + shown_real(range.p_max) + " Pa)");
    if (!(range.a > 0))
      r.refuse(range_line, "[[" + table + "]] a: o valor deve ser positivo (" + shown_real(range.a) + ")");
  }
}

// The keys of one propellant table, and what they cannot be together.
void read_propellant_table(named_reading& r, const named_node& node, const propellant_table& t) {
  propellant_description& p = t.p;
  const std::string& table = t.name;
  table_reader keys(r, node, t.table, t.index);
  keys.take("nome");
  if (keys.given("nome")) identify(r, t);
  keys.take("densidade");
  keys.take("a");
  keys.take("tabela");
  if (keys.given("tabela") && p.table.empty())
    r.refuse(r.line_of(t.dotted("tabela")), t.label("tabela") + ": nome de arquivo em branco");
  keys.take_rest();
  if (const named_node* ranges = keys.node("faixa")) read_ranges(r, t, *ranges);

  r.check_sign(table, "densidade", p.density, true);
  r.check_sign(table, "massa_molar", p.molar_mass, true);
  r.check_sign(table, "temperatura_chama", p.flame_temperature, true);
  // No gas has a ratio of specific heats of 5/3 (a monatomic gas's) or more.
  for (const char* key : {"k", "k_bifasico"}) {
    const std::optional<double>& k = std::string_view(key) == "k" ? p.k : p.k_two_phase;
    if (k && !(*k > 1 && *k < 5.0 / 3.0))
      r.refuse(r.line_or_table(table, key), t.label(key) +
                                                ": deve ser maior que 1 e menor que 5/3 (1.667, o de um gás "
                                                "monoatômico); encontrado " + shown_real(*k));
  }
  // The pressures of a calibrating firing come as a pair, the lower first.
  if (p.test_pressure_min.has_value() != p.test_pressure_max.has_value()) {
    const std::string given = p.test_pressure_min ? "pressao_ensaio_min" : "pressao_ensaio_max";
    const std::string other = p.test_pressure_min ? "pressao_ensaio_max" : "pressao_ensaio_min";
    r.refuse(r.line_or_table(table, given), "[propelente] " + given + ": falta " + other +
                                                "; as pressões do ensaio que calibrou o propelente vêm em par");
  }
  if (p.test_pressure_min && !(*p.test_pressure_min > 0 && *p.test_pressure_max > *p.test_pressure_min))
    r.refuse(r.line_or_table(table, "pressao_ensaio_max"),
             "[propelente] pressao_ensaio_min e pressao_ensaio_max: a faixa do ensaio deve ir de uma pressão positiva a "
             "uma maior (" + shown_real(*p.test_pressure_min) + " a " + shown_real(*p.test_pressure_max) + " Pa)");
  if (p.a.has_value() != p.n.has_value()) r.missing(r.line_or_table(table, p.a ? "a" : "n"), table, p.a ? "n" : "a");
  const bool law = p.a || !p.table.empty() || !p.ranges.empty();
  const long line = r.line_of(table);
  if (p.original >= 0) {
    // The original propellants have no ideal density in the library.
    if (!p.density) r.missing(line, table, "densidade");
    if (!law) r.missing(line, table, "a");
  } else if (!p.library) {
    // A propellant defined in full by its keys.
    const char* lacking = !p.density             ? "densidade"
                          : !law                 ? "a"
                          : !p.k                 ? "k"
                          : !p.molar_mass        ? "massa_molar"
                          : !p.flame_temperature ? "temperatura_chama"
                                                 : nullptr;
    // Without any of its gas properties the name was meant as the library's.
    const bool own = p.k || p.k_two_phase || p.molar_mass || p.flame_temperature;
    if (lacking && !own && keys.given("nome")) not_in_library(r, t, lacking);
    if (lacking) r.missing(line, table, lacking);
  }
}

}  // namespace

void read_propellant(named_reading& r, const named_node& t) {
  read_propellant_table(r, t, {r.motor().propellant, named_table::propellant, named_table::range, 0, "propelente"});
}

void read_segment_propellant(named_reading& r, const named_node& t, std::size_t segment) {
  const char* name = "segmento.propelente";
  if (!t.is_table()) r.refuse(t, "segmento", "propelente", std::string("esperada uma tabela [") + name + "]");
  r.note_line("segmento", "propelente", t);
  propellant_description& p = r.motor().segments.at(segment).propellant.emplace();
  p.line = t.line;
  read_propellant_table(r, t, {p, named_table::segment_propellant, named_table::segment_range, segment, name});
  for (const named_member& member : t.members) {
    p.key_lines[member.key] = member.key_line;
    if (member.value.is_number()) p.bare_keys.insert(member.key);
  }
}

}  // namespace tervol

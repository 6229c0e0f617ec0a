#include "input/motor_keys.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "input/named_vocabulary.h"
#include "records/error.h"
#include "records/text.h"

namespace tervol {

namespace {

// The keys a sweep can set: the real numbers of the tables it addresses, and
// the counts of a segment's port shape.
bool swept(const key_row& row) {
  if (row.kind.type == value_type::whole && row.table == named_table::segment) return true;
  return row.kind.type == value_type::number && table_info_of(row.table).swept;
}

// The dotted name of a key as the sweep writes it, the tables of a list by
// number: the first for the closest key ("segmento.1.diametro_alma").
std::string dotted_of(const key_row& row) {
  const std::string_view table = table_info_of(row.table).name;
  std::string shown;
  for (std::size_t from = 0; !table.empty();) {
    const std::size_t end = table.find('.', from);
    shown += std::string(table.substr(from, end == std::string_view::npos ? end : end - from)) +
             (find_table(table.substr(0, end))->list ? ".1." : ".");
    if (end == std::string_view::npos) break;
    from = end + 1;
  }
  return shown + std::string(row.key);
}

struct located {
  const key_row* row = nullptr;
  std::size_t segment = 0;  // which of a list's tables, from 0
};

// The row of a dotted name, and which table of a list it names; no row for
// a name that is no key the sweep sets.
located locate(std::string_view dotted) {
  located at;
  std::string table;
  std::string_view rest = dotted;
  for (std::size_t dot = rest.find('.'); dot != std::string_view::npos; dot = rest.find('.')) {
    table += (table.empty() ? "" : ".") + std::string(rest.substr(0, dot));
    rest = rest.substr(dot + 1);
    const table_info* t = find_table(table);
    if (t == nullptr) return at;
    if (t->list) {
      const std::size_t end = rest.find('.');
      if (end == std::string_view::npos) return at;
      std::size_t number = 0;
      const auto [past, ec] = std::from_chars(rest.data(), rest.data() + end, number);
      if (ec != std::errc() || past != rest.data() + end || number < 1) return at;
      at.segment = number - 1;
      rest = rest.substr(end + 1);
    }
  }
  const table_info* t = find_table(table);
  if (table.empty() || t == nullptr || !t->swept) return at;
  const key_row* row = find_key(t->id, rest);
  if (row && swept(*row)) at.row = row;
  return at;
}

// Where the motor keeps the key.
field_ref field_of(motor_description& motor, const located& at) {
  return at.row->field(table_info_of(at.row->table).record(motor, at.segment));
}

[[noreturn]] void refuse(std::string_view where, const std::string& what) {
  throw run_error(std::string(where) + ": " + what);
}

}  // namespace

numeric_key find_numeric_key(const motor_description& motor, std::string_view dotted, std::string_view where) {
  const located at = locate(dotted);
  const std::string name(dotted);
  if (at.row == nullptr) {
    std::string closest;
    std::size_t best = std::numeric_limits<std::size_t>::max();
    for (const key_row& row : vocabulary()) {
      if (!swept(row)) continue;
      const std::string candidate = dotted_of(row);
      const std::size_t d = edit_distance(dotted, candidate);
      if (d < best) {
        best = d;
        closest = candidate;
      }
    }
    refuse(where, "'" + name + "' não é uma chave numérica do arquivo com nomes (a mais próxima é '" + closest +
                      "'; os segmentos se numeram a partir de 1)");
  }
  const std::string_view table = table_info_of(at.row->table).name;
  const std::string_view key = at.row->key;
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
  if (table == "camara" && (key == "diametro_interno" || key == "comprimento") && motor.grain)
    refuse(where, "'" + name + "': só vale para uma pilha de segmentos; num motor [grao] a câmara é o envelope do grão");
  if (table == "bocal" && key == "semiangulo_divergente" && !motor.nozzle.exit_diameter)
    refuse(where, "'" + name + "': só vale com diametro_saida (sem ele a expansão é ideal)");
  // The keys of a propellant that `reader` ("o motor", "o segmento") burns
  // and that it does not read.
  auto propellant_key = [&](const propellant_description& p, const std::string& reader, const std::string& whose) {
    const bool property = key == "k" || key == "k_bifasico" || key == "massa_molar" || key == "temperatura_chama";
    if (property && p.original >= 0)
      refuse(where, "'" + name + "': as propriedades de " + p.name +
                        " vêm dos ajustes do modelo original, que não leem esta chave");
    if ((key == "a" || key == "n") && !p.table.empty())
      refuse(where, "'" + name + "': " + reader + " lê a e n da tabela " + p.table +
                        ", e a varredura daria o mesmo motor em todos os valores");
    // A propellant whose law is the library's or its own ranges has no single
    // a and n: one of them set alone would replace the whole law by a power
    // of the pressure with the other left at zero.
    if ((key == "a" || key == "n") && p.table.empty() && !p.a)
      refuse(where, "'" + name + "': " + whose + " não tem a e n próprios; a taxa de queima de " + p.name +
                        (p.ranges.empty() ? " vem da biblioteca, por faixas de pressão"
                                          : " vem das faixas [[propelente.faixa]]") +
                        ", e a varredura trocaria a lei inteira por uma só potência da pressão");
  };
  if (table == "propelente") propellant_key(motor.propellant, "o motor", "o propelente do motor");
  if (table == "limites")
    refuse(where, "'" + name + "': um limite só muda os avisos, e a varredura daria o mesmo motor em todos os valores");
  if (table == "segmento" || table == "segmento.propelente") {
    if (motor.segments.empty()) refuse(where, "'" + name + "': o motor não tem [[segmento]]; é um motor [grao]");
    if (at.segment >= motor.segments.size())
      refuse(where, "'" + name + "': o motor tem " + std::to_string(motor.segments.size()) +
                        (motor.segments.size() == 1 ? " segmento" : " segmentos"));
    const segment_description& s = motor.segments[at.segment];
    bool shape_key = false;
    if (table == "segmento")  // the propellant's keys are no shape's
      for (std::string_view k : port_shape_keys) shape_key = shape_key || k == key;
    if (shape_key && !form_reads(s.port.form, key))
      refuse(where, "'" + name + "': o segmento " + std::to_string(at.segment + 1) + " tem forma \"" +
                        std::string(port_form_name(s.port.form)) +
                        "\", que não usa esta chave, e a varredura daria o mesmo motor em todos os valores");
  }
  if (table == "segmento.propelente") {
    const std::optional<propellant_description>& own = motor.segments[at.segment].propellant;
    if (!own)
      refuse(where, "'" + name + "': o segmento " + std::to_string(at.segment + 1) +
                        " não tem [segmento.propelente]; queima o propelente do motor ([propelente])");
    propellant_key(*own, "o segmento", "o propelente do segmento " + std::to_string(at.segment + 1));
  }
  return {name, at.row->kind.unit, at.row->kind.type == value_type::whole};
}

double read_key_value(const motor_description& motor, const numeric_key& key, std::string_view text,
                      std::string_view where) {
  if (key.kind) {
    // A burn-rate coefficient's units take the exponent n of its table.
    double n = 0;
    if (*key.kind == quantity::burn_rate_coefficient) {
      const located at = locate(key.name);
      if (const key_row* exponent = find_key(at.row->table, "n")) {
        // Read only: the records of a motor are reached through a motor that may change.
        motor_description& record = const_cast<motor_description&>(motor);
        const field_ref f = exponent->field(table_info_of(exponent->table).record(record, at.segment));
        n = std::get<std::optional<double>*>(f)->value_or(0);
      }
    }
    const unit_reading r = read_number_or_with_unit(text, *key.kind, n);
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
  const field_ref field = field_of(motor, at);
  if (auto* o = std::get_if<std::optional<double>*>(&field)) {
    **o = value;
  } else if (auto* count = std::get_if<std::int32_t*>(&field)) {
    **count = static_cast<std::int32_t>(value);  // whole, and within its range (check_whole_values)
  } else {
    *std::get<double*>(field) = value;
  }
  // The key is now given, as if the file held it (on its table's line, when
  // the file has the table), so that what a motor of this kind cannot say
  // with it is refused as for a file that held it.
  const std::string table(table_info_of(at.row->table).name);
  const auto table_line = motor.lines.find(table);
  const long line = table_line != motor.lines.end() ? table_line->second : 1;
  motor.lines.emplace(table, line);
  motor.lines.emplace(key.name, line);
  motor.bare_numbers.erase(key.name);  // the value is the sweep's, not the file's number
}

void check_whole_values(const numeric_key& key, const std::vector<double>& values, std::string_view where) {
  if (!key.whole) return;
  for (double v : values) {
    if (v == std::floor(v) && std::fabs(v) <= 1e9) continue;
    auto shown = [](double value) {
      char text[64];
      std::snprintf(text, sizeof text, value == std::floor(value) ? "%.0f" : "%.6f", value);
      return std::string(text);
    };
    refuse(where, "'" + key.name + "' só toma valores inteiros, e a faixa de " + shown(values.front()) + " a " +
                      shown(values.back()) + " em " + std::to_string(values.size()) + " pontos dá " + shown(v) +
                      "; escolha o início, o fim e os pontos para que os valores sejam inteiros");
  }
}

}  // namespace tervol

#include "input/named_reading.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "input/refusals.h"
#include "records/error.h"
#include "records/text.h"

namespace tervol {

namespace {

// A string of the file shown in a refusal.
std::string shown_text(std::string_view s) { return report_text(s); }

const char* example_of(quantity q) {
  switch (q) {
    case quantity::length: return "37 mm";
    case quantity::pressure: return "6.9 MPa";
    case quantity::density: return "1750 kg/m3";
    case quantity::mass: return "620 g";
    case quantity::time: return "1 ms";
    case quantity::temperature: return "1600 K";
    case quantity::molar_mass: return "39.9 kg/kmol";
    case quantity::angle: return "12 deg";
    case quantity::speed: return "5 mm/s";
    case quantity::mass_flux: return "1406 kg/m2/s";
    case quantity::burn_rate_coefficient: break;
  }
  return "8.26 mm/s/MPa^n";
}

// Where the key `name`, unknown in `table`, belongs: `"diametro_garganta"
// pertence a [bocal]`; "" when it is no key of another table (the names of
// the tables, keys of the top level, only count there as tables).
std::string home_of_key(std::string_view name, const table_info& table) {
  const key_row* top_key = find_key(named_table::top, name);
  if (top_key && top_key->kind.type != value_type::table && top_key->kind.type != value_type::tables &&
      table.id != named_table::top)
    return "\"" + std::string(name) + "\" pertence ao topo do arquivo, antes da primeira tabela";
  std::vector<std::string> homes;
  for (const table_info& t : named_tables()) {
    // A segment's propellant takes the keys of [propelente], where they are told to belong.
    if (t.id == named_table::top || t.id == table.id || mirrored_table(t.id)) continue;
    if (find_key(t.id, name)) homes.push_back(table_shown(t));
  }
  if (homes.empty()) return "";
  std::string text = "\"" + std::string(name) + "\" pertence a " + homes.front();
  for (std::size_t k = 1; k < homes.size(); ++k) text += (k + 1 == homes.size() ? " ou a " : ", a ") + homes[k];
  return text;
}

bool opens_a_table(const key_row& row) {
  return row.kind.type == value_type::table || row.kind.type == value_type::tables;
}

// ---- the record's fields
void store(const field_ref& field, double v) {
  if (auto* p = std::get_if<double*>(&field)) {
    **p = v;
  } else if (auto* o = std::get_if<std::optional<double>*>(&field)) {
    **o = v;
  } else {
    *std::get<std::int32_t*>(field) = static_cast<std::int32_t>(v);
  }
}

double number_in(const field_ref& field) {
  if (auto* p = std::get_if<double*>(&field)) return **p;
  return std::get<std::optional<double>*>(field)->value_or(0);
}

}  // namespace

std::string key_label(std::string_view table, std::string_view key) {
  if (table.empty()) return std::string(key);
  return "[" + std::string(table) + "] " + std::string(key);
}

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

named_reading::named_reading(const std::string& file, bool plausible) : file_(file), plausible_(plausible) {
  motor_.file_name = file;
}

// ---- refusals
void named_reading::refuse(long line, const std::string& what) const { throw input_error(file_, line, what); }

void named_reading::refuse(const named_node& node, std::string_view table, std::string_view key,
                           const std::string& what) const {
  refuse(node.line, key_label(table, key) + ": " + what);
}

void named_reading::missing(long line, std::string_view table, std::string_view key) const {
  refuse(line, key_label(table, key) + ": chave obrigatória ausente");
}

// ---- lines
void named_reading::note_line(std::string_view table, std::string_view key, const named_node& node) {
  motor_.lines[dotted_name(table, key)] = node.line;
}

long named_reading::line_of(const std::string& dotted_key) const {
  const auto k = motor_.lines.find(dotted_key);
  return k != motor_.lines.end() ? k->second : 0;
}

long named_reading::line_or_table(std::string_view table, std::string_view key) const {
  const auto k = motor_.lines.find(std::string(table) + "." + std::string(key));
  if (k != motor_.lines.end()) return k->second;
  const auto t = motor_.lines.find(std::string(table));
  return t != motor_.lines.end() ? t->second : 1;
}

// ---- checks of single values
void named_reading::check_motor_size(std::string_view table, std::string_view key,
                                     const std::optional<double>& v) const {
  if (!v || !(*v > 0) || is_motor_size(*v)) return;
  refuse(line_or_table(table, key),
         key_label(table, key) + ": " + motor_size_range_text() + "; encontrado " + shown_real(*v) + " m");
}

void named_reading::check_sign(std::string_view table, std::string_view key, const std::optional<double>& v,
                               bool positive) const {
  if (!v) return;
  if (positive ? !(*v > 0) : *v < 0)
    refuse(line_or_table(table, key), key_label(table, key) + ": o valor deve ser " +
                                          (positive ? "positivo" : "zero ou positivo") + " (" + shown_real(*v) + ")");
}

// ---- keys and tables
void named_reading::check_keys(const named_node& t, const table_info& table) const {
  std::vector<std::string_view> known;
  for (const key_row& row : vocabulary())
    if (row.table == table.id) known.push_back(row.key);
  for (const named_member& member : t.members) {
    const std::string_view name = member.key;
    if (std::find(known.begin(), known.end(), name) != known.end()) continue;
    std::string_view closest = known.front();
    for (std::string_view k : known)
      if (edit_distance(name, k) < edit_distance(name, closest)) closest = k;
    const std::size_t edits = edit_distance(name, closest);
    const bool misspelt = edits <= 3 && 2 * edits < name.size();
    const std::string where = table.name.empty() ? "no arquivo" : "em [" + std::string(table.name) + "]";
    const std::string suggestion = "a mais próxima é \"" + std::string(closest) + "\"";
    const std::string home = home_of_key(name, table);
    refuse(member.key_line, "chave desconhecida \"" + shown_text(name) + "\" " + where + "; " +
                                (home.empty() ? suggestion : misspelt ? suggestion + " (" + home + ")" : home));
  }
}

const named_node* named_reading::table_of(const named_node& root, std::string_view key) {
  const named_node* node = root.get(key);
  if (node == nullptr) return nullptr;
  if (!node->is_table()) refuse(*node, "", key, "esperada uma tabela [" + std::string(key) + "]");
  motor_.lines[std::string(key)] = node->line;
  return node;
}

const std::vector<named_node>& named_reading::list_of_tables(const named_node& node, std::string_view parent,
                                                             std::string_view key) {
  const std::string name = dotted_name(parent, key);
  if (node.kind != named_node::type::array || !node.tables)
    refuse(node, parent, key, "esperada uma lista de tabelas [[" + name + "]]");
  if (!node.items.empty()) motor_.lines[name] = node.items.front().line;
  return node.items;
}

// ---- values
double named_reading::number_of(const named_node& node, std::string_view table, std::string_view key) const {
  if (node.kind == named_node::type::integer) return static_cast<double>(node.integer);
  if (!std::isfinite(node.real)) refuse(node, table, key, "o valor deve ser um número finito");
  return node.real;
}

std::optional<double> named_reading::quantity_value(const named_node& t, std::string_view table, std::string_view key,
                                                    quantity q, double n) {
  const named_node* node = t.get(key);
  if (node == nullptr) return std::nullopt;
  note_line(table, key, *node);
  if (node->is_number()) {
    motor_.bare_numbers.insert(dotted_name(table, key));
    return number_of(*node, table, key);
  }
  if (node->kind == named_node::type::text) {
    const unit_reading r = read_with_unit(node->text, q, n);
    if (!r.error.empty()) refuse(*node, table, key, r.error);
    return r.value;
  }
  refuse(*node, table, key,
         std::string("esperado um número (em ") + bare_unit(q) + ") ou um texto com número e unidade (\"" +
             example_of(q) + "\")");
}

std::optional<double> named_reading::plain_value(const named_node& t, std::string_view table, std::string_view key) {
  const named_node* node = t.get(key);
  if (node == nullptr) return std::nullopt;
  note_line(table, key, *node);
  if (node->is_number()) return number_of(*node, table, key);
  if (node->kind == named_node::type::text) {
    const std::string_view text = node->text;
    if (text.find(',') != std::string_view::npos)
      refuse(*node, table, key, "esperado um número sem aspas nem unidade, e com ponto decimal, encontrado \"" +
                                    shown_text(text) + "\"");
    refuse(*node, table, key, "esperado um número sem aspas nem unidade, encontrado \"" + shown_text(text) + "\"");
  }
  refuse(*node, table, key, "esperado um número");
}

std::optional<std::int32_t> named_reading::integer_value(const named_node& t, std::string_view table,
                                                         std::string_view key) {
  const named_node* node = t.get(key);
  if (node == nullptr) return std::nullopt;
  note_line(table, key, *node);
  if (node->kind != named_node::type::integer)
    refuse(*node, table, key, "esperado um número inteiro (sem ponto decimal nem aspas)");
  const std::int64_t v = node->integer;
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    refuse(*node, table, key, "número inteiro fora do intervalo de 32 bits");
  return static_cast<std::int32_t>(v);
}

std::optional<std::string> named_reading::text_value(const named_node& t, std::string_view table,
                                                     std::string_view key) {
  const named_node* node = t.get(key);
  if (node == nullptr) return std::nullopt;
  note_line(table, key, *node);
  if (node->kind != named_node::type::text) refuse(*node, table, key, "esperado um texto entre aspas");
  return node->text;
}

std::optional<bool> named_reading::boolean_value(const named_node& t, std::string_view table,
                                                 std::string_view key) {
  const named_node* node = t.get(key);
  if (node == nullptr) return std::nullopt;
  note_line(table, key, *node);
  if (node->kind != named_node::type::boolean) refuse(*node, table, key, "esperado true ou false (sem aspas)");
  return node->boolean;
}

// The most points a drawn outline may have: a port drawn in CAD has
// hundreds, and each is a piece of the geometry asked at every node of the
// segment's table.
constexpr std::size_t most_points = 2000;

std::vector<outline_point> named_reading::points_value(const named_node& node, std::string_view table,
                                                       std::string_view key) {
  note_line(table, key, node);
  const std::string pair = "esperada uma lista de pares [x, y] de números, como [[0, 5], [4, -3], [-4, -3]]";
  if (node.kind != named_node::type::array) refuse(node, table, key, pair);
  if (node.items.size() > most_points)
    refuse(node, table, key,
           "a lista tem " + std::to_string(node.items.size()) + " pontos; o máximo é " + std::to_string(most_points));
  std::vector<outline_point> points;
  for (const named_node& item : node.items) {
    if (item.kind != named_node::type::array || item.items.size() != 2) refuse(item, table, key, pair);
    double xy[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      const named_node& v = item.items[static_cast<std::size_t>(k)];
      if (!v.is_number()) refuse(v, table, key, pair);
      xy[k] = number_of(v, table, key);
    }
    points.push_back({xy[0], xy[1]});
  }
  return points;
}

unsigned named_reading::faces_value(const named_node& node, std::string_view table, std::string_view key) {
  if (node.kind != named_node::type::array)
    refuse(node, table, key, "esperada uma lista, como [\"alma\", \"dianteira\"]");
  unsigned faces = 0;
  for (const named_node& item : node.items) {
    const bool text = item.kind == named_node::type::text;
    const std::string_view name = text ? std::string_view(item.text) : std::string_view();
    const unsigned face = name == "alma"        ? face_port
                          : name == "externa"   ? face_outer
                          : name == "dianteira" ? face_forward
                          : name == "traseira"  ? face_aft
                                                : 0u;
    if (face == 0)
      refuse(item, table, key,
             "face desconhecida" + (text ? " \"" + shown_text(name) + "\"" : std::string()) +
                 "; as faces são \"alma\", \"externa\", \"dianteira\" e \"traseira\"");
    if (faces & face) refuse(item, table, key, "a face \"" + std::string(name) + "\" aparece duas vezes");
    faces |= face;
  }
  if (faces == 0) refuse(node, table, key, "ao menos uma face deve queimar");
  return faces;
}

// The most delays a case may list: a motor has a handful, and a file's lists
// are copied for every value of a sweep.
constexpr std::size_t most_delays = 20;

std::vector<double> named_reading::delays_value(const named_node& node, std::string_view table,
                                                std::string_view key) {
  note_line(table, key, node);
  std::vector<double> delays;
  if (node.kind == named_node::type::text) {
    if (node.text != "P") refuse(node, table, key, "esperada uma lista de atrasos em s, ou \"P\" (tampado)");
  } else if (node.kind == named_node::type::array) {
    if (node.items.size() > most_delays)
      refuse(node, table, key,
             "a lista tem " + std::to_string(node.items.size()) + " atrasos; o máximo é " + std::to_string(most_delays));
    for (const named_node& item : node.items) {
      double v = 0;
      if (item.is_number()) {
        v = number_of(item, table, key);
      } else if (item.kind == named_node::type::text) {
        const unit_reading r = read_with_unit(item.text, quantity::time);
        if (!r.error.empty()) refuse(item, table, key, r.error);
        v = r.value;
      } else {
        refuse(item, table, key, "esperado um atraso em s");
      }
      // The motor files carry whole seconds below 100: a flight simulator
      // keeps only the whole part of a delay, and reads 100 as no delay or
      // as a plugged motor.
      if (!(v >= 0 && v <= 99 && v == std::floor(v)))
        refuse(item, table, key,
               "o atraso deve ser um número inteiro de segundos de 0 a 99 (" + shown_real(v) +
                   " s); \"P\" é o motor tampado");
      delays.push_back(v);
    }
  } else {
    refuse(node, table, key, "esperada uma lista de atrasos em s, ou \"P\" (tampado)");
  }
  return delays;
}

// ---- one table by its rows
table_reader::table_reader(named_reading& reading, const named_node& t, named_table table, std::size_t index)
    : reading_(reading), table_(t), info_(table_info_of(table)), record_(info_.record(reading.motor(), index)) {
  reading_.check_keys(t, info_);
}

void table_reader::take(std::string_view key) {
  const key_row* row = find_key(info_.id, key);
  if (row == nullptr) throw std::logic_error("a key outside the vocabulary");
  take(*row);
}

void table_reader::take(const key_row& row) {
  if (opens_a_table(row) || std::find(read_.begin(), read_.end(), &row) != read_.end()) return;
  read_.push_back(&row);
  const std::string_view table = info_.name;
  const field_ref field = row.field(record_);
  const named_node* node = table_.get(row.key);
  bool given = node != nullptr;
  switch (row.kind.type) {
    case value_type::number: {
      std::optional<double> v;
      if (!row.kind.unit) {
        v = reading_.plain_value(table_, table, row.key);
      } else {
        double n = 0;
        if (*row.kind.unit == quantity::burn_rate_coefficient) {
          if (const key_row* exponent = find_key(info_.id, "n")) {
            take(*exponent);
            n = number_in(exponent->field(record_));
          }
        }
        v = reading_.quantity_value(table_, table, row.key, *row.kind.unit, n);
      }
      if (v) store(field, *v);
      break;
    }
    case value_type::whole:
      if (const auto v = reading_.integer_value(table_, table, row.key)) *std::get<std::int32_t*>(field) = *v;
      break;
    case value_type::text:
      if (auto v = reading_.text_value(table_, table, row.key)) *std::get<std::string*>(field) = std::move(*v);
      break;
    case value_type::boolean:
      if (const auto v = reading_.boolean_value(table_, table, row.key)) *std::get<bool*>(field) = *v;
      break;
    case value_type::points:
      if (node) *std::get<std::vector<outline_point>*>(field) = reading_.points_value(*node, table, row.key);
      break;
    case value_type::faces:
      if (node) *std::get<unsigned*>(field) = reading_.faces_value(*node, table, row.key);
      break;
    case value_type::delays:
      if (node) *std::get<std::vector<double>*>(field) = reading_.delays_value(*node, table, row.key);
      break;
    case value_type::table:
    case value_type::tables:
      given = true;
      break;
  }
  if (!given && row.absent.rule == key_default::rule::value) store(field, row.absent.value);
}

void table_reader::take_numbers() {
  for (const key_row& row : vocabulary())
    if (row.table == info_.id && (row.kind.type == value_type::number || row.kind.type == value_type::whole))
      take(row);
}

void table_reader::take_rest() {
  for (const key_row& row : vocabulary())
    if (row.table == info_.id) take(row);
}

void table_reader::require(long line) const {
  for (const key_row& row : vocabulary())
    if (row.table == info_.id && row.absent.rule == key_default::rule::required && !opens_a_table(row) &&
        !given(row.key))
      reading_.missing(line, info_.name, row.key);
}

}  // namespace tervol

// The one source file that sees the TOML library: it is heavy to compile.
#include "input/named_motor.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include <toml++/toml.h>

#include "input/plausibility.h"
#include "input/refusals.h"
#include "input/units.h"
#include "model/chamber.h"
#include "propellant/constant_property.h"
#include "propellant/library.h"
#include "records/error.h"
#include "records/text.h"

namespace tervol {

namespace {

// The names of the four original propellants, by prop (case-insensitive).
const char* const original_names[propellant_count] = {"KNSu 65/35", "Polvora Bandeirante", "KNSu 60/40",
                                                      "KNSu 70/30"};

constexpr std::size_t named_file_limit = 1 << 20;

// The most segments a stack and the most delays a case may list: a motor
// has a handful of each, and a file's lists are copied for every value of a
// sweep.
constexpr std::size_t most_segments = 100;
constexpr std::size_t most_delays = 20;

// The keys of each table of the file, by the table's dotted name ("": the top
// level): the keys check_keys accepts there, and the tables a key written in
// the wrong one belongs to.
struct table_keys {
  std::string_view table;
  std::vector<std::string_view> keys;
};
const std::vector<table_keys>& vocabulary() {
  static const std::vector<table_keys> tables = {
      {"", {"titulo", "propelente", "grao", "segmento", "camara", "bocal", "simulacao", "limites"}},
      {"propelente",
       {"nome", "densidade", "a", "n", "tabela", "k", "k_bifasico", "massa_molar", "temperatura_chama", "faixa"}},
      {"propelente.faixa", {"pressao_min", "pressao_max", "a", "n"}},
      {"grao",
       {"tipo", "diametro_externo", "diametro_alma", "comprimento", "quadros_a_cada", "taxa_ativacao",
        "diametro_cone_1", "diametro_cone_2", "comprimento_tampao"}},
      {"segmento", {"diametro_externo", "diametro_alma", "comprimento", "faces", "espacamento"}},
      {"camara", {"diametro_interno", "comprimento", "diametro_motor", "comprimento_motor", "massa_vazia", "atrasos"}},
      {"bocal",
       {"diametro_garganta", "diametro_saida", "semiangulo_divergente", "eficiencia", "coeficiente_descarga",
        "eficiencia_temperatura"}},
      {"simulacao",
       {"pressao_ambiente", "passo_tempo", "passos_max", "iteracoes_max", "tolerancia", "relaxacao", "passo_inicial"}},
      {"limites", {"pressao_maxima", "fluxo_maximo", "razao_alma_garganta_minima"}},
  };
  return tables;
}

const std::vector<std::string_view>& keys_of(std::string_view table) {
  for (const table_keys& t : vocabulary())
    if (t.table == table) return t.keys;
  return vocabulary().front().keys;
}

// How a message names a table: "[bocal]", "[[segmento]]" for a list of tables.
std::string table_shown(std::string_view table) {
  if (table == "segmento" || table == "propelente.faixa") return "[[" + std::string(table) + "]]";
  return "[" + std::string(table) + "]";
}

// Where the key `name`, unknown in `table`, belongs: `"diametro_garganta"
// pertence a [bocal]`; "" when it is no key of another table (the names of
// the tables, keys of the top level, only count there as tables).
std::string home_of_key(std::string_view name, std::string_view table) {
  if (name == "titulo" && !table.empty()) return "\"titulo\" pertence ao topo do arquivo, antes da primeira tabela";
  std::vector<std::string> homes;
  for (const table_keys& t : vocabulary()) {
    if (t.table.empty() || t.table == table) continue;
    if (std::find(t.keys.begin(), t.keys.end(), name) != t.keys.end()) homes.push_back(table_shown(t.table));
  }
  if (homes.empty()) return "";
  std::string text = "\"" + std::string(name) + "\" pertence a " + homes.front();
  for (std::size_t k = 1; k < homes.size(); ++k) text += (k + 1 == homes.size() ? " ou a " : ", a ") + homes[k];
  return text;
}

// "\"a\"", "\"a\" e \"b\"", "\"a\", \"b\" e \"c\"".
std::string quoted_list(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (k > 0) text += k + 1 == names.size() ? " e " : ", ";
    text += "\"" + names[k] + "\"";
  }
  return text;
}

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The names of the propellants nearest to `name`, which is none of them: those
// it begins (a family name: "KNSB" for "KNSB fino" and "KNSB grosso"), else
// those that begin it, else those fewest edits away (case-insensitive).
std::vector<std::string> nearest_propellant_names(std::string_view name) {
  std::vector<std::string> all(std::begin(original_names), std::end(original_names));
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

// How a refusal names a key: "[bocal] diametro_garganta", "titulo".
std::string key_label(std::string_view table, std::string_view key) {
  if (table.empty()) return std::string(key);
  return "[" + std::string(table) + "] " + std::string(key);
}

// A string of the file shown in a refusal.
std::string shown_text(std::string_view s) { return report_text(s); }

// A number in the shortest text that reads back as the same double, as a
// TOML float.
std::string toml_real(double v) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, ec == std::errc() ? end : buf);
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";  // "n": inf and nan
  return s;
}

// Hands every byte of the TOML text `s` that stands outside strings and
// comments (a byte-order mark at the start skipped) to `code(c, line)`, with
// the line it stands on; the line end that closes a comment or an unclosed
// one-line string is handed over too. Stops at the first byte for which `code`
// returns true and returns its line; 0 when it never does.
template <class Code>
long scan_code_bytes(std::string_view s, Code code) {
  enum class state { normal, comment, basic, literal, multi_basic, multi_literal } at = state::normal;
  long line = 1;
  std::size_t i = s.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  auto starts = [&](std::size_t k, std::string_view what) { return s.substr(k, what.size()) == what; };
  for (; i < s.size(); ++i) {
    const char c = s[i];
    switch (at) {
      case state::normal:
        if (c == '#') {
          at = state::comment;
        } else if (starts(i, "\"\"\"")) {
          at = state::multi_basic, i += 2;
        } else if (starts(i, "'''")) {
          at = state::multi_literal, i += 2;
        } else if (c == '"') {
          at = state::basic;
        } else if (c == '\'') {
          at = state::literal;
        } else if (code(c, line)) {
          return line;
        }
        break;
      case state::comment:
        if (c == '\n') {
          at = state::normal;
          if (code(c, line)) return line;
        }
        break;
      case state::basic:
        if (c == '\\' && i + 1 < s.size() && s[i + 1] != '\n') {
          ++i;
        } else if (c == '"') {
          at = state::normal;
        } else if (c == '\n') {
          at = state::normal;
          if (code(c, line)) return line;
        }
        break;
      case state::literal:
        if (c == '\'') {
          at = state::normal;
        } else if (c == '\n') {
          at = state::normal;
          if (code(c, line)) return line;
        }
        break;
      case state::multi_basic:
        if (c == '\\' && i + 1 < s.size() && s[i + 1] != '\n') {
          ++i;
        } else if (starts(i, "\"\"\"")) {
          i += 2;
          while (i + 1 < s.size() && s[i + 1] == '"') ++i;
          at = state::normal;
        }
        break;
      case state::multi_literal:
        if (starts(i, "'''")) {
          i += 2;
          while (i + 1 < s.size() && s[i + 1] == '\'') ++i;
          at = state::normal;
        }
        break;
    }
    if (c == '\n') ++line;
  }
  return 0;
}

// Line of the first byte outside ASCII that stands where TOML allows none,
// outside strings and comments (keys and table names are ASCII); 0 when none.
// An accented key ("diâmetro_externo") is a likely slip, told in plain words.
long misplaced_non_ascii_line(std::string_view s) {
  return scan_code_bytes(s, [](char c, long) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The deepest nesting a motor file may have: a key's parts (a.b.c), the
// table it stands in ([a.b]), and the lists and inline tables around its
// value, all counted together. A motor needs four at most; the TOML library
// goes one call deeper for each level, and a file thousands of levels deep
// would exhaust the stack before it said a word.
constexpr int most_nesting = 64;

// Line on which the nesting of `s` first goes beyond most_nesting; 0 when it
// never does.
long too_deep_line(std::string_view s) {
  enum class mode { line_start, key, header, value } at = mode::line_start;
  int table_depth = 0;  // levels of the latest [header]
  int key_depth = 0;    // dots of the key being read, plus one
  std::vector<char> open;  // '[' and '{' around the value being read
  auto too_deep = [&] { return table_depth + key_depth + static_cast<int>(open.size()) > most_nesting; };
  return scan_code_bytes(s, [&](char c, long) {
    if (c == ' ' || c == '\t' || c == '\r') return false;
    switch (at) {
      case mode::line_start:
        if (c == '\n') return false;
        if (c == '[') {
          at = mode::header, table_depth = 1;
          return false;
        }
        at = mode::key, key_depth = 1;
        [[fallthrough]];
      case mode::key:
        if (c == '.') {
          ++key_depth;
        } else if (c == '=') {
          at = mode::value;
        } else if (c == '}' && !open.empty()) {  // an empty inline table
          open.pop_back();
          at = mode::value;
        } else if (c == '\n' && open.empty()) {
          at = mode::line_start, key_depth = 0;
        }
        return too_deep();
      case mode::header:
        if (c == '.') ++table_depth;
        if (c == '\n') at = mode::line_start;
        return table_depth > most_nesting;
      case mode::value:
        if (c == '[' || c == '{') {
          open.push_back(c);
          if (c == '{') at = mode::key, key_depth = 1;
        } else if ((c == ']' || c == '}') && !open.empty()) {
          open.pop_back();
          key_depth = open.empty() ? 0 : key_depth;
        } else if (c == ',' && !open.empty() && open.back() == '{') {
          at = mode::key, key_depth = 1;
        } else if (c == '\n' && open.empty()) {
          at = mode::line_start, key_depth = 0;
        }
        return too_deep();
    }
    return false;
  });
}

class named_reader {
 public:
  // `plausible`: refuse the values no motor can have (plausibility.h) as
  // they are read.
  explicit named_reader(const std::string& file, bool plausible = true) : file_(file), plausible_(plausible) {
    motor_.file_name = file;
  }

  motor_description read(std::string_view text) {
    if (const long line = too_deep_line(text))
      refuse(line, "aninhamento de mais de " + std::to_string(most_nesting) +
                       " níveis (chaves com pontos, tabelas e listas umas dentro das outras): nenhum motor precisa "
                       "de tanto");
    if (text.starts_with("\xEF\xBB\xBF\xEF\xBB\xBF"))
      refuse(1, two_byte_order_marks);
    if (const long line = misplaced_non_ascii_line(text))
      refuse(line, "caractere acentuado ou fora do ASCII fora de um texto entre aspas: as chaves e os nomes das "
                   "tabelas não têm acento (diametro_externo, não diâmetro_externo)");
    toml::table root;
    try {
      root = toml::parse(text, std::string_view(file_));
    } catch (const toml::parse_error& e) {
      syntax_error(text, e);
    }
    read_root(root);
    return std::move(motor_);
  }

 private:
  // ---- refusals
  [[noreturn]] void refuse(long line, const std::string& what) const { throw input_error(file_, line, what); }
  [[noreturn]] void refuse(const toml::node& node, std::string_view table, std::string_view key,
                           const std::string& what) const {
    refuse(line_of(node), key_label(table, key) + ": " + what);
  }
  static long line_of(const toml::node& node) { return static_cast<long>(node.source().begin.line); }

  [[noreturn]] void syntax_error(std::string_view text, const toml::parse_error& e) const {
    const long line = static_cast<long>(e.source().begin.line);
    const std::string description(e.description());
    // The text of the line, for a decimal comma ("a = 2,5").
    std::string_view record = text;
    for (long l = 1; l < line && !record.empty(); ++l) {
      const std::size_t lf = record.find('\n');
      record = lf == std::string_view::npos ? std::string_view() : record.substr(lf + 1);
    }
    record = record.substr(0, record.find('\n'));
    const std::size_t column = e.source().begin.column;
    if (column >= 2 && column < record.size() + 1 && record[column - 1] == ',' && column < record.size() &&
        record[column] >= '0' && record[column] <= '9' && record[column - 2] >= '0' && record[column - 2] <= '9')
      refuse(line, "vírgula decimal no número da coluna " + std::to_string(column) +
                       "; escreva o decimal com ponto (2.5, não 2,5)");
    if (description.find("cannot redefine existing") != std::string::npos) {
      const std::string written = key_written_before(record, column);
      if (written == "segmento" || written == "propelente.faixa")
        refuse(line, "a tabela [" + written + "] aparece de novo: uma lista de tabelas se escreve " +
                         table_shown(written) + ", com colchetes duplos, uma vez para cada " +
                         (written == "segmento" ? "segmento" : "faixa"));
      // A key that holds quotes of its own is shown as written.
      const std::string key = shown_text(written);
      const bool quoted = key.find_first_of("\"'") != std::string::npos;
      refuse(line, "chave repetida" + (key.empty() ? std::string() : quoted ? " " + key : " \"" + key + "\"") +
                       ": cada chave aparece uma só vez");
    }
    if (description.find("utf-8") != std::string::npos || description.find("UTF-8") != std::string::npos)
      refuse(line, "texto que não é UTF-8 válido na coluna " + std::to_string(column));
    refuse(line, "erro de sintaxe TOML na coluna " + std::to_string(column));
  }

  // The key as the line `record` writes it, where the library found it
  // defined a second time at `column` (from 1): the key before the last '='
  // ahead of that column (after the '{' or ',' that opens it in an inline
  // table), else the name of the table header. The library's own wording
  // repeats parts of a quoted key.
  static std::string key_written_before(std::string_view record, std::size_t column) {
    const std::string_view ahead = record.substr(0, std::min(record.size(), column > 0 ? column - 1 : 0));
    auto trim = [](std::string_view t) {
      while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
      while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.remove_suffix(1);
      return t;
    };
    std::string_view header = trim(record);
    if (header.starts_with('[')) {
      header.remove_prefix(header.starts_with("[[") ? 2 : 1);
      return std::string(trim(header.substr(0, header.find(']'))));
    }
    // The keys of the line outside quotes: where each begins, and the '='
    // that ends it. A dotted key over a value is found at the start of its
    // line, the library's column then pointing there.
    std::size_t from = 0, key_from = 0, eq = std::string_view::npos;
    char quote = 0;
    for (std::size_t k = 0; k < record.size(); ++k) {
      const char c = record[k];
      if (quote != 0) {
        if (c == '\\' && quote == '"') ++k;
        else if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '{' || c == ',') {
        from = k + 1;
      } else if (c == '=') {
        if (eq != std::string_view::npos && k >= ahead.size()) break;
        eq = k, key_from = from;
      }
    }
    if (eq == std::string_view::npos) return "";
    return std::string(trim(record.substr(key_from, eq - key_from)));
  }

  // Refuses a key of `t` that is not one of `table`'s, naming the closest key
  // of this table, and the table the key belongs to when it is another's (that
  // alone unless a key here is a likely misspelling of it).
  void check_keys(const toml::table& t, std::string_view table) const {
    const std::vector<std::string_view>& known = keys_of(table);
    for (auto&& [key, node] : t) {
      const std::string_view name = key.str();
      if (std::find(known.begin(), known.end(), name) != known.end()) continue;
      std::string_view closest = known.front();
      for (std::string_view k : known)
        if (edit_distance(name, k) < edit_distance(name, closest)) closest = k;
      const std::size_t edits = edit_distance(name, closest);
      const bool misspelt = edits <= 3 && 2 * edits < name.size();
      const std::string where = table.empty() ? "no arquivo" : "em [" + std::string(table) + "]";
      const std::string suggestion = "a mais próxima é \"" + std::string(closest) + "\"";
      const std::string home = home_of_key(name, table);
      refuse(static_cast<long>(key.source().begin.line),
             "chave desconhecida \"" + shown_text(name) + "\" " + where + "; " +
                 (home.empty() ? suggestion : misspelt ? suggestion + " (" + home + ")" : home));
    }
  }

  void note_line(std::string_view table, std::string_view key, const toml::node& node) {
    motor_.lines[table.empty() ? std::string(key) : std::string(table) + "." + std::string(key)] = line_of(node);
  }

  // A table of the top level, or nullptr when absent.
  const toml::table* table_of(const toml::table& root, const char* name) {
    const toml::node* node = root.get(name);
    if (node == nullptr) return nullptr;
    if (!node->is_table())
      refuse(*node, "", name, std::string("esperada uma tabela [") + name + "]");
    motor_.lines[name] = line_of(*node);
    return node->as_table();
  }

  // ---- values
  // A number in SI units, or a text with its unit; nullopt when absent.
  std::optional<double> quantity_value(const toml::table& t, std::string_view table, const char* key, quantity q,
                                       double n = 0) {
    const toml::node* node = t.get(key);
    if (node == nullptr) return std::nullopt;
    note_line(table, key, *node);
    if (node->is_number()) motor_.bare_numbers.insert(table.empty() ? std::string(key) : std::string(table) + "." + key);
    if (const auto* i = node->as_integer()) return static_cast<double>(i->get());
    if (const auto* f = node->as_floating_point()) return finite(*node, table, key, f->get());
    if (const auto* s = node->as_string()) {
      const unit_reading r = read_with_unit(s->get(), q, n);
      if (!r.error.empty()) refuse(*node, table, key, r.error);
      return r.value;
    }
    refuse(*node, table, key,
           std::string("esperado um número (em ") + bare_unit(q) + ") ou um texto com número e unidade (\"" +
               example_of(q) + "\")");
  }

  static const char* example_of(quantity q) {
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

  double finite(const toml::node& node, std::string_view table, std::string_view key, double v) const {
    if (!std::isfinite(v)) refuse(node, table, key, "o valor deve ser um número finito");
    return v;
  }

  // A number without unit; nullopt when absent.
  std::optional<double> plain_value(const toml::table& t, std::string_view table, const char* key) {
    const toml::node* node = t.get(key);
    if (node == nullptr) return std::nullopt;
    note_line(table, key, *node);
    if (const auto* i = node->as_integer()) return static_cast<double>(i->get());
    if (const auto* f = node->as_floating_point()) return finite(*node, table, key, f->get());
    if (const auto* s = node->as_string()) {
      const std::string_view text = s->get();
      if (text.find(',') != std::string_view::npos)
        refuse(*node, table, key, "esperado um número sem aspas nem unidade, e com ponto decimal, encontrado \"" +
                                      shown_text(text) + "\"");
      refuse(*node, table, key, "esperado um número sem aspas nem unidade, encontrado \"" + shown_text(text) + "\"");
    }
    refuse(*node, table, key, "esperado um número");
  }

  std::optional<std::int32_t> integer_value(const toml::table& t, std::string_view table, const char* key) {
    const toml::node* node = t.get(key);
    if (node == nullptr) return std::nullopt;
    note_line(table, key, *node);
    const auto* i = node->as_integer();
    if (i == nullptr) refuse(*node, table, key, "esperado um número inteiro (sem ponto decimal nem aspas)");
    const std::int64_t v = i->get();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
      refuse(*node, table, key, "número inteiro fora do intervalo de 32 bits");
    return static_cast<std::int32_t>(v);
  }

  std::optional<std::string> text_value(const toml::table& t, std::string_view table, const char* key) {
    const toml::node* node = t.get(key);
    if (node == nullptr) return std::nullopt;
    note_line(table, key, *node);
    const auto* s = node->as_string();
    if (s == nullptr) refuse(*node, table, key, "esperado um texto entre aspas");
    return std::string(s->get());
  }

  long line_or_table(std::string_view table, std::string_view key) const {
    const auto k = motor_.lines.find(std::string(table) + "." + std::string(key));
    if (k != motor_.lines.end()) return k->second;
    const auto t = motor_.lines.find(std::string(table));
    return t != motor_.lines.end() ? t->second : 1;
  }

  [[noreturn]] void missing(long line, std::string_view table, std::string_view key) const {
    refuse(line, key_label(table, key) + ": chave obrigatória ausente");
  }

  // Refuses a size that the motor files print and cannot write (is_motor_size);
  // zero and below are left to the checks of their own.
  void check_motor_size(std::string_view table, const char* key, const std::optional<double>& v) const {
    if (!v || !(*v > 0) || is_motor_size(*v)) return;
    refuse(line_or_table(table, key), key_label(table, key) + ": " + motor_size_range_text() + "; encontrado " +
                                          shown_real(*v) + " m");
  }

  // Refuses a value below zero (or not above zero with `positive`).
  void check_sign(std::string_view table, const char* key, const std::optional<double>& v, bool positive) const {
    if (!v) return;
    if (positive ? !(*v > 0) : *v < 0)
      refuse(line_or_table(table, key), key_label(table, key) + ": o valor deve ser " +
                                            (positive ? "positivo" : "zero ou positivo") + " (" + shown_real(*v) + ")");
  }

  // ---- tables
  void read_root(const toml::table& root) {
    check_keys(root, "");
    const std::optional<std::string> title = text_value(root, "", "titulo");
    if (!title) refuse(1, "titulo: chave obrigatória ausente (o título da simulação, que dá nome aos arquivos)");
    if (title->size() > parameter_text_length)
      refuse(motor_.lines["titulo"], "titulo: o título tem " + std::to_string(title->size()) + " bytes; o máximo é " +
                                         std::to_string(parameter_text_length));
    motor_.title = *title;

    const toml::table* propellant = table_of(root, "propelente");
    const toml::table* grain = table_of(root, "grao");
    const toml::node* segments = root.get("segmento");
    const toml::table* chamber = table_of(root, "camara");
    const toml::table* nozzle = table_of(root, "bocal");
    const toml::table* simulation = table_of(root, "simulacao");
    const toml::table* limits = table_of(root, "limites");

    if (grain && segments)
      refuse(line_of(*segments), "[[segmento]]: o arquivo tem [grao] e [[segmento]]; descreva o grão com um só deles");
    if (!grain && !segments)
      refuse(1, "falta o grão: descreva-o com [grao] (um dos dez tipos) ou com [[segmento]] (uma pilha de segmentos)");
    if (!propellant) refuse(1, "falta a tabela [propelente]");
    if (!nozzle) refuse(1, "falta a tabela [bocal] (ao menos diametro_garganta)");

    read_propellant(*propellant);
    if (grain) read_grain(*grain);
    if (segments) read_segments(*segments);
    if (chamber) read_chamber(*chamber);
    read_nozzle(*nozzle);
    if (simulation) read_simulation(*simulation);
    if (limits) read_limits(*limits);
  }

  void read_propellant(const toml::table& t) {
    const char* table = "propelente";
    check_keys(t, table);
    propellant_description& p = motor_.propellant;
    if (auto name = text_value(t, table, "nome")) {
      // The name goes into the results file and the summary, as the title
      // does, and follows the title's rules.
      const long line = motor_.lines["propelente.nome"];
      if (name->size() > parameter_text_length)
        refuse(line, "[propelente] nome: o nome tem " + std::to_string(name->size()) + " bytes; o máximo é " +
                         std::to_string(parameter_text_length));
      check_visible_text(file_, line, "[propelente] nome: o nome", *name,
                         "ele vai para o arquivo de resultados e o resumo");
      p.name = *name;
      const std::string key = lowered(*name);
      for (int k = 0; k < propellant_count; ++k)
        if (key == lowered(original_names[k])) p.original = k;
      if (key == "pólvora bandeirante" || key == "pÓlvora bandeirante") p.original = 1;
      p.library = find_library_propellant(*name) != nullptr;
    }
    p.density = quantity_value(t, table, "densidade", quantity::density);
    p.n = plain_value(t, table, "n");
    p.a = quantity_value(t, table, "a", quantity::burn_rate_coefficient, p.n.value_or(0));
    if (auto file = text_value(t, table, "tabela")) {
      if (file->empty()) refuse(motor_.lines["propelente.tabela"], "[propelente] tabela: nome de arquivo em branco");
      p.table = *file;
    }
    p.k = plain_value(t, table, "k");
    p.k_two_phase = plain_value(t, table, "k_bifasico");
    p.molar_mass = quantity_value(t, table, "massa_molar", quantity::molar_mass);
    p.flame_temperature = quantity_value(t, table, "temperatura_chama", quantity::temperature);
    if (const toml::node* ranges = t.get("faixa")) read_ranges(*ranges);

    check_sign(table, "densidade", p.density, true);
    check_sign(table, "massa_molar", p.molar_mass, true);
    check_sign(table, "temperatura_chama", p.flame_temperature, true);
    // No gas has a ratio of specific heats of 5/3 (a monatomic gas's) or more.
    for (const char* key : {"k", "k_bifasico"}) {
      const std::optional<double>& k = std::string_view(key) == "k" ? p.k : p.k_two_phase;
      if (k && !(*k > 1 && *k < 5.0 / 3.0))
        refuse(line_or_table(table, key), std::string("[propelente] ") + key +
                                              ": deve ser maior que 1 e menor que 5/3 (1.667, o de um gás "
                                              "monoatômico); encontrado " + shown_real(*k));
    }
    if (p.a.has_value() != p.n.has_value())
      missing(line_or_table(table, p.a ? "a" : "n"), table, p.a ? "n" : "a");
    const bool law = p.a || !p.table.empty() || !p.ranges.empty();
    const long line = motor_.lines["propelente"];
    if (p.original >= 0) {
      // The original propellants have no ideal density in the library.
      if (!p.density) missing(line, table, "densidade");
      if (!law) missing(line, table, "a");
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
      if (lacking && !own && motor_.lines.count("propelente.nome")) not_in_library(p.name, lacking);
      if (lacking) missing(line, table, lacking);
    }
  }

  // A name that is neither one of the four nor of the library, for a
  // propellant without its gas properties: most likely a name of the library
  // mistyped or cut short.
  [[noreturn]] void not_in_library(const std::string& name, const char* lacking) const {
    const std::vector<std::string> nearest = nearest_propellant_names(name);
    refuse(motor_.lines.at("propelente.nome"),
           "[propelente] nome: \"" + shown_text(name) + "\" não é um propelente da biblioteca; " +
               (nearest.size() == 1 ? "o mais próximo é " : "os mais próximos são ") + quoted_list(nearest) +
               " (com outro nome, o propelente é seu e as chaves o definem por inteiro, e falta [propelente] " +
               lacking + ")");
  }

  // The tables of the list `key` of [`parent`] (of the file itself for ""),
  // written [[parent.key]]; the list is on the line of its first table.
  const toml::array& list_of_tables(const toml::node& node, std::string_view parent, std::string_view key) {
    const std::string name = parent.empty() ? std::string(key) : std::string(parent) + "." + std::string(key);
    const auto* list = node.as_array();
    if (list == nullptr || !list->is_array_of_tables())
      refuse(node, parent, key, "esperada uma lista de tabelas [[" + name + "]]");
    if (!list->empty()) motor_.lines[name] = line_of(*list->get(0));
    return *list;
  }

  void read_ranges(const toml::node& node) {
    for (const toml::node& item : list_of_tables(node, "propelente", "faixa")) {
      const toml::table& t = *item.as_table();
      const char* table = "propelente.faixa";
      check_keys(t, table);
      burn_rate_range r;
      const long range_line = line_of(item);
      const auto low = quantity_value(t, table, "pressao_min", quantity::pressure);
      const auto high = quantity_value(t, table, "pressao_max", quantity::pressure);
      const auto n = plain_value(t, table, "n");
      const auto a = quantity_value(t, table, "a", quantity::burn_rate_coefficient, n.value_or(0));
      if (!low) missing(range_line, table, "pressao_min");
      if (!high) missing(range_line, table, "pressao_max");
      if (!a) missing(range_line, table, "a");
      if (!n) missing(range_line, table, "n");
      if (*low < 0 || !(*high > *low))
        refuse(range_line, "[[propelente.faixa]]: a faixa deve ir de uma pressão zero ou positiva a uma maior (" +
                           shown_real(*low) + " a " + shown_real(*high) + " Pa)");
      if (!(*a > 0)) refuse(range_line, "[[propelente.faixa]] a: o valor deve ser positivo (" + shown_real(*a) + ")");
      r.p_min = *low, r.p_max = *high, r.a = *a, r.n = *n;
      motor_.propellant.ranges.push_back(r);
      motor_.propellant.range_lines.push_back(range_line);
    }
  }

  void read_grain(const toml::table& t) {
    const char* table = "grao";
    check_keys(t, table);
    grain_description g;
    const auto type = integer_value(t, table, "tipo");
    if (!type) missing(motor_.lines["grao"], table, "tipo");
    g.type = *type;
    g.outer_diameter = quantity_value(t, table, "diametro_externo", quantity::length).value_or(0);
    g.core_diameter = quantity_value(t, table, "diametro_alma", quantity::length).value_or(0);
    g.length = quantity_value(t, table, "comprimento", quantity::length).value_or(0);
    g.frames_every = integer_value(t, table, "quadros_a_cada").value_or(0);
    g.activation_rate = quantity_value(t, table, "taxa_ativacao", quantity::speed).value_or(0);
    g.cone_diameter_1 = quantity_value(t, table, "diametro_cone_1", quantity::length).value_or(0);
    g.cone_diameter_2 = quantity_value(t, table, "diametro_cone_2", quantity::length).value_or(0);
    g.plug_length = quantity_value(t, table, "comprimento_tampao", quantity::length).value_or(0);
    check_motor_size(table, "diametro_externo", g.outer_diameter);
    check_motor_size(table, "comprimento", g.length);
    check_motor_size(table, "comprimento_tampao", g.plug_length);
    motor_.grain = g;
  }

  void read_segments(const toml::node& node) {
    const toml::array& list = list_of_tables(node, "", "segmento");
    if (list.size() > most_segments)
      refuse(line_of(*list.get(most_segments)),
             "[[segmento]]: a pilha tem " + std::to_string(list.size()) + " segmentos; o máximo é " +
                 std::to_string(most_segments));
    for (const toml::node& item : list) {
      const toml::table& t = *item.as_table();
      const char* table = "segmento";
      check_keys(t, table);
      segment_description s;
      s.line = line_of(item);
      const auto outer = quantity_value(t, table, "diametro_externo", quantity::length);
      const auto length = quantity_value(t, table, "comprimento", quantity::length);
      if (!outer) missing(s.line, table, "diametro_externo");
      if (!length) missing(s.line, table, "comprimento");
      s.outer_diameter = *outer;
      s.length = *length;
      s.core_diameter = quantity_value(t, table, "diametro_alma", quantity::length).value_or(0);
      s.spacing = quantity_value(t, table, "espacamento", quantity::length).value_or(0);
      if (const toml::node* faces = t.get("faces")) s.faces = read_faces(*faces);
      check_segment(file_, s, motor_.segments.size() + 1);
      motor_.segments.push_back(s);
    }
  }

  unsigned read_faces(const toml::node& node) {
    const auto* list = node.as_array();
    if (list == nullptr) refuse(node, "segmento", "faces", "esperada uma lista, como [\"alma\", \"dianteira\"]");
    unsigned faces = 0;
    for (const toml::node& item : *list) {
      const auto* s = item.as_string();
      const std::string_view name = s ? std::string_view(s->get()) : std::string_view();
      const unsigned face = name == "alma"        ? face_port
                            : name == "externa"   ? face_outer
                            : name == "dianteira" ? face_forward
                            : name == "traseira"  ? face_aft
                                                  : 0u;
      if (face == 0)
        refuse(item, "segmento", "faces",
               "face desconhecida" + (s ? " \"" + shown_text(name) + "\"" : std::string()) +
                   "; as faces são \"alma\", \"externa\", \"dianteira\" e \"traseira\"");
      if (faces & face) refuse(item, "segmento", "faces", "a face \"" + std::string(name) + "\" aparece duas vezes");
      faces |= face;
    }
    if (faces == 0) refuse(node, "segmento", "faces", "ao menos uma face deve queimar");
    return faces;
  }

  void read_chamber(const toml::table& t) {
    const char* table = "camara";
    check_keys(t, table);
    case_description& c = motor_.chamber;
    c.inner_diameter = quantity_value(t, table, "diametro_interno", quantity::length);
    c.length = quantity_value(t, table, "comprimento", quantity::length);
    c.motor_diameter = quantity_value(t, table, "diametro_motor", quantity::length);
    c.motor_length = quantity_value(t, table, "comprimento_motor", quantity::length);
    c.empty_mass = quantity_value(t, table, "massa_vazia", quantity::mass);
    check_sign(table, "diametro_interno", c.inner_diameter, true);
    check_sign(table, "comprimento", c.length, true);
    check_sign(table, "diametro_motor", c.motor_diameter, true);
    check_sign(table, "comprimento_motor", c.motor_length, true);
    check_sign(table, "massa_vazia", c.empty_mass, false);
    for (const char* key : {"diametro_interno", "comprimento", "diametro_motor", "comprimento_motor"})
      check_motor_size(table, key,
                       std::string_view(key) == "diametro_interno" ? c.inner_diameter
                       : std::string_view(key) == "comprimento"    ? c.length
                       : std::string_view(key) == "diametro_motor" ? c.motor_diameter
                                                                   : c.motor_length);
    if (const toml::node* delays = t.get("atrasos")) {
      note_line(table, "atrasos", *delays);
      if (const auto* s = delays->as_string()) {
        if (s->get() != "P") refuse(*delays, table, "atrasos", "esperada uma lista de atrasos em s, ou \"P\" (tampado)");
      } else if (const auto* list = delays->as_array()) {
        if (list->size() > most_delays)
          refuse(*delays, table, "atrasos",
                 "a lista tem " + std::to_string(list->size()) + " atrasos; o máximo é " + std::to_string(most_delays));
        for (const toml::node& item : *list) {
          double v = 0;
          if (const auto* i = item.as_integer()) {
            v = static_cast<double>(i->get());
          } else if (const auto* f = item.as_floating_point()) {
            v = finite(item, table, "atrasos", f->get());
          } else if (const auto* text = item.as_string()) {
            const unit_reading r = read_with_unit(text->get(), quantity::time);
            if (!r.error.empty()) refuse(item, table, "atrasos", r.error);
            v = r.value;
          } else {
            refuse(item, table, "atrasos", "esperado um atraso em s");
          }
          // The motor files carry whole seconds below 100: a flight simulator
          // keeps only the whole part of a delay, and reads 100 as no delay
          // or as a plugged motor.
          if (!(v >= 0 && v <= 99 && v == std::floor(v)))
            refuse(item, table, "atrasos",
                   "o atraso deve ser um número inteiro de segundos de 0 a 99 (" + shown_real(v) +
                       " s); \"P\" é o motor tampado");
          c.delays.push_back(v);
        }
      } else {
        refuse(*delays, table, "atrasos", "esperada uma lista de atrasos em s, ou \"P\" (tampado)");
      }
    }
  }

  void read_nozzle(const toml::table& t) {
    const char* table = "bocal";
    check_keys(t, table);
    nozzle_description& z = motor_.nozzle;
    const auto throat = quantity_value(t, table, "diametro_garganta", quantity::length);
    if (!throat) missing(motor_.lines["bocal"], table, "diametro_garganta");
    z.throat_diameter = *throat;
    z.exit_diameter = quantity_value(t, table, "diametro_saida", quantity::length);
    const auto angle = quantity_value(t, table, "semiangulo_divergente", quantity::angle);
    if (angle && !z.exit_diameter)
      refuse(line_or_table(table, "semiangulo_divergente"),
             "[bocal] semiangulo_divergente: só vale com diametro_saida (sem ele a expansão é ideal)");
    z.divergent_half_angle = angle.value_or(z.divergent_half_angle);
    z.efficiency = plain_value(t, table, "eficiencia").value_or(z.efficiency);
    z.Cd = plain_value(t, table, "coeficiente_descarga").value_or(z.Cd);
    z.Et = plain_value(t, table, "eficiencia_temperatura").value_or(z.Et);
    // A throat in the wrong unit is told as such, not as an exit too narrow.
    if (plausible_) check_throat_fits(motor_);
    if (z.exit_diameter && !(*z.exit_diameter > z.throat_diameter))
      refuse(line_or_table(table, "diametro_saida"), "[bocal] diametro_saida: a saída deve ser maior que a garganta (" +
                                                         shown_real(*z.exit_diameter) + " m)");
    if (!(z.divergent_half_angle > 0 && z.divergent_half_angle < 90))
      refuse(line_or_table(table, "semiangulo_divergente"),
             "[bocal] semiangulo_divergente: o ângulo deve estar entre 0 e 90 graus");
    check_sign(table, "eficiencia", z.efficiency, true);
  }

  void read_simulation(const toml::table& t) {
    const char* table = "simulacao";
    check_keys(t, table);
    simulation_settings& s = motor_.simulation;
    s.atmospheric_pressure =
        quantity_value(t, table, "pressao_ambiente", quantity::pressure).value_or(s.atmospheric_pressure);
    s.time_step = quantity_value(t, table, "passo_tempo", quantity::time).value_or(s.time_step);
    s.max_steps = integer_value(t, table, "passos_max").value_or(s.max_steps);
    s.max_iterations = integer_value(t, table, "iteracoes_max").value_or(s.max_iterations);
    s.tolerance = quantity_value(t, table, "tolerancia", quantity::pressure).value_or(s.tolerance);
    s.relax = plain_value(t, table, "relaxacao").value_or(s.relax);
    s.ho = quantity_value(t, table, "passo_inicial", quantity::pressure).value_or(s.ho);
  }

  void read_limits(const toml::table& t) {
    const char* table = "limites";
    check_keys(t, table);
    limits_description& l = motor_.limits;
    l.max_pressure = quantity_value(t, table, "pressao_maxima", quantity::pressure);
    l.max_port_flux = quantity_value(t, table, "fluxo_maximo", quantity::mass_flux);
    l.min_port_to_throat_ratio = plain_value(t, table, "razao_alma_garganta_minima");
    check_sign(table, "fluxo_maximo", l.max_port_flux, true);
  }

  std::string file_;
  bool plausible_;
  motor_description motor_;
};

}  // namespace

long line_in(const motor_description& m, const std::string& dotted) {
  if (auto k = m.lines.find(dotted); k != m.lines.end()) return k->second;
  if (auto t = m.lines.find(dotted.substr(0, dotted.find('.'))); t != m.lines.end()) return t->second;
  return 1;
}

namespace {

// The field of the parameter file and the named key that holds it.
struct field_key {
  parameter_field field;
  const char* key;
};
const field_key field_keys[] = {
    {parameter_field::title, "titulo"},
    {parameter_field::throat_diameter, "bocal.diametro_garganta"},
    {parameter_field::grain_outer_diameter, "grao.diametro_externo"},
    {parameter_field::grain_core_diameter, "grao.diametro_alma"},
    {parameter_field::grain_length, "grao.comprimento"},
    {parameter_field::grain_type, "grao.tipo"},
    {parameter_field::freq, "grao.quadros_a_cada"},
    {parameter_field::activation_rate, "grao.taxa_ativacao"},
    {parameter_field::cone_diameter_2, "grao.diametro_cone_2"},
    {parameter_field::cone_diameter_1, "grao.diametro_cone_1"},
    {parameter_field::plug_length, "grao.comprimento_tampao"},
    {parameter_field::propellant_density, "propelente.densidade"},
    {parameter_field::a, "propelente.a"},
    {parameter_field::n, "propelente.n"},
    {parameter_field::atmospheric_pressure, "simulacao.pressao_ambiente"},
    {parameter_field::time_step, "simulacao.passo_tempo"},
    {parameter_field::max_steps, "simulacao.passos_max"},
    {parameter_field::max_iterations, "simulacao.iteracoes_max"},
    {parameter_field::tolerance, "simulacao.tolerancia"},
    {parameter_field::relax, "simulacao.relaxacao"},
    {parameter_field::ho, "simulacao.passo_inicial"},
    {parameter_field::Cd, "bocal.coeficiente_descarga"},
    {parameter_field::Et, "bocal.eficiencia_temperatura"},
    {parameter_field::tab_pq, "propelente.tabela"},
    {parameter_field::prop, "propelente.nome"},
};

const char* dotted_key_of(parameter_field field) {
  for (const field_key& f : field_keys)
    if (f.field == field) return f.key;
  return "";
}

// A text as a TOML basic string.
std::string toml_string(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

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
  named_reader reader(text.name);
  motor_description motor = reader.read(text.text);
  check_segment_stack(motor);
  check_plausible(motor);
  return motor;
}

motor_description named_motor_of(const run_parameters& params) {
  const std::string file = trimmed(params.parameter_file_name);
  named_reader reader(file, false);
  motor_description motor = reader.read(named_motor_text(params));
  // The lines and the numbers without unit are the converted text's, not the
  // user's file's: the run parameters keep the file's own lines.
  motor.lines.clear();
  motor.bare_numbers.clear();
  return motor;
}

motor_description read_named_motor_file(const std::string& path) {
  std::FILE* f = open_input(path, path, named_file_limit, "um arquivo de motor");
  std::string bytes;
  char block[65536];
  for (;;) {
    const std::size_t got = std::fread(block, 1, sizeof block, f);
    bytes.append(block, got);
    if (bytes.size() > named_file_limit) {
      std::fclose(f);
      throw file_error(path, "arquivo grande demais para um arquivo de motor (mais de " +
                                 bytes_bound_text(named_file_limit) + ")");
    }
    if (got < sizeof block) break;
  }
  const bool failed = std::ferror(f) != 0;
  const int error = errno;
  std::fclose(f);
  if (failed) throw file_error(path, "erro de leitura do arquivo (" + system_reason_text(error) + ")");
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
  for (const field_key& f : field_keys) r.line_of[f.field] = line_in(m, f.key);
  return r;
}

// Refuses two ways of giving the burn-rate law at once, and ranges that
// overlap.
void check_burn_rate_law(const motor_description& m) {
  const propellant_description& p = m.propellant;
  if (!p.ranges.empty() && (p.a || !p.table.empty()))
    throw input_error(m.file_name, line_in(m, p.a ? "propelente.a" : "propelente.tabela"),
                      std::string("[propelente] ") + (p.a ? "a" : "tabela") +
                          ": a lei da taxa de queima já vem de [[propelente.faixa]]; dê-a de um modo só");
  if (p.ranges.empty()) return;
  const range_check c = check_ranges(p.ranges);
  if (c.fault == range_fault::overlap) {
    const burn_rate_range& r = p.ranges[static_cast<std::size_t>(c.index)];
    const burn_rate_range& o = p.ranges[static_cast<std::size_t>(c.other)];
    throw input_error(m.file_name, p.range_lines[static_cast<std::size_t>(c.index)],
                      "[[propelente.faixa]]: a faixa de " + shown_real(r.p_min) + " a " + shown_real(r.p_max) +
                          " Pa sobrepõe a da linha " + std::to_string(p.range_lines[static_cast<std::size_t>(c.other)]) +
                          " (" + shown_real(o.p_min) + " a " + shown_real(o.p_max) + " Pa)");
  }
  if (c.fault != range_fault::none)
    throw input_error(m.file_name, p.range_lines[static_cast<std::size_t>(c.index < 0 ? 0 : c.index)],
                      "[[propelente.faixa]]: a faixa deve ir de uma pressão a outra maior, com a e n finitos");
}

// The constant-property propellant of a library name or of the keys, the
// keys given overriding the library's values.
constant_propellant described_propellant(const motor_description& m) {
  const propellant_description& p = m.propellant;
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
    case property_fault::none: break;
  }
  if (!key.empty()) throw input_error(m.file_name, line_in(m, "propelente." + key), "[propelente] " + key + ": " + what);
  return c;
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
  check_burn_rate_law(m);
  const propellant_description& p = m.propellant;
  motor_model& model = in.model;
  if (p.original >= 0) {
    for (const char* key : {"k", "k_bifasico", "massa_molar", "temperatura_chama"})
      if (m.lines.count(std::string("propelente.") + key))
        throw input_error(m.file_name, line_in(m, std::string("propelente.") + key),
                          std::string("[propelente] ") + key + ": as propriedades de " + p.name +
                              " vêm dos ajustes do modelo original; retire esta chave");
    model.ranges = p.ranges;
  } else {
    model.propellant = described_propellant(m);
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
  const std::string dotted = dotted_key_of(field);
  const std::size_t dot = dotted.find('.');
  if (dot == std::string::npos) return dotted;
  return key_label(dotted.substr(0, dot), dotted.substr(dot + 1));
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

  std::string out;
  auto line = [&](const std::string& s) { out += s + "\n"; };
  auto real = [&](const char* key, double v, const char* unit) {
    std::string s = std::string(key) + " = " + toml_real(v);
    if (*unit) s += std::string(std::max<std::size_t>(2, 30 - std::min<std::size_t>(30, s.size())), ' ') + "# " + unit;
    line(s);
  };
  auto integer = [&](const char* key, std::int32_t v) { line(std::string(key) + " = " + std::to_string(v)); };

  line("# Motor de " + file + ", convertido por tervol --converter: valores em unidades SI.");
  line("titulo = " + toml_string(title));
  line("");
  line("[propelente]");
  line(std::string("nome = ") + toml_string(original_names[p.prop]));
  real("densidade", p.propellant_density, "kg/m3");
  real("a", p.a, "m/s/Pa^n");
  real("n", p.n, "");
  if (p.tab_pq == 1) line("tabela = " + toml_string(p.burn_rate_table_name));
  line("");
  line("[grao]");
  integer("tipo", p.grain_type);
  real("diametro_externo", p.grain_outer_diameter, "m");
  real("diametro_alma", p.grain_core_diameter, "m");
  real("comprimento", p.grain_length, "m");
  integer("quadros_a_cada", p.freq);
  real("taxa_ativacao", p.activation_rate, "m/s");
  real("diametro_cone_1", p.cone_diameter_1, "m");
  real("diametro_cone_2", p.cone_diameter_2, "m");
  real("comprimento_tampao", p.plug_length, "m");
  line("");
  line("[bocal]");
  real("diametro_garganta", p.throat_diameter, "m");
  real("eficiencia", 1.0, "");
  real("coeficiente_descarga", p.Cd, "");
  real("eficiencia_temperatura", p.Et, "");
  line("");
  line("[simulacao]");
  real("pressao_ambiente", p.atmospheric_pressure, "Pa");
  real("passo_tempo", p.time_step, "s");
  integer("passos_max", p.max_steps);
  integer("iteracoes_max", p.max_iterations);
  real("tolerancia", p.tolerance, "Pa");
  real("relaxacao", p.relax, "");
  real("passo_inicial", p.ho, "Pa");
  return out;
}

}  // namespace tervol

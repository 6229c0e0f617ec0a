#include "input/named_syntax.h"

#include <algorithm>
#include <vector>

#include "input/named_vocabulary.h"
#include "records/error.h"
#include "records/reader.h"
#include "records/text.h"

namespace tervol {

namespace {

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

// The key as the line `record` writes it, where the library found it defined
// a second time at `column` (from 1): the key before the last '=' ahead of
// that column (after the '{' or ',' that opens it in an inline table), else
// the name of the table header. The library's own wording repeats parts of a
// quoted key.
std::string key_written_before(std::string_view record, std::size_t column) {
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

}  // namespace

void check_named_text(std::string_view text, const std::string& file) {
  if (const long line = too_deep_line(text))
    throw input_error(file, line,
                      "aninhamento de mais de " + std::to_string(most_nesting) +
                          " níveis (chaves com pontos, tabelas e listas umas dentro das outras): nenhum motor precisa "
                          "de tanto");
  if (text.starts_with("\xEF\xBB\xBF\xEF\xBB\xBF")) throw input_error(file, 1, two_byte_order_marks);
  if (const long line = misplaced_non_ascii_line(text))
    throw input_error(file, line,
                      "caractere acentuado ou fora do ASCII fora de um texto entre aspas: as chaves e os nomes das "
                      "tabelas não têm acento (diametro_externo, não diâmetro_externo)");
}

void refuse_named_syntax(std::string_view text, const toml_syntax_fault& fault, const std::string& file) {
  auto refuse = [&file](long line, const std::string& what) { throw input_error(file, line, what); };
  const long line = fault.line;
  const std::string& description = fault.description;
  // The text of the line, for a decimal comma ("a = 2,5").
  std::string_view record = text;
  for (long l = 1; l < line && !record.empty(); ++l) {
    const std::size_t lf = record.find('\n');
    record = lf == std::string_view::npos ? std::string_view() : record.substr(lf + 1);
  }
  record = record.substr(0, record.find('\n'));
  const std::size_t column = fault.column;
  if (column >= 2 && column < record.size() + 1 && record[column - 1] == ',' && column < record.size() &&
      record[column] >= '0' && record[column] <= '9' && record[column - 2] >= '0' && record[column - 2] <= '9')
    refuse(line, "vírgula decimal no número da coluna " + std::to_string(column) +
                     "; escreva o decimal com ponto (2.5, não 2,5)");
  if (description.find("cannot redefine existing") != std::string::npos) {
    const std::string written = key_written_before(record, column);
    // A list of tables written again with single brackets.
    if (const table_info* t = find_table(written); t && t->list)
      refuse(line, "a tabela [" + written + "] aparece de novo: uma lista de tabelas se escreve " + table_shown(*t) +
                       ", com colchetes duplos, uma vez para cada " + written.substr(written.rfind('.') + 1));
    // A key that holds quotes of its own is shown as written.
    const std::string key = report_text(written);
    const bool quoted = key.find_first_of("\"'") != std::string::npos;
    refuse(line, "chave repetida" + (key.empty() ? std::string() : quoted ? " " + key : " \"" + key + "\"") +
                     ": cada chave aparece uma só vez");
  }
  if (description.find("utf-8") != std::string::npos || description.find("UTF-8") != std::string::npos)
    refuse(line, "texto que não é UTF-8 válido na coluna " + std::to_string(column));
  throw input_error(file, line, "erro de sintaxe TOML na coluna " + std::to_string(column));
}

}  // namespace tervol

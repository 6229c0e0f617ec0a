#include "input/measured_curve.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

#include "input/units.h"
#include "records/error.h"
#include "records/text.h"

namespace tervol {

namespace {

enum class column_kind { time, thrust, pressure };

const char* kind_name(column_kind k) {
  switch (k) {
    case column_kind::time: return "tempo";
    case column_kind::thrust: return "empuxo";
    case column_kind::pressure: break;
  }
  return "pressão";
}

// "o tempo", "o empuxo", "a pressão": the value of a row as a refusal names it.
std::string the_kind(column_kind k) { return (k == column_kind::pressure ? "a " : "o ") + std::string(kind_name(k)); }

struct unit_entry {
  std::string name;
  column_kind kind;
  double factor;  // the bare unit (s, N, Pa) per unit
};

// The units of the three kinds. Time and pressure take the named motor
// file's units (and its values of them); thrust has units of its own.
const std::vector<unit_entry>& unit_table() {
  static const std::vector<unit_entry> table = [] {
    std::vector<unit_entry> t;
    const auto add_named = [&t](quantity q, column_kind kind) {
      for (const char* name : unit_names(q))
        t.push_back({name, kind, read_with_unit("1 " + std::string(name), q).value});
    };
    add_named(quantity::time, column_kind::time);
    t.push_back({"N", column_kind::thrust, 1});
    t.push_back({"kN", column_kind::thrust, 1000});
    t.push_back({"kgf", column_kind::thrust, 9.80665});
    t.push_back({"lbf", column_kind::thrust, 4.4482216152605});
    add_named(quantity::pressure, column_kind::pressure);
    return t;
  }();
  return table;
}

std::string units_of(column_kind k) {
  std::string list;
  for (const unit_entry& u : unit_table()) {
    if (u.kind != k) continue;
    if (!list.empty()) list += ", ";
    list += u.name;
  }
  return list;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// Units are matched in any case: no two of them differ in case alone.
const unit_entry* find_unit(std::string_view name) {
  for (const unit_entry& u : unit_table())
    if (same_letters(name, u.name)) return &u;
  return nullptr;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed_of(std::string_view s, bool tabs) {
  const auto blank = [tabs](char c) { return c == ' ' || (tabs && c == '\t'); };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// A text as a refusal quotes it: a byte that is not part of valid UTF-8
// becomes '?' (a spreadsheet may write Latin-1), then report_text.
std::string quoted(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : c >= 0xc2 && c < 0xe0 ? 2 : c >= 0xe0 && c < 0xf0 ? 3 : c >= 0xf0 && c < 0xf5 ? 4 : 0;
    bool valid = n > 0 && i + n <= s.size();
    for (std::size_t j = 1; valid && j < n; ++j) valid = (static_cast<unsigned char>(s[i + j]) & 0xc0) == 0x80;
    if (valid && n == 3) {
      const auto c1 = static_cast<unsigned char>(s[i + 1]);
      valid = !(c == 0xe0 && c1 < 0xa0) && !(c == 0xed && c1 >= 0xa0);
    }
    if (valid && n == 4) {
      const auto c1 = static_cast<unsigned char>(s[i + 1]);
      valid = !(c == 0xf0 && c1 < 0x90) && !(c == 0xf4 && c1 >= 0x90);
    }
    if (!valid) {
      out += '?';
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return "\"" + report_text(out) + "\"";
}

// A column name folded for matching: ASCII letters in lower case, the
// accented Latin letters (in UTF-8 or, as older spreadsheets write them, in
// Latin-1) without their accents.
std::string folded(std::string_view s) {
  // U+00C0 to U+00FF.
  static constexpr char plain[] = "aaaaaa?ceeeeiiii?nooooo?ouuuuy??aaaaaa?ceeeeiiii?nooooo?ouuuuy?y";
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == 0xc3 && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xc0) == 0x80) {
      out += plain[static_cast<unsigned char>(s[i + 1]) & 0x3f];
      ++i;
    } else if (c >= 0xc0) {
      out += plain[c - 0xc0];
    } else {
      out += lower(static_cast<char>(c));
    }
  }
  return out;
}

// The kind a column name gives, or none.
bool kind_of_name(std::string_view name, column_kind& kind) {
  static const struct {
    const char* name;
    column_kind kind;
  } names[] = {{"t", column_kind::time},         {"tempo", column_kind::time},       {"time", column_kind::time},
               {"f", column_kind::thrust},       {"empuxo", column_kind::thrust},    {"forca", column_kind::thrust},
               {"thrust", column_kind::thrust},  {"force", column_kind::thrust},     {"p", column_kind::pressure},
               {"pressao", column_kind::pressure}, {"pressure", column_kind::pressure}};
  const std::string f = folded(name);
  for (const auto& n : names) {
    if (f == n.name) {
      kind = n.kind;
      return true;
    }
  }
  return false;
}

// The lines of the text, LF or CR LF; a UTF-8 byte-order mark at the start is
// passed over.
struct line_reader {
  std::string_view text;
  std::size_t at = 0;
  long number = 0;

  explicit line_reader(std::string_view t) : text(t) {
    if (text.substr(0, 3) == "\xef\xbb\xbf") at = 3;
  }

  bool next(std::string_view& line) {
    if (at >= text.size()) return false;
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = end + 1;
    ++number;
    return true;
  }
};

bool all_blank(std::string_view s) { return std::all_of(s.begin(), s.end(), is_blank); }

// How the fields of a row are separated.
enum class separator { semicolon, tab, comma, blanks };

const char* separator_name(separator s) {
  switch (s) {
    case separator::semicolon: return "ponto e vírgula";
    case separator::tab: return "tabulação";
    case separator::comma: return "vírgula";
    case separator::blanks: break;
  }
  return "espaços";
}

// The fields of `line`, each without the blanks around it. Blanks separate
// fields in runs; the other separators one by one (an empty field between
// two of them).
void split(std::string_view line, separator sep, std::vector<std::string_view>& fields) {
  fields.clear();
  if (sep == separator::blanks) {
    std::size_t i = 0;
    for (;;) {
      while (i < line.size() && is_blank(line[i])) ++i;
      if (i == line.size()) return;
      const std::size_t start = i;
      while (i < line.size() && !is_blank(line[i])) ++i;
      fields.push_back(line.substr(start, i - start));
    }
  }
  const char c = sep == separator::semicolon ? ';' : sep == separator::tab ? '\t' : ',';
  for (std::size_t start = 0;;) {
    const std::size_t end = line.find(c, start);
    fields.push_back(trimmed_of(line.substr(start, end == std::string_view::npos ? end : end - start),
                                sep != separator::tab));
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

// The fields of a header separated by blanks: a unit in brackets, and what
// the brackets hold, stay with the name before it ("tempo (s)", "p (bar abs)").
void split_header_by_blanks(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i == line.size()) return;
    const std::size_t start = i;
    char close = 0;
    for (;;) {
      if (i == line.size()) break;
      const char c = line[i];
      if (close == 0 && is_blank(c)) {
        // A bracket after the blanks belongs to this field.
        std::size_t j = i;
        while (j < line.size() && is_blank(line[j])) ++j;
        if (j < line.size() && (line[j] == '(' || line[j] == '[')) {
          i = j;
          continue;
        }
        break;
      }
      if (close == 0 && (c == '(' || c == '[')) close = c == '(' ? ')' : ']';
      else if (c == close) close = 0;
      ++i;
    }
    fields.push_back(line.substr(start, i - start));
  }
}

struct column {
  column_kind kind;
  std::size_t field;  // from 0
  double factor;
  bool absolute;
};

// The named column of header field `field` (its text `text`), or false for a
// column the reader does not use. Throws on a named column whose unit is
// missing, unknown or of another kind.
bool read_column(std::string_view file, long line, std::string_view text, std::size_t field, column& out) {
  const std::size_t open = text.find_first_of("([");
  const std::string_view name = trimmed_of(text.substr(0, open), true);
  column_kind kind;
  if (!kind_of_name(name, kind)) return false;
  const std::string where = "a coluna " + quoted(text) + " (" + std::string(kind_name(kind)) + ")";
  const std::string units = "; as unidades de " + std::string(kind_name(kind)) + " são " + units_of(kind) +
                            (kind == column_kind::pressure ? " (manométrica; seguida de abs, absoluta: \"p (bar abs)\")"
                                                           : "");
  const char* example = kind == column_kind::time ? "tempo (s)" : kind == column_kind::thrust ? "empuxo (N)" : "p (bar)";
  if (open == std::string_view::npos)
    throw input_error(file, line,
                      where + " não tem unidade; escreva-a entre parênteses ou colchetes, como \"" + example + "\"" +
                          units);
  const char close = text[open] == '(' ? ')' : ']';
  const std::size_t end = text.find(close, open + 1);
  if (end == std::string_view::npos || !all_blank(text.substr(end + 1)))
    throw input_error(file, line,
                      where + ": a unidade vai entre parênteses ou colchetes no fim do nome, como \"" + example + "\"");
  std::string_view unit = trimmed_of(text.substr(open + 1, end - open - 1), true);
  bool absolute = false;
  if (unit.size() > 3 && same_letters(unit.substr(unit.size() - 3), "abs") && is_blank(unit[unit.size() - 4])) {
    absolute = true;
    unit = trimmed_of(unit.substr(0, unit.size() - 3), true);
    if (kind != column_kind::pressure)
      throw input_error(file, line, where + ": \"abs\" só vale para a pressão");
  }
  if (unit.empty()) throw input_error(file, line, where + " não tem unidade entre os parênteses" + units);
  const unit_entry* u = find_unit(unit);
  if (u == nullptr) throw input_error(file, line, where + ": unidade desconhecida " + quoted(unit) + units);
  if (u->kind != kind)
    throw input_error(file, line,
                      where + ": \"" + u->name + "\" é unidade de " + kind_name(u->kind) + ", não de " +
                          kind_name(kind) + units);
  out = {kind, field, u->factor, absolute};
  return true;
}

// The number of a field. Returns what is wrong, empty when `value` is read.
// `mark` and `mark_line` are the decimal mark of the file (0 before its first
// number with one) and the line of that number.
struct number_reader {
  explicit number_reader(bool comma) : comma_allowed(comma) {}

  bool comma_allowed;
  char mark = 0;
  long mark_line = 0;
  std::string digits;

  std::string read(std::string_view f, long line, double& value) {
    if (f.empty()) return "está vazio";
    std::size_t i = 0;
    if (f[i] == '+' || f[i] == '-') ++i;
    const std::size_t whole_start = i;
    while (i < f.size() && is_digit(f[i])) ++i;
    const std::size_t whole = i - whole_start;
    char here = 0;
    std::size_t fraction = 0;
    if (i < f.size() && (f[i] == '.' || f[i] == ',')) {
      here = f[i++];
      const std::size_t start = i;
      while (i < f.size() && is_digit(f[i])) ++i;
      fraction = i - start;
    }
    bool exponent = false;
    if (whole + fraction > 0 && i < f.size() && (f[i] == 'e' || f[i] == 'E')) {
      std::size_t j = i + 1;
      if (j < f.size() && (f[j] == '+' || f[j] == '-')) ++j;
      const std::size_t start = j;
      while (j < f.size() && is_digit(f[j])) ++j;
      if (j > start) {
        exponent = true;
        i = j;
      }
    }
    if (whole + fraction == 0 || i != f.size()) {
      if (f.find('.') != std::string_view::npos && f.find(',') != std::string_view::npos &&
          f.find_first_not_of("+-0123456789.,") == std::string_view::npos)
        return "pode ser lido de duas maneiras: o ponto ou a vírgula separaria os milhares; escreva-o sem "
               "separador de milhares";
      return "não é um número";
    }
    if (here == ',' && !comma_allowed) {
      std::string pointed(f);
      pointed[whole_start + whole] = '.';
      return "tem vírgula decimal, que só vale com os campos separados por ponto e vírgula ou tabulação; escreva " +
             quoted(pointed);
    }
    if (here != 0) {
      if (mark == 0) {
        mark = here;
        mark_line = line;
      } else if (here != mark && whole >= 1 && whole <= 3 && fraction == 3 && !exponent) {
        return std::string("pode ser lido de duas maneiras: o arquivo usa ") +
               (mark == ',' ? "vírgula" : "ponto") + " decimal desde a linha " + std::to_string(mark_line) +
               ", e aqui " + (here == ',' ? "a vírgula" : "o ponto") + " separaria os milhares";
      }
    }
    digits.assign(f.substr(f[0] == '+' ? 1 : 0));
    if (here == ',') digits[whole_start + whole - (f[0] == '+' ? 1 : 0)] = '.';
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc::result_out_of_range) return "está fora do intervalo";
    if (ec != std::errc() || end != digits.data() + digits.size()) return "não é um número";
    return "";
  }
};

// A value of a row, converted to the bare unit: refused naming the line.
double row_value(std::string_view file, long line, number_reader& numbers, std::string_view f, column_kind kind,
                 double factor) {
  double v = 0;
  std::string wrong = numbers.read(f, line, v);
  if (wrong.empty()) {
    v = v * factor;
    if (!std::isfinite(v)) wrong = "está fora do intervalo";
  }
  if (!wrong.empty()) {
    if (f.empty()) throw input_error(file, line, "falta " + the_kind(kind) + " (o campo está vazio)");
    throw input_error(file, line, the_kind(kind) + " " + quoted(f) + " " + wrong);
  }
  return v;
}

// Each time after the one before: refused naming the line.
void check_time(std::string_view file, long line, const measured_curve& curve, std::string& last_text,
                long& last_line, std::string_view text) {
  const std::size_t n = curve.time.size();
  if (n >= 2 && !(curve.time[n - 1] > curve.time[n - 2]))
    throw input_error(file, line,
                      "o tempo " + quoted(text) + " não é maior que o da amostra anterior (" + quoted(last_text) +
                          ", linha " + std::to_string(last_line) + "): os tempos devem crescer");
  last_text.assign(text);
  last_line = line;
}

void check_sample_count(std::string_view file, long last_line, std::size_t samples) {
  if (samples < static_cast<std::size_t>(measured_sample_minimum))
    throw input_error(file, std::max(last_line, 1L),
                      "o registro tem " + std::to_string(samples) + (samples == 1 ? " amostra" : " amostras") +
                          "; são necessárias ao menos " + std::to_string(measured_sample_minimum));
}

double median(std::vector<double> v) {
  const std::size_t mid = v.size() / 2;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid), v.end());
  const double upper = v[mid];
  if (v.size() % 2 == 1) return upper;
  const double lower_mid = *std::max_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid));
  return (lower_mid + upper) / 2;
}

// The zero of the load cell, taken off the thrust (see the header).
void take_zero(std::string_view file, long first_line, measured_curve& curve) {
  std::vector<double>& F = curve.thrust;
  const double peak = *std::max_element(F.begin(), F.end());
  const double rise = peak - F[0];
  if (!std::isfinite(rise))
    throw input_error(file, first_line, "o empuxo vai de um extremo a outro do intervalo dos números");
  if (!(rise > 0))
    throw input_error(file, first_line,
                      "o empuxo nunca passa do da primeira amostra: o registro não tem queima (uma célula de carga "
                      "ligada ao contrário dá empuxo negativo)");
  const double threshold = F[0] + 0.01 * rise;
  std::size_t k = 0;
  while (k < F.size() && !(F[k] > threshold)) ++k;
  if (k < 2 || k == F.size()) return;
  const double zero = median(std::vector<double>(F.begin(), F.begin() + static_cast<std::ptrdiff_t>(k)));
  for (double& f : F) {
    f = f - zero;
    if (!std::isfinite(f))
      throw input_error(file, first_line, "o empuxo menos o zero da célula de carga sai do intervalo dos números");
  }
  curve.thrust_zero = zero;
  curve.zero_samples = static_cast<long>(k);
  const double zeroed_peak = peak - zero;
  if (std::fabs(zero) > 0.02 * zeroed_peak)
    curve.warnings.push_back(std::string(file) + ": o zero da célula de carga, " + shown_real(zero) +
                             " N (a mediana das " + std::to_string(k) +
                             " amostras antes da ignição), passa de 2 % do pico de empuxo (" +
                             shown_real(zeroed_peak) + " N) e foi subtraído de todas as amostras; confira a tara");
}

measured_curve read_table_form(const in_memory_text& text) {
  const std::string_view file = text.name;
  line_reader lines(text.text);
  std::string_view line;
  bool header_found = false;
  while (lines.next(line)) {
    const std::string_view t = trimmed_of(line, true);
    if (t.empty() || t.front() == '#') continue;
    header_found = true;
    break;
  }
  if (!header_found)
    throw input_error(file, std::max(lines.number, 1L),
                      "o arquivo não tem cabeçalho nem amostras: depois dos comentários (#), uma linha nomeia as "
                      "colunas, como \"tempo (s);empuxo (N)\", e cada linha seguinte é uma amostra");
  const long header_line = lines.number;
  const separator sep = line.find(';') != std::string_view::npos    ? separator::semicolon
                        : line.find('\t') != std::string_view::npos ? separator::tab
                        : line.find(',') != std::string_view::npos  ? separator::comma
                                                                    : separator::blanks;
  std::vector<std::string_view> fields;
  if (sep == separator::blanks) split_header_by_blanks(line, fields);
  else split(line, sep, fields);
  const std::size_t header_fields = fields.size();

  column columns[3] = {{column_kind::time, 0, 1, false},
                       {column_kind::thrust, 0, 1, false},
                       {column_kind::pressure, 0, 1, false}};
  bool have[3] = {false, false, false};
  std::size_t named_in[3] = {0, 0, 0};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    column c;
    if (!read_column(file, header_line, fields[i], i, c)) continue;
    const auto k = static_cast<std::size_t>(c.kind);
    if (have[k])
      throw input_error(file, header_line,
                        "duas colunas de " + std::string(kind_name(c.kind)) + ": a " + std::to_string(named_in[k] + 1) +
                            " e a " + std::to_string(i + 1) + "; deixe o nome de uma só");
    have[k] = true;
    columns[k] = c;
    named_in[k] = i;
  }
  if (!have[0])
    throw input_error(file, header_line,
                      "o cabeçalho " + quoted(line) +
                          " não tem coluna de tempo: nomeie-a t, tempo ou time, com a unidade, como \"tempo (s)\"");
  if (!have[1])
    throw input_error(file, header_line,
                      "o cabeçalho " + quoted(line) +
                          " não tem coluna de empuxo: nomeie-a F, empuxo, forca, thrust ou force, com a unidade, "
                          "como \"empuxo (N)\"");
  const bool with_pressure = have[2];
  std::size_t needed = std::max(columns[0].field, columns[1].field);
  if (with_pressure) needed = std::max(needed, columns[2].field);

  measured_curve curve;
  curve.pressure_absolute = with_pressure && columns[2].absolute;
  number_reader numbers(sep == separator::semicolon || sep == separator::tab);
  std::string last_time;
  long last_time_line = 0;
  long first_line = 0;
  while (lines.next(line)) {
    const std::string_view t = trimmed_of(line, true);
    if (t.empty() || t.front() == '#') continue;
    split(line, sep, fields);
    std::size_t used = fields.size();
    while (used > 0 && fields[used - 1].empty()) --used;
    if (used > header_fields)
      throw input_error(file, lines.number,
                        "a linha tem " + std::to_string(used) + " campos e o cabeçalho " +
                            std::to_string(header_fields) + " (separados por " + separator_name(sep) + ")" +
                            (sep == separator::comma ? "; com a vírgula entre os campos, o decimal é o ponto" : ""));
    if (fields.size() <= needed) {
      column_kind missing = column_kind::time;
      for (const column& c : columns)
        if (have[static_cast<std::size_t>(c.kind)] && c.field >= fields.size()) {
          missing = c.kind;
          break;
        }
      throw input_error(file, lines.number,
                        "falta " + the_kind(missing) + ": a linha tem " + std::to_string(fields.size()) +
                            (fields.size() == 1 ? " campo" : " campos") + ", e o cabeçalho põe " + the_kind(missing) +
                            " no campo " + std::to_string(columns[static_cast<std::size_t>(missing)].field + 1) +
                            " (campos separados por " + separator_name(sep) + ")");
    }
    if (first_line == 0) first_line = lines.number;
    const std::string_view time_text = fields[columns[0].field];
    curve.time.push_back(row_value(file, lines.number, numbers, time_text, column_kind::time, columns[0].factor));
    check_time(file, lines.number, curve, last_time, last_time_line, time_text);
    curve.thrust.push_back(
        row_value(file, lines.number, numbers, fields[columns[1].field], column_kind::thrust, columns[1].factor));
    if (with_pressure)
      curve.pressure.push_back(row_value(file, lines.number, numbers, fields[columns[2].field],
                                         column_kind::pressure, columns[2].factor));
  }
  check_sample_count(file, lines.number, curve.time.size());
  take_zero(file, first_line, curve);
  return curve;
}

measured_curve read_rasp_form(const in_memory_text& text) {
  const std::string_view file = text.name;
  line_reader lines(text.text);
  std::string_view line;
  std::vector<std::string_view> fields;
  // What comes after a ';' is a comment.
  const auto next_content = [&]() {
    while (lines.next(line)) {
      line = line.substr(0, line.find(';'));
      if (!all_blank(line)) return true;
    }
    return false;
  };
  if (!next_content())
    throw input_error(file, std::max(lines.number, 1L),
                      "o arquivo de motor não tem cabeçalho nem pontos da curva");
  split(line, separator::blanks, fields);
  if (fields.size() < 7)
    throw input_error(file, lines.number,
                      "esperado o cabeçalho do motor (nome, diâmetro, comprimento, atrasos, massa de propelente, massa "
                      "total e fabricante), encontrado " +
                          quoted(trimmed_of(line, true)));

  measured_curve curve;
  number_reader numbers(false);
  std::string last_time;
  long last_time_line = 0;
  long first_line = 0;
  double ignored = 0;
  while (next_content()) {
    split(line, separator::blanks, fields);
    if (fields.size() >= 7 && !numbers.read(fields[0], lines.number, ignored).empty())
      throw input_error(file, lines.number,
                        "aqui começa um segundo motor; deixe no arquivo só o motor do ensaio");
    if (fields.size() != 2)
      throw input_error(file, lines.number,
                        "esperados dois números, o tempo (s) e o empuxo (N), encontrado " +
                            quoted(trimmed_of(line, true)));
    if (first_line == 0) first_line = lines.number;
    curve.time.push_back(row_value(file, lines.number, numbers, fields[0], column_kind::time, 1));
    check_time(file, lines.number, curve, last_time, last_time_line, fields[0]);
    curve.thrust.push_back(row_value(file, lines.number, numbers, fields[1], column_kind::thrust, 1));
  }
  check_sample_count(file, lines.number, curve.time.size());
  if (curve.time.front() > 0) {
    curve.time.insert(curve.time.begin(), 0.0);
    curve.thrust.insert(curve.thrust.begin(), 0.0);
  }
  take_zero(file, first_line, curve);
  return curve;
}

}  // namespace

bool is_rasp_motor_file(std::string_view name) { return name.size() >= 4 && same_letters(name.substr(name.size() - 4), ".eng"); }

measured_curve read_measured_curve(const in_memory_text& text) {
  return is_rasp_motor_file(text.name) ? read_rasp_form(text) : read_table_form(text);
}

std::vector<double> chamber_pressure(const measured_curve& curve, double ambient_pressure) {
  std::vector<double> p = curve.pressure;
  if (!curve.pressure_absolute)
    for (double& v : p) v = v + ambient_pressure;
  return p;
}

}  // namespace tervol

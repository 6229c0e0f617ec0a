#include "records/reader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/os.h"
#include "records/error.h"

namespace tervol {

namespace {

constexpr std::size_t block_size = 64 * 1024;
constexpr int no_byte = -1;        // raw_peek: the file has no more bytes
constexpr int end_of_record = -2;  // peek: the current record has no more bytes
// Bytes of one value kept for its conversion; a text item keeps at least its
// own length. Longer unenclosed values are read to their end and are no number.
constexpr std::size_t value_keep_min = 1024;
// Bytes of a value shown in an error report.
constexpr std::size_t shown_max = 40;
// Bytes on each side of a decimal comma shown in its report.
constexpr std::size_t shown_comma_max = 24;

bool is_blank(int c) { return c == ' ' || c == '\t'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool ends_unenclosed(int c) { return is_blank(c) || c == ',' || c == '/' || c == end_of_record; }

bool is_continuation(unsigned char c) { return c >= 0x80 && c <= 0xbf; }

// Length of the well-formed UTF-8 character of printable text that starts at
// s[i], or 0 for a control byte or a byte that starts no such character.
std::size_t printable_length(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c >= 0x20 && c < 0x7f) return 1;
  std::size_t len = 0;
  unsigned char lo = 0x80, hi = 0xbf;  // range of the second byte
  if (c == 0xc2) {
    len = 2, lo = 0xa0;  // C1 control characters are not shown
  } else if (c > 0xc2 && c <= 0xdf) {
    len = 2;
  } else if (c == 0xe0) {
    len = 3, lo = 0xa0;
  } else if (c == 0xed) {
    len = 3, hi = 0x9f;
  } else if (c >= 0xe1 && c <= 0xef) {
    len = 3;
  } else if (c == 0xf0) {
    len = 4, lo = 0x90;
  } else if (c >= 0xf1 && c <= 0xf3) {
    len = 4;
  } else if (c == 0xf4) {
    len = 4, hi = 0x8f;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  const auto second = static_cast<unsigned char>(s[i + 1]);
  if (second < lo || second > hi) return 0;
  for (std::size_t k = 2; k < len; ++k)
    if (!is_continuation(static_cast<unsigned char>(s[i + k]))) return 0;
  return len;
}

// Bytes as an error report shows them, on one readable line: whole printable
// UTF-8 characters, '?' for any other byte, at most `max` bytes followed by
// "..." when cut (or when `longer` says the bytes are only the start of more).
std::string shown(std::string_view s, bool longer = false, std::size_t max = shown_max) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len = printable_length(s, i);
    if (out.size() + std::max<std::size_t>(len, 1) > max) {
      longer = true;
      break;
    }
    if (len == 0) {
      out += '?';
      i += 1;
    } else {
      out.append(s.substr(i, len));
      i += len;
    }
  }
  if (longer) out += "...";
  return out;
}

std::string system_reason(int error_number) { return " (" + system_reason_text(error_number) + ")"; }

const char* expected_of(read_item::kind k) {
  switch (k) {
    case read_item::kind::integer: return "esperado um número inteiro";
    case read_item::kind::real: return "esperado um número real";
    case read_item::kind::text: break;
  }
  return "esperado um texto";
}

enum class conversion { ok, not_a_number, out_of_range };

// An optional sign followed by decimal digits, as a 32-bit integer.
conversion to_integer(std::string_view s, std::int32_t& out) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return conversion::not_a_number;
  std::int64_t v = 0;
  bool too_large = false;
  for (; i < s.size(); ++i) {
    if (!is_digit(s[i])) return conversion::not_a_number;
    if (!too_large) {
      v = v * 10 + (s[i] - '0');
      too_large = v > std::int64_t{INT32_MAX} + 1;
    }
  }
  if (negative) v = -v;
  if (too_large || v > INT32_MAX || v < INT32_MIN) return conversion::out_of_range;
  out = static_cast<std::int32_t>(v);
  return conversion::ok;
}

// An optional sign, digits with or without a decimal point (at least one
// digit), and an optional exponent: E, e, D or d and an optionally signed
// integer. Converted correctly rounded; a value too large for a double is out
// of range, one too small gives what the conversion gives (0 or subnormal).
conversion to_real(std::string_view s, double& out) {
  std::string clean;
  clean.reserve(s.size());
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') clean += '-';
    ++i;
  }
  std::size_t digits = 0;
  for (; i < s.size() && is_digit(s[i]); ++i, ++digits) clean += s[i];
  if (i < s.size() && s[i] == '.') {
    clean += s[i++];
    for (; i < s.size() && is_digit(s[i]); ++i, ++digits) clean += s[i];
  }
  if (digits == 0) return conversion::not_a_number;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    clean += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean += s[i++];
    std::size_t exponent_digits = 0;
    for (; i < s.size() && is_digit(s[i]); ++i, ++exponent_digits) clean += s[i];
    if (exponent_digits == 0) return conversion::not_a_number;
  }
  if (i != s.size()) return conversion::not_a_number;

  const char* first = clean.data();
  const char* last = first + clean.size();
  double v = 0;
  auto [end, ec] = std::from_chars(first, last, v, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Tell an overflow from an underflow; the text is already known to be a
    // plain decimal number, which strtod reads the same in every locale that
    // uses a point.
    errno = 0;
    v = std::strtod(clean.c_str(), nullptr);
    if (std::isinf(v)) return conversion::out_of_range;
  } else if (ec != std::errc() || end != last) {
    return conversion::not_a_number;
  }
  out = v;
  return conversion::ok;
}

}  // namespace

// The bytes the reader took for one item, kept up to the statement's limit.
struct free_form_reader::value {
  bool null = false;
  bool quoted = false;
  bool longer = false;  // more bytes than were kept
  std::string bytes;
  std::string after_comma;  // digits right after a comma that follows the value: a decimal comma
  long line = 0;

  void add(int c, std::size_t keep) {
    if (bytes.size() < keep)
      bytes += static_cast<char>(c);
    else
      longer = true;
  }

  // How an error report names the value.
  std::string found() const {
    if (quoted) return "o texto '" + shown(bytes, longer) + "'";
    if (!bytes.empty() && bytes.front() == '(') return "um número complexo '" + shown(bytes, longer) + "'";
    return "'" + shown(bytes, longer) + "'";
  }
};

std::string bytes_bound_text(unsigned long long bytes) {
  if (bytes >= (1ull << 20) && bytes % (1ull << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

namespace {

// What the report of a file past its bound says.
std::string too_large(unsigned long long most_bytes, const char* kind_of_file) {
  return std::string("arquivo grande demais para ") + kind_of_file + " (mais de " + bytes_bound_text(most_bytes) + ")";
}

}  // namespace

std::FILE* open_input(const std::string& path, const std::string& shown_name, unsigned long long most_bytes,
                      const char* kind_of_file) {
  const input_opening opening = open_input_file(path);
  if (opening.file == nullptr && opening.error != 0)
    throw file_error(shown_name, "não foi possível abrir o arquivo" + system_reason(opening.error));
  const char* what = nullptr;
  switch (opening.kind) {
    case input_kind::regular: break;
    case input_kind::directory: what = "é um diretório"; break;
    case input_kind::fifo: what = "é um FIFO, não um arquivo comum"; break;
    case input_kind::device: what = "é um dispositivo, não um arquivo comum"; break;
    case input_kind::socket: what = "é um socket, não um arquivo comum"; break;
    case input_kind::other: what = "não é um arquivo comum"; break;
  }
  if (what != nullptr) throw file_error(shown_name, std::string("não foi possível abrir o arquivo (") + what + ")");
  if (opening.size > most_bytes) {
    std::fclose(opening.file);
    throw file_error(shown_name, too_large(most_bytes, kind_of_file));
  }
  return opening.file;
}

std::string read_input_bytes(const std::string& path, const std::string& shown_name, unsigned long long most_bytes,
                             const char* kind_of_file) {
  std::FILE* f = open_input(path, shown_name, most_bytes, kind_of_file);
  std::string bytes;
  char block[65536];
  for (;;) {
    const std::size_t got = std::fread(block, 1, sizeof block, f);
    bytes.append(block, got);
    if (bytes.size() > most_bytes) {
      std::fclose(f);
      throw file_error(shown_name, too_large(most_bytes, kind_of_file));
    }
    if (got < sizeof block) break;
  }
  const bool failed = std::ferror(f) != 0;
  const int error = errno;
  std::fclose(f);
  if (failed) throw file_error(shown_name, "erro de leitura do arquivo (" + system_reason_text(error) + ")");
  return bytes;
}

free_form_reader::free_form_reader(std::string path, std::string display_name)
    : name_(shown(display_name.empty() ? path : display_name, false, std::string::npos)),
      buffer_(new char[block_size]) {
  file_ = open_input(path, name_, input_file_limit);
  tail_ = std::fread(buffer_.get(), 1, block_size, file_);
  if (tail_ < block_size && std::ferror(file_)) {
    int e = errno;
    std::fclose(file_);
    throw file_error(name_, "não foi possível abrir o arquivo" + system_reason(e));
  }
  bytes_read_ = tail_;
  file_done_ = tail_ < block_size;
  skip_byte_order_mark();
}

free_form_reader::free_form_reader(const in_memory_text& text)
    : name_(shown(text.name, false, std::string::npos)), buffer_(new char[text.text.size() + 1]) {
  std::memcpy(buffer_.get(), text.text.data(), text.text.size());
  tail_ = text.text.size();
  file_done_ = true;
  skip_byte_order_mark();
}

// A UTF-8 byte-order mark at the very start (editors such as Notepad write
// one) is no part of the first value; a second one right after it would be.
void free_form_reader::skip_byte_order_mark() {
  constexpr std::string_view mark = "\xEF\xBB\xBF";
  const std::string_view start(buffer_.get(), std::min<std::size_t>(tail_, 2 * mark.size()));
  if (!start.starts_with(mark)) return;
  head_ = mark.size();
  if (start.substr(mark.size()).starts_with(mark)) {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    fail(1, two_byte_order_marks);
  }
}

free_form_reader::~free_form_reader() {
  if (file_) std::fclose(file_);
}

// Makes at least `need` unread bytes available when the file has them.
bool free_form_reader::fill(std::size_t need) {
  if (tail_ - head_ >= need) return true;
  if (file_done_) return false;
  std::memmove(buffer_.get(), buffer_.get() + head_, tail_ - head_);
  tail_ -= head_;
  head_ = 0;
  while (tail_ < need && !file_done_) {
    const std::size_t want = block_size - tail_;
    const std::size_t got = std::fread(buffer_.get() + tail_, 1, want, file_);
    tail_ += got;
    // A file that grows while it is read is read no further than its bound.
    bytes_read_ += got;
    if (bytes_read_ > input_file_limit)
      throw input_error(name_, line_, too_large(input_file_limit, "um arquivo de entrada"));
    if (got < want) {
      if (std::ferror(file_))
        throw input_error(name_, line_, std::string("erro de leitura do arquivo") + system_reason(errno));
      file_done_ = true;
    }
  }
  return tail_ - head_ >= need;
}

int free_form_reader::raw_peek(std::size_t ahead) {
  if (tail_ - head_ <= ahead && !fill(ahead + 1)) return no_byte;
  return static_cast<unsigned char>(buffer_[head_ + ahead]);
}

int free_form_reader::peek() {
  int c = raw_peek(0);
  if (c == no_byte || c == '\n') return end_of_record;
  if (c == '\r') {
    int d = raw_peek(1);
    if (d == no_byte || d == '\n') return end_of_record;
  }
  return c;
}

// Passes the line end of the current record (LF, CR LF, or a CR or nothing at
// the end of the file).
void free_form_reader::end_record() {
  if (raw_peek(0) == '\r') advance();
  if (raw_peek(0) == '\n') advance();
  in_record_ = false;
}

void free_form_reader::discard_rest_of_record() {
  for (;;) {
    const char* start = buffer_.get() + head_;
    if (const void* lf = std::memchr(start, '\n', tail_ - head_)) {
      head_ += static_cast<const char*>(lf) - start + 1;
      break;
    }
    head_ = tail_;
    if (!fill(1)) break;
  }
  in_record_ = false;
}

bool free_form_reader::begin_record() {
  if (raw_peek(0) == no_byte) return false;
  ++line_;
  in_record_ = true;
  record_has_value_ = false;
  return true;
}

// Rule of every statement: it begins with the next record, whatever was left
// of the one the previous statement ended in.
bool free_form_reader::start_statement() {
  if (in_record_) discard_rest_of_record();
  comma_ended_ = true;  // a comma first in the statement is a null value
  return begin_record();
}

[[noreturn]] void free_form_reader::fail(long line, const std::string& what) const {
  throw input_error(name_, line, what);
}

[[noreturn]] void free_form_reader::fail_eof(const char* expected, bool after_blank_line) const {
  // A blank last line (an editor's habit) is named where it stands: the file
  // ends on it while a value is still expected.
  if (after_blank_line && line_ > 0 && expected) {
    throw input_error(name_, line_, std::string("linha em branco no fim do arquivo, ") + expected);
  }
  std::string what = "fim do arquivo";
  if (line_ == 0) what += " (arquivo vazio)";
  if (expected) what += std::string(", ") + expected;
  throw input_error(name_, line_ + 1, what);
}

// Skips blanks, tabs and ends of records up to the next value, null value or
// slash. A comma after a value is a separator; a comma after a comma is a null.
free_form_reader::found free_form_reader::scan_to_value(const char* expected) {
  for (;;) {
    int c = peek();
    if (is_blank(c)) {
      advance();
    } else if (c == end_of_record) {
      end_record();
      if (!begin_record()) fail_eof(expected, !record_has_value_);
    } else if (c == ',') {
      advance();
      record_has_value_ = true;
      if (comma_ended_) return found::null_value;
      comma_ended_ = true;
    } else if (c == '/') {
      advance();
      record_has_value_ = true;
      return found::slash;
    } else {
      return found::value;
    }
  }
}

// Takes one value, with its repeat count r* if it has one; returns the count.
std::int64_t free_form_reader::take_value(value& v, read_item::kind first_kind, std::size_t keep) {
  record_has_value_ = true;
  v.null = v.quoted = v.longer = false;
  v.bytes.clear();
  v.after_comma.clear();
  v.line = line_;
  comma_ended_ = false;
  std::int64_t count = 1;
  if (is_digit(peek())) {
    while (is_digit(peek())) {
      v.add(peek(), keep);
      advance();
    }
    if (peek() != '*') {
      // Digits of a value, not a count: the value goes on to its separator.
      while (!ends_unenclosed(peek())) {
        v.add(peek(), keep);
        advance();
      }
      note_decimal_comma(v);
      return 1;
    }
    advance();
    std::int32_t r = 0;
    if (v.longer || to_integer(v.bytes, r) != conversion::ok)
      fail(v.line, "contagem de repetição grande demais, encontrado '" + shown(v.bytes + "*", v.longer) + "'");
    if (r == 0) fail(v.line, "contagem de repetição zero, encontrado '" + shown(v.bytes + "*") + "'");
    count = r;
    v.bytes.clear();
    if (ends_unenclosed(peek())) {
      v.null = true;  // r* and a separator: r null values
      return count;
    }
  }
  int c = peek();
  if (c == '\'' || c == '"') {
    advance();
    take_quoted(v, c, keep);
  } else if (c == '(' && first_kind != read_item::kind::text) {
    // A complex constant, which no numeric item takes: kept to its closing
    // parenthesis on this record for the error report.
    while (peek() != end_of_record) {
      int b = peek();
      v.add(b, keep);
      advance();
      if (b == ')') break;
    }
  } else {
    while (!ends_unenclosed(peek())) {
      v.add(peek(), keep);
      advance();
    }
  }
  note_decimal_comma(v);
  return count;
}

// A comma directly followed by a digit right after a value of digits alone
// ("2,5E-02", "0,008"): a number written with a decimal comma, which would
// read as two values. After a point or an exponent ("3.0E6,0.32") the comma
// can only separate values. The digits after the comma are kept for the report.
void free_form_reader::note_decimal_comma(value& v) {
  if (v.quoted || peek() != ',' || !is_digit(raw_peek(1))) return;
  std::size_t i = !v.bytes.empty() && (v.bytes[0] == '+' || v.bytes[0] == '-') ? 1 : 0;
  if (i == v.bytes.size()) return;
  for (; i < v.bytes.size(); ++i)
    if (!is_digit(v.bytes[i])) return;
  for (std::size_t k = 1; k <= shown_comma_max; ++k) {
    const int c = raw_peek(k);
    if (c == no_byte || c == '\r' || c == '\n' || is_blank(c) || c == ',' || c == '/') break;
    v.after_comma += static_cast<char>(c);
  }
}

// An enclosed text up to its closing delimiter; a doubled delimiter stands for
// one. At the end of a record the text goes on with the next record, the end of
// the record adding nothing to it.
void free_form_reader::take_quoted(value& v, int delimiter, std::size_t keep) {
  v.quoted = true;
  for (;;) {
    int c = peek();
    if (c == end_of_record) {
      end_record();
      if (!begin_record())
        fail(v.line, std::string("fim do arquivo dentro do texto entre ") +
                         (delimiter == '\'' ? "apóstrofos" : "aspas") + " que começa nesta linha");
      continue;
    }
    advance();
    if (c == delimiter) {
      if (peek() != delimiter) return;
      advance();
    }
    v.add(c, keep);
  }
}

void free_form_reader::assign(const value& v, const read_item& item) {
  if (v.null) return;
  if (item.k != read_item::kind::text && !v.after_comma.empty()) {
    const std::string before = shown(v.bytes, v.longer, shown_comma_max);
    const std::string after = shown(v.after_comma, false, shown_comma_max);
    fail(v.line, "número com vírgula decimal, encontrado '" + before + "," + after +
                     "'; escreva o decimal com ponto (" + before + "." + after + ")");
  }
  switch (item.k) {
    case read_item::kind::text: {
      auto& t = *static_cast<std::string*>(item.target);
      const std::size_t length = t.size();
      t.assign(v.bytes, 0, std::min(length, v.bytes.size()));
      t.resize(length, ' ');
      return;
    }
    case read_item::kind::integer: {
      conversion c = v.quoted || v.longer ? conversion::not_a_number
                                          : to_integer(v.bytes, *static_cast<std::int32_t*>(item.target));
      if (c == conversion::out_of_range)
        fail(v.line, "número inteiro fora do intervalo de 32 bits, encontrado " + v.found());
      if (c != conversion::ok) fail(v.line, "esperado um número inteiro, encontrado " + v.found());
      return;
    }
    case read_item::kind::real: {
      conversion c =
          v.quoted || v.longer ? conversion::not_a_number : to_real(v.bytes, *static_cast<double*>(item.target));
      if (c == conversion::out_of_range)
        fail(v.line, "número real fora do intervalo, encontrado " + v.found());
      if (c != conversion::ok) fail(v.line, "esperado um número real, encontrado " + v.found());
      return;
    }
  }
}

void free_form_reader::read(std::span<const read_item> items) {
  if (items.empty()) {
    skip_record(false);
    return;
  }
  if (!start_statement()) fail_eof(expected_of(items.front().k));
  std::size_t keep = value_keep_min;
  for (const read_item& item : items)
    if (item.k == read_item::kind::text) keep = std::max(keep, static_cast<std::string*>(item.target)->size());

  value v;
  std::int64_t repeat = 0;  // items still to take the value v
  for (const read_item& item : items) {
    if (repeat == 0) {
      found f = scan_to_value(expected_of(item.k));
      value_line_ = line_;
      if (f == found::slash) return;
      if (f == found::null_value) continue;
      repeat = take_value(v, item.k, keep);
    }
    --repeat;
    value_line_ = v.line;
    assign(v, item);
  }
}

void free_form_reader::read(std::initializer_list<read_item> items) {
  read(std::span<const read_item>(items.begin(), items.size()));
}

bool free_form_reader::skip_record(bool report_eof) {
  if (!start_statement()) {
    if (report_eof) return false;
    fail_eof(line_ == 0 ? nullptr : "esperada mais uma linha");
  }
  value_line_ = line_;
  return true;
}

}  // namespace tervol

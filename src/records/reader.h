// Free-form (list-directed) reading of input records: the pointer file, the
// parameter file and the burn-rate table are all read with these rules. Each
// read statement starts at a new record, skips blanks and empty lines up to its
// values, and discards the rest of the record after its last item.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace tervol {

// The content of an input file already in memory, and the name its error
// reports give it: tests and fuzz targets hand text to the readers directly.
struct in_memory_text {
  std::string_view text;
  std::string name;
};

// The most bytes an input file read record by record may hold: the pointer
// file, the parameter file and the burn-rate table.
inline constexpr unsigned long long input_file_limit = 64ull << 20;

// Opens the input file `path` (named `shown_name` in the reports) for reading
// bytes unchanged: only a regular file of at most `most_bytes` bytes. Throws
// run_error naming the file when it cannot be opened, when it is no regular
// file (a directory, a device such as /dev/zero, a FIFO, a socket: told
// without waiting on it) or when it is larger ("arquivo grande demais para "
// + `kind_of_file`).
std::FILE* open_input(const std::string& path, const std::string& shown_name, unsigned long long most_bytes,
                      const char* kind_of_file = "um arquivo de entrada");

// The whole content of the input file `path` (named `shown_name` in the
// reports), opened by open_input: a regular file of at most `most_bytes`
// bytes. Throws run_error naming the file as open_input does, when the file
// grows past the bound while it is read, and on a read error.
std::string read_input_bytes(const std::string& path, const std::string& shown_name, unsigned long long most_bytes,
                             const char* kind_of_file);

// "64 MiB", "1 MiB": a bound of input_file_limit's kind as the reports give it.
std::string bytes_bound_text(unsigned long long bytes);

// What the report of a file that starts with two byte-order marks says.
inline constexpr const char* two_byte_order_marks =
    "o arquivo começa com duas marcas de ordem de bytes (BOM, os bytes EF BB BF); só uma é permitida: grave o "
    "arquivo de novo como UTF-8 sem BOM";

// One item of a read statement: where the value goes and its type. A text item
// receives a text of its string's length (128 for the parameter file), cut or
// padded with blanks.
struct read_item {
  enum class kind : unsigned char { integer, real, text };
  kind k;
  void* target;

  read_item(std::int32_t& v) : k(kind::integer), target(&v) {}
  read_item(double& v) : k(kind::real), target(&v) {}
  read_item(std::string& v) : k(kind::text), target(&v) {}
};

// Reads one file record by record, never holding more than a block of the file
// and the values being read, so a line of any length (or a file without line
// ends) is read in bounded memory.
//
// Records end in LF, optionally preceded by CR; a CR right before the end of
// the file also ends the last record, and the last record needs no line end.
// Values are separated by blanks, tabs, a comma and the ends of records; a
// comma right after the comma that ended the previous value (or first in the
// statement) is a null value, which leaves its item as it was; a slash ends the
// statement; r*value repeats a value, r* gives r null values. A text enclosed in
// apostrophes or quotation marks (a doubled delimiter stands for one) goes on
// past the end of its record into the next one, the record end adding nothing
// to it, until its closing delimiter; an unenclosed text ends at a blank, tab,
// comma, slash or the end of the record. Integers are a sign and digits
// (32 bits); reals a sign, digits with or without a point and an exponent
// introduced by E or D. Digits directly followed by a comma and a digit
// ("2,5E-02", "0,008") are refused as a number with a decimal comma: read as
// two values they would give a plainly wrong one. A UTF-8 byte-order mark at the start of the file is
// skipped.
class free_form_reader {
 public:
  // Opens `path` for reading; `display_name` names the file in error reports
  // (defaults to the path). Throws run_error when it cannot be opened.
  explicit free_form_reader(std::string path, std::string display_name = "");
  // Reads `text`, the whole content of a file named `name` in error reports.
  // The text is copied: it need not outlive the reader.
  explicit free_form_reader(const in_memory_text& text);
  ~free_form_reader();
  free_form_reader(const free_form_reader&) = delete;
  free_form_reader& operator=(const free_form_reader&) = delete;

  // One read statement. Throws run_error (file, line, what was expected) on a
  // value that does not fit its item or on the end of the file.
  void read(std::span<const read_item> items);
  void read(std::initializer_list<read_item> items);

  // A statement with no items: reads and discards one record. At the end of the
  // file it throws, or, with report_eof, returns false instead.
  bool skip_record(bool report_eof = false);

  // Line number (from 1) of the record the reader is in or has just left.
  long line() const { return line_; }
  // Line on which the last statement found the value (or null value or slash)
  // of its last item; 0 before the first statement.
  long value_line() const { return value_line_; }
  const std::string& name() const { return name_; }

 private:
  struct value;

  // Bytes of the file: one block in memory at a time.
  int raw_peek(std::size_t ahead);
  bool fill(std::size_t need);
  void discard_rest_of_record();
  void skip_byte_order_mark();
  // Bytes of the current record: a byte 0..255, or end of record (negative).
  int peek();
  void advance() { ++head_; }
  void end_record();
  bool begin_record();
  bool start_statement();

  enum class found { value, null_value, slash };
  found scan_to_value(const char* expected);
  std::int64_t take_value(value& v, read_item::kind first_kind, std::size_t keep);
  void take_quoted(value& v, int delimiter, std::size_t keep);
  void note_decimal_comma(value& v);
  void assign(const value& v, const read_item& item);
  [[noreturn]] void fail(long line, const std::string& what) const;
  // The end of the file where `expected` was still to come; with
  // `after_blank_line`, the last line of the file held no value.
  [[noreturn]] void fail_eof(const char* expected, bool after_blank_line = false) const;

  std::string name_;
  std::FILE* file_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t head_ = 0;  // next unread byte in buffer_
  std::size_t tail_ = 0;  // end of the bytes in buffer_
  unsigned long long bytes_read_ = 0;  // from the file so far
  bool file_done_ = false;
  bool in_record_ = false;
  bool record_has_value_ = false;  // a value (or a null or a slash) began in the current record
  bool comma_ended_ = false;  // the last separator of this statement was a comma
  long line_ = 0;
  long value_line_ = 0;
};

}  // namespace tervol

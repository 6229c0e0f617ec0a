// Output records: formatted writes under a format string in edit-descriptor
// notation, free-form (list-directed) writes, and writes into fixed-length texts.
// A format string is compiled once into a compiled_format and applied as often
// as needed; each statement is rendered whole into a buffer of its own and its
// records are then handed to a record_sink (a text file, the console, or a text
// in memory). Statements keep no state between calls: a sink may itself write
// a statement while it receives records.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace tervol {

// One item of an output statement: a 32-bit integer, a double, or a text whose
// bytes (trailing blanks included) are written as they are. A text item only
// views its bytes: the statement copies what it needs before writing anything,
// so an item may view the very text a write_to_text is about to overwrite.
struct item {
  enum class kind : unsigned char { integer, real, text };
  kind k;
  std::int32_t i = 0;
  double r = 0.0;
  std::string_view t;

  item(std::int32_t v) : k(kind::integer), i(v) {}
  item(double v) : k(kind::real), r(v) {}
  item(std::string_view v) : k(kind::text), t(v) {}
  item(const char* v) : k(kind::text), t(v) {}
  item(const std::string& v) : k(kind::text), t(v) {}
};

// Receives the records of output statements, one call per record, without the
// record terminator.
class record_sink {
 public:
  virtual ~record_sink() = default;
  virtual void put_record(std::string_view bytes) = 0;
};

// Drops every record: the console of a run that shows nothing.
class no_records : public record_sink {
 public:
  void put_record(std::string_view) override {}
};

// A parsed format string. Cheap to copy; immutable after compilation.
class compiled_format {
 public:
  struct program;
  compiled_format() = default;
  const program* get() const { return program_.get(); }

 private:
  friend compiled_format compile_format(std::string_view);
  std::shared_ptr<const program> program_;
};

// Parses "(" list ")". Throws std::invalid_argument on a format the system
// never uses (a programming error, not an input error).
compiled_format compile_format(std::string_view format);

// One formatted output statement: the records its format gives for these
// items, each handed to the sink. A value too wide for its field fills the
// field with asterisks; a NaN or an infinity shows as NaN, Infinity or
// -Infinity right-justified in its field (asterisks when it is narrower).
// Throws run_error when an item's kind does not suit its descriptor, before
// the sink has received any record of the statement.
void write_formatted(record_sink& sink, const compiled_format& format, std::span<const item> items);
void write_formatted(record_sink& sink, const compiled_format& format, std::initializer_list<item> items);
// Compiles the format on every call: for statements written once or twice a run.
void write_formatted(record_sink& sink, std::string_view format, std::initializer_list<item> items);

// One free-form output statement: a leading blank, texts as they are, integers
// in 11 bytes, reals in 24 bytes (one more byte for every numeric item after the
// first), records of at most 78 (79 for split texts) bytes after the blank.
void write_free_form(record_sink& sink, std::span<const item> items);
void write_free_form(record_sink& sink, std::initializer_list<item> items);

// A formatted statement whose sink is the fixed-length text `text`: afterwards
// it holds the rendered record followed by blanks, its length unchanged.
// Throws run_error, leaving the text as it was, when the statement gives more
// than one record or a record longer than the text.
void write_to_text(std::string& text, const compiled_format& format, std::span<const item> items);
void write_to_text(std::string& text, std::string_view format, std::initializer_list<item> items);

// Lower-level rendering, for the hot path and for tests: the records of one
// statement, appended to `out`, each followed by `terminator`. On a run_error
// the records finished before the faulty item are already appended.
void render_formatted(std::string& out, const compiled_format& format, std::span<const item> items,
                      std::string_view terminator);

}  // namespace tervol

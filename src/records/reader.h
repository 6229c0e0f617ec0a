// Free-form (list-directed) reading of input records: the pointer file, the
// parameter file and the burn-rate table are all read with these rules. Each
// read statement starts at a new record, skips blanks and empty lines up to its
// values, and discards the rest of the record after its last item.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace tervol {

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

class free_form_reader {
 public:
  // Opens `path` for reading; `display_name` names the file in error reports
  // (defaults to the path). Throws run_error when it cannot be opened.
  explicit free_form_reader(std::string path, std::string display_name = "");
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
  const std::string& name() const { return name_; }

 private:
  bool next_record();
  std::string name_;
  std::FILE* file_ = nullptr;
  std::string record_;  // the current record, without its line end
  std::size_t pos_ = 0;
  bool in_record_ = false;
  bool at_eof_ = false;
  long line_ = 0;
};

}  // namespace tervol

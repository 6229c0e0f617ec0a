// The sinks of output records: sequential text files whose records end in CR LF,
// and the console (standard output) with its carriage-control byte.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "records/format.h"

namespace tervol {

// A sequential text file opened for writing; its directory must exist. It is
// written under a temporary name in the same directory (the name with a "."
// before it and ".tmp" after it) and only close() puts it in place, replacing
// any file of its name in one step: until then an earlier file of the name is
// left as it was, and a file that is not complete never stands under the name.
// Records are buffered and written in large blocks. Opening, writing and
// closing failures throw run_error naming the file (a missing directory is
// named as such) and remove the temporary file.
class text_file : public record_sink {
 public:
  explicit text_file(std::string path);
  ~text_file() override;  // a file never closed is removed: it is not complete
  text_file(const text_file&) = delete;
  text_file& operator=(const text_file&) = delete;

  void put_record(std::string_view bytes) override;
  // Appends already terminated records (each ending in CR LF) in one piece.
  void put_rendered(std::string_view bytes);
  // One formatted statement rendered straight into the file's block buffer:
  // the hot path of the time-history table, one copy per row.
  void put_formatted(const compiled_format& format, std::span<const item> items);
  // Writes what is buffered, closes, and puts the file in place (or hands it
  // to the open file set of its directory); throws run_error when any of that
  // failed.
  void close();
  const std::string& path() const { return path_; }

 private:
  void flush_buffer();
  void discard() noexcept;
  std::string path_;
  std::string temporary_path_;
  int temporary_slot_ = -1;  // entered among the files an interruption removes
  std::FILE* file_ = nullptr;
  std::string buffer_;
};

// The files of a run as one set. While a set is open for a directory, a
// text_file there that closes complete keeps its temporary name (still among
// the files an interruption removes) until commit_file_set() renames every one
// into place, in the order they were closed; abandon_file_set() removes them
// instead. So a run that fails or is interrupted leaves every earlier file of
// its title as it was, and a complete run replaces them all at its end.
void open_file_set(std::string directory);
// The name under which the bytes of the output `path` stand now: its temporary
// name while it waits in the open set, `path` otherwise.
std::string current_name(const std::string& path);
// Renames the set's files into place and closes the set; throws run_error
// naming the first file that could not be put in place (the others that wait
// are removed).
void commit_file_set();
// Removes the files that wait in the set and closes it; nothing when no set
// is open.
void abandon_file_set() noexcept;

// The console. The first byte of each record is carriage control and is not
// shown: '0' sends two line breaks, '1' a line break and a form feed, '+' a
// carriage return, anything else one line break (nothing for the first record
// of the run). The line break that ends a line is sent when the next record
// begins; finish() sends the last one.
class console_sink : public record_sink {
 public:
  explicit console_sink(std::FILE* out) : out_(out) {}
  void put_record(std::string_view bytes) override;
  void flush();
  void finish();
  // Sends now the line break that would end the current line when the next
  // record begins, so that a line written to another stream (a warning on
  // stderr) starts on a line of its own; the console's bytes stay the same.
  void end_line();

 private:
  std::FILE* out_;
  bool first_ = true;
  bool line_ended_ = false;  // the pending line break has been sent already
};

// The run's console on standard output.
console_sink& console();

// Writes a free-form record holding these items on the console.
void console_free_form(std::initializer_list<item> items);

// One warning line on stderr, "tervol: aviso: " + `message`, on a line of its
// own after whatever the console has shown so far. The driver prints the
// warnings of a run through it, in one place.
void warn(std::string_view message);

// A line on stderr rewritten in place, the progress of a long run on a
// terminal: shown on a line of its own after what the console has shown so
// far, and blanked out before the console shows its next record, before a
// warning and when the console finishes, so that it never mixes with them.
void show_transient_line(std::string_view text);
void erase_transient_line();

}  // namespace tervol

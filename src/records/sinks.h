// The sinks of output records: sequential text files whose records end in CR LF,
// and the console (standard output) with its carriage-control byte.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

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
// the files an interruption removes) until commit_file_set() puts the whole
// set in place; abandon_file_set() removes them instead. So a run that fails
// or is interrupted leaves every earlier file of its title as it was, and a
// complete run replaces them all at its end, as one switch.
//
// The switch: a list of its steps is written to the disk first
// ("./output/.tervol-troca"), the interruptions are held off, every waiting
// file is renamed into its place (in the order they were closed, then those
// handed over), the files withdrawn are removed, and the list goes. A run
// killed outright in the middle leaves the list and the files still
// waiting: complete_interrupted_switch() in the next run finishes the switch
// before anything else.
//
// Where `deferred` is false (the plotter cannot draw from the waiting files),
// each file takes its place as soon as it is complete, and an interruption
// from then on tells that the earlier set is partly replaced.
void open_file_set(std::string directory, bool deferred = true);
// The name under which the bytes of the output `path` stand now: its temporary
// name while it waits in the open set, `path` otherwise.
std::string current_name(const std::string& path);
// Hands the complete file `complete` (among the files an interruption
// removes, in `slot`) to the open set, to take the place of `path` (in the
// set's directory) at the commit; the set then owns the slot. False, and
// nothing done, when no deferred set of that directory is open.
bool hand_to_file_set(const std::string& complete, const std::string& path, int slot);
// An earlier run's file that this run does not write again (a motor file it
// cannot give): removed at the commit of the open set, or at once when no
// deferred set of its directory is open. Returns whether something stands at
// `path`.
bool withdraw_output(const std::string& path);
// A staging directory (among the files an interruption removes, in `slot`)
// that the commit leaves empty, removed after it (in the order given: inner
// ones first); at once without a deferred set.
void remove_with_file_set(const std::string& directory, int slot);
// Puts the set in place and closes it. Throws run_error naming the file: when
// a directory stands at a waiting file's name or the list cannot be written
// (nothing is replaced, the waiting files are removed), or when a rename
// fails (the others are put in place all the same; the report says so).
void commit_file_set();
// Removes the files that wait in the set and closes it; nothing when no set
// is open.
void abandon_file_set() noexcept;

// What complete_interrupted_switch() did: whether it found a list, how many
// files it put in place, and the places it could not fill.
struct switch_completion {
  bool found = false;
  int renamed = 0;
  std::vector<std::string> failed;
};
// Finishes the switch of `directory` ("./output/") that the list left by a
// killed run describes: each file still waiting takes its place, the files
// to withdraw and the staging directories go, then the list. Nothing when
// there is no list. Throws run_error naming the list when it is not one
// this program wrote (nothing is touched then).
switch_completion complete_interrupted_switch(const std::string& directory);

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

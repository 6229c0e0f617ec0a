#include "records/sinks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/os.h"
#include "records/error.h"
#include "records/reader.h"

namespace tervol {

namespace {

constexpr std::string_view record_end = "\r\n";
constexpr std::size_t block_size = 1 << 18;

// On the console a line break is CR LF, the same bytes on every platform
// (standard output is written unconverted).
constexpr std::string_view console_line_break = "\r\n";

// The directory part of a path, separator included ("./output/"), or "".
std::string directory_of(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  // "./output/a.txt" has its last separator at index 8 and gives the 9 bytes "./output/".
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

struct waiting_file {
  std::string temporary;
  std::string path;
  int slot;
};

struct file_set {
  bool open = false;
  bool deferred = false;  // files wait for the commit; else each takes its place when complete
  std::string directory;
  std::vector<waiting_file> files;
  std::vector<std::string> withdrawn;          // earlier files the commit removes
  std::vector<std::pair<std::string, int>> emptied;  // directories the commit removes (inner ones first), with their slots
};

file_set run_set;

// The list of a switch, in the directory of the set: written (whole, to the
// disk) before the first rename and removed after the last, so that a run
// killed in between leaves what the next one needs to complete the switch.
// Fields end in NUL bytes, which no name holds: a heading, then "R" with the
// waiting file and its place, "A" with a file to remove, "D" with a
// directory to remove once empty, and "fim".
constexpr std::string_view switch_list_name = ".tervol-troca";
constexpr std::string_view switch_list_heading = "tervol: troca do conjunto de arquivos\n";

std::string switch_list_text(const file_set& set) {
  std::string text(switch_list_heading);
  auto field = [&text](std::string_view f) {
    text.append(f);
    text.push_back('\0');
  };
  for (const waiting_file& f : set.files) field("R"), field(f.temporary), field(f.path);
  for (const std::string& path : set.withdrawn) field("A"), field(path);
  for (const auto& [directory, slot] : set.emptied) field("D"), field(directory);
  field("fim");
  return text;
}

bool is_directory_entry(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(std::filesystem::symlink_status(path, ec));
}

bool stands(const std::string& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

// Whether `path` names something inside `directory` ("./output/") and no
// further up: no "..", no empty part.
bool inside(std::string_view path, std::string_view directory) {
  if (!path.starts_with(directory) || path.size() == directory.size()) return false;
  std::string_view rest = path.substr(directory.size());
  for (std::size_t start = 0; start <= rest.size();) {
    std::size_t end = rest.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view part = rest.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

void open_file_set(std::string directory, bool deferred) {
  abandon_file_set();
  run_set.open = true;
  run_set.deferred = deferred;
  run_set.directory = std::move(directory);
}

std::string current_name(const std::string& path) {
  for (const waiting_file& f : run_set.files)
    if (f.path == path) return f.temporary;
  return path;
}

bool hand_to_file_set(const std::string& complete, const std::string& path, int slot) {
  if (!run_set.open || !run_set.deferred || directory_of(path) != run_set.directory) return false;
  // A second file of the same name in the run replaces the first one waiting.
  for (auto it = run_set.files.begin(); it != run_set.files.end(); ++it) {
    if (it->path != path) continue;
    if (it->temporary != complete) remove_file(it->temporary);
    leave_temporary(it->slot);
    run_set.files.erase(it);
    break;
  }
  std::erase(run_set.withdrawn, path);
  run_set.files.push_back({complete, path, slot});
  return true;
}

bool withdraw_output(const std::string& path) {
  const bool there = stands(path);
  if (run_set.open && run_set.deferred && directory_of(path) == run_set.directory) {
    if (there && std::find(run_set.withdrawn.begin(), run_set.withdrawn.end(), path) == run_set.withdrawn.end())
      run_set.withdrawn.push_back(path);
    return there;
  }
  if (!there || !remove_file(path)) return false;
  note_output_state(output_state::mixed);
  return true;
}

void remove_with_file_set(const std::string& directory, int slot) {
  if (run_set.open && run_set.deferred) {
    run_set.emptied.emplace_back(directory, slot);
    return;
  }
  remove_directory(directory);
  leave_temporary(slot);
}

void abandon_file_set() noexcept {
  for (const waiting_file& f : run_set.files) {
    remove_file(f.temporary);
    leave_temporary(f.slot);
  }
  for (const auto& [directory, slot] : run_set.emptied) {
    remove_directory(directory);
    leave_temporary(slot);
  }
  run_set = {};
}

void commit_file_set() {
  if (!run_set.open) return;
  if (!run_set.deferred || (run_set.files.empty() && run_set.withdrawn.empty() && run_set.emptied.empty())) {
    run_set = {};
    return;
  }
  // A directory at a file's name would stop the switch halfway: it is found
  // before the first rename, and the earlier files stay as they were.
  for (const waiting_file& f : run_set.files) {
    if (!is_directory_entry(f.path)) continue;
    const std::string path = f.path;
    abandon_file_set();
    throw file_error(path, "não foi possível pôr o arquivo no lugar (" + system_reason_text(EISDIR) + ")");
  }
  const std::string list = run_set.directory + std::string(switch_list_name);
  const std::string list_new = list + ".novo";
  // From the list on, no interruption comes between the renames.
  hold_interruptions();
  remove_file(list_new);  // left by a run killed while it wrote it
  int err = 0;
  if (!write_durable_file(list_new, switch_list_text(run_set), err) || !replace_file(list_new, list, err)) {
    remove_file(list_new);
    allow_interruptions();
    abandon_file_set();
    throw file_error(list, "não foi possível gravar a lista da troca dos arquivos (" + system_reason_text(err) + ")");
  }
  int step = 0;
  std::string failed_path;
  int failed_error = 0;
  for (const waiting_file& f : run_set.files) {
    if (!replace_file(f.temporary, f.path, err)) {
      if (failed_path.empty()) failed_path = f.path, failed_error = err;
      remove_file(f.temporary);
    }
    leave_temporary(f.slot);
    after_output_switch_step(++step);
  }
  for (const std::string& path : run_set.withdrawn) {
    remove_file(path);
    after_output_switch_step(++step);
  }
  for (const auto& [directory, slot] : run_set.emptied) {
    remove_directory(directory);
    leave_temporary(slot);
  }
  remove_file(list);
  note_output_state(failed_path.empty() ? output_state::all_in_place : output_state::mixed);
  allow_interruptions();
  run_set = {};
  if (!failed_path.empty())
    throw file_error(failed_path, "não foi possível pôr o arquivo no lugar (" + system_reason_text(failed_error) +
                                      "); os outros arquivos desta execução foram postos no lugar");
}

switch_completion complete_interrupted_switch(const std::string& directory) {
  switch_completion done;
  const std::string list = directory + std::string(switch_list_name);
  if (!stands(list)) return done;
  done.found = true;
  const std::string text = read_input_bytes(list, list, 16ull << 20, "a lista da troca dos arquivos");
  // The list as written, or nothing is done: a step of it at a time.
  std::vector<std::string_view> fields;
  bool whole = text.starts_with(switch_list_heading);
  for (std::size_t start = switch_list_heading.size(); whole && start < text.size();) {
    const std::size_t end = text.find('\0', start);
    if (end == std::string::npos) {
      whole = false;
      break;
    }
    fields.push_back(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
  whole = whole && !fields.empty() && fields.back() == "fim";
  for (std::size_t k = 0; whole && k + 1 < fields.size();) {
    if (fields[k] == "R" && k + 2 < fields.size() && inside(fields[k + 1], directory) &&
        inside(fields[k + 2], directory) && directory_of(std::string(fields[k + 2])) == directory) {
      k += 3;
    } else if ((fields[k] == "A" || fields[k] == "D") && k + 1 < fields.size() && inside(fields[k + 1], directory)) {
      k += 2;
    } else {
      whole = false;
    }
  }
  if (!whole)
    throw file_error(list, "lista da troca dos arquivos de uma execução interrompida ilegível; confira os arquivos "
                           "de " + directory + " e apague a lista");
  hold_interruptions();
  for (std::size_t k = 0; k + 1 < fields.size();) {
    int err = 0;
    if (fields[k] == "R") {
      const std::string from(fields[k + 1]), to(fields[k + 2]);
      if (stands(from)) {
        if (replace_file(from, to, err)) ++done.renamed;
        else done.failed.push_back(to);
      }
      k += 3;
    } else {
      const std::string path(fields[k + 1]);
      if (fields[k] == "A") remove_file(path);
      else remove_directory(path);
      k += 2;
    }
  }
  remove_file(list);
  allow_interruptions();
  return done;
}

text_file::text_file(std::string path) : path_(std::move(path)) {
  const std::size_t name_start = directory_of(path_).size();
  temporary_path_ = path_.substr(0, name_start) + "." + path_.substr(name_start) + ".tmp";
  std::error_code ec;
  if (std::filesystem::is_directory(path_, ec))
    throw file_error(path_, "não foi possível criar o arquivo (" + system_reason_text(EISDIR) + ")");
  temporary_slot_ = enter_temporary(temporary_path_);
  if (temporary_slot_ < 0)
    throw file_error(path_, "não foi possível criar o arquivo (" + system_reason_text(ENAMETOOLONG) + ")");
  remove_file(temporary_path_);  // left by a run that was killed
  int err = 0;
  file_ = create_new_file(temporary_path_, err);  // bytes unchanged, records carry their own CR LF
  if (file_ == nullptr) {
    leave_temporary(temporary_slot_);
    temporary_slot_ = -1;
    std::string dir = directory_of(path_);
    if (!dir.empty() && !std::filesystem::is_directory(dir, ec))
      throw file_error(path_, "o diretório '" + dir + "' não existe");
    // Something that could not be removed (a directory) holds the temporary
    // name: the report names it, not the file it stands for.
    if (err == EEXIST)
      throw file_error(path_, "não foi possível criar o arquivo temporário " + temporary_path_ + " (" +
                                  system_reason_text(err) + "; apague-o)");
    throw file_error(path_, "não foi possível criar o arquivo (" + system_reason_text(err) + ")");
  }
  // Records are gathered in buffer_ and handed over in large blocks.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  buffer_.reserve(block_size + 4096);
}

text_file::~text_file() { discard(); }

// Drops buffered bytes and the temporary file. Does nothing when called again or after a
// successful close(), since both leave file_ null and the slot at -1.
void text_file::discard() noexcept {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (temporary_slot_ < 0) return;
  remove_file(temporary_path_);
  leave_temporary(temporary_slot_);
  temporary_slot_ = -1;
}

void text_file::put_record(std::string_view bytes) {
  if (file_ == nullptr) throw file_error(path_, "gravação em arquivo já fechado");
  buffer_.append(bytes);
  buffer_.append(record_end);
  if (buffer_.size() >= block_size) flush_buffer();
}

// Adds no record end: the bytes must already carry theirs.
void text_file::put_rendered(std::string_view bytes) {
  if (file_ == nullptr) throw file_error(path_, "gravação em arquivo já fechado");
  buffer_.append(bytes);
  if (buffer_.size() >= block_size) flush_buffer();
}

void text_file::put_formatted(const compiled_format& format, std::span<const item> items) {
  if (file_ == nullptr) throw file_error(path_, "gravação em arquivo já fechado");
  render_formatted(buffer_, format, items, record_end);
  if (buffer_.size() >= block_size) flush_buffer();
}

void text_file::flush_buffer() {
  if (buffer_.empty()) return;
  // Cleared so that a failure that sets no errno is reported as EIO, not with a stale reason.
  errno = 0;
  std::size_t n = std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
  bool ok = n == buffer_.size() && std::fflush(file_) == 0;
  int err = errno;
  // Emptied on failure too, so the same bytes are not sent twice.
  buffer_.clear();
  if (!ok) throw file_error(path_, "erro ao gravar o arquivo (" + system_reason_text(err != 0 ? err : EIO) + ")");
}

void text_file::close() {
  if (file_ == nullptr) return;
  try {
    flush_buffer();
  } catch (...) {
    discard();
    throw;
  }
  std::FILE* f = file_;
  file_ = nullptr;
  errno = 0;
  if (std::fclose(f) != 0) {
    int err = errno;
    discard();
    throw file_error(path_, "erro ao gravar o arquivo (" + system_reason_text(err != 0 ? err : EIO) + ")");
  }
  // Its place is taken at the end of the run, with the rest of the set.
  if (hand_to_file_set(temporary_path_, path_, temporary_slot_)) {
    temporary_slot_ = -1;
    return;
  }
  int err = 0;
  if (!replace_file(temporary_path_, path_, err)) {
    discard();
    throw file_error(path_, "não foi possível pôr o arquivo no lugar (" + system_reason_text(err) + ")");
  }
  leave_temporary(temporary_slot_);
  temporary_slot_ = -1;
  // A file of the set's directory in place before the end of the run: an
  // earlier one of its name is gone from now on.
  if (run_set.open && directory_of(path_) == run_set.directory) note_output_state(output_state::mixed);
}

namespace {

// Width of the transient line now shown on stderr; 0 when none is.
std::size_t transient_width = 0;

void write_to_stderr(const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

void show_transient_line(std::string_view text) {
  console().end_line();
  std::fflush(stdout);
  std::string line = "\r";
  line.append(text);
  // Blanks over whatever a longer line before it left.
  if (text.size() < transient_width) line.append(transient_width - text.size(), ' ');
  write_to_stderr(line);
  // Only grows until the line is erased: after texts of 20 and 12 bytes it stays 20, and the
  // second was padded with 8 blanks.
  if (text.size() > transient_width) transient_width = text.size();
  set_transient_line_width(static_cast<int>(transient_width));
}

void erase_transient_line() {
  if (transient_width == 0) return;
  std::string blank = "\r";
  blank.append(transient_width, ' ');
  blank.push_back('\r');
  write_to_stderr(blank);
  transient_width = 0;
  set_transient_line_width(0);
}

// The first byte chooses the spacing before the record and is not shown; an unknown one acts as a
// blank.
void console_sink::put_record(std::string_view bytes) {
  erase_transient_line();
  // An empty record is sent as a single blank.
  char control = bytes.empty() ? ' ' : bytes[0];
  std::string_view shown = bytes.empty() ? bytes : bytes.substr(1);
  std::string out;
  out.reserve(shown.size() + 4);
  // The break that ends the previous line may have been sent already.
  const bool pending = !first_ && !line_ended_;
  switch (control) {
    case '0':
      // With a line open, two breaks end it and leave one empty line; after end_line() one break
      // is enough.
      if (first_ || pending) out.append(console_line_break);
      out.append(console_line_break);
      break;
    case '1':
      if (first_ || pending) out.append(console_line_break);
      out.push_back('\f');
      break;
    case '+':
      // No break, so the text overprints a line that is still open.
      out.push_back('\r');
      break;
    default:
      if (pending) out.append(console_line_break);
      break;
  }
  line_ended_ = false;
  out.append(shown);
  std::fwrite(out.data(), 1, out.size(), out_);
  first_ = false;
}

void console_sink::flush() { std::fflush(out_); }

void console_sink::finish() {
  erase_transient_line();
  end_line();
  // The next record starts afresh, with no break owed to an earlier line.
  first_ = true;
  line_ended_ = false;
  std::fflush(out_);
}

void console_sink::end_line() {
  if (first_ || line_ended_) return;
  std::fwrite(console_line_break.data(), 1, console_line_break.size(), out_);
  // Tells the next put_record() that its leading break has already been sent.
  line_ended_ = true;
}

console_sink& console() {
  static console_sink sink(stdout);
  return sink;
}

void console_free_form(std::initializer_list<item> items) { write_free_form(console(), items); }

void warn(std::string_view message) {
  erase_transient_line();
  console().end_line();
  std::fflush(stdout);
  std::string line = "tervol: aviso: ";
  line.append(message);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace tervol

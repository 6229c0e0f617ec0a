#include "records/sinks.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include "platform/os.h"
#include "records/error.h"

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
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

struct waiting_file {
  std::string temporary;
  std::string path;
  int slot;
};

struct file_set {
  bool open = false;
  std::string directory;
  std::vector<waiting_file> files;
};

file_set run_set;

}  // namespace

void open_file_set(std::string directory) {
  abandon_file_set();
  run_set.open = true;
  run_set.directory = std::move(directory);
}

std::string current_name(const std::string& path) {
  for (const waiting_file& f : run_set.files)
    if (f.path == path) return f.temporary;
  return path;
}

void abandon_file_set() noexcept {
  for (const waiting_file& f : run_set.files) {
    remove_file(f.temporary);
    leave_temporary(f.slot);
  }
  run_set = {};
}

void commit_file_set() {
  for (std::size_t k = 0; k < run_set.files.size(); ++k) {
    const waiting_file f = run_set.files[k];
    int err = 0;
    if (!replace_file(f.temporary, f.path, err)) {
      run_set.files.erase(run_set.files.begin(), run_set.files.begin() + static_cast<std::ptrdiff_t>(k));
      abandon_file_set();
      throw file_error(f.path, "não foi possível pôr o arquivo no lugar (" + system_reason_text(err) + ")");
    }
    leave_temporary(f.slot);
  }
  run_set = {};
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
  errno = 0;
  std::size_t n = std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
  bool ok = n == buffer_.size() && std::fflush(file_) == 0;
  int err = errno;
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
  if (run_set.open && directory_of(path_) == run_set.directory) {
    // Its place is taken at the end of the run, with the rest of the set; a
    // second file of the same name in the run replaces the first one waiting.
    for (auto it = run_set.files.begin(); it != run_set.files.end(); ++it) {
      if (it->path != path_) continue;
      leave_temporary(it->slot);
      run_set.files.erase(it);
      break;
    }
    run_set.files.push_back({temporary_path_, path_, temporary_slot_});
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
      if (first_ || pending) out.append(console_line_break);
      out.append(console_line_break);
      break;
    case '1':
      if (first_ || pending) out.append(console_line_break);
      out.push_back('\f');
      break;
    case '+':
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
  first_ = true;
  line_ended_ = false;
  std::fflush(out_);
}

void console_sink::end_line() {
  if (first_ || line_ended_) return;
  std::fwrite(console_line_break.data(), 1, console_line_break.size(), out_);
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

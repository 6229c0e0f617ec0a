// Fuzz target of the free-form reader. The first four bytes of the input choose
// the read statements (taken in turn, again and again); the fifth, when not
// zero, puts that many bytes of the file before the end of the reader's first
// 64 KiB block, after a record of blanks that a first statement skips, so that
// values, line ends and enclosed texts straddle the block boundary; the rest
// is the file.
// The file is read statement after statement until its end or a read error; a
// run_error is an expected outcome, anything else is a finding. The error
// report must be one line that names the file, and the items must keep their
// lengths.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "records/error.h"
#include "records/reader.h"

namespace {

using tervol::read_item;

constexpr std::size_t program_length = 4;
constexpr std::size_t header_length = program_length + 1;
constexpr std::size_t reader_block = 64 * 1024;
constexpr int statement_limit = 4096;

// Valid UTF-8 without control bytes: a report that prints as one clean line.
bool one_clean_line(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80 ? 1 : c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    if (len == 1 && (c < 0x20 || c == 0x7f)) return false;
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return false;
    i += len;
  }
  return true;
}

struct items {
  std::int32_t i[6] = {7, 7, 7, 7, 7, 7};
  double r[3] = {0.5, 0.5, 0.5};
  std::string long_text = std::string(128, ' ');
  std::string short_text = std::string(4, ' ');
  std::string one_byte = std::string(1, ' ');
};

// One statement of the program; false when the end of the file ends the loop.
bool statement(tervol::free_form_reader& in, unsigned code, items& v) {
  switch (code % 10) {
    case 0: in.skip_record(); return true;
    case 1: return in.skip_record(true);
    case 2: in.read({v.i[0]}); return true;
    case 3: in.read({v.r[0]}); return true;
    case 4: in.read({v.long_text}); return true;
    case 5: in.read({v.r[0], v.r[1], v.r[2]}); return true;
    case 6: in.read({v.short_text, v.i[0], v.r[0]}); return true;
    case 7: in.read({v.long_text, v.r[1], v.i[1], v.one_byte}); return true;
    case 8: in.read(std::span<const read_item>()); return true;
    default: in.read({v.i[0], v.i[1], v.i[2], v.i[3], v.i[4], v.i[5]}); return true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string file_name = tervol_fuzz::scratch_path("entrada.txt");
  std::uint8_t header[header_length] = {4, 2, 3, 5, 0};
  std::size_t head = size < header_length ? size : header_length;
  std::memcpy(header, data, head);
  const std::uint8_t* program = header;
  if (header[program_length] == 0) {
    tervol_fuzz::put_file(file_name, data + head, size - head);
  } else {
    std::string file(reader_block - header[program_length] - 1, ' ');
    file += '\n';
    file.append(reinterpret_cast<const char*>(data + head), size - head);
    tervol_fuzz::put_file(file_name, file);
  }

  items v;
  try {
    tervol::free_form_reader in(file_name);
    if (header[program_length] != 0) in.skip_record();
    long last_line = 0;
    for (int k = 0; k < statement_limit; ++k) {
      if (!statement(in, program[k % program_length], v)) break;
      if (in.line() < last_line) tervol_fuzz::broken("line number went back");
      if (in.value_line() > in.line()) tervol_fuzz::broken("value line after the current line");
      last_line = in.line();
    }
  } catch (const tervol::run_error& e) {
    const std::string what = e.what();
    if (what.rfind(file_name, 0) != 0) tervol_fuzz::broken("error report does not name the file");
    if (!one_clean_line(what)) tervol_fuzz::broken("error report is not one clean line");
  }
  if (v.long_text.size() != 128 || v.short_text.size() != 4 || v.one_byte.size() != 1)
    tervol_fuzz::broken("a text item changed its length");
  return 0;
}

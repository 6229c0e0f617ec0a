// Shared by the fuzz targets: the readers read files by name, so each target
// writes every fuzz input as a file into a private scratch directory, made once
// at start-up and removed at exit, and reads it by its absolute path. The
// working directory is left alone: libFuzzer reads its corpus directories and
// writes its crash files by names relative to it.
#pragma once

#include <unistd.h>  // access, mkdtemp

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace tervol_fuzz {

namespace fs = std::filesystem;

// A fresh directory under $TMPDIR (else /dev/shm, else /tmp), made once.
inline const std::string& scratch_dir() {
  static const std::string dir = [] {
  std::string base = "/tmp";
  if (const char* t = std::getenv("TMPDIR"); t && *t) {
    base = t;
  } else if (std::error_code ec; fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0) {
    base = "/dev/shm";
  }
    std::string made = base + "/tervol-fuzz-XXXXXX";
    if (mkdtemp(made.data()) == nullptr) {
      std::perror("tervol fuzz: scratch directory");
      std::abort();
    }
    return made;
  }();
  static const bool cleanup = (std::atexit([] {
    std::error_code ec;
    fs::remove_all(scratch_dir(), ec);
  }), true);
  (void)cleanup;
  return dir;
}

// Absolute path of `name` in the scratch directory.
inline std::string scratch_path(const char* name) { return scratch_dir() + "/" + name; }

// Replaces the file at `path` with exactly these bytes.
inline void put_file(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
    std::perror(path.c_str());
    std::abort();
  }
}

inline void put_file(const std::string& path, const std::string& bytes) {
  put_file(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// No control byte: a report that prints as one line.
inline bool one_clean_line(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

// Well-formed UTF-8: no overlong form, surrogate or code point beyond U+10FFFF.
inline bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80                ? 1
                          : c >= 0xc2 && c < 0xe0 ? 2
                          : c >= 0xe0 && c < 0xf0 ? 3
                          : c >= 0xf0 && c < 0xf5 ? 4
                                                  : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t j = 1; j < n; ++j)
      if ((static_cast<unsigned char>(s[i + j]) & 0xc0) != 0x80) return false;
    const auto c1 = n > 1 ? static_cast<unsigned char>(s[i + 1]) : 0;
    if ((c == 0xe0 && c1 < 0xa0) || (c == 0xed && c1 >= 0xa0) || (c == 0xf0 && c1 < 0x90) || (c == 0xf4 && c1 >= 0x90))
      return false;
    i += n;
  }
  return true;
}

// A broken invariant of a reader: reported like a crash.
[[noreturn]] inline void broken(const char* what) {
  std::fprintf(stderr, "tervol fuzz: %s\n", what);
  std::abort();
}

}  // namespace tervol_fuzz

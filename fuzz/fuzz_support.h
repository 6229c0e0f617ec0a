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

// A broken invariant of a reader: reported like a crash.
[[noreturn]] inline void broken(const char* what) {
  std::fprintf(stderr, "tervol fuzz: %s\n", what);
  std::abort();
}

}  // namespace tervol_fuzz

// Files on POSIX systems: open(2) with O_EXCL, which never follows a link at
// the name, and rename(2), which replaces the directory entry of the target.
#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tervol {

bool remove_file(const std::string& path) { return std::remove(path.c_str()) == 0; }

std::FILE* create_new_file(const std::string& path, int& error) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    error = errno;
    close(fd);
    unlink(path.c_str());
  }
  return file;
}

bool replace_file(const std::string& from, const std::string& to, int& error) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  error = errno;
  return false;
}

}  // namespace tervol

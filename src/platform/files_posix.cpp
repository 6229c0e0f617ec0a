// Removing files on POSIX systems.
#include "platform/files.h"

#include <cstdio>

namespace tervol {

bool remove_file(const std::string& path) { return std::remove(path.c_str()) == 0; }

}  // namespace tervol

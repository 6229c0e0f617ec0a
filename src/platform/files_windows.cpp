// Removing files on Windows.
#include "platform/files.h"

#include <windows.h>

namespace tervol {

bool remove_file(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

}  // namespace tervol

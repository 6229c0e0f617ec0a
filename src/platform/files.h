// Removing files the run wrote.
#pragma once

#include <string>

namespace tervol {

// Removes one file; false when it could not be removed (the caller ignores it).
bool remove_file(const std::string& path);

}  // namespace tervol

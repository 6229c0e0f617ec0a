// Output files written under a temporary name and put in place in one step once
// complete, and removing files the run wrote.
#pragma once

#include <cstdio>
#include <string>

namespace tervol {

// Removes one file; false when it could not be removed (the caller ignores it).
bool remove_file(const std::string& path);

// Creates `path` as a new, empty file open for writing bytes unchanged. Fails
// when anything already stands at that name (a file, a link): nullptr, and the
// reason as an errno value in `error`. The file is not handed to child
// processes, and may be removed while it is open (an interruption does so).
std::FILE* create_new_file(const std::string& path, int& error);

// Puts the closed file `from` in the place of `to` in one step: whatever file
// stands at `to` is replaced, a link there replaced itself rather than followed.
// False, and the reason as an errno value in `error`, when it fails.
bool replace_file(const std::string& from, const std::string& to, int& error);

}  // namespace tervol

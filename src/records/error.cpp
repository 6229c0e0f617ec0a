#include "records/error.h"

namespace tervol {

run_error input_error(std::string_view file, long line, std::string_view what) {
  std::string m;
  m.reserve(file.size() + what.size() + 32);
  m.append(file);
  m.append(", linha ");
  m.append(std::to_string(line));
  m.append(": ");
  m.append(what);
  return run_error(m);
}

run_error file_error(std::string_view file, std::string_view what) {
  std::string m;
  m.reserve(file.size() + what.size() + 2);
  m.append(file);
  m.append(": ");
  m.append(what);
  return run_error(m);
}

}  // namespace tervol

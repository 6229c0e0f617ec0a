#include "reports/names.h"

#include "records/text.h"

namespace tervol {

std::string output_name(const run_parameters& params, std::string_view suffix) {
  std::string name = "./output/";
  name += trimmed(params.title);
  name += suffix;
  return name;
}

std::string temp_name(std::string_view name) {
  std::string path = "./temp/";
  path += name;
  return path;
}

}  // namespace tervol

#include "reports/names.h"

#include "records/error.h"
#include "records/text.h"

namespace tervol {

std::string output_name(const run_parameters& params, std::string_view suffix) {
  std::string name = "./output/";
  name += trimmed(params.title);
  name += suffix;
  return name;
}

void check_title(const run_parameters& params) {
  const std::string title = trimmed(params.title);
  if (title.find_first_of("/\\") == std::string::npos) return;
  throw input_error(trimmed(params.parameter_file_name), params.line_of[1],
                    "o título '" + title +
                        "' contém '/' ou '\\'; ele dá nome aos arquivos de ./output/ e não pode conter "
                        "separadores de diretório");
}

}  // namespace tervol

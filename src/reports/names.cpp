#include "reports/names.h"

#include <algorithm>
#include <cstdio>

#include "records/error.h"
#include "records/text.h"

namespace tervol {

namespace {

bool is_control(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 32 || b == 127;
}

}  // namespace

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

std::string plot_string(std::string_view text) {
  if (text.find("''") == std::string_view::npos && !text.starts_with('\'')) {
    return "'" + apostrophes_doubled(text) + "'";
  }
  std::string s = "\"";
  for (const char c : text) {
    if (c == '\\' || c == '"') {
      s += '\\';
      s += c;
    } else if (c == '`') {
      s += "\\140";
    } else {
      s += c;
    }
  }
  return s + "\"";
}

void check_title(const run_parameters& params) {
  const std::string title = trimmed(params.title);
  const std::string file = trimmed(params.parameter_file_name);
  // A control byte (a NUL above all, which would end every name right there)
  // has no place in a file name.
  const auto control = std::find_if(title.begin(), title.end(), is_control);
  if (control != title.end()) {
    std::string shown = title;  // the report itself stays one readable line
    std::replace_if(shown.begin(), shown.end(), is_control, '?');
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(*control)));
    throw input_error(file, params.line_of[parameter_field::title],
                      "o título '" + shown + "' contém um caractere de controle (byte " + code + " na posição " +
                          std::to_string(control - title.begin() + 1) +
                          "); ele dá nome aos arquivos de ./output/ e só pode conter caracteres visíveis");
  }
  if (title.find_first_of("/\\") == std::string::npos) return;
  throw input_error(file, params.line_of[parameter_field::title],
                    "o título '" + title +
                        "' contém '/' ou '\\'; ele dá nome aos arquivos de ./output/ e não pode conter "
                        "separadores de diretório");
}

}  // namespace tervol

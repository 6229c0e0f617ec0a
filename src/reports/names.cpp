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

std::string shown_title(const run_parameters& params) {
  std::string title = trimmed(params.title);
  for (char& c : title) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = ' ';
  }
  return title;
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

}  // namespace tervol

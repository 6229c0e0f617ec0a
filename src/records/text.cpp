#include "records/text.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tervol {

std::string make_text(std::string_view s, std::size_t length) {
  std::string t(s.substr(0, length));
  t.resize(length, ' ');
  return t;
}

std::size_t trimmed_length(std::string_view t) {
  std::size_t n = t.size();
  while (n > 0 && t[n - 1] == ' ') --n;
  return n;
}

std::string trimmed(std::string_view t) {
  std::size_t lead = 0;
  while (lead < t.size() && t[lead] == ' ') ++lead;
  // An all-blank text is empty from here on, giving "".
  t.remove_prefix(lead);
  return std::string(t.substr(0, trimmed_length(t)));
}

std::string control_bytes_escaped(std::string_view t) {
  std::string shown;
  for (const char c : t) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
      shown += escaped;
    } else {
      shown += c;
    }
  }
  return shown;
}

std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string apostrophes_doubled(std::string_view t) {
  std::string out;
  // A minimum only: "d'or" grows from 4 bytes to 5.
  out.reserve(t.size());
  for (char c : t) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

std::string report_text(std::string_view t, std::size_t max) {
  std::size_t n = t.size();
  if (n > max) {
    n = max;
    while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xc0) == 0x80) --n;
  }
  std::string out;
  for (char c : t.substr(0, n)) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
  if (n < t.size()) out += "...";
  return out;
}

std::size_t characters(std::string_view t) {
  std::size_t n = 0;
  for (char c : t) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::string right_aligned(std::string_view t, std::size_t width) {
  const std::size_t n = characters(t);
  return n < width ? std::string(width - n, ' ') + std::string(t) : std::string(t);
}

std::string left_aligned(std::string_view t, std::size_t width) {
  const std::size_t n = characters(t);
  return n < width ? std::string(t) + std::string(width - n, ' ') : std::string(t);
}

}  // namespace tervol

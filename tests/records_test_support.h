// Small helpers shared by the record formatter tests: a sink that keeps the
// records it receives, the records of one statement, and padding.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/format.h"

namespace tervol::testing_support {

struct record_capture : record_sink {
  std::vector<std::string> records;
  void put_record(std::string_view bytes) override { records.emplace_back(bytes); }
};

inline std::vector<std::string> formatted(std::string_view format, std::initializer_list<item> items) {
  record_capture sink;
  write_formatted(sink, format, items);
  return sink.records;
}

inline std::vector<std::string> formatted(std::string_view format, const std::vector<item>& items) {
  record_capture sink;
  write_formatted(sink, compile_format(format), std::span<const item>(items));
  return sink.records;
}

inline std::vector<std::string> free_form(std::initializer_list<item> items) {
  record_capture sink;
  write_free_form(sink, items);
  return sink.records;
}

// s right-justified in `width` bytes (as it is when longer).
inline std::string pad(std::size_t width, const std::string& s) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

inline std::string blanks(std::size_t n) { return std::string(n, ' '); }

inline constexpr double inf = std::numeric_limits<double>::infinity();
inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();

}  // namespace tervol::testing_support

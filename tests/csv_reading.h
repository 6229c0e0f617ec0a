// Reading a CSV file strictly by RFC 4180, as a spreadsheet or a CSV library
// reads it: records ending in CR LF (the last one too), fields separated by
// commas, a field either plain (no comma, quote, CR or LF) or between double
// quotes with each quote inside doubled; every record with as many fields as
// the header. Numbers as a program reads them whatever its locale: '.' as the
// decimal point.
#pragma once

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace tervol_test {

struct csv_file {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> problems;  // every rule the file breaks
};

inline csv_file read_csv_file(std::string_view bytes) {
  csv_file f;
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  std::size_t k = 0;
  auto fail = [&](const std::string& what) {
    f.problems.push_back(what + " in record " + std::to_string(records.size() + 1));
  };
  while (k < bytes.size()) {
    // One field.
    field.clear();
    if (bytes[k] == '"') {
      ++k;
      for (;;) {
        if (k >= bytes.size()) {
          fail("quoted field not closed");
          break;
        }
        if (bytes[k] == '"') {
          if (k + 1 < bytes.size() && bytes[k + 1] == '"') {
            field += '"';
            k += 2;
            continue;
          }
          ++k;
          break;
        }
        field += bytes[k++];
      }
    } else {
      while (k < bytes.size() && bytes[k] != ',' && bytes[k] != '\r' && bytes[k] != '\n') {
        if (bytes[k] == '"') fail("quote inside a plain field");
        field += bytes[k++];
      }
    }
    record.push_back(field);
    if (k >= bytes.size()) {
      fail("last record not ended by CR LF");
      records.push_back(record);
      break;
    }
    if (bytes[k] == ',') {
      ++k;
      if (k >= bytes.size()) fail("a comma ends the file");
      continue;
    }
    if (bytes[k] == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n') {
      k += 2;
    } else {
      fail("line not ended by CR LF");
      ++k;
    }
    records.push_back(record);
    record.clear();
  }
  if (records.empty()) {
    f.problems.push_back("no header");
    return f;
  }
  f.header = records[0];
  for (std::size_t r = 1; r < records.size(); ++r) {
    if (records[r].size() != f.header.size())
      f.problems.push_back("record " + std::to_string(r + 1) + " has " + std::to_string(records[r].size()) +
                           " fields, the header " + std::to_string(f.header.size()));
    f.rows.push_back(records[r]);
  }
  return f;
}

// A field as a number: the whole field must read, with '.' as the decimal
// point and an optional exponent; NaN for an empty field or anything else.
inline double csv_value(const std::string& field) {
  double v = 0;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
  if (field.empty() || ec != std::errc() || end != field.data() + field.size()) return std::nan("");
  return v;
}

}  // namespace tervol_test

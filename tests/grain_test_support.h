// Small fixtures shared by the grain tests: a parameter record for a given
// grain, the run constants, the console lines a piece of code shows, and a
// fresh working directory with output/ and temp/ for tests that write files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "model/run_parameters.h"
#include "records/format.h"
#include "records/text.h"
#include "run_support.h"

namespace tervol::testing_support {

// A tube of De = 50 mm, Di = 20 mm, L = 100 mm of density 1800 kg/m3.
inline run_parameters tube_params(std::int32_t grain_type) {
  run_parameters p;
  p.parameter_file_name = make_text("motor.par");
  p.title = make_text("teste");
  p.grain_outer_diameter = 0.05;
  p.grain_core_diameter = 0.02;
  p.grain_length = 0.1;
  p.grain_type = grain_type;
  p.propellant_density = 1800;
  p.time_step = 0.001;
  p.tolerance = 1e-6;
  for (int f = 1; f <= parameter_field_count; ++f) p.line_of.line[f] = f + 1;  // as if one heading line came first
  return p;
}

// A console that keeps the records written to it, in order, each with its
// carriage-control byte.
struct record_log : record_sink {
  std::vector<std::string> records;
  void put_record(std::string_view bytes) override { records.emplace_back(bytes); }
};

// A console whose records nobody reads.
struct unread_console : record_sink {
  void put_record(std::string_view) override {}
};
inline unread_console unread;

// Runs the test inside a fresh directory holding output/ and temp/, and goes
// back to the previous working directory afterwards.
class scratch_directory : public tervol_test::working_dir {
 public:
  scratch_directory() : working_dir("grain") {}
};

inline std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The records of a file whose records end in CR LF.
inline std::vector<std::string> file_records(const std::string& path) {
  const std::string bytes = file_bytes(path);
  std::vector<std::string> records;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << path << ": last record without CR LF";
      records.push_back(bytes.substr(start));
      break;
    }
    records.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return records;
}

}  // namespace tervol::testing_support

// Fuzz target of the parameter file: the input is the text of "motor.par",
// handed to the reader in memory. A file that reads is also checked for a
// runnable run and echoed as the results file echoes it (32 records). A
// run_error is an expected outcome; anything else is a finding.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "input/burn_rate_table.h"
#include "input/parameters.h"
#include "input/validation.h"
#include "records/error.h"
#include "records/format.h"
#include "reports/parameter_echo.h"

namespace {

struct counting_sink : tervol::record_sink {
  int records = 0;
  std::size_t bytes = 0;
  void put_record(std::string_view r) override {
    ++records;
    bytes += r.size();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string parameter_file = "motor.par";
  tervol::run_parameters p;
  try {
    p = tervol::read_parameter_text({std::string_view(reinterpret_cast<const char*>(data), size), parameter_file});
  } catch (const tervol::run_error& e) {
    if (std::string_view(e.what()).rfind(parameter_file, 0) != 0)
      tervol_fuzz::broken("error report does not name the parameter file");
    return 0;
  }
  if (p.title.size() != 128 || p.parameter_file_name.size() != 128) tervol_fuzz::broken("a text changed its length");
  for (int f = 2; f <= tervol::parameter_field_count; ++f)
    if (p.line_of.line[f] < p.line_of.line[f - 1]) tervol_fuzz::broken("fields read out of line order");

  try {
    tervol::check_runnable(p, tervol::burn_rate_table{});
  } catch (const tervol::run_error&) {
  }
  counting_sink echo;
  tervol::write_parameter_echo(echo, p);
  if (echo.records != 32) tervol_fuzz::broken("the echo is not 32 records");
  return 0;
}

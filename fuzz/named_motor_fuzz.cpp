// Fuzz target of the named motor file: the input is the TOML text of
// "motor.toml", read from memory. A file that reads and that this version
// runs is also checked for a runnable run, and printed back as the converter
// prints it: that text must read as the same run parameters, bit for bit. A
// run_error is an expected outcome (one clean line naming the file); anything
// else is a finding.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "input/named_motor.h"
#include "input/validation.h"
#include "records/error.h"

namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same_run(const tervol::run_parameters& a, const tervol::run_parameters& b) {
  return a.title == b.title && same_bits(a.throat_diameter, b.throat_diameter) &&
         same_bits(a.grain_outer_diameter, b.grain_outer_diameter) &&
         same_bits(a.grain_core_diameter, b.grain_core_diameter) && same_bits(a.grain_length, b.grain_length) &&
         a.grain_type == b.grain_type && a.freq == b.freq && same_bits(a.activation_rate, b.activation_rate) &&
         same_bits(a.cone_diameter_2, b.cone_diameter_2) && same_bits(a.cone_diameter_1, b.cone_diameter_1) &&
         same_bits(a.plug_length, b.plug_length) && same_bits(a.propellant_density, b.propellant_density) &&
         same_bits(a.a, b.a) && same_bits(a.n, b.n) && same_bits(a.atmospheric_pressure, b.atmospheric_pressure) &&
         same_bits(a.time_step, b.time_step) && a.max_steps == b.max_steps && a.max_iterations == b.max_iterations &&
         same_bits(a.tolerance, b.tolerance) && same_bits(a.relax, b.relax) && same_bits(a.ho, b.ho) &&
         same_bits(a.Cd, b.Cd) && same_bits(a.Et, b.Et) && a.tab_pq == b.tab_pq && a.prop == b.prop &&
         a.burn_rate_table_name == b.burn_rate_table_name;
}

void expected_refusal(const tervol::run_error& e) {
  const std::string_view what = e.what();
  if (what.rfind("motor.toml, linha ", 0) != 0) tervol_fuzz::broken("error report does not name the file and line");
  if (!tervol_fuzz::one_clean_line(what)) tervol_fuzz::broken("error report is not one clean line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tervol::run_parameters params;
  try {
    params = tervol::original_form(tervol::read_named_motor({text, "motor.toml"}));
  } catch (const tervol::run_error& e) {
    expected_refusal(e);
    return 0;
  }
  if (params.title.size() != 128) tervol_fuzz::broken("the title is not 128 bytes");
  try {
    tervol::check_runnable(params, tervol::burn_rate_table{{1e6}, {0.3}, {1e-4}});
  } catch (const tervol::run_error& e) {
    expected_refusal(e);
  }
  std::string again;
  try {
    again = tervol::named_motor_text(params);
  } catch (const tervol::run_error& e) {
    expected_refusal(e);
    return 0;
  }
  tervol::run_parameters back;
  try {
    back = tervol::original_form(tervol::read_named_motor({again, "motor.toml"}));
  } catch (const tervol::run_error& e) {
    std::fprintf(stderr, "%s\n%s\n", e.what(), again.c_str());
    tervol_fuzz::broken("the converter's text of a motor that reads is refused");
  }
  if (!same_run(params, back)) tervol_fuzz::broken("the converter's text reads as another motor");
  return 0;
}

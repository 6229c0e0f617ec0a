// The values a run is refused for before anything is written: the report names
// the parameter file, the value's line and the value.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "input/validation.h"
#include "records/error.h"
#include "records/text.h"

namespace {

using tervol::run_parameters;

// Checks which throat diameters and ambient pressures are refused before a run, and the exact
// wording of the refusal. Each case takes a fresh set of acceptable parameters from runnable(),
// changes the values under test and passes the set to refusal(), which turns the outcome into one
// string to compare. The line numbers assigned here are what the reports quote, so changing them
// means changing the expected texts too.
run_parameters runnable() {
  run_parameters p;
  p.parameter_file_name = tervol::make_text("motor.par");
  // A comment line on top: field f on line f + 1.
  for (int field = 1; field <= tervol::parameter_field_count; ++field) p.line_of.line[field] = field + 1;
  p.throat_diameter = 0.008;
  p.atmospheric_pressure = 101325;
  p.time_step = 1e-3;
  p.max_steps = 1000;
  p.prop = 0;
  return p;
}

// Returns the error text, or a marker when nothing is thrown, so accepted and refused sets are
// compared in the same way. Only run_error is caught; another exception type would leave the
// function and fail the test.
std::string refusal(const run_parameters& p) {
  try {
    tervol::check_runnable(p, tervol::burn_rate_table{});
  } catch (const tervol::run_error& e) {
    return e.what();
  }
  return "<accepted>";
}

TEST(check_runnable, refuses_a_throat_or_an_ambient_pressure_that_gives_only_nan) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct refused {
    const char* name;
    std::function<void(run_parameters&)> change;
    std::string report;  // the whole report, or its start when `prefix_only`
    bool prefix_only = false;
  };
  // Expected only for a throat of exactly 0: in "0,008" the comma ends the value and leaves 0. A
  // negative throat gets the report without this hint.
  const std::string comma_hint = "; a vírgula separa valores: escreva o decimal com ponto (0.008)";
  const refused cases[] = {
      {"throat 0, as \"0,008\" reads", [](run_parameters& p) { p.throat_diameter = 0; },
       "motor.par, linha 3: o diâmetro da garganta deve ser positivo (throat_diameter = 0.000E+00)" + comma_hint},
      {"negative throat", [](run_parameters& p) { p.throat_diameter = -0.008; },
       "motor.par, linha 3: o diâmetro da garganta deve ser positivo (throat_diameter = -8.000E-03)"},
      {"infinite throat", [=](run_parameters& p) { p.throat_diameter = inf; },
       "motor.par, linha 3: o diâmetro da garganta deve ser positivo (throat_diameter = ", true},
      {"ambient pressure 0", [](run_parameters& p) { p.atmospheric_pressure = 0; },
       "motor.par, linha 16: a pressão atmosférica deve ser positiva (atmospheric_pressure = 0.000E+00)"},
      {"negative ambient pressure", [](run_parameters& p) { p.atmospheric_pressure = -1e5; },
       "motor.par, linha 16: a pressão atmosférica deve ser positiva (atmospheric_pressure = -1.000E+05)"},
      {"ambient pressure not a number", [=](run_parameters& p) { p.atmospheric_pressure = nan; },
       "motor.par, linha 16: a pressão atmosférica deve ser positiva (atmospheric_pressure = ", true},
  };
  for (const refused& c : cases) {
    SCOPED_TRACE(c.name);
    run_parameters p = runnable();
    c.change(p);
    const std::string what = refusal(p);
    if (c.prefix_only) {
      // rfind with position 0 can match only at the start, so this is a prefix test. How an
      // infinity or a NaN is printed after the equals sign is left open.
      EXPECT_EQ(what.rfind(c.report, 0), 0u) << what;
      EXPECT_EQ(what.find("vírgula"), std::string::npos) << what;
    } else {
      EXPECT_EQ(what, c.report);
    }
  }
}

// Nine combinations, from a throat of 1e-6 to 2.0 and from 1 Pa to 1e7 Pa: unusual but positive,
// finite values must pass, so a tighter range check would fail here.
TEST(check_runnable, runs_small_and_large_values_as_read) {
  for (double throat : {1e-6, 0.008, 2.0}) {
    for (double ambient : {1.0, 101325.0, 1e7}) {
      run_parameters p = runnable();
      p.throat_diameter = throat;
      p.atmospheric_pressure = ambient;
      EXPECT_EQ(refusal(p), "<accepted>") << throat << " " << ambient;
    }
  }
}

}  // namespace

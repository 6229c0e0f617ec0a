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

run_parameters runnable() {
  run_parameters p;
  p.parameter_file_name = tervol::make_text("motor.par");
  // A comment line on top: field f on line f + 1.
  for (int field = 1; field <= tervol::parameter_field_count; ++field) p.line_of.line[field] = field + 1;
  p.throat_diameter = 0.008;
  p.grain_type = 6;
  p.grain_outer_diameter = 0.05;
  p.grain_core_diameter = 0.02;
  p.grain_length = 0.1;
  p.propellant_density = 1750;
  p.relax = 0.25;
  p.Cd = 0.95;
  p.Et = 0.95;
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
  const refused cases[] = {
      {"throat 0", [](run_parameters& p) { p.throat_diameter = 0; },
       "motor.par, linha 3: o diâmetro da garganta deve ser positivo (throat_diameter = 0.000E+00)"},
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
      EXPECT_EQ(what.rfind(c.report, 0), 0u) << what;
    } else {
      EXPECT_EQ(what, c.report);
    }
  }
}

// Values that describe no motor: each is refused naming its line and value;
// zero keeps its meaning where a grain type gives it one.
TEST(check_runnable, refuses_values_that_describe_no_motor) {
  struct refused {
    const char* name;
    std::function<void(run_parameters&)> change;
    const char* report;  // "<accepted>" for a value that runs
  };
  const refused cases[] = {
      {"relax 0", [](run_parameters& p) { p.relax = 0; },
       "motor.par, linha 21: o fator de relaxação deve ser positivo (relax = 0.000E+00)"},
      {"relax negative", [](run_parameters& p) { p.relax = -0.25; },
       "motor.par, linha 21: o fator de relaxação deve ser positivo (relax = -2.500E-01)"},
      {"negative outer diameter", [](run_parameters& p) { p.grain_outer_diameter = -0.05; },
       "motor.par, linha 4: o diâmetro externo do grão não pode ser negativo (De = -5.000E-02)"},
      {"negative port", [](run_parameters& p) { p.grain_core_diameter = -0.01; },
       "motor.par, linha 5: o diâmetro da alma não pode ser negativo (Di = -1.000E-02)"},
      {"negative length", [](run_parameters& p) { p.grain_length = -0.1; },
       "motor.par, linha 6: o comprimento do grão não pode ser negativo (L = -1.000E-01)"},
      {"port as wide as the grain", [](run_parameters& p) { p.grain_core_diameter = 0.05; },
       "motor.par, linha 5: a alma deve ser menor que o diâmetro externo do grão (5.000E-02) (Di = 5.000E-02)"},
      {"port wider, type 2", [](run_parameters& p) { p.grain_type = 2, p.grain_core_diameter = 0.06; },
       "motor.par, linha 5: a alma deve ser menor que o diâmetro externo do grão (5.000E-02) (Di = 6.000E-02)"},
      {"no port on the solid type 5", [](run_parameters& p) { p.grain_type = 5, p.grain_core_diameter = 0; },
       "<accepted>"},
      {"port field unused by the cigarette", [](run_parameters& p) { p.grain_type = 1, p.grain_core_diameter = 0.07; },
       "<accepted>"},
      {"cone wider than the grain", [](run_parameters& p) { p.grain_type = 8, p.cone_diameter_1 = 0.06; },
       "motor.par, linha 11: o diâmetro do tronco de cone passa do diâmetro externo do grão (5.000E-02) "
       "(cone_diameter_1 = 6.000E-02)"},
      {"cone 2 wider, type 10", [](run_parameters& p) { p.grain_type = 10, p.cone_diameter_2 = 0.051; },
       "motor.par, linha 10: o diâmetro do tronco de cone passa do diâmetro externo do grão (5.000E-02) "
       "(cone_diameter_2 = 5.100E-02)"},
      {"cone as wide as the grain", [](run_parameters& p) { p.grain_type = 9, p.cone_diameter_2 = 0.05; },
       "<accepted>"},
      {"no cone", [](run_parameters& p) { p.grain_type = 8, p.cone_diameter_1 = p.cone_diameter_2 = 0; },
       "<accepted>"},
      {"negative cone", [](run_parameters& p) { p.cone_diameter_2 = -0.01; },
       "motor.par, linha 10: o diâmetro 2 do tronco de cone não pode ser negativo (cone_diameter_2 = -1.000E-02)"},
      {"negative plug", [](run_parameters& p) { p.grain_type = 10, p.plug_length = -0.01; },
       "motor.par, linha 12: o comprimento do tampão não pode ser negativo (plug_length = -1.000E-02)"},
      {"Cd 0", [](run_parameters& p) { p.Cd = 0; },
       "motor.par, linha 23: o coeficiente de descarga deve ser positivo (Cd = 0.000E+00)"},
      {"Et negative", [](run_parameters& p) { p.Et = -0.9; },
       "motor.par, linha 24: a eficiência de temperatura deve ser positiva (Et = -9.000E-01)"},
      {"density 0", [](run_parameters& p) { p.propellant_density = 0; },
       "motor.par, linha 13: a massa específica deve ser positiva (rho = 0.000E+00)"},
      {"a named file names the key", [](run_parameters& p) {
         p.parameter_file_name = tervol::make_text("motor.toml");
         p.relax = 0;
       }, "motor.toml, linha 21: o fator de relaxação deve ser positivo ([simulacao] relaxacao = 0.000E+00)"},
  };
  for (const refused& c : cases) {
    SCOPED_TRACE(c.name);
    run_parameters p = runnable();
    c.change(p);
    EXPECT_EQ(refusal(p), c.report);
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

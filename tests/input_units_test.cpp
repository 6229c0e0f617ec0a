// Values with units: each unit against the value it must give, written as the
// double it must be (the bare SI number, or a hex float for the products that
// are rounded once), and each kind of refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "input/units.h"
#include "numeric/elementary.h"

namespace {

using tervol::quantity;
using tervol::read_with_unit;

TEST(read_with_unit, each_unit_gives_its_value) {
  struct unit_case {
    const char* text;
    quantity q;
    double value;
  };
  const unit_case cases[] = {
      // Decimal shifts of the text: the same double as the bare number.
      {"25.4 mm", quantity::length, 0.0254},
      {"2.54 cm", quantity::length, 0.0254},
      {"0.0254 m", quantity::length, 0.0254},
      {"  37mm ", quantity::length, 0.037},
      {"1.2e1 mm", quantity::length, 0.012},
      {"-3 mm", quantity::length, -0.003},
      {"6.9 MPa", quantity::pressure, 6.9e6},
      {"101.325 kPa", quantity::pressure, 101325},
      {"1.01325 bar", quantity::pressure, 101325},
      {"0.1 Pa", quantity::pressure, 0.1},
      {"1.75 g/cm3", quantity::density, 1750},
      {"1656 kg/m3", quantity::density, 1656},
      {"620 g", quantity::mass, 0.62},
      {"1 ms", quantity::time, 0.001},
      {"1600 K", quantity::temperature, 1600},
      {"39.9 g/mol", quantity::molar_mass, 39.9},
      {"39.9 kg/kmol", quantity::molar_mass, 39.9},
      {"12 deg", quantity::angle, 12},
      {"5 mm/s", quantity::speed, 0.005},
      {"1.007e-4 m/s/Pa^n", quantity::burn_rate_coefficient, 1.007e-4},
      // Exact definitions, the product rounded once.
      {"1.875 in", quantity::length, 0.047625},              // exact in decimal
      {"1 in", quantity::length, 0.0254},
      {"1 atm", quantity::pressure, 101325},
      {"1 psi", quantity::pressure, 6894.757293168361},
      {"1000 psi", quantity::pressure, 6894757.293168361},
      {"2 lb", quantity::mass, 0.90718474},
      // 0.45359237 / 0.0254^3 = 27679.904710203121193...
      {"1 lb/in3", quantity::density, 27679.90471020312},
      {"0.0625 lb/in3", quantity::density, 1729.994044387695},  // 1729.99404438769507...
      {"1406 kg/m2/s", quantity::mass_flux, 1406},
      // 2 x 0.45359237 / 0.0254^2 = 1406.13915927831855...
      {"2 lb/in2/s", quantity::mass_flux, 1406.1391592783186},
  };
  for (const unit_case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto r = read_with_unit(c.text, c.q);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.value, c.value);
  }
}

// Nakka's coefficients: a [mm/s/MPa^n] x 10^-3 x 10^(-6n); a [in/s/psi^n] x
// 0.0254 / psi^n.
TEST(read_with_unit, burn_rate_coefficient_takes_the_exponent) {
  const double n = 0.319;
  auto knsu = read_with_unit("8.26 mm/s/MPa^n", quantity::burn_rate_coefficient, n);
  EXPECT_EQ(knsu.error, "");
  EXPECT_EQ(knsu.value, 8.26e-3 * tervol::cr_pow(10.0, -6 * n));
  EXPECT_NEAR(knsu.value, 1.00689e-4, 1e-9);  // the sugar propellant's a in m/s/Pa^n
  auto imperial = read_with_unit("0.0665 in/s/psi^n", quantity::burn_rate_coefficient, n);
  EXPECT_EQ(imperial.error, "");
  EXPECT_EQ(imperial.value, 0.0016891 * tervol::cr_pow(6894.757293168361, -n));
  // n = 0: the units are plain speeds.
  EXPECT_EQ(read_with_unit("5 mm/s/MPa^n", quantity::burn_rate_coefficient, 0).value, 0.005);
}

TEST(read_with_unit, refusals_say_what_is_wrong) {
  struct refused {
    const char* text;
    quantity q;
    const char* error;
  };
  const refused cases[] = {
      {"2,5 mm", quantity::length, "vírgula decimal em \"2,5 mm\"; escreva o decimal com ponto (\"2.5 mm\")"},
      {"12 MPa", quantity::length,
       "\"MPa\" é unidade de pressão, não de comprimento; as unidades de comprimento são m, cm, mm, in"},
      {"12 mn", quantity::length, "unidade desconhecida \"mn\"; as unidades de comprimento são m, cm, mm, in"},
      {"12 MM", quantity::length, "unidade desconhecida \"MM\"; as unidades de comprimento são m, cm, mm, in"},
      {"37", quantity::length,
       "falta a unidade em \"37\" (um número sem aspas está em m; as unidades de comprimento são m, cm, mm, in)"},
      {"mm", quantity::length, "esperado um número e uma unidade de comprimento, encontrado \"mm\""},
      {"", quantity::pressure, "esperado um número e uma unidade de pressão, encontrado \"\""},
      {"1e999 Pa", quantity::pressure, "número fora do intervalo em \"1e999 Pa\""},
      {"1 kg", quantity::density,
       "\"kg\" é unidade de massa, não de massa específica; as unidades de massa específica são kg/m3, g/cm3, "
       "lb/in3"},
  };
  for (const refused& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_with_unit(c.text, c.q).error, c.error);
  }
  // A number too small for a double reads as zero, as the bare number would.
  EXPECT_EQ(read_with_unit("1e-999 m", quantity::length).value, 0.0);
}

// On the command line a number alone is in the bare unit, as a number
// without quotes is in the file; anything else reads as a value with its unit.
TEST(read_number_or_with_unit, a_number_alone_is_in_the_bare_unit) {
  struct value_case {
    const char* text;
    quantity q;
    double value;
    const char* error;  // part of the refusal; "" when read
  };
  const value_case cases[] = {
      {"0.006", quantity::length, 0.006, ""},
      {"6mm", quantity::length, 0.006, ""},
      {" 5e6 ", quantity::pressure, 5e6, ""},
      {"+5000000", quantity::pressure, 5e6, ""},
      {"5MPa", quantity::pressure, 5e6, ""},
      {"-2", quantity::mass, -2, ""},
      {"0,006", quantity::length, 0, "vírgula decimal"},
      {"inf", quantity::pressure, 0, "esperado um número e uma unidade de pressão"},
      {"6 kg", quantity::length, 0, "\"kg\" é unidade de massa, não de comprimento"},
  };
  for (const value_case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto r = tervol::read_number_or_with_unit(c.text, c.q);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    EXPECT_EQ(r.error.empty(), *c.error == 0) << r.error;
    if (r.error.empty()) {
      EXPECT_EQ(r.value, c.value);
    }
  }
}

}  // namespace

// The library of constant-property propellants against the published table
// (the figures as the document prints them, in its units), its lookup by name,
// and the derived quantities: c* against an independent form through MPFR, the
// SI burn-rate law against the published one at the published units.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "numeric/elementary.h"
#include "propellant/burn_rate.h"
#include "propellant/constant_property.h"
#include "propellant/library.h"

namespace {

using namespace tervol;

// The double nearest to the decimal `text` times 10^places, by moving the
// decimal point in the text: "0.779135" with 6 gives the double nearest 779135.
double shifted(const std::string& text, int places) {
  const std::size_t point = text.find('.');
  const std::string whole = point == std::string::npos ? text : text.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  const int exponent = places - static_cast<int>(fraction.size());
  return std::strtod((whole + fraction + "e" + std::to_string(exponent)).c_str(), nullptr);
}

struct published_propellant {
  const char* name;
  const char* density;  // g/cm3
  double k, k2, M, T0;
};

struct published_range {
  const char* name;
  const char* from;  // MPa
  const char* to;    // MPa
  double a;          // mm/s/MPa^n
  double n;
};

const std::vector<published_propellant> published = {
    {"KNDX", "1.879", 1.1308, 1.043, 42.39, 1710},       {"KNSB fino", "1.841", 1.1361, 1.042, 39.90, 1600},
    {"KNSB grosso", "1.841", 1.1361, 1.042, 39.90, 1600}, {"KNSU", "1.889", 1.133, 1.044, 41.98, 1720},
    {"KNER", "1.820", 1.139, 1.0426, 38.78, 1608},        {"KNMN", "1.854", 1.1363, 1.042, 39.826, 1616},
};

const std::vector<published_range> published_ranges = {
    {"KNDX", "0.1", "0.779135", 8.87544496778536, 0.6193},
    {"KNDX", "0.779135", "2.571835", 7.55278442387944, -0.0087},
    {"KNDX", "2.571835", "5.9297", 3.84087990499602, 0.6882},
    {"KNDX", "5.9297", "8.501535", 17.2041864098062, -0.1481},
    {"KNDX", "8.501535", "11.204375", 4.77524086347659, 0.4417},
    {"KNSB fino", "0.101", "0.806715", 10.7076837980331, 0.6247},
    {"KNSB fino", "0.806715", "1.50311", 8.76328007101773, -0.3142},
    {"KNSB fino", "1.50311", "3.79225", 7.85216579497841, -0.013},
    {"KNSB fino", "3.79225", "7.0329", 3.90676830413905, 0.5354},
    {"KNSB fino", "7.0329", "10.67346", 9.65320361987685, 0.0638},
    {"KNSB grosso", "0.101", "10.3", 5.13, 0.22},
    {"KNSU", "0.101", "10.3", 8.26, 0.319},
    {"KNER", "0.101", "10.3", 2.9, 0.4},
    {"KNMN", "0.101", "10.3", 5.13, 0.22},
};

TEST(propellant_library, constants_and_ranges_match_the_published_table) {
  ASSERT_EQ(propellant_library().size(), published.size());
  for (std::size_t i = 0; i < published.size(); ++i) {
    const published_propellant& want = published[i];
    const library_propellant& got = propellant_library()[i];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.ideal_density, shifted(want.density, 3));
    EXPECT_EQ(got.k, want.k);
    EXPECT_EQ(got.k2, want.k2);
    EXPECT_EQ(got.M, want.M);
    EXPECT_EQ(got.T0, want.T0);
    std::vector<published_range> rows;
    for (const published_range& r : published_ranges) {
      if (want.name == std::string(r.name)) rows.push_back(r);
    }
    ASSERT_EQ(got.ranges.size(), rows.size());
    for (std::size_t j = 0; j < rows.size(); ++j) {
      EXPECT_EQ(got.ranges[j].p_min, shifted(rows[j].from, 6)) << j;
      EXPECT_EQ(got.ranges[j].p_max, shifted(rows[j].to, 6)) << j;
      EXPECT_EQ(got.ranges[j].a, rows[j].a) << j;
      EXPECT_EQ(got.ranges[j].n, rows[j].n) << j;
    }
  }
}

TEST(propellant_library, every_propellant_is_sound_and_its_ranges_contiguous) {
  for (const library_propellant& p : propellant_library()) {
    SCOPED_TRACE(std::string(p.name));
    const constant_propellant c = constant_propellant_of(p, cast_density_share * p.ideal_density);
    EXPECT_EQ(check_properties(c), property_fault::none);
    EXPECT_EQ(check_ranges(c.ranges).fault, range_fault::none);
    for (std::size_t j = 1; j < p.ranges.size(); ++j) EXPECT_EQ(p.ranges[j].p_min, p.ranges[j - 1].p_max) << j;
  }
}

TEST(propellant_library, lookup_by_name_ignores_case) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"KNSB fino", "KNSB fino"}, {"knsb FINO", "KNSB fino"}, {"kndx", "KNDX"},   {"KnSu", "KNSU"},
      {"KNSB grosso", "KNSB grosso"}, {"knmn", "KNMN"}, {"KNER", "KNER"},
  };
  for (const auto& [asked, found] : cases) {
    const library_propellant* p = find_library_propellant(asked);
    ASSERT_NE(p, nullptr) << asked;
    EXPECT_EQ(p->name, found) << asked;
  }
  for (const char* unknown : {"KNSB", "KNSB  fino", "KNSu 65/35", "Polvora Bandeirante", "", "KNDX "}) {
    EXPECT_EQ(find_library_propellant(unknown), nullptr) << unknown;
  }
}

// c* in the independent form sqrt(R T) / Gamma, Gamma = sqrt(k) (2/(k+1))^((k+1)/(2(k-1))),
// through MPFR at 256 bits.
double exact_c_star(double k, double M, double T) {
  mpfr_t kk, R, g, t;
  mpfr_inits2(256, kk, R, g, t, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(kk, k, MPFR_RNDN);
  mpfr_set_str(R, "8314.462618", 10, MPFR_RNDN);
  mpfr_div_d(R, R, M, MPFR_RNDN);
  mpfr_mul_d(R, R, T, MPFR_RNDN);
  mpfr_sqrt(R, R, MPFR_RNDN);  // sqrt(R T)
  mpfr_add_ui(g, kk, 1, MPFR_RNDN);
  mpfr_ui_div(t, 2, g, MPFR_RNDN);  // 2/(k+1)
  mpfr_sub_ui(g, kk, 1, MPFR_RNDN);
  mpfr_mul_ui(g, g, 2, MPFR_RNDN);
  mpfr_t e;
  mpfr_init2(e, 256);
  mpfr_add_ui(e, kk, 1, MPFR_RNDN);
  mpfr_div(e, e, g, MPFR_RNDN);  // (k+1)/(2(k-1))
  mpfr_pow(t, t, e, MPFR_RNDN);
  mpfr_sqrt(g, kk, MPFR_RNDN);
  mpfr_mul(g, g, t, MPFR_RNDN);  // Gamma
  mpfr_div(R, R, g, MPFR_RNDN);
  const double out = mpfr_get_d(R, MPFR_RNDN);
  mpfr_clears(kk, R, g, t, e, static_cast<mpfr_ptr>(nullptr));
  return out;
}

TEST(propellant_library, characteristic_velocity_against_an_independent_form) {
  for (const library_propellant& p : propellant_library()) {
    for (double Et : {1.0, 0.95, 0.9}) {
      const constant_propellant c = constant_propellant_of(p, p.ideal_density);
      const double got = characteristic_velocity(c.k, gas_constant_of(c.M), Et * c.T0);
      const double want = exact_c_star(p.k, p.M, Et * p.T0);
      // A handful of roundings, the power's exponent (about 8) amplifying that of (k+1)/2.
      EXPECT_NEAR(got / want, 1, 3e-15) << p.name << " Et " << Et;
      // A plausibility check: the ideal c* of these propellants is near 900 m/s.
      if (Et == 1.0) {
        EXPECT_GT(got, 850) << p.name;
        EXPECT_LT(got, 950) << p.name;
      }
    }
  }
}

// r = a * p^n with a in m/s/Pa^n gives the published mm/s at the published MPa.
TEST(propellant_library, si_burn_rate_law_equals_the_published_one) {
  for (const library_propellant& p : propellant_library()) {
    const constant_propellant c = constant_propellant_of(p, p.ideal_density);
    for (std::size_t j = 0; j < p.ranges.size(); ++j) {
      for (double share : {0.0, 0.37, 0.999}) {
        const double P = p.ranges[j].p_min + share * (p.ranges[j].p_max - p.ranges[j].p_min);
        const range_in_force in_force = burn_rate_range_at(c.ranges, P);
        ASSERT_EQ(in_force.index, static_cast<int>(j)) << p.name << " " << P;
        const double r = burn_rate(in_force.a, in_force.n, P);
        const double published_mm_s = p.ranges[j].a * std::pow(P / 1e6, p.ranges[j].n);
        EXPECT_NEAR(r * 1e3 / published_mm_s, 1, 1e-14) << p.name << " " << P;
      }
    }
  }
}

}  // namespace

// Whole runs compared byte for byte with the expected outputs stored beside each
// fixture (tests/runs/<fixture>/expected/, written by tools/regenerate_expected.sh),
// and those expected files checked against figures worked out by hand (for the
// named motors, one table of them against hand-worked motors), so that they are
// more than one day's output frozen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "csv_reading.h"
#include "propellant/fits.h"
#include "rse_reading.h"
#include "support.h"

namespace {

using namespace tervol_test;

class expected_outputs : public testing::TestWithParam<std::string> {};

// The run writes exactly the expected files, byte for byte, and the expected
// console, diagnostics and exit status. The plotter is kept off PATH: pictures
// are not compared, and the run is quicker without them.
TEST_P(expected_outputs, every_byte_as_stored) {
  EXPECT_EQ(expected_output_differences(GetParam(), program_under_test), "");
}

INSTANTIATE_TEST_SUITE_P(runs, expected_outputs, testing::ValuesIn(fixture_names()),
                         [](const auto& info) { return info.param; });

// The helper that reports the first difference names its line and column.
TEST(first_difference, names_line_and_column) {
  EXPECT_EQ(first_difference("ab\ncd\n", "ab\ncd\n"), "");
  EXPECT_EQ(first_difference("ab\ncd\n", "ab\ncx\n"), "line 2, column 2\n  expected: cd\n  actual:   cx");
  EXPECT_EQ(first_difference("ab\n", "ab\nmore\n"), "line 2, column 1\n  expected: <end of file>\n  actual:   more");
  EXPECT_EQ(first_difference("xy", "y"), "line 1, column 1\n  expected: xy\n  actual:   y");
}

// ---------------------------------------------------------------------------
// The stored files against hand calculations.

std::string expected_file(const std::string& fixture, const std::string& name) {
  return read_file(fixture_path(fixture) / "expected" / "output" / name);
}

// The whitespace-separated fields of a record, as numbers.
std::vector<double> numbers_of(const std::string& record) {
  std::vector<double> v;
  std::istringstream in(record);
  for (std::string w; in >> w;) v.push_back(std::stod(w));
  return v;
}

std::vector<std::vector<double>> table_rows(const std::string& fixture, const std::string& title) {
  std::vector<std::vector<double>> rows;
  auto records = crlf_records(expected_file(fixture, title + ".txt"));
  for (std::size_t k = 1; k < records.size(); ++k) rows.push_back(numbers_of(records[k]));
  return rows;
}

// The number after "=" on the results-file record that starts with `label`.
double results_value(const std::string& fixture, const std::string& title, const std::string& label) {
  for (const std::string& rec : crlf_records(expected_file(fixture, title + "_resultados.txt"))) {
    auto at = rec.find(label);
    if (at != std::string::npos) {
      if (at == 4 || at == 5) return std::stod(rec.substr(rec.find("= ") + 2));  // summary line
      return std::stod(rec.substr(0, at));                                    // mass line
    }
  }
  ADD_FAILURE() << label << " not in the results of " << fixture;
  return NAN;
}

constexpr double pi = std::numbers::pi;
constexpr double g0 = 9.80665;

// Loaded propellant mass from the grain's dimensions (kg), against the results
// file's 16-digit value.
TEST(hand_checks, loaded_propellant_mass) {
  struct mass_case {
    const char* fixture;
    const char* title;
    double mass;
  };
  const double rho = 1750;
  const mass_case cases[] = {
      // Tube 50 x 20 mm, 100 mm long: rho * pi * (De^2 - Di^2) * L / 4.
      {"type2_port", "Tubo interno", rho * pi * (0.05 * 0.05 - 0.02 * 0.02) * 0.1 / 4},  // 0.28863 kg
      {"type6_bates", "Motor 1", rho * pi * (0.05 * 0.05 - 0.02 * 0.02) * 0.1 / 4},
  };
  for (const mass_case& c : cases) {
    SCOPED_TRACE(c.fixture);
    EXPECT_NEAR(results_value(c.fixture, c.title, " = Massa total embarcada de propelente no motor"), c.mass,
                1e-15);
    EXPECT_NEAR(c.mass, 0.288634, 1e-6);
  }
}

// Row 1 of the port-burning tube: the burn rate at ambient pressure, the
// distance it burns in one step and the port area it opens, worked out from
// the parameter file alone.
TEST(hand_checks, first_row_of_a_tubular_grain) {
  const double a = 1.007e-4, n = 0.319, pa = 1.013e5, dt = 1e-3;
  const double Ri = 0.01, L = 0.1, At = pi * 0.012 * 0.012 / 4;
  const double r = a * std::pow(pa, n);  // m/s: 3.9794e-3
  const double x = r * dt;
  const double Kn = 2 * pi * (Ri + x) * L / At;  // 55.578

  const std::vector<double> row = table_rows("type2_port", "Tubo interno").at(0);
  ASSERT_EQ(row.size(), 15u);
  EXPECT_EQ(row[0], 1);
  EXPECT_DOUBLE_EQ(row[1], 1.0e-3);
  EXPECT_NEAR(row[3], r * 1000, 5e-5 * r * 1000);  // mm/s, five digits
  EXPECT_NEAR(row[8], x * 1000, 5e-5 * x * 1000);  // mm
  EXPECT_NEAR(row[5], Kn, 5e-5 * Kn);
  EXPECT_DOUBLE_EQ(row[13], 1.007e-4);
  EXPECT_DOUBLE_EQ(row[14], 0.319);
  EXPECT_GT(row[4], pa * 1e-5);  // the chamber has pressurised above ambient
}

// On every row with flow: thrust is mass flow times exhaust velocity, the
// specific impulse is the exhaust velocity over g0, and the thrust coefficient
// is thrust over chamber pressure times throat area; each to the five digits
// the table prints.
TEST(hand_checks, rows_obey_the_nozzle_relations) {
  struct nozzle_case {
    const char* fixture;
    const char* title;
    double throat_diameter;
  };
  const nozzle_case cases[] = {{"type2_port", "Tubo interno", 0.012},
                               {"type6_bates", "Motor 1", 0.012},
                               {"type9_cone_ends", "Cone 9", 0.014}};
  for (const nozzle_case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const double At = pi * c.throat_diameter * c.throat_diameter / 4;
    int checked = 0;
    for (const auto& row : table_rows(c.fixture, c.title)) {
      const double Fd = row[2], p = row[4] * 1e5, fmt = row[6] / 1000, Ve = row[7], Cf = row[9], Is = row[10];
      if (fmt <= 0) continue;
      ASSERT_NEAR(Fd, fmt * Ve, 2e-4 * Fd) << "row " << row[0];
      ASSERT_NEAR(Is, Ve / g0, 1e-4 * Is) << "row " << row[0];
      ASSERT_NEAR(Cf, Fd / (p * At), 2e-4 * Cf) << "row " << row[0];
      ++checked;
    }
    EXPECT_GT(checked, 100);
  }
}

// The results file's total impulse is the sum of thrust times step over the
// table's rows; the mean thrust is that impulse over the time of the last row;
// the class letter is the first doubling of 0.3125 N.s not below the impulse.
TEST(hand_checks, totals_are_sums_over_the_rows) {
  struct total_case {
    const char* fixture;
    const char* title;
    double dt;
  };
  const total_case cases[] = {{"type1_cigarette", "Cigarro", 1e-3}, {"type2_port", "Tubo interno", 1e-3},
                              {"type6_bates", "Motor 1", 1e-3},     {"type8_cone", "Cone 8", 1e-3},
                              {"gunpowder", "Polvora", 1e-3},       {"type4_activation", "Ativacao", 1e-3}};
  for (const total_case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const auto rows = table_rows(c.fixture, c.title);
    double impulse = 0, peak = 0;
    for (const auto& row : rows) {
      impulse += row[2] * c.dt;
      peak = std::max(peak, row[2]);
    }
    // The activation-front grain ends its burn in a step that has no row (its
    // area has vanished); that step's time still ends the run.
    const bool type4 = c.fixture == std::string("type4_activation");
    const double end_time = rows.back()[1] + (type4 ? c.dt : 0);
    // Each printed thrust carries five digits, so the sum agrees to about 1e-5.
    EXPECT_NEAR(results_value(c.fixture, c.title, "Impulso total (N.s)"), impulse, 1e-4 * impulse);
    EXPECT_NEAR(results_value(c.fixture, c.title, "Tervol médio (N)"), impulse / end_time, 1e-4 * impulse / end_time);
    EXPECT_NEAR(results_value(c.fixture, c.title, "Tervol máximo (N)"), peak, 1e-4 * peak);
    EXPECT_NEAR(results_value(c.fixture, c.title, "Tempo de queima total (s)"), end_time, 1e-9);
    if (type4) {
      EXPECT_EQ(results_value(c.fixture, c.title, "Tempo de despressurização (s)"), 0);
    }

    const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M"};
    double bound = 2.5;
    int k = 0;
    while (impulse > bound * (1 + 1e-4)) bound *= 2, ++k;
    std::string results = expected_file(c.fixture, std::string(c.title) + "_resultados.txt");
    EXPECT_NE(results.find(std::string("\r\nCLASSE: ") + letters[k] + " - "), std::string::npos)
        << "impulse " << impulse;
  }
}

// ---------------------------------------------------------------------------
// The named motors' figures against hand-worked motors: each fixture's motor
// written out again here, with its grain's areas, volumes and centres, its
// gas and its nozzle in closed form, and every figure its expected files give
// (the results file, the table's rows, the RockSim file, the warnings, the
// sweep's table) set against the value worked out from them. One table of
// figures, checked in one place.

// The faces of a segment that burn.
enum hand_face : unsigned { port = 1, outside = 2, forward_end = 4, aft_end = 8 };

// A segment of a stack (or the one grain of a tube or BATES motor), m.
struct hand_segment {
  double De, Di, L;
  unsigned faces;
  double spacing;
};

// What stands of a segment once every burning face has receded by x: its
// burning area, volume, port radius, and the centre of its propellant from
// the segment's forward end (a burning end moves it towards the other one).
struct segment_left {
  double Ab = 0, volume = 0, Ri = 0, centre = 0;
};

bool burns(const hand_segment& s, unsigned face) { return (s.faces & face) != 0 && (face != port || s.Di > 0); }

int burning_ends(const hand_segment& s) { return burns(s, forward_end) + burns(s, aft_end); }

// The burned distance at which the segment holds no propellant.
double web_of(const hand_segment& s) {
  const int radial = burns(s, port) + burns(s, outside);
  double web = inf;
  if (radial > 0) web = (s.De - s.Di) / 2 / radial;
  if (burning_ends(s) > 0) web = std::min(web, s.L / burning_ends(s));
  return web;
}

segment_left left_of(const hand_segment& s, double x) {
  segment_left g;
  if (x >= web_of(s)) return g;
  g.Ri = s.Di / 2 + (burns(s, port) ? x : 0);
  const double Re = s.De / 2 - (burns(s, outside) ? x : 0);
  const double length = s.L - burning_ends(s) * x;
  const double ring = pi * (Re * Re - g.Ri * g.Ri);
  g.Ab = burning_ends(s) * ring + (burns(s, port) ? 2 * pi * g.Ri * length : 0) +
         (burns(s, outside) ? 2 * pi * Re * length : 0);
  g.volume = ring * length;
  g.centre = s.L / 2;
  if (burns(s, forward_end) && !burns(s, aft_end)) g.centre = s.L - length / 2;
  if (burns(s, aft_end) && !burns(s, forward_end)) g.centre = length / 2;
  return g;
}

// The gas in the chamber and through the nozzle at a chamber pressure.
struct hand_gas {
  double k, k2, R, T;  // chamber side, expansion, J/(kg K), Et * T0
};

// A propellant of constant properties: k, k2, M (kg/kmol), T0 (K).
struct constant_props {
  double k, k2, M, T0;
};

// The four fits of an original propellant at pressure p, from their published
// coefficients, by Horner's rule in log10(p).
hand_gas fits_gas(int prop, double p, double Et) {
  auto fit = [&](int f) {
    double v = 0;
    for (int j = 9; j >= 0; --j) v = v * std::log10(p) + tervol::propellant_fits[f][prop][j];
    return v;
  };
  return {fit(0), fit(0), fit(1), Et * fit(2)};
}

double c_star(const hand_gas& g) {
  return std::sqrt(g.R * g.T / g.k) * std::pow((g.k + 1) / 2, (g.k + 1) / (2 * (g.k - 1)));
}

// The exhaust velocity of the ideal expansion from p to pa, from the energy equation.
double ideal_exhaust_velocity(const hand_gas& g, double p, double pa) {
  const double k = g.k2;
  return std::sqrt(2 * k / (k - 1) * g.R * g.T * (1 - std::pow(pa / p, (k - 1) / k)));
}

double area_ratio_at(double M, double k) {
  return std::pow(2 / (k + 1) * (1 + (k - 1) / 2 * M * M), (k + 1) / (2 * (k - 1))) / M;
}

// The supersonic Mach number of an expansion ratio, by bisection.
double supersonic_mach_of(double eps, double k) {
  double lo = 1, hi = 100;
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    if (area_ratio_at(mid, k) < eps) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return (lo + hi) / 2;
}

double static_pressure_ratio(double M, double k) { return std::pow(1 + (k - 1) / 2 * M * M, -k / (k - 1)); }

// The Mach number at which the flow reaches the pressure ratio pa/p.
double mach_of_pressure_ratio(double r, double k) { return std::sqrt(2 / (k - 1) * (std::pow(r, -(k - 1) / k) - 1)); }

// Whether a chamber at p chokes the throat: p/pa at or above the critical ratio.
bool chokes(const hand_gas& g, double p, double pa) { return p / pa >= std::pow((g.k + 1) / 2, g.k / (g.k - 1)); }

// The motor of a fixture as its motor file describes it.
struct hand_motor {
  const char* fixture = nullptr;
  const char* title = nullptr;
  double rho = 0;
  std::optional<constant_props> gas;  // none: the original KNSu 65/35 fits
  std::vector<hand_segment> segments;
  bool stack = true;  // false: a [grao] tube or BATES, its chamber the grain's envelope
  double chamber_D = 0, chamber_L = 0;
  double Dt = 0;
  std::optional<double> exit_D;
  double half_angle = 15, efficiency = 1, Cd = 0.95, Et = 0.95;
  double motor_length = 0, empty_mass = 0;  // the RockSim file's case (a stack: its chamber)
  double pa = 101325, dt = 1e-3;
  bool chokes = true;  // the throat chokes for all but a trifle of the flow

  double At() const { return pi * Dt * Dt / 4; }
  hand_gas gas_at(double p) const {
    if (!gas) return fits_gas(0, p, Et);
    return {gas->k, gas->k2, 8314.462618 / gas->M, Et * gas->T0};
  }
  double area(double x) const {
    double Ab = 0;
    for (const hand_segment& s : segments) Ab += left_of(s, x).Ab;
    return Ab;
  }
  double volume(double x) const {
    double V = 0;
    for (const hand_segment& s : segments) V += left_of(s, x).volume;
    return V;
  }
  // The propellant's centre from the forward end, m (the loaded one when none is left).
  double centre(double x) const {
    double moment = 0, V = 0, at = 0;
    for (const hand_segment& s : segments) {
      const segment_left g = left_of(s, x);
      moment += g.volume * (at + g.centre);
      V += g.volume;
      at += s.L + s.spacing;
    }
    return V > 0 ? moment / V : centre(0);
  }
  double chamber_volume() const { return pi * chamber_D * chamber_D / 4 * chamber_L; }
  // The free volume of the chamber at x: the chamber (a [grao] grain's: its
  // envelope) less the propellant that stands.
  double free_volume(double x) const {
    const double envelope = pi * segments[0].De * segments[0].De / 4 * segments[0].L;
    return (stack ? chamber_volume() : envelope) - volume(x);
  }
};

hand_motor motor_of(const char* fixture, const char* title, double rho, std::optional<constant_props> gas,
                    std::vector<hand_segment> segments) {
  hand_motor h;
  h.fixture = fixture, h.title = title, h.rho = rho, h.gas = gas, h.segments = std::move(segments);
  return h;
}

// The stacks and grains of the fixtures, as their motor files give them.
const hand_motor& hand_motor_of(const std::string& fixture) {
  static const std::vector<hand_motor> motors = [] {
    std::vector<hand_motor> m;
    const unsigned bates = port | forward_end | aft_end;
    {
      hand_motor h = motor_of("named_stack_original", "Pilha KNSu", 1750, std::nullopt,
                   {{0.044, 0.016, 0.070, bates, 0.002}, {0.044, 0.018, 0.070, bates, 0}});
      h.chamber_D = 0.045, h.chamber_L = 0.142, h.Dt = 0.009, h.motor_length = 0.190, h.empty_mass = 0.420;
      m.push_back(h);
    }
    {
      hand_motor h = motor_of("named_stack_library", "Pilha KNSB", 0.95 * 1841, constant_props{1.1361, 1.042, 39.90, 1600},
                   {{0.038, 0.012, 0.060, bates, 0.003},
                    {0.038, 0.014, 0.060, bates, 0.003},
                    {0.038, 0.016, 0.050, port | forward_end, 0}});
      h.chamber_D = 0.038, h.chamber_L = 0.176, h.Dt = 0.010, h.exit_D = 0.020, h.half_angle = 12;
      h.efficiency = 0.92, h.motor_length = 0.176;
      m.push_back(h);
    }
    {
      hand_motor h = motor_of("named_stack_ranges", "Pilha faixas", 1800, constant_props{1.1308, 1.043, 42.39, 1710},
                   {{0.022, 0, 0.040, outside | aft_end, 0.005},
                    {0.040, 0.015, 0.055, port | aft_end, 0.002},
                    {0.040, 0.017, 0.055, bates, 0}});
      h.chamber_D = 0.042, h.chamber_L = 0.170, h.Dt = 0.0085, h.Cd = 0.97, h.Et = 0.93, h.motor_length = 0.170;
      m.push_back(h);
    }
    {
      hand_motor h = motor_of("named_stack_table", "Pilha tabela", 1790, constant_props{1.133, 1.133, 41.98, 1720},
                   {{0.050, 0.020, 0.080, bates, 0.001}, {0.050, 0.022, 0.080, bates, 0}});
      h.chamber_D = 0.050, h.chamber_L = 0.161, h.Dt = 0.011, h.motor_length = 0.161;
      m.push_back(h);
    }
    {
      hand_motor h = motor_of("named_exit_separates", "Saida larga", 1750, std::nullopt, {{0.050, 0.020, 0.100, bates, 0}});
      h.stack = false, h.Dt = 0.008, h.exit_D = 0.040;
      m.push_back(h);
    }
    {
      hand_motor h = motor_of("named_burn_cut", "Queima cortada", 0.95 * 1879, constant_props{1.1308, 1.043, 42.39, 1710},
                   {{0.040, 0.016, 0.080, port, 0}});
      h.stack = false, h.Dt = 0.009, h.motor_length = 0.080, h.empty_mass = 0.200;
      m.push_back(h);
    }
    {
      hand_motor h = motor_of("named_search_limit", "Busca curta", 1700, constant_props{1.139, 1.0426, 38.78, 1608},
                   {{0.030, 0.010, 0.040, port | outside | forward_end | aft_end, 0}});
      h.stack = false, h.Dt = 0.005;
      m.push_back(h);
    }
    return m;
  }();
  for (const hand_motor& h : motors)
    if (fixture == h.fixture) return h;
  throw std::logic_error("no hand-worked motor for " + fixture);
}

// A row of the time-history table: the step, its time, thrust, burn rate
// (m/s), pressure (Pa), Kn, mass flow (kg/s) and burned distance (m).
struct table_row {
  long i;
  double t, F, r, p, K, fmt, x;
};

std::vector<table_row> rows_of(const hand_motor& h) {
  std::vector<table_row> rows;
  for (const std::vector<double>& v : table_rows(h.fixture, h.title))
    rows.push_back({std::lround(v[0]), v[1], v[2], v[3] / 1000, v[4] * 1e5, v[5], v[6] / 1000, v[8] / 1000});
  return rows;
}

// The "Projeto" line that begins with `label`, and what it gives after " = ".
std::string project_line(const hand_motor& h, const std::string& label) {
  for (const std::string& rec : crlf_records(expected_file(h.fixture, std::string(h.title) + "_resultados.txt")))
    if (rec.starts_with("     " + label)) return rec;
  ADD_FAILURE() << label << " not in the results of " << h.fixture;
  return " = nan";
}

std::string project_text(const hand_motor& h, const std::string& label) {
  const std::string line = project_line(h, label);
  return line.substr(line.find(" = ") + 3);
}

double project_value(const hand_motor& h, const std::string& label) { return std::stod(project_text(h, label)); }

// The number that follows `before` in `text`.
double number_after(const std::string& text, const std::string& before) {
  const std::size_t at = text.find(before);
  if (at == std::string::npos) {
    ADD_FAILURE() << "'" << before << "' not in: " << text;
    return NAN;
  }
  return std::stod(text.substr(at + before.size()));
}

// The warning of a fixture's run that begins with `opening`.
std::string warning_of(const std::string& fixture, const std::string& opening) {
  std::istringstream err(read_file(fixture_path(fixture) / "expected" / "stderr"));
  for (std::string line; std::getline(err, line);)
    if (line.starts_with("tervol: aviso: " + opening)) return line;
  ADD_FAILURE() << "no warning '" << opening << "' from " << fixture;
  return "";
}

// A printed figure and the value worked out by hand, within what the print
// and the physics allow.
struct figure {
  std::string name;
  double printed;
  double worked;
  double tolerance;
};

// The stack's figures of the "Projeto" section, from its segments and the
// rows' burn rates and burned distances.
void add_stack_figures(const hand_motor& h, const std::vector<table_row>& rows, std::vector<figure>& out) {
  const std::string f = std::string(h.fixture) + ": ";
  const std::size_t n = h.segments.size();
  out.push_back({f + "volume loading (%)", project_value(h, "Carregamento volumétrico"),
                 100 * h.volume(0) / h.chamber_volume(), 0.0051});
  out.push_back({f + "initial Kn", project_value(h, "Kn inicial"), h.area(0) / h.At(), 0.051});
  double peak = h.area(0) / h.At(), last = 0;
  for (const table_row& row : rows) {
    if (!(row.r > 0) || !(h.area(row.x) > 0)) continue;  // tail-off, and the row the stack burns out in
    peak = std::max(peak, h.area(row.x) / h.At());
    last = h.area(row.x) / h.At();
  }
  out.push_back({f + "peak Kn", project_value(h, "Kn máximo"), peak, 0.06});
  out.push_back({f + "final Kn", project_value(h, "Kn final"), last, 0.06});

  const double aft_D = h.segments.back().Di;
  out.push_back({f + "initial port-to-throat ratio",
                 project_value(h, "Razão alma/garganta inicial (segmento " + std::to_string(n) + ", o último)"),
                 aft_D * aft_D / (h.Dt * h.Dt), 0.0051});
  std::size_t narrow = 0;
  for (std::size_t k = 1; k < n; ++k)
    if (h.segments[k].Di > 0 && (h.segments[narrow].Di <= 0 || h.segments[k].Di < h.segments[narrow].Di)) narrow = k;
  const std::string narrowest = project_line(h, "Razão alma/garganta mínima (segmento ");
  out.push_back({f + "narrowest port's segment", number_after(narrowest, "(segmento "),
                 static_cast<double>(narrow + 1), 0});
  out.push_back({f + "narrowest port-to-throat ratio", number_after(narrowest, " = "),
                 std::pow(h.segments[narrow].Di / h.Dt, 2), 0.0051});

  // The port flux at each segment's aft end: the propellant burning in it and
  // forward of it, through its port there.
  double flux = 0, flux_time = 0;
  std::size_t flux_segment = 0;
  for (const table_row& row : rows) {
    if (!(row.r > 0)) continue;
    double upstream = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const segment_left g = left_of(h.segments[k], row.x);
      upstream += g.Ab;
      if (!(g.Ri > 0) || !(g.volume > 0)) continue;
      const double G = h.rho * row.r * upstream / (pi * g.Ri * g.Ri);
      if (G > flux) flux = G, flux_time = row.t, flux_segment = k + 1;
    }
  }
  const std::string flux_line = project_text(h, "Fluxo de massa máximo na alma");
  out.push_back({f + "peak port flux (kg/(m2 s))", std::stod(flux_line), flux, 2e-4 * flux + 0.05});
  out.push_back({f + "peak port flux's segment", number_after(flux_line, "no fim do segmento "),
                 static_cast<double>(flux_segment), 0});
  out.push_back({f + "peak port flux's time (s)", number_after(flux_line, " em t = "), flux_time, 1.01 * h.dt});

  // Each segment's web is gone in the first burning row whose burned distance reaches it.
  for (std::size_t k = 0; k < n; ++k) {
    double burnout = inf;
    for (const table_row& row : rows)
      if (row.r > 0 && row.x >= web_of(h.segments[k])) {
        burnout = row.t;
        break;
      }
    const std::string text = project_text(h, "Fim do web do segmento " + std::to_string(k + 1));
    out.push_back({f + "web burnout of segment " + std::to_string(k + 1) + " (s)",
                   text.starts_with("não chegou") ? inf : std::stod(text), burnout, 1.01 * h.dt});
  }
}

// The propellant's and the nozzle's figures at the mean chamber pressure.
void add_nozzle_figures(const hand_motor& h, const std::vector<table_row>& rows, std::vector<figure>& out) {
  const std::string f = std::string(h.fixture) + ": ";
  const double p = project_value(h, "Pressão média na câmara") * 1e5;
  const hand_gas g = h.gas_at(p);
  const double Cf_ideal = ideal_exhaust_velocity(g, p, h.pa) / c_star(g);
  out.push_back({f + "ideal Cf", project_value(h, "Cf ideal na pressão média"), Cf_ideal, 6e-5});
  // The throat passes Cd times the ideal flow; a fixed exit expands it to its
  // own pressure, its momentum reduced by the divergence; where that pressure
  // falls below Summerfield's 0.4 of the ambient the flow leaves the wall, and
  // the nozzle works as if cut at the section of that pressure.
  double Cf = h.efficiency * h.Cd * Cf_ideal;
  if (h.exit_D) {
    const double eps = std::pow(*h.exit_D / h.Dt, 2);
    double Me = supersonic_mach_of(eps, g.k2);
    double pe = p * static_pressure_ratio(Me, g.k2), area = eps;
    if (pe < 0.4 * h.pa) {
      pe = 0.4 * h.pa;
      Me = mach_of_pressure_ratio(pe / p, g.k2);
      area = area_ratio_at(Me, g.k2);
    }
    const double Ve = Me * std::sqrt(g.k2 * g.R * g.T / (1 + (g.k2 - 1) / 2 * Me * Me));
    const double lambda = (1 + std::cos(h.half_angle * pi / 180)) / 2;
    Cf = std::max(0.0, h.efficiency * (lambda * h.Cd * Ve / c_star(g) + (pe - h.pa) / p * area));
    // The exit pressure over the burning rows that choke the throat.
    double low = inf, high = 0;
    int rows_burning = 0, separated = 0;
    for (const table_row& row : rows) {
      if (!(row.r > 0)) continue;
      ++rows_burning;
      const hand_gas at = h.gas_at(row.p);
      if (!chokes(at, row.p, h.pa)) continue;
      const double pe_row = row.p * static_pressure_ratio(supersonic_mach_of(eps, at.k2), at.k2);
      low = std::min(low, pe_row);
      high = std::max(high, pe_row);
      separated += pe_row < 0.4 * h.pa;
    }
    out.push_back({f + "lowest exit pressure (bar)", project_value(h, "Pressão de saída mínima"), low * 1e-5,
                   2e-4 * low * 1e-5 + 5e-5});
    out.push_back({f + "highest exit pressure (bar)", project_value(h, "Pressão de saída máxima"), high * 1e-5,
                   2e-4 * high * 1e-5 + 5e-5});
    if (100.0 * separated / rows_burning > 5) {
      const std::string w = warning_of(h.fixture, "a pressão na saída do bocal fica abaixo de 0.4 vez");
      out.push_back({f + "separated share of the burn (%)", number_after(w, "atmosférica em "),
                     100.0 * separated / rows_burning, 0.051});
      out.push_back({f + "separation warning's lowest exit pressure (bar)", number_after(w, "(a mínima é "),
                     low * 1e-5, 0.0051});
    }
  }
  out.push_back({f + "delivered Cf", project_value(h, "Cf entregue na pressão média"), Cf, 1e-4});
  const double optimal = h.Dt * std::sqrt(area_ratio_at(mach_of_pressure_ratio(h.pa / p, g.k2), g.k2));
  out.push_back({f + "optimal exit diameter (mm)", project_value(h, "Diâmetro de saída ótimo na pressão média"),
                 optimal * 1000, 0.0051});
  if (h.gas) {
    // The propellant's own, at its flame temperature.
    out.push_back({f + "ideal c* (m/s)", project_value(h, "Velocidade característica c* ideal"),
                   c_star({g.k, g.k2, g.R, h.gas->T0}), 0.051});
    // As a firing gives it, over the propellant loaded: the chamber's gas (at
    // Et times the flame temperature) through a throat that passes Cd times
    // the ideal flow gives the c* of that gas over Cd, for the share of the
    // propellant that left as gas; within a percent, for the tail-off's last
    // rows.
    double ejected = 0;
    for (const table_row& row : rows) ejected += row.fmt * h.dt;
    const double delivered = c_star(g) / h.Cd * ejected / (h.rho * h.volume(0));
    if (h.chokes)
      out.push_back({f + "delivered c* (m/s)", project_value(h, "Velocidade característica c* entregue"), delivered,
                     0.01 * delivered});
  }
}

// The loaded mass, the gas ejected as the table's rows add it up and, for a
// propellant of constant properties, the mass check: the gas ejected, the gas
// left in the chamber (net of what it held at ignition) and the propellant
// left add up to the propellant loaded.
void add_mass_figures(const hand_motor& h, const std::vector<table_row>& rows, std::vector<figure>& out) {
  const std::string f = std::string(h.fixture) + ": ";
  const std::string results = std::string(h.title);
  const double loaded = h.rho * h.volume(0);
  out.push_back({f + "loaded mass (kg)", results_value(h.fixture, results, " = Massa total embarcada de propelente"),
                 loaded, 1e-12 * loaded});
  double ejected = 0;
  for (const table_row& row : rows) ejected += row.fmt * h.dt;
  const double printed = results_value(h.fixture, results, " = Massa de gás ejetada");
  out.push_back({f + "ejected mass (kg)", printed, ejected, 1e-4 * ejected});
  if (!h.gas) return;
  const table_row& end = rows.back();
  const hand_gas g = h.gas_at(end.p);
  const double gas_left = (end.p * h.free_volume(end.x) - h.pa * h.free_volume(0)) / (g.R * g.T);
  const double unburnt = h.rho * h.volume(end.x);
  const double share = (printed + gas_left + unburnt - loaded) / loaded;
  if (std::abs(share) <= 0.005) {
    out.push_back({f + "mass check (%)", 0, 100 * share, 0.01});
  } else {
    const std::string w = warning_of(h.fixture, "a massa não fecha");
    out.push_back({f + "mass check: ejected (kg)", number_after(w, "ejetada "), ejected, 0.0001 + 1e-4 * ejected});
    out.push_back({f + "mass check: loaded (kg)", number_after(w, " kg contra "), loaded, 0.00005});
    out.push_back({f + "mass check (%)", number_after(w, "(diferença de "), 100 * share, 0.015});
  }
}

// The RockSim file's mass and centre of gravity at each of its points: the
// case at the motor's middle, and what stands of the propellant where it
// stands, at the burned distance of the point's row. The table gives that
// distance to five digits; close to a web a half unit of them moves the
// figures by more than their own last digit, and they are held to what the
// distance's print allows.
void add_rse_figures(const hand_motor& h, const std::vector<table_row>& rows, std::vector<figure>& out) {
  const std::string f = std::string(h.fixture) + ": RockSim ";
  const rse_file file = read_rse_file(expected_file(h.fixture, std::string(h.title) + ".rse"));
  ASSERT_GE(file.points.size(), 3u) << h.fixture;
  auto mass_at = [&](double x) { return h.empty_mass + h.rho * h.volume(x); };
  auto cg_at = [&](double x) {
    const double mass = mass_at(x);
    if (!(mass > 0)) return h.motor_length / 2;  // nothing left: the motor's middle
    return (h.empty_mass * h.motor_length / 2 + h.rho * h.volume(x) * h.centre(x)) / mass;
  };
  for (const rse_point& point : file.points) {
    const long i = std::min<long>(std::lround(point.t / h.dt), rows.back().i);
    const double x = rows.at(static_cast<std::size_t>(i - 1)).x;
    const double dx = x > 0 ? 0.5e-4 * std::pow(10.0, std::floor(std::log10(x))) : 0;
    const double mass_spread = std::abs(mass_at(x + dx) - mass_at(x - dx)) / 2;
    const double cg_spread = std::abs(cg_at(x + dx) - cg_at(x - dx)) / 2;
    out.push_back({f + "mass (g) at t = " + point.t_text, point.m, 1000 * mass_at(x), 0.0015 + 1000 * mass_spread});
    out.push_back({f + "centre of gravity (mm) at t = " + point.t_text, point.cg, 1000 * cg_at(x),
                   0.0051 + 1000 * cg_spread});
  }
}

// r = a p^n at the ambient pressure: the burn rate of the first step, for a
// law published in mm/s with the pressure in MPa.
double first_rate(double a_published, double n, double pa) { return a_published * 1e-3 * std::pow(pa / 1e6, n); }

// The records of a sweep's table that are rows, split at blanks.
std::vector<std::vector<std::string>> sweep_rows(const std::vector<std::string>& records) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& rec : records) {
    std::istringstream in(rec);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (!words.empty() && words[0][0] != '#' && words.size() >= 10) rows.push_back(words);
  }
  return rows;
}

// The cones in their cases: the loaded propellant by thin slices along the
// grain (a plug at the head, the port widening towards the nozzle), and the
// RockSim file's centre of gravity with the propellant where it was loaded and
// the case at the motor's middle. The cone of a propellant of constant
// properties burns until its propellant is gone, past the moment its port
// reaches the casing: its ejected gas, with the gas left in its envelope, is
// what it held, and the RockSim file ends with the case alone.
void add_cone_figures(std::vector<figure>& out) {
  struct cone_case {
    const char* fixture;
    const char* title;
    double rho, De, L, plug, forward_r, aft_r, motor_length, empty_mass;
    std::optional<constant_props> gas;
  };
  const cone_case cases[] = {
      {"named_case_cone", "Cone com caixa", 1750, 0.050, 0.100, 0.020, 0.005, 0.013, 0.160, 0.350, std::nullopt},
      {"named_cone_exhausted", "Cone KNSB", 0.95 * 1841, 0.040, 0.080, 0, 0.005, 0.010, 0.080, 0.150,
       constant_props{1.1361, 1.042, 39.90, 1600}},
  };
  for (const cone_case& c : cases) {
    const std::string f = std::string(c.fixture) + ": ";
    // The plug, then the cone's length, each in slices of its own.
    const int slices = 10000;
    double mass = 0, moment = 0;
    for (int k = 0; k < slices; ++k) {
      const double dz = c.plug / slices, z = (k + 0.5) * dz;
      mass += c.rho * pi * c.De * c.De / 4 * dz;
      moment += c.rho * pi * c.De * c.De / 4 * dz * z;
    }
    for (int k = 0; k < slices; ++k) {
      const double dz = c.L / slices, z = (k + 0.5) * dz;
      const double r = c.forward_r + (c.aft_r - c.forward_r) * z / c.L;
      const double dm = c.rho * pi * (c.De * c.De / 4 - r * r) * dz;
      mass += dm;
      moment += dm * (c.plug + z);
    }
    out.push_back({f + "loaded mass (kg)", results_value(c.fixture, c.title, " = Massa total embarcada de propelente"),
                   mass, 1e-9 * mass});
    const rse_file file = read_rse_file(expected_file(c.fixture, std::string(c.title) + ".rse"));
    ASSERT_GE(file.points.size(), 3u) << c.fixture;
    out.push_back({f + "RockSim loaded mass (g)", std::stod(file.engine.at("propWt")), 1000 * mass, 0.0005});
    for (const rse_point& point : file.points) {
      const double propellant = point.m / 1000 - c.empty_mass;
      const double cg = (c.empty_mass * c.motor_length / 2 + propellant * moment / mass) / (c.empty_mass + propellant);
      out.push_back({f + "RockSim centre of gravity (mm) at t = " + point.t_text, point.cg, 1000 * cg, 0.01});
    }
    if (!c.gas) continue;
    const std::vector<std::vector<double>> rows = table_rows(c.fixture, c.title);
    double ejected = 0;
    for (const std::vector<double>& row : rows) ejected += row[6] / 1000 * 1e-3;
    const double printed = results_value(c.fixture, c.title, " = Massa de gás ejetada");
    out.push_back({f + "ejected mass (kg)", printed, ejected, 1e-4 * ejected});
    const double RT = 8314.462618 / c.gas->M * 0.95 * c.gas->T0;
    const double envelope = pi * c.De * c.De / 4 * (c.L + c.plug);
    const double gas_left = (rows.back()[4] * 1e5 * envelope - 101325 * (envelope - mass / c.rho)) / RT;
    out.push_back({f + "mass check (%)", 0, 100 * (printed + gas_left - mass) / mass, 0.01});
    out.push_back({f + "RockSim mass at the end (g)", file.points.back().m, 1000 * c.empty_mass, 0.005 * 1000 * mass});
  }
}

// The activation front of a propellant of constant properties in its case:
// the tube's loaded mass, the propellant's and nozzle's figures (its slow
// front leaves the throat unchoked for a long start and end, whose c* is not
// the choked one), and the RockSim file's centre of gravity with the tube's
// propellant at its middle and the case at the motor's.
void add_activation_figures(std::vector<figure>& out) {
  hand_motor h = motor_of("named_activation_case", "Frente KNDX", 0.95 * 1879,
                          constant_props{1.1308, 1.043, 42.39, 1710}, {{0.040, 0.014, 0.080, port, 0}});
  h.stack = false, h.Dt = 0.008, h.chokes = false, h.motor_length = 0.110, h.empty_mass = 0.180;
  const std::string f = std::string(h.fixture) + ": ";
  const std::vector<table_row> rows = rows_of(h);
  add_nozzle_figures(h, rows, out);
  const double loaded = h.rho * h.volume(0);
  out.push_back({f + "loaded mass (kg)", results_value(h.fixture, h.title, " = Massa total embarcada de propelente"),
                 loaded, 1e-12 * loaded});
  double ejected = 0;
  for (const table_row& row : rows) ejected += row.fmt * h.dt;
  out.push_back({f + "ejected mass (kg)", results_value(h.fixture, h.title, " = Massa de gás ejetada"), ejected,
                 1e-4 * ejected});
  const rse_file file = read_rse_file(expected_file(h.fixture, std::string(h.title) + ".rse"));
  ASSERT_GE(file.points.size(), 3u);
  for (const rse_point& point : file.points) {
    const double propellant = point.m / 1000 - h.empty_mass;
    const double cg = (h.empty_mass * h.motor_length / 2 + propellant * 0.040) / (h.empty_mass + propellant);
    out.push_back({f + "RockSim centre of gravity (mm) at t = " + point.t_text, point.cg, 1000 * cg, 0.01});
  }
  out.push_back({f + "RockSim mass at the end (g)", file.points.back().m, 1000 * h.empty_mass, 0.005 * 1000 * loaded});
}

// The motor that does not pressurise: its Kn at the first step and at its
// peak against the Kn range that would hold 3 and 7 MPa with its propellant,
// the burned gas balancing the throat's flow (less the gas that fills the
// volume it frees); and its port against its throat.
void add_dead_motor_figures(std::vector<figure>& out) {
  const std::string f = "named_dead_motor: ";
  const double rho = 1700, Cd = 0.95, a = 2.9, n = 0.4, pa = 101325, dt = 5e-3;
  const hand_gas g{1.139, 1.0426, 8314.462618 / 38.78, 0.95 * 1608};
  const hand_segment tube{0.030, 0.010, 0.040, port | outside | forward_end | aft_end, 0};
  const double At = pi * 0.014 * 0.014 / 4;
  const std::string w = warning_of("named_dead_motor", "a pressão máxima na câmara é de");
  const double first = left_of(tube, first_rate(a, n, pa) * dt).Ab / At;
  out.push_back({f + "initial Kn", number_after(w, "o Kn inicial é de "), first, 0.5});
  out.push_back({f + "peak Kn (a tube that regresses)", number_after(w, "e o máximo de "), first, 0.5});
  auto holding = [&](double p) {
    const double flow = Cd * p * std::sqrt(g.k / (g.R * g.T)) * std::pow((g.k + 1) / 2, -(g.k + 1) / (2 * (g.k - 1)));
    return flow / (a * 1e-3 * std::pow(p / 1e6, n) * (rho - p / (g.R * g.T)));
  };
  std::istringstream range(w.substr(w.find("precisa de Kn entre ") + 20));
  double low = 0, high = 0;
  std::string and_word;
  range >> low >> and_word >> high;
  out.push_back({f + "Kn that holds 3 MPa", low, holding(3e6), 0.5});
  out.push_back({f + "Kn that holds 7 MPa", high, holding(7e6), 0.5});
  const std::string port_line = warning_of("named_dead_motor", "a seção da alma é menor que a da garganta");
  out.push_back({f + "port-to-throat ratio", number_after(port_line, "(razão de "), std::pow(10.0 / 14, 2), 0.0051});
}

// The sweep of the aft segment's port: the values evenly spaced from the
// first to the last, and each row's Kn at the first step with that port.
void add_sweep_figures(std::vector<figure>& out) {
  const std::string f = "named_sweep: ";
  const double a = 5.13, n = 0.22, At = pi * 0.009 * 0.009 / 4;
  const auto rows = sweep_rows(crlf_records(expected_file("named_sweep", "Varredura_varredura.txt")));
  ASSERT_EQ(rows.size(), 4u);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const double port_mm = 6 + (12.0 - 6) * static_cast<double>(k) / 3;
    const double x = first_rate(a, n, 101325) * 1e-3;
    const double Ab = left_of({0.040, 0.014, 0.060, port | forward_end | aft_end, 0.002}, x).Ab +
                      left_of({0.040, port_mm / 1000, 0.060, port | forward_end | aft_end, 0}, x).Ab;
    out.push_back({f + "value " + std::to_string(k + 1) + " (mm)", std::stod(rows[k][0]), port_mm, 5e-7});
    out.push_back({f + "initial Kn of value " + std::to_string(k + 1), std::stod(rows[k][7]), Ab / At, 0.051});
  }
}

// The targets: the value found gives its figure the target (a peak pressure
// and an initial Kn follow the value smoothly; an impulse by steps, the burn
// ending on a whole step: within a step of peak thrust) and lies between the
// two values of the sweep whose figures straddle the target; a target the
// range does not reach is told with the lowest and highest figure of the rows;
// every row's Kn at the first step is the grain's over that throat.
void add_target_figures(std::vector<figure>& out) {
  const hand_segment bates{0.040, 0.015, 0.070, port | forward_end | aft_end, 0};
  const double knsu_x = first_rate(8.26, 0.319, 101325) * 1e-3;
  const double knsb_x = first_rate(5.13, 0.22, 101325) * 1e-3;
  const double At_8 = pi * 0.008 * 0.008 / 4, At_9 = pi * 0.009 * 0.009 / 4;
  auto mm = [](const std::string& text) { return std::stod(text) / 1000; };
  // The figures of a row of the sweep's table: its value (mm), impulse, peak
  // pressure (bar), Kn at the first step, peak thrust and the mean thrust over
  // the whole run.
  auto impulse = [](const std::vector<std::string>& row) { return std::stod(row[1]); };
  auto peak_pressure = [](const std::vector<std::string>& row) { return std::stod(row[3]); };
  auto initial_kn = [](const std::vector<std::string>& row) { return std::stod(row[7]); };
  auto mean_thrust = [](const std::vector<std::string>& row) { return std::stod(row[1]) / std::stod(row[6]); };
  struct target_case {
    const char* fixture;
    const char* table;
    const char* figure;  // as the console names it
    double target;
    std::function<double(const std::vector<std::string>&)> of_row;
    std::function<double(const std::vector<std::string>&)> tolerance;
    std::function<double(double)> kn_of;  // the first step's Kn at a value of the key (m)
  };
  const target_case cases[] = {
      {"named_target", "Alvo_varredura.txt", "pressao_maxima", 40, peak_pressure,
       [](const std::vector<std::string>&) { return 1e-4; },
       [&](double throat) { return left_of(bates, knsu_x).Ab / (pi * throat * throat / 4); }},
      {"named_target_impulse", "Alvo_varredura.txt", "impulso_total", 180, impulse,
       [](const std::vector<std::string>& row) { return std::stod(row[5]) * 1e-3; },
       [&](double port_D) {
         return left_of({0.040, port_D, 0.070, port | forward_end | aft_end, 0}, knsu_x).Ab / At_8;
       }},
      {"named_target_kn", "Varredura_varredura.txt", "kn_inicial", 150, initial_kn,
       [](const std::vector<std::string>&) { return 0.0051; },
       [&](double port_D) {
         return (left_of({0.040, port_D, 0.060, port | forward_end | aft_end, 0.002}, knsb_x).Ab +
                 left_of({0.040, 0.014, 0.060, port | forward_end | aft_end, 0}, knsb_x).Ab) /
                At_9;
       }},
      {"named_target_missed", "Alvo_varredura.txt", "empuxo_medio", 500, mean_thrust,
       [](const std::vector<std::string>&) { return 0.0002; },
       [&](double throat) { return left_of(bates, knsu_x).Ab / (pi * throat * throat / 4); }},
  };
  for (const target_case& c : cases) {
    const std::string f = std::string(c.fixture) + ": ";
    const auto rows = sweep_rows(crlf_records(expected_file(c.fixture, c.table)));
    ASSERT_GE(rows.size(), 3u) << c.fixture;
    double low = NAN, high = NAN, lowest = inf, highest = -inf;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      out.push_back({f + "initial Kn at " + rows[k][0] + " mm", initial_kn(rows[k]), c.kn_of(mm(rows[k][0])), 0.051});
      lowest = std::min(lowest, c.of_row(rows[k]));
      highest = std::max(highest, c.of_row(rows[k]));
      if (k + 1 < rows.size() && (c.of_row(rows[k]) - c.target) * (c.of_row(rows[k + 1]) - c.target) <= 0)
        low = std::stod(rows[k][0]), high = std::stod(rows[k + 1][0]);
    }
    if (std::isnan(low)) {
      const std::string missed = read_file(fixture_path(c.fixture) / "expected" / "stderr");
      const std::string opening = std::string("tervol: --alvo: ") + c.figure + " = ";
      ASSERT_NE(missed.find(opening), std::string::npos) << missed;
      // "... vai de <lowest> N a <highest> N; amplie a faixa"
      std::istringstream range(missed.substr(missed.find(" vai de ", missed.find(opening)) + 8));
      double from = NAN, to = NAN;
      std::string unit, and_word;
      range >> from >> unit >> and_word >> to;
      out.push_back({f + "target not reached, lowest figure", from, lowest, c.tolerance(rows[0]) * lowest});
      out.push_back({f + "target not reached, highest figure", to, highest, c.tolerance(rows[0]) * highest});
      continue;
    }
    const std::vector<std::string> console = crlf_records(read_file(fixture_path(c.fixture) / "expected" / "stdout"));
    const auto found = std::find_if(console.begin(), console.end(), [&](const std::string& r) {
      return r.starts_with(std::string(c.figure) + " = ");
    });
    ASSERT_NE(found, console.end()) << c.fixture;
    ASSERT_NE(found + 2, console.end()) << c.fixture;
    const auto row = sweep_rows({*(found + 2)});
    ASSERT_EQ(row.size(), 1u) << c.fixture;
    out.push_back({f + "the figure of the value found", number_after(*found, " = "), c.target, c.tolerance(row[0])});
    out.push_back({f + "its row's figure", c.of_row(row[0]), c.target, c.tolerance(row[0])});
    const double found_mm = std::stod(found->substr(found->rfind(" = ") + 3));
    out.push_back({f + "value found (mm), within the straddling values", found_mm, (low + high) / 2,
                   (high - low) / 2});
    out.push_back({f + "value found, as its row shows it (mm)", std::stod(row[0][0]), found_mm, 0});
    out.push_back({f + "initial Kn of the value found", initial_kn(row[0]), c.kn_of(found_mm / 1000), 0.051});
  }
}

TEST(hand_checks, named_motors_figures) {
  std::vector<figure> figures;
  for (const char* fixture : {"named_stack_original", "named_stack_library", "named_stack_ranges", "named_stack_table",
                              "named_exit_separates", "named_burn_cut", "named_search_limit"}) {
    SCOPED_TRACE(fixture);
    const hand_motor& h = hand_motor_of(fixture);
    const std::vector<table_row> rows = rows_of(h);
    ASSERT_GT(rows.size(), 100u);
    if (h.stack) add_stack_figures(h, rows, figures);
    if (fixture != std::string("named_search_limit")) add_nozzle_figures(h, rows, figures);
    add_mass_figures(h, rows, figures);
    if (h.motor_length > 0) add_rse_figures(h, rows, figures);
  }
  add_cone_figures(figures);
  add_activation_figures(figures);
  add_dead_motor_figures(figures);
  add_sweep_figures(figures);
  add_target_figures(figures);
  EXPECT_GT(figures.size(), 500u);
  for (const figure& f : figures) {
    if (std::isinf(f.worked) || std::isinf(f.printed)) {
      EXPECT_EQ(f.printed, f.worked) << f.name;
    } else {
      EXPECT_NEAR(f.printed, f.worked, f.tolerance) << f.name;
    }
  }
}

// Each fixture's stored CSV, read back by the RFC 4180 reader: one row per
// row of the table, the same step at the same time, in SI units where the
// table scales them (bar, g/s, mm), to the five digits the table prints; and
// the propellant left falling from the results file's loaded mass.
class csv_of_fixture : public testing::TestWithParam<std::string> {};

TEST_P(csv_of_fixture, reads_back_as_the_table_in_si_units) {
  std::string title;
  for (const auto& [name, bytes] : snapshot(fixture_path(GetParam()) / "expected" / "output"))
    if (name.ends_with(".csv")) title = name.substr(0, name.size() - 4);
  ASSERT_FALSE(title.empty());
  const csv_file f = read_csv_file(expected_file(GetParam(), title + ".csv"));
  EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
  ASSERT_EQ(f.header.size(), 9u);
  EXPECT_EQ(f.header[4], "vazao no bocal (kg/s)");
  const auto rows = table_rows(GetParam(), title);
  ASSERT_EQ(f.rows.size(), rows.size());
  auto near = [](double csv, double table) { return std::fabs(csv - table) <= 5e-5 * std::fabs(csv) + 1e-300; };
  const std::string mass_label = " = Massa total embarcada de propelente no motor";
  const bool has_mass = expected_file(GetParam(), title + "_resultados.txt").find(mass_label) != std::string::npos;
  const double loaded = has_mass ? results_value(GetParam(), title, mass_label) : std::nan("");
  double left_before = std::isnan(loaded) ? 0 : loaded;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const std::vector<std::string>& c = f.rows[k];
    const std::vector<double>& t = rows[k];
    ASSERT_TRUE(near(csv_value(c[0]), t[1])) << k;
    // thrust N, pressure Pa (bar), Kn, mass flow kg/s (g/s), burned distance m (mm)
    const std::pair<int, double> columns[] = {{2, 1}, {4, 1e5}, {5, 1}, {6, 1e-3}, {8, 1e-3}};
    const int csv_column[] = {1, 2, 3, 4, 6};
    for (int j = 0; j < 5; ++j) {
      const auto [table_column, scale] = columns[j];
      ASSERT_TRUE(near(csv_value(c[csv_column[j]]), t[table_column] * scale))
          << "row " << k + 1 << ", " << f.header[csv_column[j]] << ": " << c[csv_column[j]] << " against "
          << t[table_column];
    }
    if (std::isnan(loaded)) {
      EXPECT_EQ(c[7], "") << k;
    } else {
      const double left = csv_value(c[7]);
      ASSERT_LE(left, left_before) << k;
      ASSERT_GE(left, 0) << k;
      left_before = left;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(runs, csv_of_fixture, testing::ValuesIn(single_run_fixture_names()),
                         [](const auto& info) { return info.param; });

}  // namespace

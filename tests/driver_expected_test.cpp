// Whole runs compared byte for byte with the expected outputs stored beside each
// fixture (tests/runs/<fixture>/expected/, written by tools/regenerate_expected.sh),
// and those expected files checked against figures worked out by hand, so that
// they are more than one day's output frozen.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "csv_reading.h"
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

INSTANTIATE_TEST_SUITE_P(runs, csv_of_fixture, testing::ValuesIn(fixture_names()),
                         [](const auto& info) { return info.param; });

}  // namespace

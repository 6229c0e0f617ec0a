// The RASP motor file: read back by the format's rules (comments, a header of
// seven fields, increasing times, one closing zero, at most 100 points), the
// designation by impulse class, the thinned curve's impulse and shape, rows
// without thrust, and the runs that get no file.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "records/text.h"
#include "reports/eng.h"
#include "reports/results.h"
#include "grain/grain.h"
#include "run_support.h"

namespace {

using namespace tervol_test;

class eng_file_test : public ::testing::Test {
 protected:
  working_dir dir_{"eng"};
};

// A motor of grain type 1 (its loaded mass comes from the grain model).
tervol::run_parameters motor(const std::string& title, double time_step) {
  tervol::run_parameters params;
  params.title = tervol::make_text(title);
  params.throat_diameter = 0.008;
  params.grain_outer_diameter = 0.029;
  params.grain_core_diameter = 0.010;
  params.grain_length = 0.1005;
  params.grain_type = 1;
  params.propellant_density = 1800;
  params.time_step = time_step;
  return params;
}

tervol::run_constants constants_of(const tervol::run_parameters& params) {
  tervol::run_constants c;
  c.pi = std::acos(-1.0);
  c.throat_area = c.pi * params.throat_diameter * params.throat_diameter / 4;
  return c;
}

// A plausible burn: a linear rise to 200 N at 0.05 s, a progressive-regressive
// plateau with its peak of 250 N at 0.775 s, and from 1.5 s an exponential
// tail-off until the thrust is 0.3 N or less (that row included).
double burn_thrust(double t) {
  const double pi = std::acos(-1.0);
  if (t < 0.05) return 200 * t / 0.05;
  if (t < 1.5) return 200 + 50 * std::sin(pi * (t - 0.05) / 1.45);
  return 200 * std::exp(-(t - 1.5) / 0.05);
}

// Feeds the rows to the curve and forms the totals as the march does.
struct fed_run {
  tervol::thrust_curve curve;
  tervol::run_totals totals;
  double peak_t = 0;
  double peak_F = 0;
  double last_t = 0;  // last row with thrust
};

template <class Thrust>
void feed(fed_run& run, double time_step, std::int32_t max_rows, Thrust thrust) {
  for (std::int32_t i = 1; i <= max_rows; ++i) {
    tervol::step_record step;
    step.i = i;
    step.tempo = i * time_step;
    step.Fd = thrust(i, step.tempo);
    run.curve.put_step(step);
    run.totals.total_impulse += step.Fd * time_step;
    run.totals.row_count += 1;
    run.totals.end_time = step.tempo;
    if (step.Fd >= run.peak_F) {
      run.peak_F = step.Fd;
      run.peak_t = step.tempo;
    }
    if (step.Fd > 0) run.last_t = step.tempo;
    if (step.tempo > 1.5 && step.Fd <= 0.3) break;
  }
  run.totals.mean_thrust = run.totals.total_impulse / run.totals.end_time;
}

double number(const std::string& token, bool& ok) {
  double v = 0;
  const auto res = std::from_chars(token.data(), token.data() + token.size(), v);
  if (res.ec != std::errc() || res.ptr != token.data() + token.size()) ok = false;
  return v;
}

std::vector<std::string> fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string f; in >> f;) out.push_back(f);
  return out;
}

// A motor file read as a simulator reads it; `problems` lists every rule the
// file breaks.
struct eng_file {
  std::vector<std::string> comments;
  std::vector<std::string> header;
  std::vector<tervol::curve_point> points;
  std::vector<std::string> problems;
};

eng_file parse_eng(const std::string& bytes) {
  eng_file f;
  for (unsigned char c : bytes) {
    if (!(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F))) {
      f.problems.push_back("byte outside printable ASCII");
      break;
    }
  }
  const std::vector<std::string> records = crlf_records(bytes);
  std::size_t k = 0;
  while (k < records.size() && !records[k].empty() && records[k][0] == ';') f.comments.push_back(records[k++]);
  if (k == records.size()) {
    f.problems.push_back("no header");
    return f;
  }
  f.header = fields(records[k++]);
  if (f.header.size() != 7) f.problems.push_back("header of " + std::to_string(f.header.size()) + " fields");
  for (; k < records.size(); ++k) {
    const std::vector<std::string> pair = fields(records[k]);
    bool ok = pair.size() == 2;
    if (!ok) {
      f.problems.push_back("data line '" + records[k] + "'");
      continue;
    }
    const tervol::curve_point p{number(pair[0], ok), number(pair[1], ok)};
    if (!ok) f.problems.push_back("not a number in '" + records[k] + "'");
    const double prev_t = f.points.empty() ? 0.0 : f.points.back().t;
    if (!(p.t > prev_t)) f.problems.push_back("time not increasing at '" + records[k] + "'");
    if (!f.points.empty() && f.points.back().F == 0) f.problems.push_back("a zero thrust before the last point");
    f.points.push_back(p);
  }
  if (f.points.empty() || f.points.back().F != 0) f.problems.push_back("no closing zero");
  if (f.points.size() > tervol::eng_point_limit) f.problems.push_back(std::to_string(f.points.size()) + " points");
  return f;
}

bool has_point_near(const eng_file& f, double t, double tolerance) {
  for (const tervol::curve_point& p : f.points) {
    if (std::fabs(p.t - t) <= tolerance) return true;
  }
  return false;
}

// The class name of the results file without its blanks ("1/4 A" -> "1/4A").
std::string results_class(double J) {
  const std::string text = tervol::trimmed(tervol::impulse_class(J, 1.0));
  const std::size_t dash = text.find(" - ");
  if (dash == std::string::npos) return "";
  std::string name;
  for (char c : text.substr(0, dash)) {
    if (c != ' ') name += c;
  }
  return name;
}

TEST(eng_designation, class_letter_then_rounded_mean_thrust) {
  struct designation_case {
    double J, F;
    const char* expected;
  };
  const designation_case cases[] = {
      {0.2, 0.12, "Micro0"}, {0.5, 0.5, "1/4A1"},     {1.0, 2.0, "1/2A2"},       {2.5, 3.4, "A3"},
      {160, 75.3125, "G75"}, {160.0001, 75.3125, "H75"}, {10240, 4567.89, "M4568"}, {20000, 5000, "N5000"},
      {20480.5, 7000.2, "O7000"},
  };
  for (const designation_case& c : cases) {
    EXPECT_EQ(tervol::eng_designation(c.J, c.F), c.expected) << c.J << " N s";
  }
  // Up to M the letters are those of the results file, at and just above every bound.
  for (const tervol::impulse_class_bound& row : tervol::impulse_class_bounds) {
    for (double J : {row.bound * 0.75, row.bound, row.bound * 1.000001}) {
      if (J > 10240) continue;
      EXPECT_EQ(tervol::eng_class_letter(J), results_class(J)) << J << " N s";
    }
  }
}

TEST_F(eng_file_test, burn_of_twenty_thousand_rows_gives_a_motor_file_simulators_read) {
  const double dt = 1e-4;
  const tervol::run_parameters params = motor("  Motor ção ", dt);
  fed_run run;
  feed(run, dt, 20000, [](std::int32_t, double t) { return burn_thrust(t); });
  ASSERT_GT(run.totals.row_count, 18000);
  const std::optional<double> mass = tervol::loaded_propellant_mass(params, constants_of(params));
  ASSERT_TRUE(mass.has_value());

  tervol::write_eng_file(params, run.totals, run.curve, mass);
  const std::string bytes = read_file("output/Motor ção.eng");
  const eng_file f = parse_eng(bytes);
  EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
  ASSERT_EQ(f.header.size(), 7u);
  ASSERT_GE(f.points.size(), 2u);

  const double J = run.totals.total_impulse;
  EXPECT_EQ(f.header[0], tervol::eng_class_letter(J) + std::to_string(std::lround(run.totals.mean_thrust)));
  EXPECT_EQ(f.header[0].substr(0, 1), results_class(J));
  EXPECT_EQ(f.header[1], "29");
  EXPECT_EQ(f.header[2], "100.5");
  EXPECT_EQ(f.header[3], "P");
  char mass_text[32];
  std::snprintf(mass_text, sizeof mass_text, "%.5f", *mass);
  EXPECT_EQ(f.header[4], mass_text);
  EXPECT_EQ(f.header[5], mass_text);
  EXPECT_EQ(f.header[6], "tervol");

  bool titled = false;
  for (const std::string& c : f.comments) titled = titled || c.find("Motor ??o") != std::string::npos;
  EXPECT_TRUE(titled) << ::testing::PrintToString(f.comments);

  EXPECT_NEAR(tervol::curve_impulse(f.points), J, 0.01 * J);
  // The peak, the first and last thrust, the closing zero one step later, and
  // the two knees (end of the rise, start of the tail-off) are points.
  bool peak = false;
  for (const tervol::curve_point& p : f.points) {
    peak = peak || (std::fabs(p.t - run.peak_t) < 0.5 * dt && std::fabs(p.F - run.peak_F) < 0.001);
  }
  EXPECT_TRUE(peak) << run.peak_t << " s, " << run.peak_F << " N";
  EXPECT_NEAR(f.points.front().t, dt, 0.5 * dt);
  EXPECT_NEAR(f.points[f.points.size() - 2].t, run.last_t, 0.5 * dt);
  EXPECT_NEAR(f.points.back().t, run.last_t + dt, 0.5 * dt);
  EXPECT_TRUE(has_point_near(f, 0.05, 3 * dt));
  EXPECT_TRUE(has_point_near(f, 1.5, 3 * dt));
}

TEST_F(eng_file_test, rows_without_thrust_leave_no_zero_inside_the_curve) {
  const double dt = 1e-4;
  const tervol::run_parameters params = motor("sem convergencia", dt);
  fed_run run;
  // Pressure solutions that failed: the first row, one in the rise, a run of
  // rows at the peak, and the last row of the tail-off.
  feed(run, dt, 20000, [](std::int32_t i, double t) {
    if (i == 1 || i == 200 || (i >= 7740 && i <= 7760) || i == 18000) return 0.0;
    return burn_thrust(t);
  });
  ASSERT_EQ(run.totals.end_time, 18000 * dt) << "the zero row ends the tail-off";
  tervol::write_eng_file(params, run.totals, run.curve,
                         tervol::loaded_propellant_mass(params, constants_of(params)));
  const eng_file f = parse_eng(read_file("output/sem convergencia.eng"));
  EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
  ASSERT_GE(f.points.size(), 2u);
  EXPECT_NEAR(f.points.front().t, 2 * dt, 0.5 * dt);
  EXPECT_NEAR(f.points.back().t, 18000 * dt, 0.5 * dt);
  EXPECT_FALSE(has_point_near(f, 200 * dt, 0.5 * dt));
  EXPECT_NEAR(tervol::curve_impulse(f.points), run.totals.total_impulse, 0.01 * run.totals.total_impulse);
}

TEST_F(eng_file_test, short_curve_keeps_every_row_and_its_impulse_exactly) {
  const double dt = 0.01;
  tervol::run_parameters params = motor("curto", dt);
  params.grain_type = 10;
  params.cone_diameter_1 = 0.012;
  params.cone_diameter_2 = 0.020;
  params.plug_length = 0.02;
  fed_run run;
  feed(run, dt, 30, [](std::int32_t i, double) { return i < 30 ? 10.0 + i : 0.25; });
  tervol::write_eng_file(params, run.totals, run.curve,
                         tervol::loaded_propellant_mass(params, constants_of(params)));
  const eng_file f = parse_eng(read_file("output/curto.eng"));
  EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
  ASSERT_EQ(f.header.size(), 7u);
  EXPECT_EQ(f.header[2], "120.5");  // grain and plug
  ASSERT_EQ(f.points.size(), 31u);
  EXPECT_EQ(f.points[29].F, 0.25);
  // Trapezoids from (0, 0) with the zero one step after the last row: the
  // run's sum of Fd * dt.
  EXPECT_NEAR(tervol::curve_impulse(f.points), run.totals.total_impulse, 1e-9 * run.totals.total_impulse);
}

TEST_F(eng_file_test, no_row_or_no_positive_loaded_mass_means_no_file) {
  const double dt = 0.01;
  tervol::run_parameters params = motor("nada", dt);
  const tervol::run_constants constants = constants_of(params);

  tervol::thrust_curve empty;
  tervol::write_eng_file(params, tervol::run_totals{}, empty, tervol::loaded_propellant_mass(params, constants));
  EXPECT_FALSE(fs::exists("output/nada.eng"));

  params.grain_type = 11;
  fed_run run;
  feed(run, dt, 50, [](std::int32_t, double) { return 20.0; });
  const std::optional<double> none = tervol::loaded_propellant_mass(params, constants);
  ASSERT_FALSE(none.has_value());
  tervol::write_eng_file(params, run.totals, run.curve, none);
  EXPECT_FALSE(fs::exists("output/nada.eng"));
  for (double mass : {0.0, -0.2, std::nan("")}) {
    tervol::write_eng_file(params, run.totals, run.curve, mass);
    EXPECT_FALSE(fs::exists("output/nada.eng")) << mass;
  }
  EXPECT_TRUE(fs::is_empty("output"));
}

// A pressure solution that swings between two values every row: thinning by
// shape alone picks crests and troughs unevenly, both when the store is thinned
// (a long run) and when the file's points are chosen (a short one), and the
// impulse must still come within 1 %.
TEST_F(eng_file_test, oscillating_thrust_keeps_its_impulse_within_one_percent) {
  for (const double dt : {1e-3, 1e-4}) {
    SCOPED_TRACE(dt);
    const tervol::run_parameters params = motor("oscila", dt);
    fed_run run;
    feed(run, dt, 40000, [](std::int32_t i, double t) {
      const double base = t < 3.0 ? 100 + 20 * t : 160 * std::exp(-(t - 3.0) / 0.1);
      return i % 2 == 0 ? base * 1.6 : base * 0.4;
    });
    tervol::write_eng_file(params, run.totals, run.curve,
                           tervol::loaded_propellant_mass(params, constants_of(params)));
    const eng_file f = parse_eng(read_file("output/oscila.eng"));
    EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
    EXPECT_NEAR(tervol::curve_impulse(f.points), run.totals.total_impulse, 0.01 * run.totals.total_impulse);
  }
}

TEST_F(eng_file_test, a_million_rows_are_held_in_bounded_memory_and_keep_the_curve) {
  const double dt = 2e-6;
  const tervol::run_parameters params = motor("longo", dt);
  fed_run run;
  feed(run, dt, 1000000, [](std::int32_t, double t) { return burn_thrust(t); });
  ASSERT_GT(run.totals.row_count, 900000);
  EXPECT_LE(run.curve.vertex_count(), tervol::thrust_curve::store_limit);

  tervol::write_eng_file(params, run.totals, run.curve,
                         tervol::loaded_propellant_mass(params, constants_of(params)));
  const eng_file f = parse_eng(read_file("output/longo.eng"));
  EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
  EXPECT_NEAR(tervol::curve_impulse(f.points), run.totals.total_impulse, 0.01 * run.totals.total_impulse);
  bool peak = false;
  for (const tervol::curve_point& p : f.points) peak = peak || std::fabs(p.F - run.peak_F) < 0.001;
  EXPECT_TRUE(peak);
  EXPECT_TRUE(has_point_near(f, 0.05, 1e-4));
  EXPECT_TRUE(has_point_near(f, 1.5, 1e-4));
}

}  // namespace

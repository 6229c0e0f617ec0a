#include "ballistics/march.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ballistics/chamber_solver.h"
#include "ballistics/performance.h"
#include "input/burn_rate_table.h"
#include "input/parameters.h"
#include "numeric/elementary.h"
#include "propellant/constant_property.h"
#include "records/format.h"
#include "records/text.h"
#include "support.h"

namespace tervol {
namespace {

using namespace tervol_test;

struct march_result {
  std::vector<step_record> rows;
  run_totals totals;
  run_parameters params;  // as the march left them
  std::vector<std::string> console_records;  // what the set-up and the march wrote
};

// Whether the console shows the line `text` (a record of a blank and the text).
bool shows(const march_result& m, const std::string& text) {
  return std::find(m.console_records.begin(), m.console_records.end(), " " + text) != m.console_records.end();
}

march_result run_march(run_parameters params, const burn_rate_table& table = {}) {
  const run_constants constants = run_constants_of(params);
  record_log console;
  grain_state grain = grain_setup(params);
  collected_steps sink;
  const run_totals totals = time_march(params, {burn_rate_law_of(params, table, {})}, grain, constants, sink, console);
  return {sink.rows, totals, params, console.records};
}

bool burning(const step_record& s) { return s.r != 0; }

// The rows follow each other without a gap from i = 1, tempo is i * time_step,
// and the run counts them; but for the activation front, whose burn may end in
// a step without a row, the run ends with its last row.
void expect_rows_in_order(const march_result& m) {
  const double dt = m.params.time_step;
  for (std::size_t k = 0; k < m.rows.size(); ++k) {
    const step_record& s = m.rows[k];
    ASSERT_EQ(s.i, static_cast<std::int32_t>(k + 1));
    ASSERT_EQ(s.tempo, s.i * dt);
  }
  EXPECT_EQ(m.totals.row_count, static_cast<std::int64_t>(m.rows.size()));
  if (kind_of_grain(m.params) != grain_kind::activation_front) {
    EXPECT_EQ(m.totals.end_time, m.rows.empty() ? 0.0 : m.rows.back().tempo);
  }
}

std::size_t burning_rows(const march_result& m) {
  std::size_t b = 0;
  while (b < m.rows.size() && burning(m.rows[b])) ++b;
  return b;
}

// The tail-off ends at the first row whose thrust is 0.3 N or less. With a
// step of 10 microseconds the thrust falls by about 0.03 N a step near the end,
// so the last two rows bracket 0.3 N closely (here 0.3003 N and 0.2701 N).
TEST(time_march, tail_off_ends_at_three_tenths_of_a_newton) {
  run_parameters params = knsu_motor();
  params.grain_outer_diameter = 0.022;  // a web of 1 mm: a short burn
  params.time_step = 1e-5;
  const march_result m = run_march(params);
  const std::size_t b = burning_rows(m);
  ASSERT_LT(b + 10, m.rows.size());
  const double last = m.rows.back().Fd, before = m.rows[m.rows.size() - 2].Fd;
  EXPECT_LE(last, 0.3);
  EXPECT_GT(before, 0.3);
  EXPECT_LT(before - last, 0.035);
}

// A whole run of the port-burning motor: ignition at the rate of ambient
// pressure, a burn that ends at the first x beyond the web, then the chamber
// emptying with the grain frozen until the thrust is down to 0.3 N.
TEST(time_march, port_burner_whole_run) {
  const march_result m = run_march(knsu_motor());
  const run_parameters& params = m.params;
  ASSERT_GT(m.rows.size(), 100u);
  expect_rows_in_order(m);

  const step_record& first = m.rows.front();
  const double r0 = params.a * tervol::cr_pow(params.atmospheric_pressure, params.n);
  EXPECT_EQ(first.tempo, params.time_step);
  EXPECT_EQ(first.r, r0);
  EXPECT_EQ(first.x, r0 * params.time_step);
  EXPECT_GT(first.p, params.atmospheric_pressure);
  EXPECT_EQ(first.a, params.a);
  EXPECT_EQ(first.n, params.n);

  const std::size_t b = burning_rows(m);
  ASSERT_LT(b, m.rows.size());
  const double web = 0.015;
  EXPECT_GT(m.rows[b - 1].x, web);
  EXPECT_LE(m.rows[b - 2].x, web);
  for (std::size_t k = 1; k < b; ++k) {
    EXPECT_EQ(m.rows[k].r, params.a * tervol::cr_pow(m.rows[k - 1].p, params.n));
    EXPECT_LE(m.rows[k].iteracoes, params.max_iterations);
  }
  // The port flux of each burning row at the port's end, rho r 2 pi R L over
  // pi R^2 with R = Ri + x; none once the port has reached the casing.
  for (std::size_t k = 0; k < b; ++k) {
    const step_record& s = m.rows[k];
    ASSERT_EQ(s.port_flux.size(), 1u);
    const double R = params.grain_core_diameter / 2 + s.x;
    if (R < params.grain_outer_diameter / 2) {
      ASSERT_TRUE(s.port_flux[0].has_value());
      EXPECT_NEAR(*s.port_flux[0], 2 * params.propellant_density * s.r * params.grain_length / R, 1e-9) << k;
    } else {
      EXPECT_FALSE(s.port_flux[0].has_value());
    }
  }
  for (std::size_t k = b; k < m.rows.size(); ++k) {
    const step_record& s = m.rows[k];
    EXPECT_EQ(s.r, 0.0);
    EXPECT_EQ(s.K, 0.0);
    EXPECT_EQ(s.port_flux, std::vector<std::optional<double>>{std::nullopt});  // the port is through to the casing
    EXPECT_EQ(s.x, m.rows[b - 1].x);
    if (k + 1 < m.rows.size()) {
      EXPECT_GT(s.Fd, tail_off_thrust);
    }
  }
  EXPECT_LE(m.rows.back().Fd, tail_off_thrust);
  EXPECT_LT(m.rows.back().p, m.rows[b].p);

  // The tail-off chamber keeps the free volume from before the last burning
  // step, with nothing burning: its first pressure is the solution of that.
  const run_constants constants = run_constants_of(params);
  run_parameters setup_params = knsu_motor();
  grain_state before_last = grain_setup(setup_params);
  before_last.x = m.rows[b - 2].x;
  grain_advance(before_last, params, {0.0, 0.0}, m.rows[b - 2].i);
  const double V = before_last.free_volume;
  chamber_solver solver(params, constants);
  step_record tail;
  solver.solve(tail, m.rows[b - 1].p, {0.0, V, V}, {params.a, params.n});
  EXPECT_EQ(m.rows[b].p, tail.p);
  EXPECT_EQ(m.rows[b].iteracoes, tail.iteracoes);

  // A plausible motor: some hundreds of newton-seconds over about a second and
  // a half, at a few megapascals.
  EXPECT_GT(m.totals.max_pressure, 1e6);
  EXPECT_LT(m.totals.max_pressure, 2e7);
  EXPECT_GT(m.totals.burnout_time, 0.5);
  EXPECT_LT(m.totals.burnout_time, 3.0);
  EXPECT_GT(m.totals.total_impulse, 50);
  EXPECT_LT(m.totals.total_impulse, 500);
  EXPECT_TRUE(shows(m, " ::: DESPRESSURIZOU :::"));
}

// Where the step budget runs out: before the burn ends, at its last step (no
// depressurisation row), one step later (a single one), or before any step.
TEST(time_march, step_budget) {
  const march_result full = run_march(knsu_motor());
  const std::int32_t b = static_cast<std::int32_t>(burning_rows(full));
  struct row {
    std::int32_t max_steps;
    std::size_t rows;
    std::size_t burning;
    march_end end;
  };
  EXPECT_EQ(full.totals.end, march_end::complete);
  const row rows[] = {{b - 10, std::size_t(b - 10), std::size_t(b - 10), march_end::burn_cut},
                      {b, std::size_t(b), std::size_t(b), march_end::tail_off_cut},
                      {b + 1, std::size_t(b + 1), std::size_t(b), march_end::tail_off_cut},
                      {0, 0, 0, march_end::burn_cut},
                      {-5, 0, 0, march_end::burn_cut}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.max_steps);
    run_parameters params = knsu_motor();
    params.max_steps = r.max_steps;
    const march_result m = run_march(params);
    ASSERT_EQ(m.rows.size(), r.rows);
    EXPECT_EQ(burning_rows(m), r.burning);
    EXPECT_EQ(m.totals.end, r.end);
    for (std::size_t k = 0; k < m.rows.size(); ++k) {
      EXPECT_EQ(m.rows[k].p, full.rows[k].p);
      EXPECT_EQ(m.rows[k].Fd, full.rows[k].Fd);
    }
    expect_rows_in_order(m);
    EXPECT_TRUE(shows(m, " ::: DESPRESSURIZOU :::"));
    if (r.rows == 0) {
      EXPECT_EQ(m.totals.end_time, 0.0);
      EXPECT_EQ(m.totals.total_impulse, 0.0);
      EXPECT_EQ(m.totals.mean_pressure, 0.0);
      EXPECT_EQ(m.totals.mean_thrust, 0.0);
    } else if (r.burning == static_cast<std::size_t>(b)) {
      // Every burning row is there: the peaks and the burnout are those of the
      // whole run, the impulse is short of its tail-off.
      EXPECT_EQ(m.totals.max_thrust, full.totals.max_thrust);
      EXPECT_EQ(m.totals.max_pressure, full.totals.max_pressure);
      EXPECT_EQ(m.totals.pressure_time_integral, full.totals.pressure_time_integral);
      EXPECT_EQ(m.totals.burnout_time, full.totals.burnout_time);
      EXPECT_LT(m.totals.total_impulse, full.totals.total_impulse);
    } else {
      EXPECT_LT(m.totals.max_thrust, full.totals.max_thrust);  // the peak comes later in the burn
      EXPECT_EQ(m.totals.burnout_time, m.rows.back().tempo);
    }
  }
}

// Every search falls back to ambient: the burn runs at the ambient rate with no
// thrust, no pressure-time integral, and a depressurisation of a single row.
TEST(time_march, ambient_steps_end_the_tail_off_at_once) {
  run_parameters params = knsu_motor();
  params.max_iterations = 0;
  const march_result m = run_march(params);
  expect_rows_in_order(m);
  const std::size_t b = burning_rows(m);
  EXPECT_EQ(m.rows.size(), b + 1);
  for (const step_record& s : m.rows) {
    EXPECT_EQ(s.p, params.atmospheric_pressure);
    EXPECT_EQ(s.Fd, 0.0);
    EXPECT_EQ(s.iteracoes, 1);
    EXPECT_EQ(s.dp, 0.0);
  }
  EXPECT_EQ(m.totals.pressure_time_integral, 0.0);
  EXPECT_EQ(m.totals.max_pressure, params.atmospheric_pressure);
  EXPECT_EQ(m.totals.total_impulse, 0.0);
}

// The burning steps left at ambient pressure by a search that found no
// pressure are counted with the time of the first; a depressurisation step at
// ambient (which ends the tail-off) is not a burning step and is not counted.
TEST(time_march, unconverged_burning_steps_counted) {
  // The most iterations a step of the sound run needs: one less leaves some
  // steps short of their budget and not others.
  std::int32_t most = 0;
  for (const step_record& s : run_march(knsu_motor()).rows) most = std::max(most, s.iteracoes);
  enum class expect { none, all_burning, some };
  struct row {
    const char* name;
    std::int32_t max_iterations;
    double tolerance;
    expect count;
  };
  const row rows[] = {{"sound", 200, 1.0, expect::none},
                      {"no iteration", 0, 1.0, expect::all_burning},
                      {"tolerance never met", 200, 0.0, expect::all_burning},
                      {"budget short of some steps", most - 1, 1.0, expect::some}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    run_parameters params = knsu_motor();
    params.max_iterations = r.max_iterations;
    params.tolerance = r.tolerance;
    const march_result m = run_march(params);
    const auto burning_count = static_cast<std::int64_t>(burning_rows(m));
    std::int64_t at_ambient = 0;
    double first = 0;
    for (std::int64_t k = 0; k < burning_count; ++k) {
      const step_record& s = m.rows[static_cast<std::size_t>(k)];
      if (s.p != params.atmospheric_pressure) continue;
      EXPECT_EQ(s.iteracoes, params.max_iterations + 1);
      if (at_ambient++ == 0) first = s.tempo;
    }
    EXPECT_EQ(m.totals.unconverged_steps, at_ambient);
    EXPECT_EQ(m.totals.first_unconverged_time, first);
    if (at_ambient > 0) {
      // The first failing step started from the previous row's pressure.
      const auto k = static_cast<std::size_t>(std::llround(first / params.time_step)) - 1;
      EXPECT_EQ(m.totals.first_unconverged_start, k == 0 ? params.atmospheric_pressure : m.rows[k - 1].p);
    }
    EXPECT_EQ(m.totals.unconverged_far_row_steps, 0);  // no table
    switch (r.count) {
      case expect::none:
        EXPECT_EQ(at_ambient, 0);
        break;
      case expect::all_burning:
        EXPECT_EQ(at_ambient, burning_count);
        EXPECT_EQ(first, params.time_step);
        EXPECT_EQ(m.rows.back().p, params.atmospheric_pressure);  // the tail-off row, not counted
        break;
      case expect::some:
        EXPECT_GT(at_ambient, 0);
        EXPECT_LT(at_ambient, burning_count);
        break;
    }
  }
}

// A failing step that burned at a table row of more than twice, or less than
// half, its starting pressure is counted, with the first such row's pressure
// and the step's; a row near the step's pressure is not.
TEST(time_march, failing_steps_at_far_table_rows) {
  struct row {
    const char* name;
    double row_pressure;
    bool far;
  };
  for (const row& r : {row{"far above", 1e7, true}, row{"far below", 4e4, true}, row{"near", 1.5e5, false}}) {
    SCOPED_TRACE(r.name);
    run_parameters params = knsu_motor();
    params.tab_pq = 1;
    params.max_steps = 50;
    burn_rate_table table;
    table.pressure = {r.row_pressure};
    table.n = {0.319};
    table.a = {1e-9};  // too slow to hold any pressure: every burning step fails
    const march_result m = run_march(params, table);
    ASSERT_GT(m.totals.unconverged_steps, 0);
    const auto k = static_cast<std::size_t>(std::llround(m.totals.first_unconverged_time / params.time_step)) - 1;
    const double start = k == 0 ? params.atmospheric_pressure : m.rows[k - 1].p;
    EXPECT_EQ(m.totals.first_unconverged_start, start);
    EXPECT_TRUE(std::isfinite(m.totals.first_unconverged_trial));
    EXPECT_LT(m.totals.first_unconverged_residual, 0);  // more gas leaves than is made
    if (r.far) {
      EXPECT_EQ(m.totals.unconverged_far_row_steps, m.totals.unconverged_steps);
      EXPECT_EQ(m.totals.first_far_row_pressure, r.row_pressure);
      EXPECT_EQ(m.totals.first_far_row_start, start);
    } else {
      EXPECT_EQ(m.totals.unconverged_far_row_steps, 0);
    }
  }
}

// With the burn-rate table every step of both phases takes a and n for the
// previous pressure, and the run's totals keep the last step's choice.
TEST(time_march, burn_rate_table_lookup_every_step) {
  run_parameters params = knsu_motor();
  params.tab_pq = 1;
  burn_rate_table table;
  table.pressure = {3e5, 1.2e6, 1e12};
  table.n = {0.33, 0.319, 0.31};
  table.a = {7e-5, 8.26e-5, 9e-5};
  const march_result m = run_march(params, table);
  expect_rows_in_order(m);
  ASSERT_GT(burning_rows(m), 10u);
  ASSERT_LT(burning_rows(m), m.rows.size());
  const auto expected_row = [](double p) { return p <= 3e5 ? 0 : p <= 1.2e6 ? 1 : 2; };
  double p_prev = params.atmospheric_pressure;
  for (const step_record& s : m.rows) {
    const int k = expected_row(p_prev);
    EXPECT_EQ(s.a, table.a[k]);
    EXPECT_EQ(s.n, table.n[k]);
    if (burning(s)) {
      EXPECT_EQ(s.r, s.a * tervol::cr_pow(p_prev, s.n));
    }
    p_prev = s.p;
  }
  EXPECT_EQ(m.totals.a_in_force, m.rows.back().a);
  EXPECT_EQ(m.totals.n_in_force, m.rows.back().n);
  EXPECT_EQ(m.params.a, params.a);  // the parameters stay as read
  std::size_t distinct = 0;
  for (int k = 0; k < 3; ++k) {
    for (const step_record& s : m.rows) {
      if (s.a == table.a[k]) {
        ++distinct;
        break;
      }
    }
  }
  EXPECT_EQ(distinct, 3u);
}

// The activation-front grain has no depressurisation phase; when its port has
// burned out the burn ends in a step that has no row, whose tempo is the end.
TEST(time_march, activation_front_ends_without_tail_off) {
  run_parameters params = knsu_motor();
  params.grain_type = 4;
  params.activation_rate = 1;
  params.freq = 0;
  const march_result m = run_march(params);
  ASSERT_GT(m.rows.size(), 100u);
  expect_rows_in_order(m);
  EXPECT_EQ(burning_rows(m), m.rows.size());
  EXPECT_EQ(m.totals.end_time, (m.rows.back().i + 1) * params.time_step);
  EXPECT_EQ(m.totals.burnout_time, m.totals.end_time);
  EXPECT_EQ(m.totals.end, march_end::complete);
  EXPECT_TRUE(shows(m, " ::: DESPRESSURIZOU :::"));

  // Cut one step before its end, the same burn is reported as cut.
  params.max_steps = static_cast<std::int32_t>(m.rows.size());
  EXPECT_EQ(run_march(params).totals.end, march_end::burn_cut);
}

// A results figure of a fixture's expected results file: the number after the
// label, or NaN when no record has it.
double results_figure(const std::vector<std::string>& records, const std::string& label) {
  for (const std::string& r : records) {
    const std::size_t at = r.find(label);
    if (at != std::string::npos) return std::stod(r.substr(r.find('=', at) + 1));
  }
  return std::nan("");
}

double leading_number(const std::string& record) { return std::stod(record); }

// Half a unit of the last digit of a number the table shows in 1PE15.4
// ("1.2345E+02": 0.0005).
double half_unit_of(const std::string& shown) {
  const int exponent = std::stoi(shown.substr(shown.find('E') + 1));
  return 0.5 * std::pow(10.0, exponent - 4) * (1 + 1e-9);
}

// One row of the march against the row of the table that shows it: the step
// and the iterations exactly, every other value within half a unit of its last
// digit, in the table's units (mm/s, bar, g/s, mm).
void expect_row_shown(const step_record& s, const std::string& record) {
  std::istringstream in(record);
  std::vector<std::string> shown;
  for (std::string w; in >> w;) shown.push_back(w);
  ASSERT_EQ(shown.size(), 15u) << record;
  EXPECT_EQ(std::stol(shown[0]), s.i) << record;
  EXPECT_EQ(std::stol(shown[12]), s.iteracoes) << record;
  const double values[] = {s.tempo, s.Fd, s.r * 1000, s.p * 1e-5, s.K, s.fmt * 1000, s.Ve, s.x * 1000,
                           s.Cf,    s.Is, s.dp};
  for (std::size_t c = 0; c < std::size(values); ++c) {
    EXPECT_NEAR(values[c], std::stod(shown[c + 1]), half_unit_of(shown[c + 1])) << "column " << c + 2 << ": " << record;
  }
  EXPECT_NEAR(s.a, std::stod(shown[13]), half_unit_of(shown[13])) << record;
  EXPECT_NEAR(s.n, std::stod(shown[14]), half_unit_of(shown[14])) << record;
}

// The march of each fixture, run here on its own inputs, against the fixture's
// expected outputs: the rows of its table (1PE15.4), the figures of its results
// file (F15.4; the ejected gas mass in E22.15), each within half a unit of its
// last digit, and the lines that the march shows on its console.
TEST(time_march, rows_and_totals_are_those_of_the_fixtures_expected_outputs) {
  for (const char* fixture : {"type2_port", "type6_bates", "table_burn_rate", "type4_activation", "type9_cone_ends",
                              "type5_solid"}) {
    SCOPED_TRACE(fixture);
    scratch_dir dir(fixture, scratch_dir::working);
    lay_fixture(fixture, dir.path());
    run_parameters params = read_parameters();
    const burn_rate_table table = params.tab_pq == 1 ? load_burn_rate_table() : burn_rate_table{};
    const march_result m = run_march(params, table);
    expect_rows_in_order(m);

    const std::string title = trimmed(params.title);
    const fs::path expected = fixture_path(fixture) / "expected";
    const std::vector<std::string> rows = file_records(expected / "output" / (title + ".txt"));
    ASSERT_EQ(m.rows.size() + 1, rows.size());
    for (std::size_t k = 0; k < m.rows.size(); ++k) {
      expect_row_shown(m.rows[k], rows[k + 1]);
      if (::testing::Test::HasFailure()) break;  // one row is enough to show a fault
    }
    const std::vector<std::string> results = file_records(expected / "output" / (title + "_resultados.txt"));
    const run_totals& t = m.totals;
    const double half_unit = 0.5e-4 * (1 + 1e-9);
    EXPECT_NEAR(t.end_time, results_figure(results, "Tempo de queima total (s)"), half_unit);
    EXPECT_NEAR(t.end_time - t.burnout_time, results_figure(results, "Tempo de despressurização (s)"), half_unit);
    EXPECT_NEAR(t.mean_thrust, results_figure(results, "Tervol médio (N)"), half_unit);
    EXPECT_NEAR(t.max_thrust, results_figure(results, "Tervol máximo (N)"), half_unit);
    EXPECT_NEAR(t.total_impulse, results_figure(results, "Impulso total (N.s)"), half_unit);
    EXPECT_NEAR(t.mean_pressure * 1e-5, results_figure(results, "Pressão média (bar)"), half_unit);
    EXPECT_NEAR(t.max_pressure * 1e-5, results_figure(results, "Pressão máxima (bar)"), half_unit);
    const auto gas = std::find_if(results.begin(), results.end(),
                                  [](const std::string& r) { return r.find("= Massa de gás ejetada") != r.npos; });
    ASSERT_NE(gas, results.end());
    const double ejected = leading_number(*gas);
    EXPECT_NEAR(params.time_step * t.mass_flow_sum, ejected, ejected * 1e-15);

    // The console shows every record but its carriage-control byte; the
    // driver's own lines (the grain's set-up notes, the start, the blank lines
    // and the end) are not the march's.
    std::vector<std::string> shown;
    for (const std::string& record : m.console_records) shown.push_back(record.substr(1));
    std::vector<std::string> expected_lines = crlf_records(read_file(expected / "stdout"));
    std::erase_if(expected_lines, [](const std::string& line) {
      return line == " ::: INCIANDO CALCULOS :::" || line.empty() || line == "::: FIM DOS CALCULOS :::" ||
             line.starts_with("delta_grao = ") || line.starts_with("ativacao = ");
    });
    EXPECT_EQ(shown, expected_lines);
  }
}

// ---------------------------------------------------------------------------
// The newer models: a constant-property propellant, the corrected balance and
// the bracketed search, with the named file's default search settings.

motor_model knsb_model() {
  motor_model m;
  m.propellant = knsb_propellant();
  m.balance = mass_balance::corrected;
  m.search = pressure_search::bracketed;
  return m;
}

run_parameters with_named_defaults(run_parameters p) {
  p.propellant_density = 1750;
  p.a = 8.26e-3 * std::pow(10.0, -6 * 0.319);
  p.n = 0.319;
  p.tolerance = 0.1;
  p.relax = 0.25;
  p.ho = 100;
  p.max_iterations = 200;
  return p;
}

// A BATES grain of some 23 kg: 150 by 60 mm, 900 mm long, on a 32 mm throat.
run_parameters large_bates() {
  run_parameters p = with_named_defaults(knsu_motor());
  p.grain_type = 6;
  p.grain_outer_diameter = 0.15;
  p.grain_core_diameter = 0.06;
  p.grain_length = 0.9;
  p.throat_diameter = 0.032;
  return p;
}

struct model_result : march_result {
  std::optional<mass_check> mass;
};

model_result run_model_march(run_parameters params, const motor_model& model) {
  const run_constants constants = run_constants_of(params);
  record_log console;
  grain_state grain = grain_setup(params);
  collected_steps sink;
  const run_totals totals = time_march(params, {burn_rate_law_of(params, no_table, model)}, grain, constants, sink, console,
                                       model);
  model_result r;
  r.rows = sink.rows;
  r.totals = totals;
  r.params = params;
  r.console_records = console.records;
  r.mass = mass_check_of(params, model, totals, loaded_propellant_mass(params));
  return r;
}

// A small and a large motor conserve their propellant within 0.1 % with the
// default settings: every step from ignition on finds its pressure (none is
// lost at ambient), and the ejected gas plus the gas left in the chamber
// equals the burned propellant. Their peak pressure agrees within 0.1 % with
// a run at a 1000 times tighter tolerance.
TEST(time_march, newer_models_conserve_the_propellant) {
  for (const run_parameters& motor : {with_named_defaults(knsu_motor()), large_bates()}) {
    SCOPED_TRACE(motor.grain_outer_diameter);
    const model_result m = run_model_march(motor, knsb_model());
    expect_rows_in_order(m);
    ASSERT_TRUE(m.mass);
    EXPECT_GT(m.mass->loaded, motor.grain_type == 6 ? 20.0 : 0.1);
    EXPECT_EQ(m.totals.unconverged_steps, 0);
    EXPECT_EQ(m.totals.end, march_end::complete);
    EXPECT_LT(std::abs(m.mass->difference_share), 1e-3)
        << "loaded " << m.mass->loaded << ", ejected " << m.mass->ejected << ", gas left " << m.mass->gas_left
        << ", unburnt " << m.mass->unburnt;
    EXPECT_GT(m.rows.front().p, motor.atmospheric_pressure);

    run_parameters tight = motor;
    tight.tolerance = motor.tolerance / 1000;
    const model_result t = run_model_march(tight, knsb_model());
    EXPECT_NEAR(m.totals.max_pressure / t.totals.max_pressure, 1, 1e-3);
  }
}

// A fixed exit of expansion ratio 12 over-expands once the chamber falls
// below some 7 bar: its tail-off runs on, whatever the thrust, until the
// chamber is back at the ambient within the search's tolerance (and the
// propellant is conserved), with the separated nozzle's thrust never below zero
// and above zero while the throat is choked. The fits with a fixed exit
// (relaxed secant, which ends on its step) end as close to the ambient as
// that search resolves, never on a step whose pressure rises or fails; an
// ideal nozzle still ends at 0.3 N.
TEST(time_march, fixed_exit_tail_off_ends_at_the_ambient) {
  struct exit_case {
    const char* name;
    motor_model model;
  };
  motor_model knsb = knsb_model();
  knsb.nozzle.exit_diameter = 0.01 * std::sqrt(12.0);
  motor_model fits;
  fits.nozzle.exit_diameter = 0.01 * std::sqrt(12.0);
  const exit_case cases[] = {{"constant properties", knsb}, {"fits", fits}};
  for (const exit_case& c : cases) {
    SCOPED_TRACE(c.name);
    const run_parameters params = with_named_defaults(knsu_motor());
    const model_result m = run_model_march(params, c.model);
    expect_rows_in_order(m);
    EXPECT_EQ(m.totals.end, march_end::complete);
    const double pa = params.atmospheric_pressure;
    const std::size_t b = burning_rows(m);
    ASSERT_LT(b + 2, m.rows.size());
    const bool secant = c.model.search == pressure_search::relaxed_secant;
    EXPECT_LE(m.rows.back().p - pa, secant ? 0.005 * pa : params.tolerance);
    if (secant) {
      EXPECT_EQ(m.totals.unconverged_steps, 0);
    }
    std::size_t separated_thrust = 0;
    for (std::size_t k = b; k + 1 < m.rows.size(); ++k) {
      const step_record& s = m.rows[k];
      EXPECT_GT(s.p - pa, params.tolerance) << s.i;
      EXPECT_LT(m.rows[k + 1].p, s.p) << s.i;
      EXPECT_GE(s.Fd, 0) << s.i;
      // Over-expanded below 0.4 pa, yet pushing: the nozzle cut where it separates.
      if (s.p < 7e5 && s.p > 2 * pa) {
        EXPECT_GT(s.Fd, 0) << s.i;
        ++separated_thrust;
      }
    }
    EXPECT_GT(separated_thrust, 0u);
    if (m.mass) {
      EXPECT_LT(std::abs(m.mass->difference_share), 1e-3);
    }
  }
  const model_result ideal = run_model_march(with_named_defaults(knsu_motor()), knsb_model());
  EXPECT_LE(ideal.rows.back().Fd, tail_off_thrust);
  EXPECT_GT(ideal.rows.back().p - ideal.params.atmospheric_pressure, ideal.params.tolerance);
}

// The cone ports keep a burning area in their formulas once they reach the
// casing, more than the propellant left: the newer models end the burn when
// the loaded propellant is burned, with every step pressurised and the mass
// closed, where the grain's end test would come later.
TEST(time_march, newer_models_end_the_burn_with_the_propellant) {
  run_parameters cone = with_named_defaults(knsu_motor());
  cone.grain_type = 9;
  cone.grain_core_diameter = 0;
  cone.cone_diameter_1 = 0.01;
  cone.cone_diameter_2 = 0.03;
  cone.throat_diameter = 0.014;
  const model_result m = run_model_march(cone, knsb_model());
  EXPECT_TRUE(m.totals.propellant_exhausted);
  EXPECT_EQ(m.totals.unconverged_steps, 0);
  ASSERT_TRUE(m.mass);
  EXPECT_LT(std::abs(m.mass->difference_share), 1e-3);
  EXPECT_DOUBLE_EQ(m.totals.burned_volume, m.mass->loaded / cone.propellant_density);
  EXPECT_EQ(m.totals.end, march_end::complete);
}

// With burn-rate ranges every step takes a and n from the range holding the
// previous pressure (the table's columns show them), and the burning steps
// whose previous pressure lay outside the data are counted with how far they
// lay: below the lowest range at ignition, above the highest at the peak.
TEST(time_march, burn_rate_ranges_by_the_previous_pressure) {
  struct row {
    const char* name;
    std::vector<burn_rate_range> ranges;
    bool leaves;  // the pressure leaves the data
    bool above;
  };
  const double a1 = 8.26e-3 * std::pow(10.0, -6 * 0.319);
  const row rows[] = {
      {"data from 1 MPa", {{1e6, 3e6, a1, 0.319}, {3e6, 2e7, a1 * 1.1, 0.319}}, true, false},
      {"data up to 1 MPa", {{1e5, 5e5, a1, 0.319}, {5e5, 1e6, a1 * 0.9, 0.319}}, true, true},
      // Published data start just above the ambient: the ignition and the
      // end of the tail-off below them do not leave the data.
      {"data from 0.103 MPa", {{1.03e5, 3e6, a1, 0.319}, {3e6, 2e7, a1 * 1.1, 0.319}}, false, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    motor_model model = knsb_model();
    model.ranges = r.ranges;
    const model_result m = run_model_march(with_named_defaults(knsu_motor()), model);
    const double ignition = 2 * m.params.atmospheric_pressure;
    double p_prev = m.params.atmospheric_pressure;
    std::int64_t outside = 0;
    double farthest = 0;
    double first = 0;
    for (const step_record& s : m.rows) {
      const range_in_force in_force = burn_rate_range_at(r.ranges, p_prev);
      EXPECT_EQ(s.a, in_force.a);
      EXPECT_EQ(s.n, in_force.n);
      const bool near_ignition = in_force.position == range_position::below && p_prev < ignition;
      if (burning(s) && in_force.position != range_position::inside && !near_ignition) {
        if (outside == 0) first = s.tempo;
        ++outside;
        farthest = std::max(farthest, in_force.outside_by);
      }
      p_prev = s.p;
    }
    EXPECT_EQ(outside > 0, r.leaves);
    EXPECT_EQ(m.totals.steps_outside_data, outside);
    EXPECT_EQ(m.totals.farthest_outside, farthest);
    EXPECT_EQ(m.totals.first_outside_time, first);
    if (r.leaves) {
      EXPECT_EQ(m.totals.farthest_above, r.above);
    }
  }
}

// A step of the bracketed search that finds no pressure is counted in either
// phase and named by its index, with where its search stopped; it stands at
// ambient pressure.
// The one tail-off step from ambient pressure with nothing burning has its
// pressure: ambient closes its balance exactly.
TEST(time_march, steps_without_pressure_counted_and_named) {
  run_parameters params = with_named_defaults(knsu_motor());
  params.max_iterations = 1;  // room for no bracket
  const model_result m = run_model_march(params, knsb_model());
  ASSERT_GT(m.rows.size(), 1u);
  for (const step_record& s : m.rows) EXPECT_EQ(s.p, params.atmospheric_pressure);
  EXPECT_EQ(m.totals.unconverged_steps, static_cast<std::int64_t>(burning_rows(m)));
  EXPECT_EQ(burning_rows(m) + 1, m.rows.size());
  EXPECT_EQ(m.totals.first_unconverged_step, 1);
  EXPECT_EQ(m.totals.first_unconverged_time, params.time_step);
  // What the first one's search shows: it started from ambient, its one trial,
  // where the chamber still gains gas (the root lies higher).
  EXPECT_EQ(m.totals.first_unconverged_start, params.atmospheric_pressure);
  EXPECT_EQ(m.totals.first_unconverged_trial, params.atmospheric_pressure);
  EXPECT_GT(m.totals.first_unconverged_residual, 0);
}

}  // namespace
}  // namespace tervol

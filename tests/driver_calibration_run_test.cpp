// The calibration of a real motor by its static firing (tervol --calibrar):
// the worked example's motor fired by tervol itself with known factors,
// written as a logger's file (clean, or with noise, a tare and idle samples
// before ignition) and calibrated back; the zero of the load cell on such a
// record; the calibrated file, run as a user runs it, giving the report's
// figures byte for byte; the calibrated file's text read back as the same
// motor; the warning of a motor outside the calibrating firing's pressures;
// and the refusals, each one line naming the file or the figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "../tools/firing_record.h"
#include "csv_reading.h"
#include "driver/calibration_report.h"
#include "driver/calibration_run.h"
#include "driver/motor_run.h"
#include "driver/run.h"
#include "input/measured_curve.h"
#include "input/named_motor.h"
#include "records/error.h"
#include "reports/decimal_text.h"
#include "reports/firing_figures.h"
#include "reports/project.h"
#include "support.h"

namespace tervol {
namespace {

using namespace tervol_test;

const fs::path example_dir = fs::path(TERVOL_SOURCE_DIR) / "examples" / "calibracao";

const calibration_subject& example_subject() {
  static const calibration_subject s = calibration_subject_of(read_named_motor_file((example_dir / "motor.toml").string()));
  return s;
}

firing_curve fired_with(const calibration_subject& s, const calibration_factors& f) {
  return firing_of_named_text(named_file_text(calibrated_motor(s, f), ""), s.motor.file_name);
}

calibration_factors factors(double Et, double efficiency, double a_factor) {
  calibration_factors f;
  f.Et = Et;
  f.efficiency = efficiency;
  f.a_factor = a_factor;
  return f;
}

calibration_result calibrated_by(const std::string& record, bool fit_n = false) {
  const calibration_subject& s = example_subject();
  const measured_curve curve = read_measured_curve(in_memory_text{record, "ensaio.csv"});
  return calibrate(calibration_request_of(s, curve, "ensaio.csv", fit_n), calibration_candidates(s, 4, "ensaio.csv"));
}

double figure(const firing_figures& f, matched_figure m) {
  switch (m) {
    case matched_figure::total_impulse: return f.total_impulse;
    case matched_figure::burn_time: return f.burn_time;
    case matched_figure::mean_pressure: return f.mean_pressure;
  }
  return std::nan("");
}

struct recovery_case {
  const char* name;
  firing_record_settings record;
  calibration_factors truth;
  double tolerance;
};

firing_record_settings record_of(double noise, double tare, double idle, bool pressure, bool spreadsheet) {
  firing_record_settings s;
  s.noise = noise;
  s.tare = tare;
  s.idle = idle;
  s.with_pressure = pressure;
  s.spreadsheet = spreadsheet;
  s.ambient = example_subject().input.params.atmospheric_pressure;
  s.seed = 7;
  return s;
}

// Each factor found back within the tolerance, and the calibrated motor
// meeting the firing's impulse, burn time and (with pressure) mean pressure
// within 0.5 %, with nothing reported as missed.
TEST(calibration_run, known_factors_are_found_back) {
  const double file_Et = example_subject().motor.nozzle.Et;
  const recovery_case cases[] = {
      {"clean, with pressure", record_of(0, 0, 0, true, false), factors(0.90, 0.92, 1.10), 0.005},
      {"2 % noise, 1 % tare, a second at rest", record_of(0.02, 0.01, 1.0, true, true), factors(0.90, 0.92, 1.10),
       0.02},
      {"thrust only, the file's Et", record_of(0, 0, 0, false, false), factors(file_Et, 0.92, 1.10), 0.01},
  };
  for (const recovery_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string record = firing_record_text(fired_with(example_subject(), c.truth), c.record);
    const calibration_result r = calibrated_by(record);
    const calibration_factors& found = r.after.factors;
    EXPECT_NEAR(found.Et / c.truth.Et, 1, c.record.with_pressure ? c.tolerance : 0);
    EXPECT_NEAR(found.efficiency / c.truth.efficiency, 1, c.tolerance);
    EXPECT_NEAR(found.a_factor / c.truth.a_factor, 1, c.tolerance);
    EXPECT_TRUE(r.misses.empty());
    std::vector<matched_figure> matched = {matched_figure::total_impulse, matched_figure::burn_time};
    if (c.record.with_pressure) matched.push_back(matched_figure::mean_pressure);
    for (matched_figure m : matched)
      EXPECT_NEAR(figure(r.after.figures, m) / figure(r.measured, m), 1, calibration_tolerance);
  }
}

// The fit of a and n on a firing of the propellant's own law lands within
// a tenth of that law's n, over the pressures the firing reached, and the
// motor with it meets the firing. (On this clean firing it puts n some 9 %
// low: the rate the record implies, p / (rho c* Kn), leaves out the gas the
// chamber stores, in the volume the grain frees and as its pressure
// changes, a share of the burned mass that moves with the pressure; the
// refinement then moves a alone.)
TEST(calibration_run, fitted_law_finds_the_propellants_n) {
  const std::string record = firing_record_text(fired_with(example_subject(), factors(0.90, 0.92, 1.10)),
                                                record_of(0, 0, 0, true, false));
  const calibration_result r = calibrated_by(record, true);
  ASSERT_TRUE(r.after.factors.fitted);
  const burn_rate_fit& fit = *r.after.factors.fitted;
  const burn_rate_range& law = example_subject().input.model.ranges.front();
  EXPECT_NEAR(fit.n / law.n, 1, 0.10);
  EXPECT_GE(fit.pressure_low, r.pressure_low);
  EXPECT_LE(fit.pressure_high, r.pressure_high);
  EXPECT_TRUE(r.misses.empty());
}

// A record that starts at ignition keeps its zero; one with a second at
// rest before ignition loses exactly the offset those samples show, and its
// curve is then the one written without the offset.
TEST(calibration_run, zero_of_the_load_cell) {
  const firing_curve fired = fired_with(example_subject(), factors(0.90, 0.92, 1.10));
  const measured_curve clean = read_measured_curve({firing_record_text(fired, record_of(0, 0, 0, true, false)), "a"});
  struct zero_case {
    double tare, idle;
    long zero_samples;
  };
  for (const zero_case& c : {zero_case{0.01, 0, 0}, zero_case{0.01, 1.0, 1000}, zero_case{0, 1.0, 1000}}) {
    SCOPED_TRACE(c.idle);
    const std::string text = firing_record_text(fired, record_of(0, c.tare, c.idle, true, false));
    const measured_curve m = read_measured_curve({text, "ensaio.csv"});
    EXPECT_EQ(m.zero_samples, c.zero_samples);
    if (c.zero_samples == 0) {
      EXPECT_EQ(m.thrust_zero, 0);
      ASSERT_EQ(m.thrust.size(), clean.thrust.size());
      continue;
    }
    // The offset as the idle rows wrote it.
    std::istringstream rows(text);
    std::string line;
    for (int k = 0; k < 3; ++k) std::getline(rows, line);
    EXPECT_EQ(m.thrust_zero, std::stod(line.substr(line.find(',') + 1)));
    const std::size_t idle = static_cast<std::size_t>(c.zero_samples);
    ASSERT_EQ(m.thrust.size(), clean.thrust.size() + idle);
    for (std::size_t i = 0; i < clean.thrust.size(); i += 97)
      EXPECT_NEAR(m.thrust[idle + i], clean.thrust[i], 1.5e-4) << i;
  }
}

// The number in the report's column `column` (0: measured) of the line
// that starts with `label`.
double report_value(const std::vector<std::string>& lines, const std::string& label, int column) {
  for (const std::string& line : lines) {
    if (line.find(label) == std::string::npos) continue;
    std::istringstream in(line.substr(line.find(label) + label.size()));
    double v = 0;
    for (int k = 0; k <= column; ++k) in >> v;
    return v;
  }
  ADD_FAILURE() << label;
  return std::nan("");
}

// The example calibrated as a user runs it: the three outputs and the
// report on the console and in the guide; then the calibrated file run as a motor of its own,
// whose curve (its CSV history) gives the report's "after" column byte for
// byte, with no warning of the firing's pressures.
TEST(calibration_run, calibrated_file_runs_as_its_report_says) {
  scratch_dir dir("calibration");
  const fs::path work = dir.path() / "work";
  fs::create_directories(work / "output");
  for (const char* f : {"tervol.in", "motor.toml", "ensaio.csv"}) fs::copy_file(example_dir / f, work / f);
  run_options options;
  options.path_env = "/nonexistent";
  options.args = {"--calibrar", "ensaio.csv"};
  const run_result calibration = run_in(work, options);
  ASSERT_EQ(calibration.status, 0) << calibration.err;
  const std::string T = "KNSU BATES";
  const std::vector<std::string> report = file_records(work / "output" / (T + "_calibracao.txt"));
  // On the console, and in the guide's worked example as it stands.
  const std::string guide = read_file(fs::path(TERVOL_SOURCE_DIR) / "docs" / "guia.md");
  for (const std::string& line : report) {
    EXPECT_NE(calibration.out.find(line), std::string::npos) << line;
    EXPECT_NE(guide.find(line + "\n"), std::string::npos) << line;
  }
  EXPECT_TRUE(fs::exists(work / "output" / (T + "_calibracao.gnu")));

  const std::string calibrated = read_file(work / "output" / (T + "_calibrado.toml"));
  write_file(work / "tervol.in", "'output/" + T + "_calibrado.toml'\n");
  const run_result run = run_in(work, "/nonexistent");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("ensaio estático"), std::string::npos) << run.err;
  const csv_file csv = read_csv_file(read_file(work / "output" / (T + ".csv")));
  ASSERT_TRUE(csv.problems.empty());
  std::vector<double> t, F, p;
  for (const std::vector<std::string>& row : csv.rows) {
    t.push_back(std::stod(row[0]));
    F.push_back(std::stod(row[1]));
    p.push_back(std::stod(row[2]));
  }
  const firing_figures f = figures_of(t, F, p);
  struct shown {
    const char* label;
    double value;
  };
  for (const shown& s : {shown{"Impulso total (N.s)", f.total_impulse}, shown{"Pressão máxima (bar)", f.peak_pressure * 1e-5},
                         shown{"Pressão média (bar)", f.mean_pressure * 1e-5}, shown{"Tempo de queima (s)", f.burn_time},
                         shown{"Empuxo máximo (N)", f.peak_thrust}, shown{"Empuxo médio (N)", f.mean_thrust}}) {
    EXPECT_EQ(fixed(report_value(report, s.label, 2), 4), fixed(s.value, 4)) << s.label;
  }
  // The calibrated file carries what the next motor needs.
  for (const char* key : {"eficiencia = ", "eficiencia_temperatura = ", "pressao_ensaio_min = ", "pressao_ensaio_max = ",
                          "[[propelente.faixa]]", "k_bifasico = "})
    EXPECT_NE(calibrated.find(key), std::string::npos) << key;
}

// The text of a motor read back is the same motor: the same text again, and
// the same firing.
TEST(calibration_run, named_file_text_reads_back_as_the_same_motor) {
  const calibration_subject& s = example_subject();
  const motor_description m = calibrated_motor(s, factors(0.9012345678901234, 0.9187654321, 1.1034567), std::pair{4.4e6, 5.9e6});
  const std::string text = named_file_text(m, "# ensaio\n");
  const motor_description back = read_named_motor(in_memory_text{text, "motor.toml"});
  EXPECT_EQ(named_file_text(back, "# ensaio\n"), text);
  EXPECT_EQ(back.nozzle.Et, m.nozzle.Et);
  EXPECT_EQ(back.propellant.ranges.front().a, m.propellant.ranges.front().a);
  EXPECT_EQ(back.propellant.test_pressure_max, 5.9e6);
  const firing_curve a = firing_of_named_text(text, "a.toml");
  const firing_curve b = fired_with(s, factors(0.9012345678901234, 0.9187654321, 1.1034567));
  EXPECT_EQ(a.F, b.F);
  EXPECT_EQ(a.p, b.p);
}

// Every named motor of the whole-run fixtures, written out and read back,
// is the same motor: the same text again, and the same run.
TEST(calibration_run, every_fixture_motor_reads_back_as_itself) {
  for (const auto& entry : fs::directory_iterator(fs::path(TERVOL_SOURCE_DIR) / "tests" / "runs")) {
    const fs::path file = entry.path() / "motor.toml";
    if (!fs::exists(file)) continue;
    SCOPED_TRACE(file.string());
    const motor_description motor = read_named_motor(in_memory_text{read_file(file), "motor.toml"});
    if (!motor.propellant.table.empty()) continue;  // its table file lies beside it
    const std::string text = named_file_text(motor, "");
    const motor_description back = read_named_motor(in_memory_text{text, "motor.toml"});
    EXPECT_EQ(named_file_text(back, ""), text);
    const run_input a = run_input_of(motor), b = run_input_of(back);
    EXPECT_EQ(a.named.has_value(), b.named.has_value());
    EXPECT_EQ(a.motor_case.has_value(), b.motor_case.has_value());
    const run_figures fa = run_figures_of(a, burn_rate_table{}), fb = run_figures_of(b, burn_rate_table{});
    EXPECT_EQ(fa.totals.total_impulse, fb.totals.total_impulse);
    EXPECT_EQ(fa.totals.max_pressure, fb.totals.max_pressure);
    EXPECT_EQ(fa.totals.end_time, fb.totals.end_time);
    EXPECT_EQ(fa.warnings, fb.warnings);
  }
}

// A motor of a calibrated propellant warns, after its run, when its peak
// pressure passes the firing's highest or its mean pressure stays below the
// lowest; inside them, or without them, it does not.
TEST(calibration_run, motor_outside_the_firings_pressures_warns) {
  const calibration_subject& s = example_subject();
  const run_figures own = run_figures_of(s.input, burn_rate_table{});
  const double peak = own.totals.max_pressure, mean = own.totals.mean_pressure;
  struct warning_case {
    std::optional<std::pair<double, double>> covered;
    const char* expected;  // nullptr: no warning
  };
  const warning_case cases[] = {
      {std::nullopt, nullptr},
      {std::pair{mean * 0.9, peak * 1.1}, nullptr},
      {std::pair{mean * 0.5, peak * 0.95}, "a pressão máxima da câmara"},
      {std::pair{mean * 1.05, peak * 2}, "a pressão média da câmara"},
  };
  for (const warning_case& c : cases) {
    SCOPED_TRACE(c.expected ? c.expected : "none");
    const run_input input = run_input_of(calibrated_motor(s, factors(s.motor.nozzle.Et, 1, 1), c.covered));
    const run_figures f = run_figures_of(input, burn_rate_table{});
    std::vector<std::string> outside;
    for (const std::string& w : f.warnings)
      if (w.find("ensaio estático") != std::string::npos) outside.push_back(w);
    if (c.expected == nullptr) {
      EXPECT_TRUE(outside.empty());
    } else {
      ASSERT_EQ(outside.size(), 1u);
      EXPECT_EQ(outside[0].rfind(c.expected, 0), 0u) << outside[0];
    }
  }
}

// Refused with the figures or the file that show why: a motor of one of the
// four original propellants, a firing that cannot be of this motor, a fit
// of a and n without pressure, and a firing that asks for a nozzle better
// than the ideal one.
TEST(calibration_run, firings_that_cannot_calibrate_the_motor_are_refused) {
  const calibration_subject& s = example_subject();
  firing_curve four_times = fired_with(s, factors(0.95, 1, 1));
  for (double& F : four_times.F) F = 4 * F;
  const std::string strong = firing_record_text(four_times, record_of(0, 0, 0, true, false));
  firing_curve too_much_thrust = fired_with(s, factors(0.95, 1, 1));
  for (double& F : too_much_thrust.F) F = 1.2 * F;
  const std::string beyond_nozzle = firing_record_text(too_much_thrust, record_of(0, 0, 0, true, false));
  const std::string thrust_only =
      firing_record_text(fired_with(s, factors(0.95, 0.92, 1.1)), record_of(0, 0, 0, false, false));
  const calibration_subject original = calibration_subject_of(
      read_named_motor_file((fs::path(TERVOL_SOURCE_DIR) / "examples" / "knsu_bates" / "motor.toml").string()));
  struct refusal_case {
    const calibration_subject* subject;
    const std::string* record;
    bool fit_n;
    const char* expected;
  };
  const refusal_case cases[] = {
      {&original, &thrust_only, false, "motor.toml: o propelente 'KNSu 65/35' é um dos quatro originais"},
      {&s, &strong, false, "ensaio.csv: o ensaio não pode ser deste motor: impulso total medido"},
      {&s, &thrust_only, true, "ensaio.csv: --ajustar-n pede a pressão da câmara"},
      {&s, &beyond_nozzle, false, "ensaio.csv: o ensaio pede eficiencia = 1.2"},
  };
  for (const refusal_case& c : cases) {
    SCOPED_TRACE(c.expected);
    const measured_curve curve = read_measured_curve(in_memory_text{*c.record, "ensaio.csv"});
    try {
      calibrate(calibration_request_of(*c.subject, curve, "ensaio.csv", c.fit_n), calibration_candidates(*c.subject, 2, "ensaio.csv"));
      ADD_FAILURE() << "not refused";
    } catch (const run_error& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.expected), std::string::npos) << what;
      EXPECT_EQ(what.find('\n'), std::string::npos);
    }
  }
}

// The command line and the measured file as the program meets them: each
// refusal one Portuguese line naming the argument or the file, and nothing
// written in output/.
TEST(calibration_run, command_line_refusals) {
  scratch_dir dir("calibration-refusals");
  const fs::path work = dir.path() / "work";
  fs::create_directories(work / "output");
  fs::create_directories(work / "pasta");
  for (const char* f : {"tervol.in", "motor.toml"}) fs::copy_file(example_dir / f, work / f);
  write_file(work / "quebrado.csv", "tempo (s),empuxo (N)\n0,1\n0.001,x\n");
  ASSERT_EQ(mkfifo((work / "fifo").c_str(), 0644), 0);
  struct command_case {
    std::vector<std::string> args;
    int status;
    const char* expected;
  };
  const command_case cases[] = {
      {{"--calibrar"}, 2, "tervol: --calibrar: falta o arquivo do ensaio"},
      {{"--ajustar-n"}, 2, "tervol: --ajustar-n: só vale com --calibrar ENSAIO"},
      {{"--calibrar", "a.csv", "--calibrar", "b.csv"}, 2, "tervol: --calibrar: a calibração é por um só ensaio"},
      {{"--calibrar", "a.csv", "--varrer", "x"}, 2, "tervol: '--varrer': opção desconhecida junto de --calibrar"},
      {{"--calibrar", "falta.csv"}, 1, "tervol: falta.csv: não foi possível abrir o arquivo"},
      {{"--calibrar", "pasta"}, 1, "tervol: pasta: não foi possível abrir o arquivo (é um diretório)"},
      {{"--calibrar", "fifo"}, 1, "tervol: fifo: não foi possível abrir o arquivo (é um FIFO, não um arquivo comum)"},
      {{"--calibrar", "quebrado.csv"}, 1, "tervol: quebrado.csv, linha 3"},
  };
  for (const command_case& c : cases) {
    SCOPED_TRACE(c.expected);
    run_options options;
    options.path_env = "/nonexistent";
    options.args = c.args;
    const run_result r = run_in(work, options);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err.rfind(c.expected, 0), 0u) << r.err;
    if (c.status == 1) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_TRUE(fs::is_empty(work / "output"));
  }
}

}  // namespace
}  // namespace tervol

// The RASP motor file, read back by the rules of OpenRocket's and
// thrustcurve.org's loaders and measured against the rows it stands for: its
// shape (the interpolated curve within 2 % of the peak thrust at every row with
// thrust) and its impulse (within 1 %, counting the ramp from (0, 0)), on every
// whole-run fixture and on synthetic curves that are hard to thin; the NFPA
// designation; the runs that get no file; and a curve cut by max_steps.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "eng_reading.h"
#include "grain/grain.h"
#include "records/text.h"
#include "reports/curve_fit.h"
#include "reports/designation.h"
#include "reports/eng.h"
#include "reports/motor_case.h"
#include "reports/motor_file_text.h"
#include "support.h"

namespace {

using namespace tervol_test;
using tervol::curve_point;

// The strict reader itself: a sound file passes, and each broken rule of the
// simulators' loaders is found.
TEST(strict_motor_file_reader, finds_each_broken_rule) {
  const std::string header = "H101 50 100 P 0.28863 0.28863 tervol\r\n";
  const std::string body = "0.0010 34.191\r\n0.5000 80.500\r\n1.0000 0\r\n";
  EXPECT_TRUE(read_motor_file("; motor\r\n" + header + body).problems.empty());
  EXPECT_TRUE(read_motor_file("H101 54 130 3-5.5-8 0.28863 0.61 tervol\r\n" + body).problems.empty());
  struct broken_case {
    const char* rule;
    std::string bytes;
  };
  const broken_case cases[] = {
      {"comment off column 0", " ; motor\r\n" + header + body},
      {"six header fields", "H101 50 100 P 0.28863 tervol\r\n" + body},
      {"designation", "H 50 100 P 0.28863 0.28863 tervol\r\n" + body},
      {"delays by commas", "H101 50 100 3,5 0.28863 0.5 tervol\r\n" + body},
      {"delays ending in a dash", "H101 50 100 3-5- 0.28863 0.5 tervol\r\n" + body},
      {"exponent in the header", "H101 5e1 100 P 0.28863 0.28863 tervol\r\n" + body},
      {"exponent in a point", header + "1.0E-03 34.191\r\n0.5000 80.500\r\n1.0000 0\r\n"},
      {"negative thrust", header + "0.0010 -34.191\r\n0.5000 80.500\r\n1.0000 0\r\n"},
      {"times not increasing", header + "0.5000 34.191\r\n0.5000 80.500\r\n1.0000 0\r\n"},
      {"zero inside", header + "0.0010 0\r\n0.5000 80.500\r\n1.0000 0\r\n"},
      {"no closing zero", header + "0.0010 34.191\r\n0.5000 80.500\r\n"},
      {"bare line feeds", "H101 50 100 P 0.28863 0.28863 tervol\n0.0010 34.191\n1.0000 0\n"},
      {"not ASCII", "; Empuxo m\xC3\xA9" "dio\r\n" + header + body},
  };
  for (const broken_case& c : cases) {
    EXPECT_FALSE(read_motor_file(c.bytes).problems.empty()) << c.rule;
  }
}

// ---------------------------------------------------------------------------
// Synthetic runs fed to the curve as the march feeds it.

class eng_file_test : public ::testing::Test {
 protected:
  scratch_dir dir_{"eng", scratch_dir::working};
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
  params.max_steps = 100000;
  return params;
}

std::optional<double> mass_of(const tervol::run_parameters& params) { return tervol::loaded_propellant_mass(params); }

struct fed_run {
  tervol::thrust_curve curve;
  tervol::run_totals totals;
  std::vector<curve_point> rows;
};

// Rows i = 1 ... max_rows at i * time_step with thrust(i, t), the totals
// formed as the march forms them; the run ends after a row past `burn_end` s
// with 0.3 N or less.
fed_run feed(double time_step, std::int32_t max_rows, const std::function<double(std::int32_t, double)>& thrust,
             double burn_end = 0) {
  fed_run run;
  for (std::int32_t i = 1; i <= max_rows; ++i) {
    tervol::step_record step;
    step.i = i;
    step.tempo = i * time_step;
    step.Fd = thrust(i, step.tempo);
    run.curve.put_step(step);
    run.rows.push_back({step.tempo, step.Fd});
    run.totals.total_impulse += step.Fd * time_step;
    run.totals.row_count += 1;
    run.totals.end_time = step.tempo;
    if (step.tempo > burn_end && step.Fd <= 0.3) break;
  }
  run.totals.mean_thrust = run.totals.total_impulse / run.totals.end_time;
  return run;
}

motor_file write_and_read(const tervol::run_parameters& params, const fed_run& run) {
  EXPECT_EQ(tervol::write_eng_file(params, run.totals, run.curve, mass_of(params)), std::nullopt);
  return read_motor_file(read_file("output/" + tervol::trimmed(params.title) + ".eng"));
}

// A plausible burn: a linear rise to 200 N at 0.05 s, a progressive-regressive
// plateau with its peak of 250 N at 0.775 s, and from 1.5 s an exponential
// tail-off.
double burn_thrust(double t) {
  const double pi = std::numbers::pi;
  if (t < 0.05) return 200 * t / 0.05;
  if (t < 1.5) return 200 + 50 * std::sin(pi * (t - 0.05) / 1.45);
  return 200 * std::exp(-(t - 1.5) / 0.05);
}

// ---------------------------------------------------------------------------

TEST(eng_designation, class_letter_then_rounded_average_thrust) {
  struct designation_case {
    double J, F;
    const char* expected;
  };
  const designation_case cases[] = {
      {0.2, 0.12, "1/8A0"},  {0.3125, 1.6, "1/8A2"},     {0.5, 0.5, "1/4A1"},       {1.0, 2.0, "1/2A2"},
      {2.5, 3.4, "A3"},      {160, 75.3125, "G75"},      {160.0001, 75.3125, "H75"}, {10240, 4567.89, "M4568"},
      {20000, 5000, "N5000"}, {20480.5, 7000.2, "O7000"}, {1e12, 5, "Z5"},
  };
  for (const designation_case& c : cases) {
    EXPECT_EQ(tervol::eng_designation(c.J, c.F), c.expected) << c.J << " N s";
  }
}

// The motor files' masses keep four significant figures (a micro motor's
// 0.4536 g is not 0.00045 kg), and their delays come sorted, each once.
TEST(motor_file_text, masses_and_delays) {
  struct mass_case {
    double v;
    int decimals;
    const char* text;
  };
  const mass_case masses[] = {{0.28863382, 5, "0.28863"}, {0.00045359237, 5, "0.0004536"}, {0.0123456, 5, "0.01235"},
                              {0.0, 5, "0.00000"},          {288.6338, 3, "288.634"},        {0.45359237, 3, "0.4536"},
                              {1.5e-9, 5, "0.000000001500"}};
  for (const mass_case& c : masses) EXPECT_EQ(tervol::mass_text(c.v, c.decimals), c.text) << c.v;
  EXPECT_EQ(tervol::delays_text({7, 5, 7, 0}, "-"), "0-5-7");
  EXPECT_EQ(tervol::delays_text({7, 5, 7, 0}, ","), "0,5,7");
  EXPECT_EQ(tervol::delays_text({}, "-"), "P");
}

// A main burn of 100 N for a second, then a long tail of 3 N (below 5 % of the
// peak): the NFPA burn is the main burn, and so is the designation's average,
// far above the run's mean thrust.
TEST_F(eng_file_test, designation_takes_the_nfpa_burn) {
  const double dt = 1e-3;
  const fed_run run = feed(dt, 20000, [](std::int32_t, double t) {
    if (t < 0.1) return 1000 * t;
    if (t < 1.0) return 100.0;
    if (t < 1.01) return 100 - 9700 * (t - 1.0);
    return t < 10 ? 3.0 : 0.2;
  });
  const tervol::nfpa_burn burn = tervol::nfpa_burn_of(run.curve.polyline(dt));
  const double start = 0.005;
  const double end = 1.0 + 95.0 / 9700;
  EXPECT_NEAR(burn.start, start, 1e-6);
  EXPECT_NEAR(burn.end, end, 1e-6);
  // The rise from 5 N, the plateau and the fall to 5 N.
  const double impulse = (0.1 - start) * (5 + 100) / 2 + 0.9 * 100 + (end - 1.0) * (100 + 5) / 2;
  const double average = impulse / (end - start);
  EXPECT_NEAR(burn.impulse, impulse, 1e-3);
  EXPECT_NEAR(burn.average, average, 1e-3);

  const motor_file f = write_and_read(motor("nfpa", dt), run);
  EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
  ASSERT_EQ(f.header.size(), 7u);
  EXPECT_LT(run.totals.mean_thrust, 15);
  EXPECT_EQ(f.header[0], tervol::eng_designation(run.totals.total_impulse, average));
  EXPECT_EQ(class_of(f.header[0]), "G");
}

// Curves that are hard to thin, each within the goals: 2 % of the peak at every
// row with thrust (but within 1e-5 s of a jump that the spacing of the points
// cannot follow) and 1 % of the impulse.
TEST_F(eng_file_test, hard_curves_keep_their_shape_and_impulse) {
  struct hard_curve {
    const char* name;
    double dt;
    std::int32_t rows;
    double burn_end;
    std::function<double(std::int32_t, double)> thrust;
    std::vector<double> jumps;
  };
  const double pi = std::numbers::pi;
  const hard_curve cases[] = {
      // An end burner whose whole tail-off takes 9 ms after a 3 s plateau.
      {"cauda curta", 1e-4, 40000, 3.0,
       [](std::int32_t, double t) {
         if (t < 0.02) return 2500 * t;
         if (t < 3.0) return 50 + t;
         return 53 * std::exp(-(t - 3.0) / 0.0018);
       },
       {}},
      // A cone-and-plug motor: the main burn (peak 130 N) ends at 1.73 s, and
      // the plug burns on for five seconds with a 3.4-4.0 N sawtooth.
      {"tampao", 1e-3, 10000, 6.7,
       [pi](std::int32_t, double t) {
         if (t < 1.6) return 60 + 70 * std::sin(pi * t / 3.2);
         if (t < 1.73) return 130 - 970 * (t - 1.6);
         if (t < 6.73) return 4.0 - 0.6 * std::fmod(t - 1.73, 0.05) / 0.05;
         return 0.25;
       },
       {}},
      // Rows whose pressure solution did not converge until 87 ms, then 522 N
      // at once, a regressive burn and a tail-off.
      {"partida lenta", 1e-3, 2000, 0.6,
       [](std::int32_t i, double t) {
         if (i <= 87) return 0.0;
         if (t < 0.6) return 522 - 400 * (t - 0.087);
         return 317 * std::exp(-(t - 0.6) / 0.01);
       },
       {}},
      // Steps of a microsecond: the rise and a jump of 12 % of the peak at
      // 7.8 ms, closer than the least spacing of the points.
      {"microssegundos", 1e-6, 30000, 1.0,
       [](std::int32_t, double t) {
         if (t < 0.0078) return 10 + 15000 * t;
         return 145 + 300 * (t - 0.0078);
       },
       {0.0078}},
  };
  for (const hard_curve& c : cases) {
    SCOPED_TRACE(c.name);
    const fed_run run = feed(c.dt, c.rows, c.thrust, c.burn_end);
    const motor_file f = write_and_read(motor(c.name, c.dt), run);
    EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
    EXPECT_LE(shape_error(f.points, run.rows, c.jumps, tervol::eng_min_spacing), 0.02);
    // Across a jump the ramp is centred on it: no row misses by much more
    // than half the jump.
    for (double j : c.jumps) {
      const double jump = c.thrust(0, j + tervol::eng_min_spacing) - c.thrust(0, j - tervol::eng_min_spacing);
      for (const curve_point& r : run.rows) {
        if (std::fabs(r.t - j) > tervol::eng_min_spacing) continue;
        EXPECT_LE(std::fabs(curve_at(f.points, r.t) - r.F), 0.6 * jump) << r.t << " s";
      }
    }
    EXPECT_NEAR(tervol::curve_impulse(f.points), run.totals.total_impulse, 0.01 * run.totals.total_impulse);
  }
}

// Rows without thrust (pressure solutions that failed) in the middle of the
// burn: no zero inside the file, the curve follows the table down to them,
// and the impulse stays.
TEST_F(eng_file_test, rows_without_thrust_leave_no_zero_inside_the_curve) {
  const double dt = 1e-4;
  const fed_run run = feed(
      dt, 20000,
      [](std::int32_t i, double t) {
        if (i == 1 || i == 200 || (i >= 7740 && i <= 7760) || i == 18000) return 0.0;
        return burn_thrust(t);
      },
      1.5);
  ASSERT_EQ(run.totals.end_time, 18000 * dt) << "the zero row ends the tail-off";
  const motor_file f = write_and_read(motor("sem convergencia", dt), run);
  EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
  EXPECT_LE(shape_error(f.points, run.rows), 0.02);
  EXPECT_LT(curve_at(f.points, 7750 * dt), 1.0);
  EXPECT_NEAR(f.points.back().t, 18000 * dt, 0.5 * dt);
  EXPECT_NEAR(tervol::curve_impulse(f.points), run.totals.total_impulse, 0.01 * run.totals.total_impulse);
}

// A short curve is written as it is: no row is further from the file's curve
// than the rounding of its thrust, and the trapezoids from (0, 0) with the zero
// one step after the last row give the run's sum of Fd * dt.
TEST_F(eng_file_test, short_curve_is_written_exactly) {
  const double dt = 0.01;
  tervol::run_parameters params = motor("curto", dt);
  params.grain_type = 10;
  params.cone_diameter_1 = 0.012;
  params.cone_diameter_2 = 0.020;
  params.plug_length = 0.02;
  const fed_run run = feed(dt, 30, [](std::int32_t i, double) { return i < 30 ? 10.0 + i * (i % 3) : 0.25; });
  const motor_file f = write_and_read(params, run);
  EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
  ASSERT_EQ(f.header.size(), 7u);
  EXPECT_EQ(f.header[1], "29");
  EXPECT_EQ(f.header[2], "120.5");  // grain and plug
  EXPECT_EQ(f.header[6], "tervol");
  EXPECT_LE(shape_error(f.points, run.rows), 1e-5);
  EXPECT_NEAR(f.points.back().t, 0.31, 1e-9);
  EXPECT_NEAR(tervol::curve_impulse(f.points), run.totals.total_impulse, 1e-6 * run.totals.total_impulse);

  // A grain far smaller than any motor still gets sizes and masses that do not
  // read as zero.
  tervol::run_parameters tiny = motor("minimo", dt);
  tiny.grain_outer_diameter = 4e-5;
  tiny.grain_core_diameter = 2e-5;
  tiny.grain_length = 4e-5;
  const motor_file g = write_and_read(tiny, run);
  EXPECT_TRUE(g.problems.empty()) << ::testing::PrintToString(g.problems) << ::testing::PrintToString(g.header);
}

// A pressure solution that swings between two values every row: no line of a
// hundred points can follow it, but the file keeps its impulse within 1 %,
// both for a run that fits in the store and for one that is thinned.
TEST_F(eng_file_test, oscillating_thrust_keeps_its_impulse) {
  for (const double dt : {1e-3, 1e-4}) {
    SCOPED_TRACE(dt);
    const fed_run run = feed(
        dt, 40000,
        [](std::int32_t i, double t) {
          const double base = t < 3.0 ? 100 + 20 * t : 160 * std::exp(-(t - 3.0) / 0.1);
          return i % 2 == 0 ? base * 1.6 : base * 0.4;
        },
        3.0);
    const motor_file f = write_and_read(motor("oscila", dt), run);
    EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
    EXPECT_NEAR(tervol::curve_impulse(f.points), run.totals.total_impulse, 0.01 * run.totals.total_impulse);
  }
}

TEST_F(eng_file_test, a_million_rows_are_held_in_bounded_memory_and_keep_the_curve) {
  const double dt = 2e-6;
  const fed_run run = feed(dt, 1000000, [](std::int32_t, double t) { return burn_thrust(t); }, 1.5);
  ASSERT_GT(run.totals.row_count, 800000);
  EXPECT_LE(run.curve.vertex_count(), tervol::thrust_curve::store_limit);
  EXPECT_LT(run.curve.error_bound(), 0.001 * run.curve.peak());
  const motor_file f = write_and_read(motor("longo", dt), run);
  EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
  EXPECT_LE(shape_error(f.points, run.rows), 0.02);
  EXPECT_NEAR(tervol::curve_impulse(f.points), run.totals.total_impulse, 0.01 * run.totals.total_impulse);
}

// No positive mass or no thrust: no file, the reason in one line, and a motor
// file of the same title left by an earlier run removed.
TEST_F(eng_file_test, runs_without_a_motor_say_why_and_leave_no_file) {
  const double dt = 0.01;
  tervol::run_parameters params = motor("nada", dt);
  const std::string no_file = "o arquivo de motor ./output/nada.eng não foi gravado: ";

  write_file("output/nada.eng", "of an earlier run\r\n");
  const fed_run silent = feed(dt, 50, [](std::int32_t, double) { return 0.0; });
  EXPECT_EQ(tervol::write_eng_file(params, silent.totals, silent.curve, mass_of(params)),
            no_file + "nenhum passo teve empuxo; o de um ensaio anterior sai com os arquivos desta execução");
  EXPECT_FALSE(fs::exists("output/nada.eng"));

  const fed_run run = feed(dt, 50, [](std::int32_t, double) { return 20.0; });
  params.grain_type = 11;
  ASSERT_FALSE(mass_of(params).has_value());
  EXPECT_EQ(tervol::write_eng_file(params, run.totals, run.curve, mass_of(params)),
            no_file + "o tipo de grão 11 não tem massa de propelente");
  for (double mass : {0.0, -0.2, std::nan("")}) {
    EXPECT_EQ(tervol::write_eng_file(params, run.totals, run.curve, mass),
              no_file + "a massa de propelente embarcada não é positiva")
        << mass;
  }
  EXPECT_TRUE(fs::is_empty("output"));
}

// A march cut by max_steps says so in the comments.
TEST_F(eng_file_test, cut_curve_says_so) {
  const double dt = 1e-3;
  const fed_run full = feed(dt, 300, [](std::int32_t, double t) { return burn_thrust(t); });
  struct cut_case {
    tervol::march_end end;
    const char* comment;  // empty: none
  };
  const cut_case cases[] = {
      {tervol::march_end::complete, ""},
      {tervol::march_end::burn_cut, "; Curva cortada: a queima nao terminou em max_steps = 300 passos"},
      {tervol::march_end::tail_off_cut, "; Curva cortada: a despressurizacao nao terminou em max_steps = 300 passos"},
  };
  tervol::run_parameters params = motor("cortado", dt);
  params.max_steps = 300;
  for (const cut_case& c : cases) {
    tervol::run_totals totals = full.totals;
    totals.end = c.end;
    ASSERT_EQ(tervol::write_eng_file(params, totals, full.curve, mass_of(params)), std::nullopt);
    const motor_file f = read_motor_file(read_file("output/cortado.eng"));
    EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
    int cut_lines = 0;
    for (const std::string& line : f.comments) cut_lines += line.find("Curva cortada") != std::string::npos;
    EXPECT_EQ(cut_lines, *c.comment ? 1 : 0);
    if (*c.comment) {
      EXPECT_NE(std::find(f.comments.begin(), f.comments.end(), c.comment), f.comments.end());
    }
  }
}

}  // namespace

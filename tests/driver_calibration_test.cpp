// The calibration of a motor by its static firing, against a motor of closed
// form written here: a lumped chamber whose pressure follows the burning
// grain (p^(1-n) = a Kn rho c* at equilibrium, reached with a filling time),
// c* = c*ideal sqrt(Et) / Cd, F = eficiencia Cf(p) p At, and the web burned
// at r = a p^n. Its firing with known factors, clean or written out as a
// noisy logger's file with a tare, is calibrated back; the firings that
// cannot be of the motor are refused; and a motor that cannot meet the
// firing says which figure and why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "driver/calibration.h"
#include "input/measured_curve.h"
#include "records/error.h"
#include "reports/decimal_text.h"

namespace tervol {
namespace {

constexpr double pi = std::numbers::pi;

// The grain: two BATES segments (nearly neutral), or one tube burning on
// its port alone (progressive: its pressure more than quadruples).
enum class grain { bates, tube };

struct synthetic_motor {
  grain shape = grain::bates;
  double De = 0.040, Di = 0.015, L = 0.0675;  // m
  double At = pi / 4 * 0.010 * 0.010;        // m2
  double rho = 1800;                         // kg/m3
  double ideal_cstar = 900;                  // m/s
  double Cd = 0.95;
  double Et = 0.95, efficiency = 1.0;  // as the motor's file gives them
  double a = 1.007e-4, n = 0.319;      // m/s/Pa^n
  double pa = 101325;                  // Pa
  double filling = 0.005;              // s, the chamber's filling time
  double Cf_limit = 1.6;               // the thrust coefficient of an infinite expansion
  double dt = 1e-3;                    // s between samples
  double step_limit = 1e9;             // s: the simulation stops there
  bool applies_efficiency = true;

  int segments() const { return shape == grain::bates ? 2 : 1; }
  double length() const { return shape == grain::bates ? L : 0.1667; }
  double web() const { return shape == grain::bates ? std::min((De - Di) / 2, L / 2) : (De - Di) / 2; }
  double mass() const { return rho * segments() * pi / 4 * (De * De - Di * Di) * length(); }
  double Kn(double x) const {
    if (x >= web()) return 0;
    const double d = Di + 2 * x;
    if (shape == grain::tube) return pi * d * length() / At;
    return segments() * (pi * d * (L - 2 * x) + 2 * pi / 4 * (De * De - d * d)) / At;
  }
  // Ideal expansion to the ambient: 0 at the ambient pressure.
  double Cf(double p) const { return p > pa ? Cf_limit * std::sqrt(1 - std::pow(pa / p, 0.2)) : 0; }

  // The firing from ignition until the chamber is back within 0.1 % of the
  // peak of the ambient, sampled every dt, the march in steps of dt / 20.
  firing_curve fire(const calibration_factors& f) const {
    const double cstar = ideal_cstar * std::sqrt(f.Et) / Cd;
    const double a_law = f.a_factor * (f.fitted ? f.fitted->a : a);
    const double n_law = f.fitted ? f.fitted->n : n;
    const double eta = applies_efficiency ? f.efficiency : 1;
    firing_curve c;
    double p = pa, x = 0, peak = pa;
    const int substeps = 20;
    for (long i = 0;; ++i) {
      const double t = static_cast<double>(i) * dt;
      c.t.push_back(t);
      c.p.push_back(p);
      c.F.push_back(eta * Cf(p) * p * At);
      peak = std::max(peak, p);
      const bool burning = x < web();
      if (t >= step_limit || (!burning && p - pa < 1e-3 * (peak - pa))) break;
      for (int k = 0; k < substeps; ++k) {
        const double h = dt / substeps;
        const double r = a_law * std::pow(p, n_law);
        const double Kn_x = Kn(x);
        const double drive = Kn_x > 0 ? rho * r * Kn_x * cstar : pa;
        if (Kn_x > 0) x += r * h;
        p += (drive - p) / filling * h;
      }
    }
    return c;
  }

  fired_motor as_fired(bool original = false) const {
    fired_motor m;
    m.file_name = "motor.toml";
    m.propellant_name = original ? "KNSu 65/35" : "KNSB";
    m.original_propellant = original;
    m.throat_area = At;
    m.propellant_mass = mass();
    m.density = rho;
    m.Cd = Cd;
    m.Et = Et;
    m.efficiency = efficiency;
    m.ideal_cstar = ideal_cstar;
    m.ambient_pressure = pa;
    m.ideal_thrust_coefficient = [this](double p) { return Cf(p); };
    m.Kn_at = [this](double x) { return Kn(x); };
    return m;
  }
};

// The firing as a test stand's logger writes it: a second at rest before
// ignition, the load cell reading `tare` of the peak thrust at rest, every
// reading off by up to `noise` of itself (a fixed pseudo-random sequence;
// noise at rest is the reader's concern, whose zero it moves), the pressure
// gauge in bar; read back as the program reads such a file.
firing_curve logged(const firing_curve& c, double noise, double tare, double pa) {
  const double peak = *std::max_element(c.F.begin(), c.F.end());
  unsigned state = 20240611u;
  const auto jitter = [&] {
    state = state * 1103515245u + 12345u;
    return 1 + noise * (static_cast<double>((state >> 16) & 0x7fff) / 16383.5 - 1);
  };
  std::string text = "# ensaio de bancada\ntempo (s),empuxo (N),pressao (bar)\n";
  char row[160];
  const auto put = [&](double t, double F, double gauge) {
    std::snprintf(row, sizeof row, "%.6f,%.9g,%.9g\n", t, F * jitter() + tare * peak, gauge * 1e-5 * jitter());
    text += row;
  };
  const double dt = c.t[1] - c.t[0];
  for (int i = 1000; i > 0; --i) put(-dt * i, 0, 0);
  for (std::size_t i = 0; i < c.t.size(); ++i) put(c.t[i], c.F[i], c.p[i] - pa);
  const measured_curve read = read_measured_curve({text, "ensaio.csv"});
  return {read.time, read.thrust, chamber_pressure(read, pa)};
}

calibration_request request_for(const synthetic_motor& motor, firing_curve measured, bool fit_n = false) {
  calibration_request r;
  r.firing_file = "ensaio.csv";
  r.measured = std::move(measured);
  r.motor = motor.as_fired();
  r.fit_n = fit_n;
  return r;
}

candidate_runner runner_of(const synthetic_motor& motor, std::size_t tasks = 4) {
  return parallel_candidates([&motor](const calibration_factors& f) { return motor.fire(f); }, tasks);
}

void expect_close(double got, double expected, double tolerance, const char* what) {
  EXPECT_NEAR(got / expected, 1, tolerance) << what << ": " << got << " against " << expected;
}

TEST(calibration, recovers_the_factors_of_a_firing) {
  const synthetic_motor bates;
  synthetic_motor tube;
  tube.shape = grain::tube;
  // A chamber slow to fill and to empty: a rounded knee and a long tail-off,
  // which move the starting values off; the refinement brings them back.
  synthetic_motor slow;
  slow.filling = 0.04;
  const struct {
    const char* name;
    const synthetic_motor& motor;
    bool pressure;
    double noise, tare;
    bool fit_n;
    calibration_factors truth;
    double tolerance;
    bool start_off = false;  // the steps before the refinement miss a factor by more than the tolerance
  } cases[] = {
      {"clean firing", bates, true, 0, 0, false, {0.90, 0.92, 1.10, {}}, 0.005},
      {"noisy logger with a tare", bates, true, 0.02, 0.01, false, {0.90, 0.92, 1.10, {}}, 0.02},
      {"slow chamber", slow, true, 0, 0, false, {0.90, 0.92, 1.10, {}}, 0.005, true},
      {"its own simulation", bates, true, 0, 0, false, {0.95, 1.0, 1.0, {}}, 0.005},
      {"its own simulation, thrust only", bates, false, 0, 0, false, {0.95, 1.0, 1.0, {}}, 0.005},
      {"thrust only, the file's Et", bates, false, 0, 0, false, {0.95, 0.92, 1.10, {}}, 0.01},
      {"thrust only, noisy logger with a tare", bates, false, 0.02, 0.01, false, {0.95, 0.92, 1.10, {}}, 0.02},
      {"progressive grain, a and n fitted", tube, true, 0, 0, true, {0.90, 0.92, 1.10, {}}, 0.005},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    firing_curve firing = c.motor.fire(c.truth);
    if (c.noise > 0 || c.tare > 0) firing = logged(firing, c.noise, c.tare, c.motor.pa);
    if (!c.pressure) firing.p.clear();
    const calibration_result r = calibrate(request_for(c.motor, firing, c.fit_n), runner_of(c.motor));
    EXPECT_EQ(r.with_pressure, c.pressure);
    EXPECT_TRUE(r.misses.empty());
    if (c.start_off) {
      EXPECT_GT(std::fabs(r.start.Et / c.truth.Et - 1), c.tolerance);
    }
    expect_close(r.after.factors.Et, c.truth.Et, c.tolerance, "Et");
    expect_close(r.after.factors.efficiency, c.truth.efficiency, c.tolerance, "eficiencia");
    if (c.fit_n) {
      // The fitted law is the true one over the pressures of the firing.
      ASSERT_TRUE(r.after.factors.fitted);
      const burn_rate_fit& law = *r.after.factors.fitted;
      EXPECT_GT(law.pressure_high / law.pressure_low, 3);
      for (double p : {law.pressure_low, law.pressure_high})
        expect_close(r.after.factors.a_factor * law.a * std::pow(p, law.n), 1.10 * c.motor.a * std::pow(p, c.motor.n),
                     c.tolerance, "r");
      EXPECT_NEAR(law.n, c.motor.n, 0.01);
    } else {
      EXPECT_FALSE(r.after.factors.fitted);
      EXPECT_TRUE(r.started_from_burnout);
      expect_close(r.after.factors.a_factor, c.truth.a_factor, c.tolerance, "a");
    }
    // The calibrated motor fires as the firing did.
    expect_close(r.after.figures.total_impulse, r.measured.total_impulse, calibration_tolerance, "impulse");
    expect_close(r.after.figures.burn_time, r.measured.burn_time, calibration_tolerance, "burn time");
    if (c.pressure)
      expect_close(r.after.figures.mean_pressure, r.measured.mean_pressure, calibration_tolerance, "mean pressure");
    // Its curves lie on the firing's, within the logger's noise.
    EXPECT_LT(r.after.thrust_shape_error, 0.02);
    if (c.pressure) {
      EXPECT_LT(r.after.pressure_shape_error, 0.02);
    }
    EXPECT_NEAR(r.after.burnout, r.measured_burnout, 0.02 * r.measured_burnout);
    // The firing's steady pressures, or the calibrated motor's without them.
    EXPECT_LT(r.pressure_low, r.pressure_high);
    EXPECT_GE(r.pressure_low, *std::min_element(r.after.curve.p.begin(), r.after.curve.p.end()));
    EXPECT_LE(r.pressure_high, *std::max_element(r.after.curve.p.begin(), r.after.curve.p.end()) * 1.05);
  }
}

TEST(calibration, parallel_candidates_change_nothing) {
  const synthetic_motor motor;
  const firing_curve firing = motor.fire({0.90, 0.92, 1.10, {}});
  const calibration_result one = calibrate(request_for(motor, firing), runner_of(motor, 1));
  const calibration_result eight = calibrate(request_for(motor, firing), runner_of(motor, 8));
  EXPECT_EQ(one.after.factors.Et, eight.after.factors.Et);
  EXPECT_EQ(one.after.factors.efficiency, eight.after.factors.efficiency);
  EXPECT_EQ(one.after.factors.a_factor, eight.after.factors.a_factor);
  // A candidate that cannot run is that candidate's failure; the others run.
  const candidate_runner run = parallel_candidates(
      [&motor](const calibration_factors& f) {
        if (f.a_factor > 2) throw run_error("motor.toml: não roda");
        return motor.fire(f);
      },
      3);
  const std::vector<simulated_candidate> runs = run({{0.9, 1, 1, {}}, {0.9, 1, 3, {}}, {0.9, 1, 1.5, {}}});
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_TRUE(runs[0].failure.empty());
  EXPECT_EQ(runs[1].failure, "motor.toml: não roda");
  EXPECT_TRUE(runs[2].failure.empty());
  EXPECT_LT(runs[2].curve.t.back(), runs[0].curve.t.back());
}

// The refusal `calibrate` gives, or "<calibrated>".
std::string refusal(const calibration_request& request, const synthetic_motor& motor) {
  try {
    calibrate(request, runner_of(motor));
  } catch (const run_error& e) {
    return e.what();
  }
  return "<calibrated>";
}

TEST(calibration, refusals) {
  const synthetic_motor motor;
  const firing_curve firing = motor.fire({0.90, 0.92, 1.10, {}});
  const firing_figures as_fired = [&] {
    const firing_curve c = motor.fire({motor.Et, motor.efficiency, 1, {}});
    return figures_of(c.t, c.F, c.p);
  }();
  const firing_figures fired = figures_of(firing.t, firing.F, firing.p);
  // Four times the thrust: another motor.
  firing_curve stronger = firing;
  for (double& F : stronger.F) F = 4 * F;
  // Twelve times as long at a twelfth of the thrust: the same impulse.
  firing_curve longer = firing;
  for (double& t : longer.t) t = 12 * t;
  for (double& F : longer.F) F = F / 12;
  // A gauge file read as absolute: the chamber never leaves the ambient.
  firing_curve gauge = firing;
  for (double& p : gauge.p) p = motor.pa;
  firing_curve thrust_only = firing;
  thrust_only.p.clear();
  calibration_request original = request_for(motor, firing);
  original.motor = motor.as_fired(true);
  const struct {
    const char* name;
    calibration_request request;
    std::string message;
  } cases[] = {
      {"an original propellant", original,
       "motor.toml: o propelente 'KNSu 65/35' é um dos quatro originais, cujos ajustes por pressão não são "
       "fatores que um ensaio calibre; calibre um propelente de propriedades constantes"},
      {"four times the impulse", request_for(motor, stronger),
       "ensaio.csv: o ensaio não pode ser deste motor: impulso total medido " + fixed(4 * fired.total_impulse, 4) +
           " N·s, simulado " + fixed(as_fired.total_impulse, 4) + " N·s; a razão " +
           fixed(4 * fired.total_impulse / as_fired.total_impulse, 4) + " está fora de 1/3 a 3"},
      {"twelve times as long", request_for(motor, longer),
       "ensaio.csv: o ensaio não pode ser deste motor: tempo de queima medido " + fixed(12 * fired.burn_time, 4) +
           " s, simulado " + fixed(as_fired.burn_time, 4) + " s; a razão " +
           fixed(12 * fired.burn_time / as_fired.burn_time, 4) + " está fora de 1/10 a 10"},
      {"no pressure above the ambient", request_for(motor, gauge),
       "ensaio.csv: a pressão do ensaio não passa da ambiente do motor (máxima 1.0132 bar, ambiente 1.0132 bar)"},
      {"a and n fitted without pressure", request_for(motor, thrust_only, true),
       "ensaio.csv: --ajustar-n pede a pressão da câmara, e o ensaio só tem o empuxo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(refusal(c.request, motor), c.message);
  }
  // A firing within the bounds is calibrated.
  EXPECT_EQ(refusal(request_for(motor, firing), motor), "<calibrated>");
}

double measured_figure(const firing_figures& f, matched_figure m) {
  return m == matched_figure::total_impulse ? f.total_impulse
         : m == matched_figure::burn_time   ? f.burn_time
                                            : f.mean_pressure;
}

TEST(calibration, says_what_is_not_met_and_why) {
  const synthetic_motor fired;
  const firing_curve firing = fired.fire({0.90, 0.92, 1.10, {}});
  const double burn_time = figures_of(firing.t, firing.F, firing.p).burn_time;
  // The model's step limit cuts its burn at four fifths of the firing's: no
  // factor makes it burn longer.
  synthetic_motor cut = fired;
  cut.step_limit = 0.8 * burn_time;
  // A model without the factor on the thrust: the impulse, the burn time
  // and the mean pressure move with Et and a alone, two factors for three.
  synthetic_motor no_efficiency = fired;
  no_efficiency.applies_efficiency = false;
  using mf = matched_figure;
  const struct {
    const char* name;
    const synthetic_motor& motor;
    std::vector<mf> missed;
    miss_reason reason;
  } cases[] = {
      {"burn cut by the step limit", cut, {mf::burn_time}, miss_reason::unresponsive},
      {"no factor on the thrust", no_efficiency, {}, miss_reason::coupled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const calibration_result r = calibrate(request_for(c.motor, firing), runner_of(c.motor));
    ASSERT_FALSE(r.misses.empty());
    if (!c.missed.empty()) {
      ASSERT_EQ(r.misses.size(), c.missed.size());
      for (std::size_t k = 0; k < c.missed.size(); ++k) EXPECT_EQ(r.misses[k].figure, c.missed[k]);
    }
    for (const figure_miss& miss : r.misses) {
      EXPECT_EQ(miss.reason, c.reason);
      EXPECT_EQ(miss.measured, measured_figure(r.measured, miss.figure));
      EXPECT_GT(std::fabs(miss.simulated / miss.measured - 1), calibration_tolerance);
      // Coupled to the other two figures, which the factors move.
      if (c.reason == miss_reason::coupled) {
        EXPECT_EQ(miss.coupled_with.size(), 2u);
      }
    }
  }
}

}  // namespace
}  // namespace tervol

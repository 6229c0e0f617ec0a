// The figures of a firing on curves worked by hand: triangles, trapezoids, a
// ramp, plateau and ramp with a known knee, and pressure records with idle
// time around the burn.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "reports/firing_figures.h"

namespace {

using tervol::aligned_curve;
using tervol::burn_window;

struct curve {
  std::vector<double> t;
  std::vector<double> v;
};

// The function sampled every dt from a to b (both ends included).
curve sampled(double a, double b, double dt, const std::function<double(double)>& f) {
  curve c;
  const int n = static_cast<int>(std::lround((b - a) / dt));
  for (int i = 0; i <= n; ++i) {
    const double t = a + (b - a) * i / n;
    c.t.push_back(t);
    c.v.push_back(f(t));
  }
  return c;
}

// Up from 0 at `rise_from` to `level` at 1 s later, held until `fall_from`,
// down to 0 one second later, 0 outside.
std::function<double(double)> trapezoid(double level, double rise_from, double fall_from) {
  return [=](double t) {
    if (t <= rise_from || t >= fall_from + 1) return 0.0;
    if (t < rise_from + 1) return level * (t - rise_from);
    if (t <= fall_from) return level;
    return level * (fall_from + 1 - t);
  };
}

TEST(firing_figures, hand_worked_curves) {
  // A triangle of 100 N over 2 s: 100 N s; the 5 N crossings at 0.05 s and
  // 1.95 s; over the burn the impulse less the two corners of 0.125 N s.
  const curve triangle{{0, 0.5, 1, 1.5, 2}, {0, 50, 100, 50, 0}};
  // A trapezoid of 200 N (1 s up, 2 s held, 1 s down, then 1 s at zero):
  // 600 N s; the 10 N crossings at 0.05 s and 3.95 s; the burn loses the two
  // corners of 0.25 N s. The pressure is 101325 Pa plus 25 kPa per newton.
  const curve trap = sampled(0, 5, 0.25, trapezoid(200, 0, 3));
  std::vector<double> p;
  for (double F : trap.v) p.push_back(101325 + 25000 * F);
  // A record that starts on the plateau and ends before the tail is over.
  const curve cut{{1, 2, 3, 3.5}, {200, 200, 200, 100}};
  const struct {
    const char* name;
    const curve& c;
    const std::vector<double>& pressure;
    double impulse, start, end, mean, peak, mean_p, peak_p;
  } cases[] = {
      {"triangle", triangle, {}, 100, 0.05, 1.95, (100 - 0.25) / 1.9, 100, NAN, NAN},
      {"trapezoid", trap, p, 600, 0.05, 3.95, (600 - 0.5) / 3.9, 200, 101325 + 25000 * (600 - 0.5) / 3.9,
       101325 + 25000 * 200.0},
      {"starts and ends above 5 %", cut, {}, 200 + 200 + 75, 1, 3.5, 475 / 2.5, 200, NAN, NAN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const tervol::firing_figures f = tervol::figures_of(c.c.t, c.c.v, c.pressure);
    EXPECT_DOUBLE_EQ(f.total_impulse, c.impulse);
    EXPECT_NEAR(f.burn.start, c.start, 1e-12);
    EXPECT_NEAR(f.burn.end, c.end, 1e-12);
    EXPECT_NEAR(f.burn_time, c.end - c.start, 1e-12);
    EXPECT_NEAR(f.mean_thrust, c.mean, 1e-9);
    EXPECT_EQ(f.peak_thrust, c.peak);
    if (std::isnan(c.mean_p)) {
      EXPECT_TRUE(std::isnan(f.mean_pressure));
      EXPECT_TRUE(std::isnan(f.peak_pressure));
    } else {
      EXPECT_NEAR(f.mean_pressure, c.mean_p, 1e-6);
      EXPECT_EQ(f.peak_pressure, c.peak_p);
    }
  }
  // Without a positive peak there is no burn.
  const std::vector<double> t{0, 1, 2}, none{0, -1, 0};
  EXPECT_TRUE(std::isnan(tervol::nfpa_burn(t, none).start));
}

TEST(firing_figures, integral_between_clips_and_holds_the_ends) {
  const std::vector<double> t{1, 2, 4}, v{2, 4, 0};
  const struct {
    double a, b, integral;
  } cases[] = {
      {1, 4, 3 + 4},                 // the whole record
      {1.5, 3, (3 + 4) / 2.0 * 0.5 + (4 + 2) / 2.0 * 1},  // inside, both ends between samples
      {0, 1.5, 2 * 1 + (2 + 3) / 2.0 * 0.5},             // before the record the first value
      {3, 6, (2 + 0) / 2.0 * 1 + 0},                      // after it the last
      {2, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a);
    EXPECT_DOUBLE_EQ(tervol::integral_between(t, v, c.a, c.b), c.integral);
  }
}

TEST(firing_figures, shape_error) {
  // Shifting a curve in time does not change its shape.
  const curve measured = sampled(0, 5, 0.01, trapezoid(200, 0, 3));
  const curve later = sampled(0.3, 5.3, 0.01, trapezoid(200, 0.3, 3.3));
  // The same firing 10 % stronger: the difference is a tenth of the measured
  // curve, whose root mean square over its burn (a trapezoid from 10 N) is
  // known in closed form.
  curve stronger = measured;
  for (double& v : stronger.v) v = 1.1 * v;
  // A plateau half a second longer: the later burn end sets the length
  // (4.4 s), and the difference is worked piece by piece:
  // 200 (t - 3) on [3, 3.5], 100 on [3.5, 4], 200 (4.5 - t) on [4, 4.45].
  const curve longer = sampled(0, 5.5, 0.01, trapezoid(200, 0, 3.5));
  const double ramp_rms = std::sqrt((10.0 * 10 + 10 * 200 + 200.0 * 200) / 3);  // of 10 N to 200 N
  const double plateau_share = 2.0 / 3.9;
  const double stronger_rms = 0.1 * std::sqrt(plateau_share * 200 * 200 + (1 - plateau_share) * ramp_rms * ramp_rms);
  const double squares = 40000 * std::pow(0.5, 3) / 3 + 10000 * 0.5 + 40000 * (std::pow(0.5, 3) - std::pow(0.05, 3)) / 3;
  const double longer_rms = std::sqrt(squares / 4.4);
  const struct {
    const char* name;
    const curve& simulated;
    double error;
    double tolerance;
  } cases[] = {
      {"the same curve", measured, 0, 1e-15},
      {"shifted in time", later, 0, 1e-12},
      {"10 % stronger", stronger, stronger_rms / 200, 1e-3 * stronger_rms / 200},
      {"half a second longer", longer, longer_rms / 200, 2e-3 * longer_rms / 200},
  };
  const aligned_curve m{measured.t, measured.v, tervol::nfpa_burn(measured.t, measured.v)};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const aligned_curve s{c.simulated.t, c.simulated.v, tervol::nfpa_burn(c.simulated.t, c.simulated.v)};
    EXPECT_NEAR(tervol::shape_error(m, s), c.error, c.tolerance);
  }
}

TEST(firing_figures, web_burnout_instant) {
  // Held at 200 until 3 s, then straight down: the corner.
  const auto held = trapezoid(200, 0, 3);
  // Regressive: from 200 at 1 s down to 160 at 3 s, then to 0 at 3.5 s.
  const auto regressive = [](double t) {
    if (t <= 0 || t >= 3.5) return 0.0;
    if (t < 1) return 200 * t;
    if (t <= 3) return 200 - 20 * (t - 1);
    return 160 - 320 * (t - 3);
  };
  // Two segments: 200 until 2 s, down to 100 by 2.2 s, held until 3 s, down
  // to 0 by 3.2 s: the knee is the last segment's.
  const auto two_segments = [](double t) {
    if (t <= 0 || t >= 3.2) return 0.0;
    if (t < 1) return 200 * t;
    if (t <= 2) return 200.0;
    if (t < 2.2) return 200 - 500 * (t - 2);
    if (t <= 3) return 100.0;
    return 100 - 500 * (t - 3);
  };
  // A rounded knee: 200 until 3 s, 200 - 500 (t - 3)^2 until 3.2 s (where its
  // slope is -200), then straight down at -200 per second: the tangents meet
  // where the line through (3.2, 180) reaches 200, at 3.1 s (the start
  // of the bend, gentle enough to stay among the first tangent's samples,
  // moves it by 3e-6 s).
  const auto rounded = [](double t) {
    if (t <= 0 || t >= 4.1) return 0.0;
    if (t < 1) return 200 * t;
    if (t <= 3) return 200.0;
    if (t < 3.2) return 200 - 500 * (t - 3) * (t - 3);
    return 180 - 200 * (t - 3.2);
  };
  // Pressure in absolute terms: the same corner above an ambient of 1 bar.
  const auto absolute = [&held](double t) { return 1e5 + 25000 * held(t); };
  // The held plateau read by a noisy logger: up to 2 % of the peak either
  // way at every sample (a fixed pseudo-random sequence of mean 0).
  unsigned state = 12345;
  const auto noisy = [&held, &state](double t) {
    state = state * 1103515245u + 12345u;
    return held(t) + 4 * (static_cast<double>((state >> 16) & 0x7fff) / 16383.5 - 1);
  };
  const struct {
    const char* name;
    std::function<double(double)> f;
    double end;
    double knee;
    double tolerance;
  } cases[] = {
      {"held plateau", held, 5, 3, 1e-12},
      {"regressive plateau", regressive, 5, 3, 1e-12},
      {"two segments", two_segments, 5, 3, 1e-12},
      {"rounded knee", rounded, 5, 3.1, 1e-5},
      {"absolute pressure", absolute, 5, 3, 1e-12},
      {"noisy logger", noisy, 5, 3, 1e-3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const curve s = sampled(0, c.end, 0.001, c.f);
    EXPECT_NEAR(tervol::web_burnout_instant(s.t, s.v), c.knee, c.tolerance);
  }
  // A record that stops before any tail-off has no burnout instant.
  const curve rising = sampled(0, 1, 0.01, [](double t) { return 100 * t; });
  EXPECT_TRUE(std::isnan(tervol::web_burnout_instant(rising.t, rising.v)));
}

TEST(firing_figures, steady_burn) {
  // 5 MPa above an ambient of 1 bar: up in 0.1 s, held (or, progressive,
  // rising from 30 % to the whole by 3 s, faster than a twentieth of the
  // ignition's rise), down to the ambient by 4 s.
  const double pa = 1e5;
  const auto neutral = [pa](double t) {
    if (t <= 0 || t >= 4) return pa;
    if (t < 0.1) return pa + 5e7 * t;
    if (t <= 3) return pa + 5e6;
    return pa + 5e6 * (4 - t);
  };
  const auto progressive = [pa](double t) {
    if (t <= 0 || t >= 4) return pa;
    if (t < 0.1) return pa + 1.5e7 * t;
    if (t <= 3) return pa + 1.5e6 + 3.5e6 * (t - 0.1) / 2.9;
    return pa + 5e6 * (4 - t);
  };
  const struct {
    const char* name;
    std::function<double(double)> p;
    double burnout;  // NaN: none shown
    double end;      // before the 2h samples off the burnout, or the last sample at half the peak
  } cases[] = {
      {"neutral", neutral, 3, 3},
      {"progressive, not cut at half the peak", progressive, 3, 3},
      {"no burnout instant", neutral, NAN, 3.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const curve s = sampled(-1, 5, 0.001, c.p);
    // h is a hundredth of the samples at 5 % of the peak above ambient or more.
    std::size_t window = 0;
    for (double p : s.v) window += p - pa >= 0.05 * 5e6 ? 1 : 0;
    const double h = static_cast<double>(window / 100) * 0.001;
    const burn_window steady = tervol::steady_burn(s.t, s.v, pa, c.burnout);
    // The rise is over within the 2h samples of a slope after its end.
    EXPECT_GE(steady.start, 0.1);
    EXPECT_LE(steady.start, 0.1 + 2 * h + 1e-9);
    EXPECT_NEAR(steady.end, std::isnan(c.burnout) ? c.end : c.end - 2 * h, 1e-9);
  }
  // A chamber that never leaves the ambient has no steady burn.
  const curve idle = sampled(0, 1, 0.01, [pa](double) { return pa; });
  EXPECT_TRUE(std::isnan(tervol::steady_burn(idle.t, idle.v, pa, NAN).start));
}

TEST(firing_figures, delivered_cstar_and_thrust_coefficient) {
  // 5 MPa above an ambient of 1 bar, as a trapezoid: 15 MPa s above ambient,
  // and the chamber above ambient from 0.05 s to 3.95 s (its 5 % window),
  // where the ambient adds 0.39 MPa s. The thrust is a trapezoid of 500 N.
  const double pa = 1e5;
  const double At = 1e-4;
  const double m = 1.0;
  for (const double idle : {0.0, 2.0}) {
    SCOPED_TRACE(idle);
    // Seconds of idle record before ignition and after burnout change nothing.
    const curve gauge = sampled(-idle, 4 + idle, 0.05, trapezoid(5e6, 0, 3));
    std::vector<double> p;
    for (double g : gauge.v) p.push_back(g + pa);
    const curve F = sampled(-idle, 4 + idle, 0.05, trapezoid(500, 0, 3));
    const double integral = tervol::firing_pressure_integral(gauge.t, p, pa);
    EXPECT_NEAR(integral, 15e6 + pa * 3.9, 1e-3);
    EXPECT_NEAR(tervol::delivered_cstar(At, integral, m), 1e-4 * 15.39e6, 1e-9);
    EXPECT_NEAR(tervol::delivered_thrust_coefficient(tervol::record_integral(F.t, F.v), At, integral),
                1500 / (1e-4 * 15.39e6), 1e-12);
  }
}

}  // namespace

#include "driver/calibration.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <numbers>
#include <span>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

#include "numeric/elementary.h"
#include "records/error.h"
#include "reports/decimal_text.h"

namespace tervol {

candidate_runner parallel_candidates(firing_simulator simulate, std::size_t tasks) {
  return [simulate = std::move(simulate), tasks](const std::vector<calibration_factors>& candidates) {
    std::vector<simulated_candidate> out(candidates.size());
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::exception_ptr failure;
    // Each candidate's result has its own slot: the threads share nothing
    // they change but the counter.
    const auto work = [&] {
      for (;;) {
        const std::size_t k = next.fetch_add(1);
        if (k >= candidates.size()) return;
        try {
          out[k].curve = simulate(candidates[k]);
        } catch (const run_error& e) {
          out[k].failure = e.what();
        } catch (...) {
          const std::lock_guard<std::mutex> hold(mutex);
          if (!failure) failure = std::current_exception();
          next = candidates.size();
        }
      }
    };
    const std::size_t count = std::min(std::max<std::size_t>(tasks, 1), std::max<std::size_t>(candidates.size(), 1));
    std::vector<std::thread> threads;
    for (std::size_t k = 1; k < count; ++k) {
      try {
        threads.emplace_back(work);
      } catch (const std::system_error&) {
        break;
      }
    }
    work();
    for (std::thread& t : threads) t.join();
    if (failure) std::rethrow_exception(failure);
    return out;
  };
}

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

double exp_of(double u) { return cr_pow(std::numbers::e, u); }

// A text of the refusals: the value with four decimals.
std::string shown(double v) { return std::isfinite(v) ? fixed(v, 4) : "-"; }

double figure_of(const firing_figures& f, matched_figure m) {
  switch (m) {
    case matched_figure::total_impulse: return f.total_impulse;
    case matched_figure::burn_time: return f.burn_time;
    case matched_figure::mean_pressure: return f.mean_pressure;
  }
  return not_a_number;
}

// The factors the refinement moves.
enum class factor { Et, efficiency, a };

double& factor_in(calibration_factors& f, factor which) {
  switch (which) {
    case factor::Et: return f.Et;
    case factor::efficiency: return f.efficiency;
    case factor::a: break;
  }
  return f.a_factor;
}

// A simulated candidate with the figures the search reads.
struct candidate {
  calibration_factors factors;
  firing_curve curve;
  firing_figures figures{};
  double burnout = not_a_number;
  std::string failure;
  bool ran() const { return failure.empty(); }
};

// The n x n system A x = b, by elimination with partial pivoting; false when
// it is singular.
bool solve(std::vector<std::vector<double>> A, std::vector<double> b, std::vector<double>& x) {
  const std::size_t n = b.size();
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(A[r][c]) > std::fabs(A[pivot][c])) pivot = r;
    if (!(std::fabs(A[pivot][c]) > 0)) return false;
    std::swap(A[c], A[pivot]);
    std::swap(b[c], b[pivot]);
    for (std::size_t r = c + 1; r < n; ++r) {
      const double q = A[r][c] / A[c][c];
      for (std::size_t k = c; k < n; ++k) A[r][k] = A[r][k] - q * A[c][k];
      b[r] = b[r] - q * b[c];
    }
  }
  x.assign(n, 0.0);
  for (std::size_t c = n; c-- > 0;) {
    double s = b[c];
    for (std::size_t k = c + 1; k < n; ++k) s = s - A[c][k] * x[k];
    x[c] = s / A[c][c];
  }
  for (double v : x)
    if (!std::isfinite(v)) return false;
  return true;
}

// The search of one calibration. It holds only references to what the
// caller gave and runs on the calling thread; the runner may simulate the
// candidates of one batch at once.
class calibration_search {
 public:
  calibration_search(const calibration_request& request, const candidate_runner& run)
      : run_(run), with_pressure_(!request.measured.p.empty()) {
    targets_ = {matched_figure::total_impulse, matched_figure::burn_time};
    factors_ = {factor::efficiency, factor::a};
    if (with_pressure_) {
      targets_.push_back(matched_figure::mean_pressure);
      factors_.insert(factors_.begin(), factor::Et);
    }
  }

  bool with_pressure() const { return with_pressure_; }
  const std::vector<matched_figure>& targets() const { return targets_; }

  std::vector<candidate> simulate(const std::vector<calibration_factors>& factors) const {
    std::vector<simulated_candidate> runs = run_(factors);
    std::vector<candidate> out(factors.size());
    for (std::size_t k = 0; k < factors.size(); ++k) {
      candidate& c = out[k];
      c.factors = factors[k];
      if (k >= runs.size()) {
        c.failure = "a simulação não devolveu o candidato";
        continue;
      }
      c.failure = std::move(runs[k].failure);
      if (!c.ran()) continue;
      c.curve = std::move(runs[k].curve);
      c.figures = figures_of(c.curve.t, c.curve.F, c.curve.p);
      // From the start of the burn: the records of a firing and of its
      // simulation start at different instants.
      c.burnout = web_burnout_instant(c.curve.t, with_pressure_ ? c.curve.p : c.curve.F) - c.figures.burn.start;
    }
    return out;
  }

  candidate simulate_one(const calibration_factors& f) const { return std::move(simulate({f}).front()); }

  // The logarithms of the matched figures simulated over measured; false
  // when one is not a positive number.
  bool residuals(const candidate& c, const firing_figures& measured, std::vector<double>& r) const {
    r.clear();
    if (!c.ran()) return false;
    for (matched_figure m : targets_) {
      const double v = cr_log(figure_of(c.figures, m) / figure_of(measured, m));
      if (!std::isfinite(v)) return false;
      r.push_back(v);
    }
    return true;
  }

  // The factors `start` with each factor of the refinement times e^u[j].
  calibration_factors factors_at(const calibration_factors& start, const std::vector<double>& u) const {
    calibration_factors f = start;
    for (std::size_t j = 0; j < factors_.size(); ++j) {
      double& v = factor_in(f, factors_[j]);
      v = v * exp_of(u[j]);
    }
    return f;
  }

  std::size_t unknowns() const { return factors_.size(); }

 private:
  const candidate_runner& run_;
  bool with_pressure_;
  std::vector<matched_figure> targets_;
  std::vector<factor> factors_;
};

// The logarithmic step of the factors in a difference of the Jacobian.
constexpr double difference_step = 0.01;
// The refinement has met the figures when each is within this of the
// firing's (a logarithm): far inside the tolerance, so that the factors
// found do not wander within it.
constexpr double converged_residual = 1e-4;
constexpr int refinement_iterations = 16;
// The weight of the factors' distance from their starting values in the
// refinement's sum of squares: a figure off by 1e-5 weighs as much as a
// factor moved by a thousandth.
constexpr double start_weight = 1e-2;

struct refined {
  candidate best;
  std::vector<std::vector<double>> jacobian;  // at best: row per target, column per factor
};

// A change of one per cent in a factor moves a figure that answers the
// factors by at least a hundredth of a per cent.
constexpr double least_response = 1e-2;

bool answers(const std::vector<double>& row) {
  double most = 0;
  for (double x : row) most = std::max(most, std::fabs(x));
  return most >= least_response;
}

// The joint refinement: Levenberg-Marquardt on the logarithms of the
// factors against the logarithms of the matched figures over the measured
// ones. Each iteration simulates the differences of the Jacobian as one
// batch and the steps of three dampings as another. A figure that no factor
// moves is left out of the sum of squares, so that the factors do not
// wander off chasing it; and the sum holds the factors' own logarithmic
// distance from their starting values, lightly weighted (start_weight), so
// that where the figures leave a combination of factors free (an impulse
// and a mean pressure met by Et and a together) it stays where the steps
// before found it instead of drifting.
refined refine(const calibration_search& search, const firing_figures& measured, const calibration_factors& start,
               candidate first) {
  const std::size_t m = search.unknowns();
  const std::size_t targets = search.targets().size();
  std::vector<double> u(m, 0.0);
  candidate best = std::move(first);
  std::vector<double> r;
  if (!search.residuals(best, measured, r))
    throw run_error(best.ran() ? "a simulação do motor com os fatores iniciais não tem as figuras do ensaio"
                               : best.failure);
  std::vector<double> weight(targets, 1.0);
  const auto sum_of_squares = [&weight](const std::vector<double>& v, const std::vector<double>& at) {
    double s = 0;
    for (std::size_t i = 0; i < v.size(); ++i) s += weight[i] * v[i] * v[i];
    for (double x : at) s += start_weight * start_weight * x * x;
    return s;
  };
  const auto largest = [&weight](const std::vector<double>& v) {
    double s = 0;
    for (std::size_t i = 0; i < v.size(); ++i) s = std::max(s, weight[i] * std::fabs(v[i]));
    return s;
  };

  // The Jacobian at u, a column per factor by a forward difference; a
  // column whose candidate does not run is left at zero.
  const auto jacobian_at = [&](const std::vector<double>& at, const std::vector<double>& at_r) {
    std::vector<calibration_factors> batch;
    for (std::size_t j = 0; j < m; ++j) {
      std::vector<double> v = at;
      v[j] += difference_step;
      batch.push_back(search.factors_at(start, v));
    }
    const std::vector<candidate> runs = search.simulate(batch);
    std::vector<std::vector<double>> J(targets, std::vector<double>(m, 0.0));
    std::vector<double> rj;
    for (std::size_t j = 0; j < m; ++j) {
      if (!search.residuals(runs[j], measured, rj)) continue;
      for (std::size_t i = 0; i < targets; ++i) J[i][j] = (rj[i] - at_r[i]) / difference_step;
    }
    return J;
  };

  std::vector<std::vector<double>> J;
  bool J_at_best = false;
  double damping = 1e-3;
  for (int iteration = 0; iteration < refinement_iterations && largest(r) > converged_residual; ++iteration) {
    if (!J_at_best) {
      J = jacobian_at(u, r);
      J_at_best = true;
      for (std::size_t i = 0; i < targets; ++i) weight[i] = answers(J[i]) ? 1 : 0;
      if (!(largest(r) > converged_residual)) break;
    }
    const double ssr = sum_of_squares(r, u);
    // The normal equations, damped by their own diagonal (floored, so that a
    // factor that moves nothing still has a finite step).
    std::vector<std::vector<double>> JtJ(m, std::vector<double>(m, 0.0));
    std::vector<double> minus_Jtr(m, 0.0);
    double trace = 0;
    for (std::size_t a = 0; a < m; ++a) {
      for (std::size_t b = 0; b < m; ++b)
        for (std::size_t i = 0; i < targets; ++i) JtJ[a][b] += weight[i] * J[i][a] * J[i][b];
      for (std::size_t i = 0; i < targets; ++i) minus_Jtr[a] -= weight[i] * J[i][a] * r[i];
      JtJ[a][a] += start_weight * start_weight;
      minus_Jtr[a] -= start_weight * start_weight * u[a];
      trace += JtJ[a][a];
    }
    if (!(trace > 0)) break;
    std::vector<double> dampings;
    std::vector<calibration_factors> batch;
    std::vector<std::vector<double>> steps;
    for (double d : {damping, damping * 10, damping * 100}) {
      std::vector<std::vector<double>> A = JtJ;
      for (std::size_t a = 0; a < m; ++a) A[a][a] += d * std::max(JtJ[a][a], 1e-9 * trace);
      std::vector<double> delta;
      if (!solve(A, minus_Jtr, delta)) continue;
      // At most a factor e^0.5 on any factor in one step.
      double widest = 0;
      for (double x : delta) widest = std::max(widest, std::fabs(x));
      if (widest > 0.5)
        for (double& x : delta) x = x * (0.5 / widest);
      std::vector<double> v = u;
      for (std::size_t a = 0; a < m; ++a) v[a] += delta[a];
      dampings.push_back(d);
      steps.push_back(v);
      batch.push_back(search.factors_at(start, v));
    }
    if (batch.empty()) break;
    std::vector<candidate> trials = search.simulate(batch);
    std::size_t chosen = trials.size();
    double chosen_ssr = ssr;
    std::vector<double> chosen_r, rt;
    for (std::size_t k = 0; k < trials.size(); ++k) {
      if (!search.residuals(trials[k], measured, rt)) continue;
      const double s = sum_of_squares(rt, steps[k]);
      if (s < chosen_ssr) {
        chosen = k;
        chosen_ssr = s;
        chosen_r = rt;
      }
    }
    if (chosen == trials.size()) {
      damping *= 1000;
      if (damping > 1e6) break;
      continue;
    }
    u = steps[chosen];
    best = std::move(trials[chosen]);
    r = chosen_r;
    damping = std::max(dampings[chosen] / 10, 1e-7);
    J_at_best = false;
    // A compromise that no longer improves is where the refinement ends.
    if (ssr - chosen_ssr <= 1e-6 * ssr) break;
  }
  // What is not met is judged on the Jacobian where the refinement ended.
  bool missed = false;
  for (double x : r) missed = missed || std::fabs(exp_of(x) - 1) > calibration_tolerance;
  if (missed && !J_at_best) J = jacobian_at(u, r);
  return {std::move(best), std::move(J)};
}

// The cosine of the angle between two rows.
double row_cosine(const std::vector<double>& a, const std::vector<double>& b) {
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t j = 0; j < a.size(); ++j) {
    ab += a[j] * b[j];
    aa += a[j] * a[j];
    bb += b[j] * b[j];
  }
  return ab / std::sqrt(aa * bb);
}

std::vector<figure_miss> misses_of(const calibration_search& search, const firing_figures& measured,
                                   const refined& found) {
  const std::vector<matched_figure>& targets = search.targets();
  const auto met = [&](std::size_t i) {
    return std::fabs(figure_of(found.best.figures, targets[i]) / figure_of(measured, targets[i]) - 1) <=
           calibration_tolerance;
  };
  bool all_met = true;
  for (std::size_t i = 0; i < targets.size(); ++i) all_met = all_met && met(i);
  // Met at once, the refinement may not have needed a Jacobian.
  if (all_met) return {};
  std::vector<std::size_t> answering;
  for (std::size_t i = 0; i < targets.size(); ++i)
    if (answers(found.jacobian[i])) answering.push_back(i);
  // The answering figures the factors cannot move apart: three of them in
  // fewer directions than three (their rows' Gram determinant, on rows of
  // unit length, near zero).
  bool dependent = false;
  if (answering.size() == 3) {
    double G[3][3];
    for (std::size_t a = 0; a < 3; ++a)
      for (std::size_t b = 0; b < 3; ++b)
        G[a][b] = row_cosine(found.jacobian[answering[a]], found.jacobian[answering[b]]);
    const double det = G[0][0] * (G[1][1] * G[2][2] - G[1][2] * G[2][1]) -
                       G[0][1] * (G[1][0] * G[2][2] - G[1][2] * G[2][0]) +
                       G[0][2] * (G[1][0] * G[2][1] - G[1][1] * G[2][0]);
    dependent = std::fabs(det) < 1e-3;
  }
  std::vector<figure_miss> misses;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    figure_miss miss;
    miss.figure = targets[i];
    miss.measured = figure_of(measured, targets[i]);
    miss.simulated = figure_of(found.best.figures, targets[i]);
    if (met(i)) continue;
    if (!answers(found.jacobian[i])) {
      miss.reason = miss_reason::unresponsive;
    } else {
      // Another figure whose row is parallel to this one's moves with it;
      // else, when the three are dependent, the other two do.
      for (std::size_t k : answering)
        if (k != i && std::fabs(row_cosine(found.jacobian[i], found.jacobian[k])) >= 0.999)
          miss.coupled_with.push_back(targets[k]);
      if (miss.coupled_with.empty() && dependent)
        for (std::size_t k : answering)
          if (k != i) miss.coupled_with.push_back(targets[k]);
      miss.reason = miss.coupled_with.empty() ? miss_reason::unconverged : miss_reason::coupled;
    }
    misses.push_back(miss);
  }
  return misses;
}

// The model's thrust coefficient over the firing's pressures: weighted by
// the pressure over the time the chamber is pressurized, as the delivered
// one is.
double model_thrust_coefficient(const firing_curve& m, const fired_motor& motor) {
  std::vector<double> above(m.p.size()), weighted(m.p.size());
  for (std::size_t i = 0; i < m.p.size(); ++i) {
    above[i] = m.p[i] - motor.ambient_pressure;
    const double Cf = m.p[i] > motor.ambient_pressure ? motor.ideal_thrust_coefficient(m.p[i]) : 0;
    weighted[i] = std::isfinite(Cf) ? Cf * m.p[i] : 0;
  }
  const burn_window w = level_window(m.t, above, nfpa_burn_level);
  return integral_between(m.t, weighted, w.start, w.end) / integral_between(m.t, m.p, w.start, w.end);
}

// The lowest and highest pressure of the samples within the steady burn.
std::pair<double, double> pressure_range(const firing_curve& c, const burn_window& steady) {
  double low = not_a_number, high = not_a_number;
  for (std::size_t i = 0; i < c.t.size(); ++i) {
    if (!(c.t[i] >= steady.start && c.t[i] <= steady.end)) continue;
    low = std::isnan(low) ? c.p[i] : std::min(low, c.p[i]);
    high = std::isnan(high) ? c.p[i] : std::max(high, c.p[i]);
  }
  return {low, high};
}

// a and n by least squares of the logarithm of the burn rate the record
// implies against the logarithm of the pressure, over the steady burn: at
// each sample r = p / (rho c* Kn), with c* the delivered one and the
// grain's Kn at the web burned so far (the integral of r from the start of
// the pressurized window, by Heun's steps).
burn_rate_fit fit_burn_rate(const calibration_request& request, double cstar, double burnout) {
  const firing_curve& m = request.measured;
  const fired_motor& motor = request.motor;
  const std::string& file = request.firing_file;
  const burn_window steady = steady_burn(m.t, m.p, motor.ambient_pressure, burnout);
  if (!std::isfinite(steady.start)) throw file_error(file, "--ajustar-n: o ensaio não mostra um trecho estável da queima");
  std::vector<double> above(m.p.size());
  for (std::size_t i = 0; i < m.p.size(); ++i) above[i] = m.p[i] - motor.ambient_pressure;
  const burn_window pressurized = level_window(m.t, above, nfpa_burn_level);
  const double scale = motor.density * cstar;
  const auto rate = [&](std::size_t i, double x) {
    const double Kn = motor.Kn_at(x);
    return Kn > 0 ? m.p[i] / (scale * Kn) : not_a_number;
  };
  std::vector<double> lp, lr;
  double low = not_a_number, high = not_a_number;
  double x = 0;
  for (std::size_t i = 0; i + 1 < m.t.size() && m.t[i] <= steady.end; ++i) {
    if (m.t[i] < pressurized.start) continue;
    const double r = rate(i, x);
    if (!(r > 0) || !std::isfinite(r)) break;
    if (m.t[i] >= steady.start) {
      lp.push_back(cr_log(m.p[i]));
      lr.push_back(cr_log(r));
      low = std::isnan(low) ? m.p[i] : std::min(low, m.p[i]);
      high = std::isnan(high) ? m.p[i] : std::max(high, m.p[i]);
    }
    const double dt = m.t[i + 1] - m.t[i];
    const double next = rate(i + 1, x + dt * r);
    x += dt * (std::isfinite(next) ? (r + next) / 2 : r);
  }
  const std::size_t count = lp.size();
  double pm = 0, rm = 0;
  for (std::size_t k = 0; k < count; ++k) {
    pm += lp[k];
    rm += lr[k];
  }
  pm = pm / static_cast<double>(count);
  rm = rm / static_cast<double>(count);
  double spr = 0, spp = 0;
  for (std::size_t k = 0; k < count; ++k) {
    spr += (lp[k] - pm) * (lr[k] - rm);
    spp += (lp[k] - pm) * (lp[k] - pm);
  }
  if (count < 3 || !(spp > 0))
    throw file_error(file, "--ajustar-n: o trecho estável da queima não tem pressões bastantes para ajustar a e n");
  const double n = spr / spp;
  if (!(n > 0 && n < 1))
    throw file_error(file, "--ajustar-n: o ajuste dá n = " + shown(n) + ", fora de 0 a 1, nas pressões de " +
                               shown(low * 1e-5) + " a " + shown(high * 1e-5) +
                               " bar do trecho estável: o ensaio não cobre pressões bastantes para ajustar n");
  return {exp_of(rm - n * pm), n, low, high};
}

// The factor on a with which the simulated motor burns its web out when the
// firing did (else, when either shows no knee, burns as long): the secant on
// the logarithms of the factor and of the instant, from the factor 1.
candidate start_burn_rate(const calibration_search& search, calibration_factors f, const firing_figures& measured,
                          double measured_burnout, bool& from_burnout) {
  from_burnout = std::isfinite(measured_burnout);
  const auto gap = [&](const candidate& c) {
    return from_burnout ? cr_log(c.burnout / measured_burnout) : cr_log(c.figures.burn_time / measured.burn_time);
  };
  f.a_factor = 1;
  candidate c = search.simulate_one(f);
  if (!c.ran()) throw run_error(c.failure);
  double g = gap(c);
  if (from_burnout && !std::isfinite(g)) {
    from_burnout = false;
    g = gap(c);
  }
  double u = 0;
  double slope = -1;  // a faster burn ends sooner; the first step takes n = 0
  for (int k = 0; k < 12 && std::isfinite(g) && std::fabs(g) > converged_residual; ++k) {
    // A step is taken when it brings the instant closer, else halved; an
    // instant that no factor brings closer ends the search where it is.
    double step = std::clamp(-g / slope, -0.7, 0.7);
    candidate next;
    double next_gap = not_a_number;
    for (int tries = 0; tries < 4; ++tries) {
      f.a_factor = exp_of(u + step);
      next = search.simulate_one(f);
      next_gap = next.ran() ? gap(next) : not_a_number;
      if (std::fabs(next_gap) < std::fabs(g)) break;
      step = step / 2;
    }
    const double s = (next_gap - g) / step;
    if (!(std::fabs(next_gap) < std::fabs(g)) || !(s <= -least_response)) break;
    slope = s;
    u += step;
    g = next_gap;
    c = std::move(next);
  }
  return c;
}

calibrated_firing report_of(candidate c, const calibration_request& request, const firing_figures& measured) {
  calibrated_firing f;
  f.factors = c.factors;
  f.figures = c.figures;
  f.burnout = c.burnout;
  const firing_curve& m = request.measured;
  const aligned_curve thrust_m{m.t, m.F, measured.burn};
  const aligned_curve thrust_s{c.curve.t, c.curve.F, c.figures.burn};
  f.thrust_shape_error = shape_error(thrust_m, thrust_s);
  f.pressure_shape_error = not_a_number;
  if (!m.p.empty() && !c.curve.p.empty())
    f.pressure_shape_error = shape_error({m.t, m.p, measured.burn}, {c.curve.t, c.curve.p, c.figures.burn});
  f.curve = std::move(c.curve);
  return f;
}

}  // namespace

calibration_result calibrate(const calibration_request& request, const candidate_runner& run) {
  const fired_motor& motor = request.motor;
  const firing_curve& m = request.measured;
  const std::string& file = request.firing_file;
  if (motor.original_propellant)
    throw file_error(motor.file_name, "o propelente '" + motor.propellant_name +
                                          "' é um dos quatro originais, cujos ajustes por pressão não são fatores "
                                          "que um ensaio calibre; calibre um propelente de propriedades constantes");
  const calibration_search search(request, run);
  const bool with_pressure = search.with_pressure();
  if (request.fit_n && !with_pressure)
    throw file_error(file, "--ajustar-n pede a pressão da câmara, e o ensaio só tem o empuxo");

  calibration_result result;
  result.firing_file = file;
  result.with_pressure = with_pressure;
  result.fit_n = request.fit_n;
  result.measured = figures_of(m.t, m.F, m.p);
  // The burnout instant on the record's own clock, and as the report and the
  // start of the burn rate take it, from the start of the burn.
  const double burnout_at = web_burnout_instant(m.t, with_pressure ? m.p : m.F);
  result.measured_burnout = burnout_at - result.measured.burn.start;
  result.delivered_cstar = not_a_number;
  result.ideal_cstar = motor.ideal_cstar;
  result.delivered_thrust_coefficient = not_a_number;
  result.model_thrust_coefficient = not_a_number;
  const firing_figures& measured = result.measured;

  // The motor as its file gives it, and whether the firing can be of it.
  calibration_factors as_fired;
  as_fired.Et = motor.Et;
  as_fired.efficiency = motor.efficiency;
  candidate before = search.simulate_one(as_fired);
  if (!before.ran()) throw run_error(before.failure);
  const double impulse_ratio = measured.total_impulse / before.figures.total_impulse;
  if (!(impulse_ratio >= 1.0 / 3 && impulse_ratio <= 3))
    throw file_error(file, "o ensaio não pode ser deste motor: impulso total medido " + shown(measured.total_impulse) +
                               " N·s, simulado " + shown(before.figures.total_impulse) + " N·s; a razão " +
                               shown(impulse_ratio) + " está fora de 1/3 a 3");
  const double burn_ratio = measured.burn_time / before.figures.burn_time;
  if (!(burn_ratio >= 0.1 && burn_ratio <= 10))
    throw file_error(file, "o ensaio não pode ser deste motor: tempo de queima medido " + shown(measured.burn_time) +
                               " s, simulado " + shown(before.figures.burn_time) + " s; a razão " + shown(burn_ratio) +
                               " está fora de 1/10 a 10");

  // The starting values.
  calibration_factors start = as_fired;
  candidate first;
  bool first_simulated = false;
  if (with_pressure) {
    const double pa = motor.ambient_pressure;
    const double integral = firing_pressure_integral(m.t, m.p, pa);
    if (!(integral > 0))
      throw file_error(file, "a pressão do ensaio não passa da ambiente do motor (máxima " +
                                 shown(measured.peak_pressure * 1e-5) + " bar, ambiente " + shown(pa * 1e-5) + " bar)");
    // The c* delivered gives Et: the model's c* is c*ideal sqrt(Et) / Cd.
    result.delivered_cstar = delivered_cstar(motor.throat_area, integral, motor.propellant_mass);
    const double ratio = motor.Cd * result.delivered_cstar / motor.ideal_cstar;
    start.Et = ratio * ratio;
    // The thrust coefficient delivered, against the model's, gives eficiencia.
    result.delivered_thrust_coefficient =
        delivered_thrust_coefficient(measured.total_impulse, motor.throat_area, integral);
    result.model_thrust_coefficient = model_thrust_coefficient(m, motor);
    start.efficiency = result.delivered_thrust_coefficient / result.model_thrust_coefficient;
    if (!(start.Et > 0) || !std::isfinite(start.Et) || !(start.efficiency > 0) || !std::isfinite(start.efficiency))
      throw file_error(file, "o ensaio não dá fatores: c* entregue " + shown(result.delivered_cstar) +
                                 " m/s, coeficiente de empuxo entregue " + shown(result.delivered_thrust_coefficient) +
                                 ", do modelo " + shown(result.model_thrust_coefficient));
    const burn_window steady = steady_burn(m.t, m.p, pa, burnout_at);
    std::tie(result.pressure_low, result.pressure_high) = pressure_range(m, steady);
    if (request.fit_n) {
      start.fitted = fit_burn_rate(request, result.delivered_cstar, burnout_at);
    } else {
      first = start_burn_rate(search, start, measured, result.measured_burnout, result.started_from_burnout);
      start = first.factors;
      first_simulated = true;
    }
  } else {
    // Without pressure the thrust coefficient is the model's: Et stays the
    // file's, and eficiencia scales the impulse.
    first = start_burn_rate(search, start, measured, result.measured_burnout, result.started_from_burnout);
    start = first.factors;
    start.efficiency = start.efficiency * (measured.total_impulse / first.figures.total_impulse);
  }
  result.start = start;
  if (!first_simulated) first = search.simulate_one(start);

  refined found = refine(search, measured, start, std::move(first));
  result.misses = misses_of(search, measured, found);
  if (!with_pressure) {
    const firing_curve& c = found.best.curve;
    const burn_window steady = steady_burn(c.t, c.p, motor.ambient_pressure, web_burnout_instant(c.t, c.p));
    std::tie(result.pressure_low, result.pressure_high) = pressure_range(c, steady);
  }
  result.before = report_of(std::move(before), request, measured);
  result.after = report_of(std::move(found.best), request, measured);
  return result;
}

}  // namespace tervol

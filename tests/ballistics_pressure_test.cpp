#include "ballistics/pressure.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "ballistics/nozzle.h"
#include "support.h"

namespace tervol {
namespace {

using tervol_test::constants_for;
using tervol_test::knsu_motor;

// A step of the port-burning motor early in its burn: the port has widened by
// 0.1 mm during the step.
struct solver_case {
  run_parameters params = knsu_motor();
  run_constants constants = constants_for(params);
  pressure_problem problem(double p_prev) const {
    const double pi = std::numbers::pi, L = params.grain_length, R = 0.0101, Ri = 0.01;
    return {&params, &constants, p_prev, 2 * pi * R * L, pi * L * R * R, pi * L * Ri * Ri};
  }
};

// The Mach guard acts only inside the search: at ambient pressure the plain
// residual sees no outflow, the guarded one sees the flow of Me = 0.1.
TEST(mass_residual, mach_guard) {
  solver_case c;
  const double pa = c.params.atmospheric_pressure;
  pressure_problem idle = c.problem(pa);
  idle.Ab = 0;
  idle.free_volume_prev = idle.free_volume;
  EXPECT_EQ(mass_residual(idle, pa, false), 0.0);
  EXPECT_LT(mass_residual(idle, pa, true), 0.0);
  EXPECT_TRUE(std::isnan(mass_residual(idle, -1e5, true)));
}

// With the settings of a normal run the search converges to a pressure that
// closes the balance: the residual there is a tiny part of the gas generated.
TEST(solve_pressure, converges_to_balance) {
  solver_case c;
  for (double p_prev : {c.params.atmospheric_pressure, 2e6, 6e6}) {
    SCOPED_TRACE(p_prev);
    const pressure_problem problem = c.problem(p_prev);
    double dp = -1;
    const pressure_solution s = solve_pressure(problem, dp);
    EXPECT_GT(s.p, c.params.atmospheric_pressure);
    EXPECT_LT(s.p, 2e7);
    EXPECT_GT(s.iteracoes, 1);
    EXPECT_LE(s.iteracoes, c.params.max_iterations);
    EXPECT_LT(dp, c.params.tolerance);
    EXPECT_GE(dp, 0);
    const double generated =
        problem.Ab * c.params.a * c.params.propellant_density * std::pow(s.p, c.params.n) * c.params.time_step;
    EXPECT_LT(std::abs(mass_residual(problem, s.p, true)), 1e-5 * generated);
  }
}

// The second trial adds to the first the secant step formed with the residual
// at p_prev, the trial before it: P2 = P1 - relax F(p_prev) (P1 - p_prev) /
// (F(P1) - F(p_prev)).
TEST(solve_pressure, secant_step_uses_the_previous_residual) {
  solver_case c;
  c.params.ho = 1e5;
  const pressure_problem problem = c.problem(1e6);
  const double P1 = 1e6 + c.params.ho;
  const double F0 = mass_residual(problem, 1e6, false);
  const double F1 = mass_residual(problem, P1, true);
  const double h1 = -c.params.relax * F0 * (P1 - 1e6) / (F1 - F0);
  ASSERT_LT(std::abs(h1), c.params.ho);
  c.params.tolerance = (std::abs(h1) + c.params.ho) / 2;  // stops at the second trial
  double dp = 0;
  const pressure_solution s = solve_pressure(problem, dp);
  EXPECT_EQ(s.iteracoes, 2);
  EXPECT_EQ(s.p, P1 + h1);
  EXPECT_EQ(dp, std::abs(s.p - P1));
}

// The edge settings of the search, each pinning a rule of the iteration.
TEST(solve_pressure, edge_settings) {
  const double pa = 101325;
  const double unchecked = -1;
  struct row {
    const char* what;
    double p_prev;
    double ho;
    double relax;
    double tolerance;
    int max_iterations;
    double p;  // expected pressure
    int iteracoes;
    double dp;  // expected dp afterwards (it starts at 123)
  };
  const row rows[] = {
      {"first trial is p_prev + ho", pa, 1e4, 0.25, 2e4, 1, pa + 1e4, 1, 1e4},
      {"dp equal to the tolerance does not stop", pa, 1e4, 0.25, 1e4, 1, pa, 2, 1e4},
      {"a trial at ambient becomes 2 pa", pa, 0, 0.25, 1, 50, 2 * pa, 1, 0},
      {"ho = 0 above ambient keeps p_prev", 3e6, 0, 0.25, 1, 50, 3e6, 1, 0},
      {"3e10 is pulled halfway to 1e10", pa, 3e10 - pa, 0.25, 1e11, 5, 2e10, 1, 3e10 - pa},
      {"negative trial: reflected, then NaN", pa, -1e6, 0.25, 1, 50, pa, 2, unchecked},
      {"max_iterations 0: ambient", 3e6, 1e4, 0.25, 1, 0, pa, 1, 123},
      {"max_iterations < 0: p_prev", 3e6, 1e4, 0.25, 1, -3, 3e6, 1, 123},
      {"relax 0 stops one step after ho", 3e6, 1e4, 0, 1, 50, 3e6 + 1e4, 2, 0},
      {"equal residuals give a zero step: runs out", 3e6, 1e4, 0, 0, 50, pa, 51, 0},
      {"tolerance 0 never converges", 3e6, 1e4, 0.25, 0, 40, pa, 41, unchecked},
      {"tolerance < 0 never converges", pa, 1e4, 0.25, -1, 40, pa, 41, unchecked},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    solver_case c;
    c.params.ho = r.ho;
    c.params.relax = r.relax;
    c.params.tolerance = r.tolerance;
    c.params.max_iterations = r.max_iterations;
    double dp = 123;
    const pressure_solution s = solve_pressure(c.problem(r.p_prev), dp);
    EXPECT_EQ(s.p, r.p);
    EXPECT_EQ(s.iteracoes, r.iteracoes);
    if (r.dp != unchecked) {
      EXPECT_EQ(dp, r.dp);
    }
  }
}

// The state a march carries from one search to the next changes nothing: a
// chain of searches, each from the previous solution, gives bit for bit the
// pressures, counts and steps of fresh searches, also when the exponent n
// changes between steps (the powers of the old n must not be reused), and the
// chamber state of the solution gives the nozzle values of a fresh evaluation.
TEST(solve_pressure, carried_trial_state_changes_nothing) {
  solver_case c;
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  trial_state last;
  double p_prev = c.params.atmospheric_pressure;
  for (int step = 0; step < 12; ++step) {
    SCOPED_TRACE(step);
    if (step % 4 == 3) c.params.n += 0.01;  // as a burn-rate table lookup would
    double dp_fresh = 5, dp_carried = 5;
    const pressure_solution fresh = solve_pressure(c.problem(p_prev), dp_fresh);
    const pressure_solution carried = solve_pressure(c.problem(p_prev), dp_carried, last);
    ASSERT_EQ(bits(carried.p), bits(fresh.p));
    ASSERT_EQ(carried.iteracoes, fresh.iteracoes);
    ASSERT_EQ(bits(dp_carried), bits(dp_fresh));
    step_record a, b;
    evaluate_nozzle(a, c.params, c.constants, fresh.p, 1e-3);
    evaluate_nozzle(b, c.constants, chamber_at(c.params, c.constants, carried.p, last), 1e-3);
    for (auto [x, y] : {std::pair{a.fmt, b.fmt}, {a.Ve, b.Ve}, {a.Fd, b.Fd}, {a.Is, b.Is}, {a.Cf, b.Cf}, {a.K, b.K}}) {
      ASSERT_EQ(bits(x), bits(y));
    }
    p_prev = fresh.p;
  }
}

}  // namespace
}  // namespace tervol

#include "ballistics/chamber_solver.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "ballistics/nozzle.h"
#include "numeric/elementary.h"
#include "propellant/burn_rate.h"
#include "support.h"

namespace tervol {
namespace {

using tervol_test::knsu_motor;

// A step of the port-burning motor early in its burn: the port has widened by
// 0.1 mm during the step.
struct solver_case {
  run_parameters params = knsu_motor();
  run_constants constants = run_constants_of(params);
  // The burn-rate law of the step: the motor's a and n.
  rate_coefficients law() const { return {params.a, params.n}; }
  step_geometry geometry() const {
    const double pi = std::numbers::pi, L = params.grain_length, R = 0.0101, Ri = 0.01;
    return {2 * pi * R * L, pi * L * R * R, pi * L * Ri * Ri};
  }
  // The balance of the step at P, written out from the chamber state: gas
  // generated less the gas that fills the freed volume, less the outflow, over
  // the step, against the change of the gas stored in the free volume (in the
  // order of the terms of the balance, so that a trial's bits can be checked).
  double balance(const step_geometry& g, double p_prev, double P) const {
    const chamber_state c =
        evaluate_chamber(params, constants, power_base_of(P), power_base_of(params.atmospheric_pressure));
    const double released =
        g.Ab * params.a * (params.propellant_density * (1 - c.gas.c) * cr_pow(P, params.n) - cr_pow(P, params.n + 1) / c.RT);
    const double stored = (g.free_volume * P - g.free_volume_prev * p_prev) / c.RT;
    return (released - c.mass_flow) * params.time_step - stored;
  }
  step_record solved(double p_prev, double dp_before = 0) const {
    chamber_solver solver(params, constants);
    step_record s;
    s.dp = dp_before;
    solver.solve(s, p_prev, geometry(), law());
    return s;
  }
};

// With the settings of a normal run the search converges to a pressure that
// closes the balance: the balance there is a tiny part of the gas generated.
TEST(chamber_solver, converges_to_balance) {
  const solver_case c;
  for (double p_prev : {c.params.atmospheric_pressure, 2e6, 6e6}) {
    SCOPED_TRACE(p_prev);
    const step_record s = c.solved(p_prev, -1);
    EXPECT_GT(s.p, c.params.atmospheric_pressure);
    EXPECT_LT(s.p, 2e7);
    EXPECT_GT(s.iteracoes, 1);
    EXPECT_LE(s.iteracoes, c.params.max_iterations);
    EXPECT_LT(s.dp, c.params.tolerance);
    EXPECT_GE(s.dp, 0);
    const double generated =
        c.geometry().Ab * c.params.a * c.params.propellant_density * std::pow(s.p, c.params.n) * c.params.time_step;
    EXPECT_LT(std::abs(c.balance(c.geometry(), p_prev, s.p)), 1e-5 * generated);
  }
}

// The second trial adds to the first the secant step formed with the balance
// at p_prev, the trial before it: P2 = P1 - relax F(p_prev) (P1 - p_prev) /
// (F(P1) - F(p_prev)). Both trials lie above ambient, where the Mach guard of
// the search does not act.
TEST(chamber_solver, secant_step_uses_the_previous_residual) {
  solver_case c;
  c.params.ho = 1e5;
  const double P1 = 1e6 + c.params.ho;
  const double F0 = c.balance(c.geometry(), 1e6, 1e6);
  const double F1 = c.balance(c.geometry(), 1e6, P1);
  const double h1 = -c.params.relax * F0 * (P1 - 1e6) / (F1 - F0);
  ASSERT_LT(std::abs(h1), c.params.ho);
  c.params.tolerance = (std::abs(h1) + c.params.ho) / 2;  // stops at the second trial
  const step_record s = c.solved(1e6);
  EXPECT_EQ(s.iteracoes, 2);
  EXPECT_EQ(s.p, P1 + h1);
  EXPECT_EQ(s.dp, std::abs(s.p - P1));
}

// The Mach guard acts only inside the search: at ambient pressure with nothing
// burning the balance sees no outflow, and a trial just below ambient (no exit
// Mach number) is given the flow of Me = 0.1, so its secant step is a number.
// The search reflects that trial to 2 pa - 1 and then stands still there;
// without the guard the step would be NaN and the search would fall back to
// ambient.
TEST(chamber_solver, mach_guard_acts_inside_the_search) {
  solver_case c;
  const double pa = c.params.atmospheric_pressure;
  const double V = c.geometry().free_volume;
  EXPECT_EQ(c.balance({0, V, V}, pa, pa), 0.0);
  c.params.ho = -1;
  c.params.max_iterations = 2;
  c.params.tolerance = 0.5;
  chamber_solver solver(c.params, c.constants);
  step_record s;
  solver.solve(s, pa, {0, V, V}, c.law());
  EXPECT_EQ(s.p, 2 * pa - 1);
  EXPECT_EQ(s.iteracoes, 2);
  EXPECT_EQ(s.dp, 0.0);
}

// The edge settings of the search, each pinning a rule of the iteration.
TEST(chamber_solver, edge_settings) {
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
    const step_record s = c.solved(r.p_prev, 123);
    EXPECT_EQ(s.p, r.p);
    EXPECT_EQ(s.iteracoes, r.iteracoes);
    if (r.dp != unchecked) {
      EXPECT_EQ(s.dp, r.dp);
    }
  }
}

// What the solver keeps from one step to the next changes nothing: a chain of
// steps, each from the previous solution, gives bit for bit the pressures,
// counts, steps, nozzle values and next burn rates of a fresh solver per step,
// also when the exponent n changes between steps (the powers of the old n must
// not be reused).
TEST(chamber_solver, carried_trial_changes_nothing) {
  solver_case c;
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  chamber_solver carried(c.params, c.constants);
  double p_prev = c.params.atmospheric_pressure;
  for (int step = 0; step < 12; ++step) {
    SCOPED_TRACE(step);
    if (step % 4 == 3) c.params.n += 0.01;  // as a burn-rate table lookup would
    step_record a = c.solved(p_prev, 5);
    step_record b;
    b.dp = 5;
    carried.solve(b, p_prev, c.geometry(), c.law());
    for (auto [x, y] : {std::pair{a.p, b.p}, {a.dp, b.dp}, {a.fmt, b.fmt}, {a.Ve, b.Ve}, {a.Fd, b.Fd}, {a.Is, b.Is},
                        {a.Cf, b.Cf}, {a.K, b.K}}) {
      ASSERT_EQ(bits(x), bits(y));
    }
    ASSERT_EQ(a.iteracoes, b.iteracoes);
    ASSERT_EQ(bits(carried.burn_rate_at(a.p, c.law())), bits(burn_rate(c.params.a, c.params.n, a.p)));
    p_prev = a.p;
  }
}

// ---------------------------------------------------------------------------
// The configuration of the newer models: a constant-property propellant, the
// corrected balance and the bracketed search.

// The port burner with a KNSB-like propellant (one law over all pressures).
struct constant_case : solver_case {
  motor_model model;
  constant_case() {
    const constant_propellant p = tervol_test::knsb_propellant();
    params.propellant_density = p.density;
    params.a = 8.26e-3 * std::pow(10.0, -6 * 0.319) * 1.0;  // 8.26 mm/s/MPa^0.319
    params.n = 0.319;
    model.propellant = p;
    model.balance = mass_balance::corrected;
    model.search = pressure_search::bracketed;
  }
  double RT() const { return 8314.462618 / 39.9 * (params.Et * 1600); }
  // The port's step of 0.1 mm, with the propellant it burned.
  step_geometry burning() const {
    step_geometry g = geometry();
    g.burned_volume = g.free_volume - g.free_volume_prev;
    return g;
  }
  // The corrected balance written out: the propellant the step burned
  // (rho Ab dx) generated, less the outflow, against the change of the
  // stored gas (which alone holds the gas filling the freed volume).
  double corrected_balance(const step_geometry& g, double p_prev, double P) const {
    const double k = 1.1361;
    const double choked = params.Cd * constants.throat_area * P *
                          std::sqrt(k / RT() * std::pow((k + 1) / 2, -(k + 1) / (k - 1)));
    const double generated = params.propellant_density * g.burned_volume;
    return generated - choked * params.time_step - (g.free_volume * P - g.free_volume_prev * p_prev) / RT();
  }
};

// From ambient pressure with the default first step of 100 Pa, and from a
// pressure far above or below the balance, the bracketed search ends on the
// residual: within the stored gas of a tolerance's pressure change, the
// bracket no wider than the tolerance, and the pressure where the written-out
// balance changes sign.
TEST(chamber_solver, bracketed_search_ends_on_the_residual) {
  constant_case c;
  c.params.ho = 100;
  c.params.tolerance = 0.1;
  const step_geometry g = c.burning();
  for (double p_prev : {c.params.atmospheric_pressure, 5e5, 2e7}) {
    SCOPED_TRACE(p_prev);
    chamber_solver solver(c.params, c.constants, c.model);
    step_record s;
    const step_solution solved = solver.solve(s, p_prev, g, c.law());
    EXPECT_TRUE(solved.pressure_found);
    EXPECT_TRUE(solved.exit.choked);
    EXPECT_LE(s.dp, c.params.tolerance);
    EXPECT_LE(s.iteracoes, 2 * c.params.max_iterations);
    EXPECT_LE(std::abs(c.corrected_balance(g, p_prev, s.p)), c.params.tolerance * g.free_volume / c.RT() * 1.001);
    EXPECT_GT(c.corrected_balance(g, p_prev, s.p - 1), 0);
    EXPECT_LT(c.corrected_balance(g, p_prev, s.p + 1), 0);
  }
}

// The first bracket's settings change how many evaluations a step costs, not
// the pressure it finds: a zero, a negative or a large first step, and a
// relaxation that would make the bracket grow slower than doubling.
TEST(chamber_solver, bracket_settings_shape_only_the_cost) {
  constant_case c;
  c.params.ho = 100;
  c.params.tolerance = 0.1;
  chamber_solver reference(c.params, c.constants, c.model);
  step_record expected;
  reference.solve(expected, c.params.atmospheric_pressure, c.burning(), c.law());
  for (auto [ho, relax] : {std::pair{0.0, 0.25}, {-1e4, 0.25}, {1e6, 0.25}, {100.0, 50.0}, {100.0, 1e-3}}) {
    SCOPED_TRACE(testing::Message() << ho << " " << relax);
    constant_case changed;
    changed.params.ho = ho;
    changed.params.relax = relax;
    changed.params.tolerance = 0.1;
    chamber_solver solver(changed.params, changed.constants, changed.model);
    step_record s;
    EXPECT_TRUE(solver.solve(s, changed.params.atmospheric_pressure, changed.burning(), changed.law()).pressure_found);
    EXPECT_NEAR(s.p, expected.p, 0.2);
  }
}

// A search with no room to bracket the root (one evaluation allowed) finds no
// pressure: the step stands at ambient and says so.
TEST(chamber_solver, bracketed_search_without_a_bracket) {
  constant_case c;
  c.params.max_iterations = 1;
  chamber_solver solver(c.params, c.constants, c.model);
  step_record s;
  const step_solution solved = solver.solve(s, c.params.atmospheric_pressure, c.burning(), c.law());
  EXPECT_FALSE(solved.pressure_found);
  EXPECT_EQ(s.p, c.params.atmospheric_pressure);
  EXPECT_EQ(s.Fd, 0);
}

// A constant-property motor held at a constant Kn, its free volume growing by
// the burned volume Ab r dt at every step, settles at the equilibrium of the
// mass balance, Kn a p^n (rho - p / (R T)) = Cd p / c*, with
// c* = sqrt(R T / k) ((k+1)/2)^((k+1)/(2(k-1))) and T = Et T0, found here by
// bisection in long double, within 0.1 %.
TEST(chamber_solver, constant_kn_reaches_the_equilibrium_pressure) {
  for (double Kn : {120.0, 250.0, 400.0}) {
    SCOPED_TRACE(Kn);
    constant_case c;
    const double At = c.constants.throat_area;
    const double Ab = Kn * At;
    chamber_solver solver(c.params, c.constants, c.model);
    double p = c.params.atmospheric_pressure;
    double V = 1e-4;
    for (int i = 0; i < 3000; ++i) {
      const double V_prev = V;
      const double burned = Ab * solver.burn_rate_at(p, c.law()) * c.params.time_step;
      V = V_prev + burned;
      step_record s;
      ASSERT_TRUE(solver.solve(s, p, {Ab, V, V_prev, burned}, c.law()).pressure_found);
      p = s.p;
    }
    const long double k = 1.1361L, RT = c.RT(), rho = 1750, a = c.params.a, n = c.params.n, Cd = c.params.Cd;
    const long double c_star = std::sqrt(RT / k) * std::pow((k + 1) / 2, (k + 1) / (2 * (k - 1)));
    auto excess = [&](long double P) { return Kn * a * std::pow(P, n) * (rho - P / RT) - Cd * P / c_star; };
    long double lo = 2e5L, hi = 5e7L;
    for (int i = 0; i < 200; ++i) {
      const long double mid = (lo + hi) / 2;
      (excess(mid) > 0 ? lo : hi) = mid;
    }
    EXPECT_NEAR(p / static_cast<double>(lo), 1, 1e-3);
  }
}

}  // namespace
}  // namespace tervol

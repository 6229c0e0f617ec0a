// Isentropic flow of a perfect gas through a nozzle, as functions of the ratio of
// specific heats k alone: the supersonic root of the area-Mach relation at a
// given expansion ratio, the static-to-stagnation pressure ratio, and the
// expansion ratio at which the exit pressure matches a given back pressure. Every
// power and logarithm is the correctly rounded one of elementary.h and every
// operation is in a fixed order, so each result is the same double everywhere.
#pragma once

namespace tervol {

// p/p0 = (1 + (k-1)/2 * M^2)^(-k/(k-1)) at Mach M >= 0; NaN for k <= 1.
double pressure_ratio(double M, double k);

// The supersonic Mach number at which the flow area over the sonic (throat)
// area, A/A* = (1/M) * ((2/(k+1)) * (1 + (k-1)/2 * M^2))^((k+1)/(2(k-1))),
// is eps (the exit Mach number of a nozzle of expansion ratio eps = Ae/At
// with a choked throat): 1 at eps = 1,
// +inf at eps = +inf, NaN for eps < 1, NaN or k <= 1 (or k NaN). Solved by a
// safeguarded Halley iteration on the logarithm of the area ratio in M^2, from
// a start of fixed form, so the result depends on eps and k alone. The error
// is that of log(A/A*) in double, a few 1e-16 times (k+1)/(2(k-1)), over the
// slope of log(A/A*) in M, 2 M (M^2 - 1) / (M^2 (2 + (k-1) M^2)): a few units
// in the last place on real nozzles, more as eps approaches 1, where the root
// moves like sqrt(eps - 1). Checked against MPFR for 1 + 1e-6 <= eps <= 1e4
// and 1.01 <= k <= 1.67.
double supersonic_mach(double eps, double k);

// The same root from a Mach number `near` it (the root at a k close to this
// one, a chamber whose gas changes little from step to step): one Halley
// step from near^2, taken when it is as small as the step that ends
// supersonic_mach's iteration (its error then of rounding size), else
// supersonic_mach(eps, k). Deterministic in (eps, k, near); it may differ
// from supersonic_mach in the last place. `log_eps`: the natural logarithm
// of eps (cr_log), which a nozzle keeps.
double supersonic_mach_near(double eps, double log_eps, double k, double near);

// The number of evaluations of the area relation supersonic_mach makes at (eps, k), for its
// benchmark and tests (0 for the special values).
int supersonic_mach_evaluations(double eps, double k);

// The expansion ratio whose exit pressure ratio is r = pa/p0 (the optimal,
// ideally expanded exit): with 1 + (k-1)/2 * Me^2 = r^(-(k-1)/k),
// eps = (1/Me) * ((2/(k+1)) * r^(-(k-1)/k))^((k+1)/(2(k-1))).
// 1 when r is at or above the critical ratio (2/(k+1))^(k/(k-1)): a chamber
// that cannot choke the throat gains nothing from a divergent section. +inf at
// r = 0; NaN for r < 0, r NaN or k <= 1.
double optimal_expansion_ratio(double r, double k);

}  // namespace tervol

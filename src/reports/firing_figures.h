// The figures of a firing, defined once for a measured and a simulated curve
// alike so that the two compare: total impulse, the NFPA 1125 burn with its
// mean thrust and pressure, the peaks, the shape error of one curve against
// the other, the instant the web burned out, and what the firing says of the
// propellant and nozzle (the c* and the thrust coefficient it delivered).
//
// A curve is a record of values at increasing times (two spans of one
// length, s and the value's unit); between two samples it is the straight
// line through them. Nothing here knows where the curve came from.
#pragma once

#include <span>

#include "model/design_figures.h"

namespace tervol {

// The trapezoid integral of v over the whole record (value x s); 0 for fewer
// than two samples.
double record_integral(std::span<const double> t, std::span<const double> v);

// The integral of the curve from time a to time b (a <= b), the curve held at
// its first and last value outside the record.
double integral_between(std::span<const double> t, std::span<const double> v, double a, double b);

// The curve at time x, interpolated linearly; its first or last value outside
// the record.
double value_at(std::span<const double> t, std::span<const double> v, double x);

// From the first to the last instant at which the curve is at least
// `fraction` of its peak, s; each crossing interpolated linearly between the
// samples on either side, and the record's first or last time when it already
// starts or still ends at that level. NaN for a curve whose peak is not
// positive.
struct burn_window {
  double start;  // s
  double end;    // s
};
burn_window level_window(std::span<const double> t, std::span<const double> v, double fraction);

// The burn of NFPA 1125: the level window of thrust at 5 % of its peak.
inline constexpr double nfpa_burn_level = 0.05;
burn_window nfpa_burn(std::span<const double> t, std::span<const double> F);

// The figures of a firing from its thrust F (N) and, when there is one, its
// chamber pressure p (Pa, absolute; empty without): the pressure figures are
// NaN without it. The means are the integrals over the NFPA 1125 burn divided
// by its length (the value at its start when it has none).
struct firing_figures {
  double total_impulse;  // N s, over the whole record
  burn_window burn;      // s
  double burn_time;      // s
  double mean_thrust;    // N
  double peak_thrust;    // N
  double mean_pressure;  // Pa
  double peak_pressure;  // Pa
};
firing_figures figures_of(std::span<const double> t, std::span<const double> F, std::span<const double> p);

// A curve with the NFPA 1125 burn of its firing's thrust, by which two
// firings are laid over each other (for pressure too: a firing's two curves
// move together).
struct aligned_curve {
  std::span<const double> t;
  std::span<const double> v;
  burn_window burn;
};

// The shape error of a simulated curve against a measured one: both shifted
// so that each one's burn starts at 0, sampled at shape_points evenly spaced
// instants from 0 to the later of the two burn ends, the root mean square of
// simulated less measured divided by the measured peak.
inline constexpr int shape_points = 2000;
double shape_error(const aligned_curve& measured, const aligned_curve& simulated);

// The instant the web burned out, s: where the tangent before the knee of the
// tail-off meets the tangent at the steepest point of the tail-off (on the
// pressure curve, or on thrust without one). Slopes are those of the curve
// averaged over h samples on either side, taken as secants over h samples on
// either side, h one hundredth of the samples in the curve's 5 % window (at
// least 1), so that a logger's noise does not make the steepest point. The
// tail-off is the last run of samples whose slope is at least half the
// steepest of the burn and across which the curve falls by a tenth of its
// range or more (when segments burn out at different times, the last one's
// drop). The tangent at its steepest is the least-squares line through the
// samples of that run whose slope is nine tenths of the run's steepest or
// more. The tangent before the knee is the least-squares line through the
// later half (in time) of the samples between the drop before (else the 5 %
// window's start) and the knee, the knee's own bend left out (its samples
// with a slope of a tenth of the steepest or more). Both lines are fitted to
// the samples as recorded. NaN for a curve without such a tail-off.
double web_burnout_instant(std::span<const double> t, std::span<const double> v);

// The steady part of a firing's burn, from its chamber pressure p (Pa,
// absolute) above the ambient pa (Pa) and its web burnout instant (s; NaN
// when the record shows none): from the end of the ignition rise to just
// before the tail-off's knee, the part over which the chamber holds the
// pressure the burning grain sustains. Slopes are those of
// web_burnout_instant (h one hundredth of the samples in the 5 % window of
// p - pa). The rise is over at the first sample after the steepest rise in
// the first half of that window whose slope is within a twentieth of the
// steepest of the burn's own slope (the median slope over the middle half of
// the window, which a progressive grain keeps above zero); the steady part ends 2h samples before the last sample at or
// before the burnout instant, or without one at the last sample at half the
// peak above ambient. Both ends are sample times; NaN when the record has no
// such part.
burn_window steady_burn(std::span<const double> t, std::span<const double> p, double pa, double burnout);

// The integral of the chamber pressure over the firing, Pa s, from the
// absolute pressure p (Pa) and the ambient pressure pa (Pa): the pressure
// above ambient over the whole record, plus pa over the time the chamber is
// pressurized (the level window of p - pa at 5 %). The gas leaves the chamber
// only while it is above ambient: an absolute pressure integrated over idle
// seconds before ignition or after burnout would count flow that is not there.
double firing_pressure_integral(std::span<const double> t, std::span<const double> p, double pa);

// The characteristic velocity a firing delivered: delivered_cstar of
// model/design_figures.h, the one definition a simulated run's figures use too.

// The thrust coefficient a firing delivered: the total impulse (N s) over
// At times the pressure integral (m2, Pa s).
double delivered_thrust_coefficient(double total_impulse, double throat_area, double pressure_integral);

}  // namespace tervol

// The calibration of a motor by a static firing of it: the factors of its
// propellant and nozzle (eficiencia_temperatura, eficiencia, a factor on the
// burn rate's a, or a and n fitted) with which the simulated motor fires as
// the stand recorded it. The motor is seen only through the few figures the
// method needs and a simulator of its firing with given factors, so the same
// search serves every motor a run can assemble.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "reports/firing_figures.h"

namespace tervol {

// A firing as a record of samples: time (s, increasing), thrust (N) and
// chamber pressure (Pa, absolute; empty: a record of thrust alone).
struct firing_curve {
  std::vector<double> t;
  std::vector<double> F;
  std::vector<double> p;
};

// A burn-rate law fitted to a firing, r = a p^n, and the chamber pressures
// (absolute) it was fitted over: outside them the law was not measured.
struct burn_rate_fit {
  double a = 0;              // m/s/Pa^n
  double n = 0;
  double pressure_low = 0;   // Pa
  double pressure_high = 0;  // Pa
};

// What a simulation of the motor is given: Et (eficiencia_temperatura; the
// model's c* is the ideal one times sqrt(Et) over Cd), the factor on the
// thrust (eficiencia) and the burn rate: the propellant's own law with the
// `a` of every range times a_factor and its n kept, or, with `fitted`, the
// one power law a_factor * fitted->a * p^fitted->n at every pressure.
struct calibration_factors {
  double Et = 1;
  double efficiency = 1;
  double a_factor = 1;
  std::optional<burn_rate_fit> fitted;
};

// The firing of the motor with the factors, from ignition to the end of its
// tail-off; throws run_error when the motor cannot run with them. It is
// called from several threads at once, each call with its own factors, so
// it keeps no state that two calls share and change.
using firing_simulator = std::function<firing_curve(const calibration_factors&)>;

// One candidate's simulation: its firing, or why the motor could not run.
struct simulated_candidate {
  firing_curve curve;
  std::string failure;  // the run_error's text; empty: it ran
};

// Simulates every candidate (in any order, several at once if it will) and
// returns them in their order. The candidates of one call are independent
// motors; the calibration asks for several whenever it can.
using candidate_runner = std::function<std::vector<simulated_candidate>(const std::vector<calibration_factors>&)>;

// A runner of `simulate` on up to `tasks` threads (at least one; no more
// than the candidates), each thread taking the next candidate until none is
// left. A run_error becomes the candidate's failure; any other exception is
// thrown again once every thread has stopped. A thread the system cannot
// start is done without (the calling thread runs them when none starts).
candidate_runner parallel_candidates(firing_simulator simulate, std::size_t tasks);

// What the calibration needs of the motor as it was fired.
struct fired_motor {
  std::string file_name;        // its named file, for the refusals
  std::string propellant_name;  // as the file names it
  bool original_propellant = false;  // one of the four original propellants: refused
  double throat_area = 0;       // At, m2
  double propellant_mass = 0;   // loaded, kg
  double density = 0;           // of the grain, kg/m3 (for the fit of a and n)
  double Cd = 1;
  double Et = 1;                // as the file gives it
  double efficiency = 1;        // eficiencia, as the file gives it
  double ideal_cstar = 0;       // the propellant's ideal c* (at Et = 1, Cd = 1), m/s
  double ambient_pressure = 0;  // Pa
  // The model's thrust coefficient at the chamber pressure p (Pa, absolute)
  // without the factor eficiencia: F / (p At) of the motor's nozzle (its exit
  // and divergence) at the ambient pressure above.
  std::function<double(double p)> ideal_thrust_coefficient;
  // The grain's Kn (burning area over throat area) once a web x (m) has
  // burned; 0 once burned out. Only the fit of a and n asks for it.
  std::function<double(double x)> Kn_at;
};

struct calibration_request {
  std::string firing_file;  // the measured curve's file, for the report and the refusals
  firing_curve measured;    // thrust with the load cell's zero taken off; pressure absolute, or none
  fired_motor motor;
  bool fit_n = false;       // --ajustar-n: a and n fitted instead of a factor on a
};

// The figures the joint refinement matches, within calibration_tolerance.
enum class matched_figure { total_impulse, burn_time, mean_pressure };
inline constexpr double calibration_tolerance = 0.005;

// Why a matched figure was not met.
enum class miss_reason {
  unresponsive,  // a change of one per cent in any factor moves it by less than a hundredth of that
  coupled,       // the factors move it only together with `coupled_with`
  unconverged,   // the refinement stopped short of it: the simulation does not answer the factors smoothly
};

struct figure_miss {
  matched_figure figure;
  double measured = 0;   // in its SI unit
  double simulated = 0;  // after calibration
  miss_reason reason = miss_reason::unconverged;
  std::vector<matched_figure> coupled_with;
};

// One simulated firing of the report: its factors, curve and figures, the
// shape errors against the measured curve (thrust, and pressure with one;
// NaN without) and the web burnout instant (on pressure, else on thrust),
// from the start of the burn (its NFPA 1125 window's).
struct calibrated_firing {
  calibration_factors factors;
  firing_curve curve;
  firing_figures figures{};
  double thrust_shape_error = 0;
  double pressure_shape_error = 0;
  double burnout = 0;  // s after the burn's start
};

struct calibration_result {
  std::string firing_file;
  bool with_pressure = false;
  bool fit_n = false;
  firing_figures measured{};
  double measured_burnout = 0;  // s after the burn's start; NaN: the record shows no tail-off knee
  // Whether the factor on a was started from the burnout instant (else from
  // the burn time: the firing, or its simulation, shows no knee).
  bool started_from_burnout = false;
  // What the firing delivered (NaN without pressure): its c* (m/s), against
  // the propellant's ideal one (m/s), its thrust coefficient, and the
  // model's ideal one over the same pressures.
  double delivered_cstar = 0;
  double ideal_cstar = 0;
  double delivered_thrust_coefficient = 0;
  double model_thrust_coefficient = 0;
  // The chamber pressures of the steady burn (Pa, absolute): the firing's,
  // or without pressure those of the calibrated simulation. NaN: none.
  double pressure_low = 0;
  double pressure_high = 0;
  calibrated_firing before;    // the motor as its file gives it
  calibration_factors start;   // the starting values of the refinement
  calibrated_firing after;     // the motor as calibrated
  std::vector<figure_miss> misses;  // empty: every matched figure met
};

// Calibrates the motor of `request` on its firing, simulating through `run`.
// Throws run_error, naming the firing's file (or, for its propellant, the
// motor's), for: a motor of one of the four original propellants; a fit of
// a and n without pressure; a firing that cannot be of this motor (a total
// impulse outside a third to three times the simulated one, or a burn time
// more than ten times as long or as short), with the figures that show it; a
// pressure that never rises above the ambient; a fit of a and n without a
// steady burn or with n outside 0 to 1; and the motor as fired not running
// (the simulator's reason).
calibration_result calibrate(const calibration_request& request, const candidate_runner& run);

}  // namespace tervol

// Figures of a finished run of a named motor beyond the 25-value form, as
// plain values for the "Projeto" section of the results file, the summary
// picture and the design warnings.
#pragma once

#include <optional>

namespace tervol {

// The characteristic velocity a firing delivered, m/s: c* = At * integral of
// p dt / m, with At the geometric throat area (m2), the pressure integral
// (Pa s) and m the loaded propellant (kg). One definition for a simulated
// run's figures and for a measured firing.
inline double delivered_cstar(double throat_area, double pressure_integral, double propellant_mass) {
  return throat_area * pressure_integral / propellant_mass;
}

// The propellant and the nozzle, at the run's mean chamber pressure.
struct propellant_nozzle_figures {
  // Delivered, as a firing gives it (delivered_cstar): the integral of p dt
  // over the rows with nozzle flow, over the loaded propellant mass, m/s.
  double c_star = 0;
  std::optional<double> c_star_ideal;  // of a constant-property propellant's k, R and flame temperature T0, m/s
  double mean_pressure = 0;            // Pa
  double Cf_ideal = 0;                 // ideal expansion to ambient, no losses
  double Cf_delivered = 0;             // the motor's nozzle with its Cd, exit, divergence and efficiency
  std::optional<double> exit_diameter;  // m, a fixed exit
  bool exit_pressure_known = false;     // a burning row had a choked throat
  double min_exit_pressure = 0;         // Pa, over the choked burning rows
  double max_exit_pressure = 0;         // Pa
  double separated_share = 0;           // of the burning rows, exit pressure below separation_ratio * pa
  double optimal_exit_diameter = 0;     // m: the exit at which pe = pa at the mean pressure
};

// Where the propellant went: the loaded mass against the mass ejected, the
// gas left in the chamber (net of the gas it held at the start) and the
// propellant that did not burn, kg.
struct mass_check {
  double loaded = 0;
  double ejected = 0;
  double gas_left = 0;
  double unburnt = 0;
  // (ejected + gas_left + unburnt - loaded) / loaded
  double difference_share = 0;
};

// Share of the loaded mass by which the mass check may differ before it warns.
inline constexpr double mass_check_tolerance = 0.005;

// Share of the burn during which the exit may be separated before it warns.
inline constexpr double separation_share_limit = 0.05;

}  // namespace tervol

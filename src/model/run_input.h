// What a run needs beyond the 25 values of the parameter file: which model of
// the chamber and nozzle it runs, and the named motor it came from. A
// 25-value file, and a named file that says only what those values can say,
// run the original model with no named motor: every byte as before.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/design_limits.h"
#include "model/motor.h"
#include "model/motor_file_case.h"
#include "model/propellant.h"
#include "model/run_parameters.h"

namespace tervol {

// The gas balance of the chamber over a step. `original`: only the gas
// fraction of the burned mass feeds the chamber, and the gas that fills the
// volume freed by the burned propellant is counted twice (inside the
// generated gas and in the change of the stored gas). `corrected`: it is
// counted once, by the change of the stored gas.
enum class mass_balance { original, corrected };

// How the step's pressure is searched. `relaxed_secant`: the original search,
// which ends on the size of its step. `bracketed`: a sign change of the
// residual is bracketed from the previous pressure and narrowed until both the
// pressure step and the residual are within tolerance.
enum class pressure_search { relaxed_secant, bracketed };

// The nozzle beyond its throat.
struct nozzle_model {
  std::optional<double> exit_diameter;  // m; none: ideal expansion to the ambient pressure
  double divergent_half_angle = 15;     // degrees (with exit_diameter)
  double efficiency = 1.0;              // factor on the thrust
};

// One of the propellants of a stack whose segments burn propellants of their
// own: its constant properties and its burn-rate law (its ranges; without
// them its burn-rate table, else a and n).
struct stack_propellant {
  constant_propellant propellant;
  double a = 0;       // m/s/Pa^n
  double n = 0;
  std::string table;  // a burn-rate table file; empty: none
};

struct motor_model {
  mass_balance balance = mass_balance::original;
  pressure_search search = pressure_search::relaxed_secant;
  // A propellant of constant properties; none: the fits of run_parameters::prop.
  std::optional<constant_propellant> propellant;
  // The burn-rate law by pressure range, chosen by each step's previous
  // pressure; empty: a and n of run_parameters (or its burn-rate table).
  std::vector<burn_rate_range> ranges;
  nozzle_model nozzle;
  // A stack whose segments burn propellants of different properties or
  // laws: each propellant, the motor's first, and the one each segment
  // burns (an index into them, forward segment first). Empty: every segment
  // burns the motor's propellant, and the chamber holds its gas alone.
  std::vector<stack_propellant> mixture;
  std::vector<std::size_t> segment_propellant;
};

// True for the model of the 25-value file: the fits, the original balance and
// search, the ideal nozzle.
inline bool is_original_model(const motor_model& m) {
  return m.balance == mass_balance::original && m.search == pressure_search::relaxed_secant && !m.propellant &&
         m.ranges.empty() && !m.nozzle.exit_diameter && m.nozzle.efficiency == 1.0;
}

// One run: the values of the march (for a named motor, the fields of the
// parameter file its keys give), the model, and for a named motor beyond the
// 25-value form its description (the results file echoes its values and adds
// the "Projeto" section).
struct run_input {
  run_parameters params;
  motor_model model;
  std::optional<motor_description> named;
  // The case that the motor files describe (a [camara] table, or a stack);
  // none: the motor files of the 25-value twin.
  std::optional<motor_file_case> motor_case;
  // The limits of the design checks: the defaults, or the [limites] of a
  // named file (which changes no figure of the run, only its warnings).
  design_limits limits;
};

}  // namespace tervol

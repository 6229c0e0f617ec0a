// The burn-rate law of a propellant as one value: r = a p^n with a and n that
// stay the same at every pressure (the values of the parameter file, or a
// named file's a and n), that a burn-rate table gives by pressure, or that
// the range of pressures holding p gives. The law is built once from the
// motor; the march asks it at every step for the a and n in force at the
// previous step's pressure and hands them to the pressure solution. A factor
// on a scales the whole law (every row, every range) without touching the
// motor it came from.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "model/burn_rate_table.h"
#include "model/propellant.h"
#include "model/run_input.h"
#include "model/run_parameters.h"
#include "propellant/constant_property.h"

namespace tervol {

// The a and n of a law at one pressure, what the pressure solution needs.
struct rate_coefficients {
  double a = 0;  // m/s/Pa^n
  double n = 0;
};

// The law in force at one pressure, and where it comes from.
struct rate_in_force {
  rate_coefficients coefficients;
  // A table law: the pressure of the row taken (Pa); none for the other laws
  // and for a table without rows.
  std::optional<double> row_pressure;
  // A law of ranges: where the pressure lies against them, and how far (Pa)
  // it lies outside the range used (0 inside). `inside` for the other laws.
  range_position position = range_position::inside;
  double outside_by = 0;
};

class burn_rate_law {
 public:
  // r = a p^n at every pressure.
  static burn_rate_law power(double a, double n);
  // a and n from the row of `table` chosen for the pressure
  // (burn_rate_lookup); a table without rows leaves a and n as given. The
  // table must outlive the law and every copy of it.
  static burn_rate_law table(const burn_rate_table& table, double a, double n);
  static burn_rate_law table(const burn_rate_table&&, double, double) = delete;
  // The same for a table the law keeps (and its copies share).
  static burn_rate_law table(std::shared_ptr<const burn_rate_table> table, double a, double n);
  // a and n from the range holding the pressure (burn_rate_range_at); the
  // ranges must not be empty.
  static burn_rate_law ranges(std::vector<burn_rate_range> ranges);

  // The same law with every a multiplied by `factor` (on top of any factor
  // the law already has).
  burn_rate_law with_factor_on_a(double factor) const;
  double factor_on_a() const { return factor_; }

  // The law in force at pressure p (Pa).
  rate_in_force at(double p) const;

  // The burn rate a p^n at pressure p (Pa), m/s; NaN where p^n is undefined.
  double rate(double p) const;

 private:
  enum class kind { power, table, ranges };
  burn_rate_law(kind k, double a, double n) : kind_(k), a_(a), n_(n) {}

  kind kind_;
  double a_;  // the power law's, and a table's without rows
  double n_;
  double factor_ = 1.0;
  const burn_rate_table* table_ = nullptr;
  std::shared_ptr<const burn_rate_table> kept_;
  std::vector<burn_rate_range> ranges_;
};

// The laws a run burns at: the motor's first, then any that segments of a
// stack burn at instead (segment_state::law indexes them).
using burn_rate_laws = std::vector<burn_rate_law>;

// The law of a run: the ranges of its model when it has them; else, with
// tab_pq = 1, the rows of `table` (which must outlive the law); else a and n
// of its parameters.
burn_rate_law burn_rate_law_of(const run_parameters& params, const burn_rate_table& table, const motor_model& model);
burn_rate_law burn_rate_law_of(const run_parameters&, const burn_rate_table&&, const motor_model&) = delete;

// The law of one propellant of a stack whose segments burn their own: its
// ranges when it has them; else the rows of `table` (its burn-rate table's,
// kept by the law), when it names one; else its a and n.
burn_rate_law burn_rate_law_of(const stack_propellant& propellant, std::shared_ptr<const burn_rate_table> table);

}  // namespace tervol

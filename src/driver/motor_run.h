// One run of a motor, from its description to its figures: the grain set up,
// the march at the motor's burn-rate laws with the run's own watchers (the
// thrust curve, the port flux, the design facts, the Kn) and whatever sinks
// the caller adds, and the figures and findings that the results file, the
// summary and the sweep read. The single run, the sweep and the calibration
// all go this way; they differ only in the sinks they give it (the files of
// a single run, or none) and the laws they burn at.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ballistics/burn_rate_law.h"
#include "driver/run.h"
#include "grain/grain.h"
#include "model/burn_rate_table.h"
#include "model/design_figures.h"
#include "model/run_input.h"
#include "model/step.h"
#include "records/format.h"
#include "reports/stack_report.h"
#include "reports/summary.h"
#include "reports/thrust_curve.h"

namespace tervol {

// The burn-rate laws of the motor of `input`: its one law, from its model's
// ranges, its burn-rate table (`table`, which must outlive the laws) or its
// a and n; for a stack whose segments burn propellants of their own, then
// the law of each other propellant (model.mixture; a burn-rate table of its
// own is read here, and refused as tabela_pq.txt is).
burn_rate_laws burn_rate_laws_of(const run_input& input, const burn_rate_table& table);

class motor_run {
 public:
  // Prepares the motor of `input` (already checked as runnable) to burn at
  // `laws` (burn_rate_laws_of for its own, one for each propellant of a
  // stack of several, the motor's first; a calibration scales them): its
  // grain from its segments, or from its 25 values (which sorts a cone's two
  // diameters in the run's input).
  motor_run(run_input input, burn_rate_laws laws);
  motor_run(const motor_run&) = delete;
  motor_run& operator=(const motor_run&) = delete;

  // The motor as the run takes it.
  const run_input& input() const { return input_; }
  const run_parameters& params() const { return input_.params; }
  const run_constants& constants() const { return constants_; }
  bool is_stack() const { return stack_; }
  // The grain as set up, and after the march as the march left it.
  const grain_state& grain() const { return grain_; }
  double initial_Ab() const { return initial_Ab_; }
  std::optional<double> loaded_mass() const { return loaded_mass_; }

  // Marches the motor once. Every row goes to the run's own watchers and
  // then to `rows`; the march's lines go to `console`.
  void march(step_sink& rows, record_sink& console);

  // After the march: its totals, its thrust curve, the peak port flux, the
  // Kn watched, the design facts (with the Kn that holds the design
  // pressures at the motor's law), for a named motor beyond the 25-value form
  // its propellant and nozzle figures, and the findings of the design checks
  // followed by those of a named motor's model.
  const run_totals& totals() const { return totals_; }
  const thrust_curve& curve() const { return curve_; }
  std::optional<flux_peak> peak_flux() const { return flux_.peak(); }
  const kn_monitor& kn() const { return kn_; }
  const design_facts& facts() const { return facts_; }
  const std::optional<propellant_nozzle_figures>& nozzle_figures() const { return nozzle_; }
  const std::vector<design_warning>& findings() const { return findings_; }

  // The figures the sweep keeps of the run.
  run_figures figures() const;

 private:
  run_input input_;
  burn_rate_laws laws_;
  run_constants constants_;
  bool stack_;
  grain_state grain_;
  double initial_Ab_;
  std::optional<double> loaded_mass_;
  std::vector<double> ignition_shares_;  // by propellant of a stack of several: its share of the burning area
  thrust_curve curve_;
  port_flux_monitor flux_;
  design_watch watch_;
  kn_monitor kn_;
  run_totals totals_;
  design_facts facts_;
  std::optional<propellant_nozzle_figures> nozzle_;
  std::vector<design_warning> findings_;
};

}  // namespace tervol

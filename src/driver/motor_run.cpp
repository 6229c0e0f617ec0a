#include "driver/motor_run.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

#include "ballistics/equilibrium.h"
#include "ballistics/march.h"
#include "ballistics/performance.h"
#include "input/burn_rate_table.h"
#include "input/validation.h"
#include "reports/designation.h"
#include "reports/project.h"

namespace tervol {

namespace {

// A stack of segments is set up from its segments and chamber; the other
// grains from the fields of the parameter file (which sorts a cone's two
// diameters).
grain_state grain_of(run_input& input, bool stack) {
  if (!stack) return grain_setup(input.params);
  grain_state grain = grain_setup(*input.named);
  // Segments that burn propellants of their own burn each at its law, with its density.
  const motor_model& model = input.model;
  for (std::size_t k = 0; k < model.segment_propellant.size(); ++k) {
    segment_state& s = grain.segments[k];
    s.law = model.segment_propellant[k];
    s.density = model.mixture[s.law].propellant.density;
  }
  return grain;
}

// Hands every row to the run's own watchers, then to the caller's sinks.
class watched_rows : public step_sink {
 public:
  watched_rows(std::initializer_list<step_sink*> watchers, step_sink& rows) : watchers_(watchers), rows_(rows) {}
  void put_step(const step_record& step, const grain_state& grain) override {
    for (step_sink* watcher : watchers_) watcher->put_step(step, grain);
    rows_.put_step(step, grain);
  }

 private:
  std::vector<step_sink*> watchers_;
  step_sink& rows_;
};

}  // namespace

burn_rate_laws burn_rate_laws_of(const run_input& input, const burn_rate_table& table) {
  burn_rate_laws laws = {burn_rate_law_of(input.params, table, input.model)};
  // The other propellants of a stack whose segments burn their own, each at its own law.
  const std::vector<stack_propellant>& mixture = input.model.mixture;
  for (std::size_t k = 1; k < mixture.size(); ++k) {
    std::shared_ptr<const burn_rate_table> own;
    if (mixture[k].propellant.ranges.empty() && !mixture[k].table.empty()) {
      own = std::make_shared<const burn_rate_table>(load_burn_rate_table(mixture[k].table));
      check_runnable(input.params, *own);
    }
    laws.push_back(burn_rate_law_of(mixture[k], std::move(own)));
  }
  return laws;
}

motor_run::motor_run(run_input input, burn_rate_laws laws)
    : input_(std::move(input)),
      laws_(std::move(laws)),
      constants_(run_constants_of(input_.params)),
      stack_(input_.named && !input_.named->segments.empty()),
      grain_(grain_of(input_, stack_)),
      initial_Ab_(burning_area_of(grain_)),
      loaded_mass_(loaded_propellant_mass(grain_, input_.params)),
      watch_(input_.params.atmospheric_pressure) {
  // Each propellant of a stack of several burns at its own law.
  if (laws_.size() < std::max<std::size_t>(1, input_.model.mixture.size()))
    throw std::logic_error("a motor run without a law for each of its propellants");
  // A stack of several propellants holds the design pressures with the
  // mixture its burning area makes at ignition: each propellant's share of it.
  ignition_shares_.assign(input_.model.mixture.size(), 0.0);
  if (!ignition_shares_.empty() && initial_Ab_ > 0)
    for (const segment_state& s : grain_.segments) ignition_shares_[s.law] += s.Ab / initial_Ab_;
}

void motor_run::march(step_sink& rows, record_sink& console) {
  const run_parameters& params = input_.params;
  watched_rows watched({&curve_, &flux_, &watch_, &kn_}, rows);
  totals_ = time_march(params, laws_, grain_, constants_, watched, console, input_.model);

  facts_ = watch_.facts();
  facts_.design_Kn_low = equilibrium_kn(params, laws_, design_pressure_low, input_.model, ignition_shares_);
  facts_.design_Kn_high = equilibrium_kn(params, laws_, design_pressure_high, input_.model, ignition_shares_);
  findings_ = design_warnings(grain_, params, constants_, totals_, flux_.peak(), facts_,
                              input_.model.search == pressure_search::relaxed_secant, input_.limits);
  if (input_.named) {
    nozzle_ = propellant_nozzle_figures_of(params, constants_, input_.model, totals_, loaded_mass_);
    const std::vector<design_warning> model_findings =
        model_warnings(input_, totals_, *nozzle_, mass_check_of(params, input_.model, totals_, loaded_mass_));
    findings_.insert(findings_.end(), model_findings.begin(), model_findings.end());
  }
}

run_figures motor_run::figures() const {
  run_figures figures;
  figures.totals = totals_;
  figures.designation = motor_designation(totals_, curve_, input_.params.time_step);
  figures.initial_Kn = facts_.initial_Kn;
  figures.peak_Kn = facts_.peak_Kn;
  if (const std::optional<flux_peak> peak = flux_.peak()) figures.peak_port_flux = peak->flux;
  for (const design_warning& w : findings_) {
    figures.warnings.push_back(w.line);
    figures.briefs.push_back(w.brief);
  }
  return figures;
}

}  // namespace tervol

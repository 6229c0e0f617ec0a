// What the results file and the summary picture add for a stack of segments:
// the echo of each segment's values, numbered from the forward end, and of
// the chamber; and the stack's figures of the "Projeto" section and the
// picture (Kn at ignition, at its peak and at the end of the burn, the
// port-to-throat ratios, the peak port mass flux and where it occurs, the
// volume loading, and the time at which each segment's web is gone; for a
// shaped port its web thickness, when its port reached it, and the share of
// its propellant burned after it, in slivers).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "grain/grain.h"
#include "model/motor.h"
#include "model/run_parameters.h"
#include "model/step.h"
#include "records/format.h"
#include "reports/summary.h"

namespace tervol {

// The echo records of a stack, one per value in the style of the 25-value
// echo: each segment's outer and port diameter, length, burning faces and gap
// ("[[segmento]] 2 comprimento (m)"), then the chamber's inner diameter and
// length and the motor's outer diameter and length, defaults included.
// A stack whose segments name propellants of their own adds each segment's
// propellant ("[[segmento]] 2 propelente").
void write_stack_echo(record_sink& sink, const motor_description& motor);

// Whether some segment of the stack names a propellant of its own
// ([segmento.propelente]).
bool segments_name_propellants(const motor_description& motor);

// The name of the propellant each segment burns, forward first (its own, or
// the motor's; a propellant without a name is "sem nome").
std::vector<std::string> segment_propellant_names(const motor_description& motor);

// The propellants the segments burn, each once, forward first, joined by
// '/': what the motor files name. Empty unless segments_name_propellants.
std::string propellants_joined(const motor_description& motor);

// Watches the burning rows for the Kn figures: the largest Kn and the Kn of
// the last row that still burns.
class kn_monitor : public step_sink {
 public:
  void put_step(const step_record& step, const grain_state& grain) override;
  double peak() const { return peak_; }
  double last() const { return last_; }

 private:
  double peak_ = 0;
  double last_ = 0;
};

struct stack_figures {
  double initial_Kn = 0;
  double peak_Kn = 0;
  double final_Kn = 0;
  std::optional<double> initial_port_ratio;  // the aft segment's port over the throat
  std::optional<double> min_port_ratio;      // the narrowest port at ignition over the throat
  std::size_t min_port_segment = 0;
  std::optional<flux_peak> flux;
  double volume_loading = 0;                       // share of the chamber
  std::vector<std::optional<double>> web_burnout;  // s, by segment; none: not burned out in the run
  std::vector<bool> burns;                         // by segment: whether any of its faces burns
  // A stack whose segments name propellants of their own: the propellant of
  // each segment, and the loaded mass of each propellant (kg, by name, the
  // first segment's first). Empty otherwise.
  std::vector<std::string> segment_propellant;
  std::vector<std::pair<std::string, double>> propellant_masses;
  // By segment, for a shaped port (none for a circle, whose web ends with
  // its propellant): its web thickness (m), the time its port reached it
  // (none: not in the run), and the share of its propellant left then, which
  // burns down as slivers.
  struct sliver {
    double web = 0;
    double last = 0;  // the burned distance at which its last sliver is gone, m
    std::optional<double> web_time;
    std::optional<double> burnout;  // s, when it burned out (none: not in the run)
    double share = 0;
  };
  std::vector<std::optional<sliver>> slivers;
};

// The figures of a finished run of a stack: `initial_Ab` is the burning area
// as set up, `grain` the stack as the march left it.
stack_figures stack_figures_of(const grain_state& grain, const run_parameters& params, const run_constants& constants,
                               double initial_Ab, const kn_monitor& kn, std::optional<flux_peak> flux);

// For a stack whose segments name propellants of their own: each segment's
// propellant and the loaded mass of each propellant (the segments of one
// propellant, at its density), into `f`.
void add_segment_propellants(stack_figures& f, const motor_description& motor, const grain_state& grain,
                             const run_parameters& params);

// The stack's lines of the "Projeto" section.
std::vector<std::string> stack_project_lines(const stack_figures& f);

// The same figures for the box of the summary picture.
std::vector<summary_figure> stack_summary(const stack_figures& f);

}  // namespace tervol

// The design checks of a finished run and its summary picture. The checks look
// for what makes a sugar motor unsafe or its curve untrustworthy (a chamber
// pressure a hobby casing may not hold, a port too narrow for the flow, a mass
// flux that brings erosive burning, steps without a pressure solution); each
// finding is one warning, which the driver prints on stderr. The summary picture
// "./output/" + T + "_resumo.png" shows thrust and chamber pressure against
// time under the title and the designation, beside a box with the key figures
// and the warnings; the plotter draws it from "./output/" + T + "_resumo.gnu".
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grain/grain.h"
#include "model/design_limits.h"
#include "model/run_parameters.h"
#include "model/step.h"

namespace tervol {

// Chamber pressures between which a sugar motor is usually designed to run,
// Pa: high enough for a steady burn and a good specific impulse, low enough
// for a hobby casing. The checks give the Kn range that holds them.
inline constexpr double design_pressure_low = 3e6;
inline constexpr double design_pressure_high = 7e6;
// A motor whose peak chamber pressure stays below this many times the ambient
// pressure does not work as designed.
inline constexpr double dead_motor_pressure_ratio = 2.0;
// A burn rate that never reaches this, m/s (0.1 mm/s), barely burns the grain.
inline constexpr double tiny_burn_rate = 1e-4;

// The ratio of the port's exit section to the throat area before the first
// step, or no value for a grain without a port.
std::optional<double> initial_port_to_throat_ratio(const run_parameters& params, const run_constants& constants);

// The same for a grain set up: for a stack, the aft segment's port, through
// which the whole flow leaves the grain.
std::optional<double> initial_port_to_throat_ratio(const grain_state& grain, const run_parameters& params,
                                                   const run_constants& constants);

// The highest mass flux through a port exit, the time of its step and, for a
// stack, the segment at whose aft end it occurs (1 the forward one; 0 for one
// of the ten types).
struct flux_peak {
  double flux;  // kg/(m2 s)
  double time;  // s
  std::size_t segment = 0;
};

// Watches the burning rows of the march beside the table for the highest
// port mass flux the march found at a port exit (step_record::port_flux; a
// stack has one at each segment's aft end).
class port_flux_monitor : public step_sink {
 public:
  void put_step(const step_record& step, const grain_state& grain) override;
  // No value when no burning row had a port.
  std::optional<flux_peak> peak() const { return peak_; }

 private:
  std::optional<flux_peak> peak_;
};

// One finding of the design checks: the line for stderr (after
// "tervol: aviso: ") and a short form for the summary picture.
struct design_warning {
  std::string line;
  std::string brief;
};

// What the checks read of the march beside its totals, gathered by a
// design_watch: the Kn of the first burning row and the highest Kn of the
// burning rows (a Kn is low when even the highest is below the Kn that holds
// design_pressure_low), the Kn at which the chamber
// holds design_pressure_low and design_pressure_high (NaN when none does),
// the highest burn rate of a burning row, and the first burning row that
// burned at a coefficient a not above zero.
struct design_facts {
  double initial_Kn = std::numeric_limits<double>::quiet_NaN();
  double peak_Kn = std::numeric_limits<double>::quiet_NaN();
  double design_Kn_low = std::numeric_limits<double>::quiet_NaN();
  double design_Kn_high = std::numeric_limits<double>::quiet_NaN();
  double peak_burn_rate = std::numeric_limits<double>::quiet_NaN();  // m/s
  std::optional<double> nonpositive_a;  // m/s/Pa^n
  double nonpositive_a_pressure = 0;    // Pa, the pressure the row was taken at
};

// Gathers the design_facts that rows show (the Kn range is the driver's).
class design_watch : public step_sink {
 public:
  explicit design_watch(double atmospheric_pressure) : p_prev_(atmospheric_pressure) {}
  void put_step(const step_record& step, const grain_state& grain) override;
  design_facts facts() const { return facts_; }

 private:
  design_facts facts_;
  bool burning_seen_ = false;
  double p_prev_;  // the pressure the row's burn rate was taken at
};

// The findings of a finished run, in this order: a motor that does not
// pressurise (peak pressure below dead_motor_pressure_ratio times ambient),
// with its cause; peak pressure above the pressure limit; a port narrower
// than the throat at ignition, or else an initial port-to-throat ratio below
// the least ratio (blamed on the throat when the Kn is low); peak port mass
// flux above the flux limit; burning steps whose pressure search found no
// pressure, with what their search shows (the relaxed secant's; the
// bracketed search's steps are told by model_warnings, reports/project.h).
// The limits are `limits`; a finding against one that is not built in says
// whose it is (the user's, "informado", or the default, "padrão"). Empty for
// a sound motor.
std::vector<design_warning> design_warnings(const run_parameters& params, const run_constants& constants,
                                            const run_totals& totals, std::optional<flux_peak> flux,
                                            const design_facts& facts = {}, bool secant_search = true,
                                            const design_limits& limits = {});

// The same for a grain set up: a stack's initial port-to-throat ratio is its
// aft segment's, and the peak port mass flux names its segment.
std::vector<design_warning> design_warnings(const grain_state& grain, const run_parameters& params,
                                            const run_constants& constants, const run_totals& totals,
                                            std::optional<flux_peak> flux, const design_facts& facts,
                                            bool secant_search, const design_limits& limits = {});

// One line of the box of key figures: its name and its value with the unit.
struct summary_figure {
  std::string label;
  std::string value;
};

// Total impulse, impulse class, mean and peak thrust, total burn time, peak
// pressure and specific impulse (on the loaded propellant mass; on the ejected
// gas mass for a grain without a loaded mass), numbers with '.' as the decimal
// point whatever the locale; "-" for a value that is not a number.
std::vector<summary_figure> summary_figures(const run_parameters& params, const run_totals& totals,
                                            const run_constants& constants, std::optional<double> loaded_mass);

// The grain's figures for the box, those of the design checks: the Kn of the
// first burning row and the highest, the port-to-throat ratio at ignition and
// the peak port mass flux ("-" where the grain has no port). A stack gives its
// own (stack_summary, reports/stack_report.h).
std::vector<summary_figure> grain_summary(const design_facts& facts, std::optional<double> port_ratio,
                                          std::optional<flux_peak> flux);

// `text` broken at blanks into lines of at most `width` characters (a UTF-8
// sequence counts once); a word longer than a line stands alone.
std::vector<std::string> wrapped(std::string_view text, std::size_t width);

// Writes the summary script to `path` and closes it (more than eight figures
// stand closer together in the box): every line one record,
// each text inside a single-quoted string with its apostrophes doubled, the
// title (its control bytes shown as blanks) and the designation drawn as plain
// text. Throws run_error when the file cannot be opened or written.
void write_summary_script(const std::string& path, const run_parameters& params,
                          const std::vector<summary_figure>& figures, const std::string& designation,
                          const std::vector<design_warning>& warnings);

// Writes "./output/" + T + "_resumo.gnu" and runs the plotter on it (status
// ignored, as for the other pictures).
void draw_summary(const run_parameters& params, const std::vector<summary_figure>& figures,
                  const std::string& designation, const std::vector<design_warning>& warnings);

}  // namespace tervol

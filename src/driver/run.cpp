#include "driver/run.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ballistics/equilibrium.h"
#include "ballistics/march.h"
#include "driver/directories.h"
#include "driver/progress.h"
#include "grain/grain.h"
#include "input/burn_rate_table.h"
#include "input/parameters.h"
#include "input/refusals.h"
#include "input/validation.h"
#include "platform/os.h"
#include "records/error.h"
#include "records/format.h"
#include "records/sinks.h"
#include "reports/animation.h"
#include "reports/designation.h"
#include "reports/eng.h"
#include "reports/names.h"
#include "reports/plots.h"
#include "reports/results.h"
#include "reports/summary.h"
#include "reports/table.h"

namespace tervol {

namespace {

// Hands every row of the march to each of its sinks in turn (the time-history
// table, the thrust curve of the motor file, the port-flux check, the progress
// line, the frames of the animation).
class row_fan_out : public step_sink {
 public:
  void add(step_sink& sink) { sinks_.push_back(&sink); }
  void put_step(const step_record& step, const grain_state& grain) override {
    for (step_sink* sink : sinks_) sink->put_step(step, grain);
  }

 private:
  std::vector<step_sink*> sinks_;
};

// The warnings of a run, in the order they arise, printed on stderr in one
// place: at the end of the run, or before the error that stops it. The
// plotter's missing is told once.
class run_warnings {
 public:
  void add(std::string line) { lines_.push_back(std::move(line)); }
  void add(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) add_once(line);
  }
  void add(const std::vector<design_warning>& warnings) {
    for (const design_warning& w : warnings) add(w.line);
  }
  // Prints the warnings not printed yet, one line each.
  void print() {
    for (const std::string& line : lines_) warn(line);
    lines_.clear();
  }

 private:
  void add_once(const std::string& line) {
    if (!given_.insert(line).second) return;
    add(line);
  }
  std::vector<std::string> lines_;
  std::set<std::string> given_;
};

// Drops every record: the console of a march that shows nothing.
class no_records : public record_sink {
 public:
  void put_record(std::string_view) override {}
};

// The facts of the design checks: the rows' and the Kn that holds the design
// pressures with this propellant.
design_facts facts_of(const design_watch& watch, const run_parameters& params, const burn_rate_table& table) {
  design_facts facts = watch.facts();
  facts.design_Kn_low = equilibrium_kn(params, table, design_pressure_low);
  facts.design_Kn_high = equilibrium_kn(params, table, design_pressure_high);
  return facts;
}

void run_sequence(run_warnings& warnings) {
  run_parameters params = read_parameters("tervol.in");
  burn_rate_table table;
  if (params.tab_pq == 1) table = load_burn_rate_table(params.burn_rate_table_name);
  check_runnable(params, table);
  check_title(params);
  check_directories(params);
  const output_directory_lock lock;
  check_activation_front(params);

  const run_constants constants = run_constants_of(params);

  grain_state grain = grain_setup(params);
  for (const grain_setup_note& note : grain_setup_notes(grain)) {
    if (note.count) {
      write_free_form(console(), {note.label, static_cast<std::int32_t>(note.value)});
    } else {
      write_free_form(console(), {note.label, note.value});
    }
  }

  time_history_table history(params);
  console_free_form({" ::: INCIANDO CALCULOS :::"});
  thrust_curve curve;
  port_flux_monitor flux(params);
  design_watch watch(params.atmospheric_pressure);
  progress_meter progress(stderr_is_terminal());
  front_animation animation(params);
  row_fan_out rows;
  rows.add(history);
  rows.add(curve);
  rows.add(flux);
  rows.add(watch);
  rows.add(progress);
  const bool animated = burns_by_nodes(params);
  if (animated) rows.add(animation);
  run_totals totals = time_march(params, table, grain, constants, rows, console());
  progress.finish();
  history.close();
  write_formatted(console(), "(//a)", {" ::: FIM DOS CALCULOS :::"});

  const std::optional<double> loaded_mass = loaded_propellant_mass(params);
  write_results(params, totals, constants, loaded_mass);
  if (totals.end == march_end::burn_cut) {
    warnings.add("a queima não terminou em max_steps = " + std::to_string(params.max_steps) +
         " passos: o motor está cortado, e os resultados e as curvas também");
  } else if (totals.end == march_end::tail_off_cut) {
    warnings.add("a despressurização não terminou em max_steps = " + std::to_string(params.max_steps) +
         " passos: a curva de empuxo está cortada");
  }
  if (std::optional<std::string> no_motor_file = write_eng_file(params, totals, curve, loaded_mass)) {
    warnings.add(std::move(*no_motor_file));
  }
  warnings.add(write_plot_scripts(params));
  const std::vector<design_warning> design =
      design_warnings(params, constants, totals, flux.peak(), facts_of(watch, params, table));
  draw_summary(params, summary_figures(params, totals, constants, loaded_mass),
               motor_designation(totals, curve, params.time_step), design);
  if (animated) {
    if (params.freq > 0) warnings.add(animation.write_animation(grain));
    animation.remove_files();
  }
  warnings.add(design);
  warnings.print();
}

}  // namespace

run_figures run_figures_of(run_parameters params, const burn_rate_table& table) {
  const run_constants constants = run_constants_of(params);
  grain_state grain = grain_setup(params);
  thrust_curve curve;
  port_flux_monitor flux(params);
  design_watch watch(params.atmospheric_pressure);
  row_fan_out rows;
  rows.add(curve);
  rows.add(flux);
  rows.add(watch);
  no_records quiet;
  run_figures figures;
  figures.totals = time_march(params, table, grain, constants, rows, quiet);
  figures.designation = motor_designation(figures.totals, curve, params.time_step);
  const design_facts facts = facts_of(watch, params, table);
  figures.initial_Kn = facts.initial_Kn;
  figures.peak_Kn = facts.peak_Kn;
  if (const std::optional<flux_peak> peak = flux.peak()) figures.peak_port_flux = peak->flux;
  for (const design_warning& w : design_warnings(params, constants, figures.totals, flux.peak(), facts)) {
    figures.warnings.push_back(w.line);
    figures.briefs.push_back(w.brief);
  }
  return figures;
}

int run_tervol() {
  prepare_console();
  install_interrupt_handling();
  run_warnings warnings;
  try {
    run_sequence(warnings);
    console().finish();
    // A console that could not be written to (a full disk behind a redirection)
    // is a failed run, not a silent success.
    if (std::ferror(stdout)) throw file_error("saída padrão", "erro ao gravar");
    return 0;
  } catch (const run_error& e) {
    warnings.print();
    console().finish();
    std::fprintf(stderr, "tervol: %s\n", e.what());
    return 1;
  } catch (const std::bad_alloc&) {
    warnings.print();
    console().finish();
    std::fputs("tervol: memória insuficiente\n", stderr);
    return 1;
  } catch (const std::exception& e) {
    // Never a bare crash: the files being written are removed on the way here.
    warnings.print();
    console().finish();
    std::fprintf(stderr, "tervol: erro interno: %s\n", e.what());
    return 1;
  }
}

}  // namespace tervol

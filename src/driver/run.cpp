#include "driver/run.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ballistics/march.h"
#include "ballistics/performance.h"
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
#include "reports/project.h"
#include "reports/results.h"
#include "reports/stack_report.h"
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

void run_sequence(run_warnings& warnings) {
  run_input input = read_run_input("tervol.in");
  run_parameters& params = input.params;
  burn_rate_table table;
  if (params.tab_pq == 1) table = load_burn_rate_table(params.burn_rate_table_name);
  check_runnable(params, table);
  check_title(params);
  check_directories(params);
  const output_directory_lock lock;
  check_activation_front(params);

  const run_constants constants = run_constants_of(params);

  // A stack of segments is set up from its segments and chamber; the other
  // grains from the fields of the parameter file.
  const bool stack = input.named && !input.named->segments.empty();
  grain_state grain = stack ? grain_setup(*input.named) : grain_setup(params);
  const double initial_Ab = burning_area_of(grain);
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
  progress_meter progress(stderr_is_terminal());
  front_animation animation(params);
  row_fan_out rows;
  rows.add(history);
  rows.add(curve);
  rows.add(flux);
  rows.add(progress);
  kn_monitor kn;
  if (stack) rows.add(kn);
  const bool animated = burns_by_nodes(params);
  if (animated) rows.add(animation);
  run_totals totals = time_march(params, table, grain, constants, rows, console(), input.model);
  progress.finish();
  history.close();
  write_formatted(console(), "(//a)", {" ::: FIM DOS CALCULOS :::"});

  const std::optional<double> loaded_mass = loaded_propellant_mass(grain, params);
  // A named motor beyond the 25-value form: its figures go into the "Projeto"
  // section, the summary picture and the warnings.
  std::optional<named_results> named;
  std::vector<summary_figure> figures = summary_figures(params, totals, constants, loaded_mass);
  std::vector<design_warning> model_findings;
  if (input.named) {
    named.emplace(named_results{input, {}});
    const propellant_nozzle_figures nozzle = propellant_nozzle_figures_of(params, constants, input.model, totals);
    const std::vector<std::string> lines = propellant_nozzle_lines(nozzle);
    named->project.insert(named->project.end(), lines.begin(), lines.end());
    const std::vector<summary_figure> boxed = propellant_nozzle_summary(nozzle);
    figures.insert(figures.end(), boxed.begin(), boxed.end());
    if (stack) {
      const stack_figures design = stack_figures_of(grain, params, constants, initial_Ab, kn, flux.peak());
      const std::vector<std::string> stack_lines = stack_project_lines(design);
      named->project.insert(named->project.end(), stack_lines.begin(), stack_lines.end());
      const std::vector<summary_figure> stack_boxed = stack_summary(design);
      figures.insert(figures.end(), stack_boxed.begin(), stack_boxed.end());
    }
    model_findings = model_warnings(input, totals, nozzle, mass_check_of(params, input.model, totals, loaded_mass));
  }
  write_results(params, totals, constants, loaded_mass, named ? &*named : nullptr);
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
  std::vector<design_warning> design = design_warnings(grain, params, constants, totals, flux.peak(),
                                                       input.model.search == pressure_search::relaxed_secant);
  design.insert(design.end(), model_findings.begin(), model_findings.end());
  draw_summary(params, figures, motor_designation(totals, curve, params.time_step), design);
  if (animated) {
    if (params.freq > 0) warnings.add(animation.write_animation(grain));
    animation.remove_files();
  }
  warnings.add(design);
  warnings.print();
}

}  // namespace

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

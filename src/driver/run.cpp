#include "driver/run.h"

#include <cstdio>
#include <exception>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "ballistics/march.h"
#include "driver/directories.h"
#include "driver/progress.h"
#include "grain/grain.h"
#include "input/burn_rate_table.h"
#include "input/parameters.h"
#include "input/validation.h"
#include "platform/os.h"
#include "records/error.h"
#include "records/format.h"
#include "records/sinks.h"
#include "reports/animation.h"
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
  void put_step(const step_record& step) override {
    for (step_sink* sink : sinks_) sink->put_step(step);
  }

 private:
  std::vector<step_sink*> sinks_;
};

// Removes the frames of an activation-front run when it goes out of scope,
// whether the run ends, fails or the plot phase throws.
class animation_frames_removal {
 public:
  animation_frames_removal(front_animation& animation, bool animated) : animation_(animation), animated_(animated) {}
  ~animation_frames_removal() {
    if (animated_) animation_.remove_files();
  }
  animation_frames_removal(const animation_frames_removal&) = delete;
  animation_frames_removal& operator=(const animation_frames_removal&) = delete;

 private:
  front_animation& animation_;
  bool animated_;
};

// The plot phase's staging directory, removed with the pictures in it when the
// phase ends by an exception.
class picture_stage_guard {
 public:
  picture_stage_guard(const run_parameters& params) { begin_pictures(params); }
  ~picture_stage_guard() {
    if (!ended_) abandon_pictures();
  }
  int end() const {
    ended_ = true;
    return end_pictures();
  }
  picture_stage_guard(const picture_stage_guard&) = delete;
  picture_stage_guard& operator=(const picture_stage_guard&) = delete;

 private:
  mutable bool ended_ = false;
};

// "1 passo", "N passos".
std::string steps_text(std::int32_t steps) { return std::to_string(steps) + (steps == 1 ? " passo" : " passos"); }

// The run's files in ./output/ as one set, put in place together at the end
// (commit) or removed when the run fails. Only where the plotter draws in its
// staging directory, which reads the table and the scripts under their
// temporary names; elsewhere each file takes its place when it is complete.
class output_file_set {
 public:
  output_file_set() {
    if (plotter_staging_supported()) open_file_set("./output/");
  }
  ~output_file_set() { abandon_file_set(); }
  output_file_set(const output_file_set&) = delete;
  output_file_set& operator=(const output_file_set&) = delete;
};

// Exit status of a run whose files are all written but some picture failed.
constexpr int pictures_failed_status = 3;

int run_sequence() {
  int failed_pictures = 0;
  run_parameters params = read_parameters("tervol.in");
  burn_rate_table table;
  if (params.tab_pq == 1) table = load_burn_rate_table("tabela_pq.txt");
  check_runnable(params, table);
  check_title(params);
  check_directories(params);
  const output_directory_lock lock;
  const output_file_set files;

  run_constants constants;
  constants.throat_area = std::numbers::pi * params.throat_diameter * params.throat_diameter / 4;

  grain_state grain = grain_setup(params, console());

  time_history_table history(params);
  console_free_form({" ::: INCIANDO CALCULOS :::"});
  thrust_curve curve;
  port_flux_monitor flux(grain, params);
  progress_meter progress(grain, params, stderr_is_terminal());
  front_animation animation(grain, params);
  const bool animated = kind_of_grain(params) == grain_kind::activation_front;
  // The frames of an animation go on every way out of the run.
  const animation_frames_removal frames(animation, animated);
  row_fan_out rows;
  rows.add(history);
  rows.add(curve);
  rows.add(flux);
  rows.add(progress);
  if (animated) rows.add(animation);
  run_totals totals = time_march(params, table, grain, constants, rows, console());
  progress.finish();
  history.close();
  write_formatted(console(), "(//a)", {" ::: FIM DOS CALCULOS :::"});

  const std::optional<double> loaded_mass = loaded_propellant_mass(params);
  write_results(params, totals, constants, loaded_mass);
  if (totals.end == march_end::burn_cut) {
    warn("a queima não terminou em max_steps = " + steps_text(params.max_steps) +
         ": o motor está cortado, e os resultados e as curvas também");
  } else if (totals.end == march_end::tail_off_cut) {
    warn("a despressurização não terminou em max_steps = " + steps_text(params.max_steps) +
         ": a curva de empuxo está cortada");
  }
  const std::string no_motor_file = write_eng_file(params, totals, curve, loaded_mass);
  if (!no_motor_file.empty()) warn(no_motor_file);
  const std::vector<design_warning> warnings = design_warnings(params, constants, totals, flux.peak());
  {
    const picture_stage_guard stage(params);
    write_plot_scripts(params);
    draw_summary(params, summary_figures(params, totals, constants, loaded_mass),
                 motor_designation(totals, curve, params.time_step), warnings);
    if (animated && params.freq > 0) animation.write_animation();
    commit_file_set();
    failed_pictures = stage.end();
  }
  print_design_warnings(warnings);
  return failed_pictures == 0 ? 0 : pictures_failed_status;
}

}  // namespace

int run_tervol() {
  prepare_console();
  install_interrupt_handling();
  try {
    const int status = run_sequence();
    console().finish();
    // A console that could not be written to (a full disk behind a redirection)
    // is a failed run, not a silent success.
    if (std::ferror(stdout)) throw file_error("saída padrão", "erro ao gravar");
    return status;
  } catch (const run_error& e) {
    console().finish();
    std::fprintf(stderr, "tervol: %s\n", e.what());
    return 1;
  } catch (const std::bad_alloc&) {
    console().finish();
    std::fputs("tervol: memória insuficiente\n", stderr);
    return 1;
  } catch (const std::exception& e) {
    // Never a bare crash: the files being written are removed on the way here.
    console().finish();
    std::fprintf(stderr, "tervol: erro interno: %s\n", e.what());
    return 1;
  }
}

}  // namespace tervol

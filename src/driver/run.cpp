#include "driver/run.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ballistics/performance.h"
#include "driver/directories.h"
#include "driver/motor_run.h"
#include "driver/progress.h"
#include "grain/grain.h"
#include "input/burn_rate_table.h"
#include "input/named_motor.h"
#include "input/parameters.h"
#include "input/refusals.h"
#include "input/validation.h"
#include "platform/os.h"
#include "records/error.h"
#include "records/format.h"
#include "records/sinks.h"
#include "records/text.h"
#include "reports/animation.h"
#include "reports/decimal_text.h"
#include "reports/designation.h"
#include "reports/eng.h"
#include "reports/history_csv.h"
#include "reports/motor_case.h"
#include "reports/names.h"
#include "reports/plots.h"
#include "reports/project.h"
#include "reports/propellant_curve.h"
#include "reports/results.h"
#include "reports/rse.h"
#include "reports/section_picture.h"
#include "reports/stack_report.h"
#include "reports/summary.h"
#include "reports/table.h"

namespace tervol {

namespace {

// Hands every row of the march to each of its sinks in turn.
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

// "1 passo", "N passos".
std::string steps_text(std::int32_t steps) { return std::to_string(steps) + (steps == 1 ? " passo" : " passos"); }

// The warning of figures that no motor of this propellant can give: an
// impulse above what the loaded mass can deliver at the propellant's fastest
// exhaust (exhaust_velocity_bound), or a delivered specific impulse above
// it. Bad settings of the pressure search are the likely cause (a tolerance
// far above 0.1 Pa lets it stop on a wrong pressure, step after step), and
// the warning names them with their values. None when the figures can be.
std::optional<std::string> impossible_figures_warning(const run_parameters& params, const run_constants& constants,
                                                      const motor_model& model, const run_totals& totals,
                                                      std::optional<double> loaded_mass) {
  const double fastest = exhaust_velocity_bound(params, model);
  const double J = totals.total_impulse;
  const double ejected = params.time_step * totals.mass_flow_sum;
  std::string what;
  if (loaded_mass && *loaded_mass > 0 && J > *loaded_mass * fastest) {
    what = "o impulso total de " + fixed(J, 1) + " N·s sai de " + shown_real(*loaded_mass) +
           " kg de propelente, um impulso específico de " + fixed(J / (*loaded_mass * constants.g0), 1) + " s";
  } else if (ejected > 0 && J > ejected * fastest) {
    what = "o impulso específico entregue é de " + fixed(J / (ejected * constants.g0), 1) + " s";
  } else {
    return std::nullopt;
  }
  const bool named = is_named_motor_file(trimmed(params.parameter_file_name));
  auto setting = [&](parameter_field field, const char* name, const std::string& value) {
    return (named ? named_key_of(field) : std::string(name)) + " = " + value;
  };
  return "os números deste motor são impossíveis: " + what + ", e este propelente dá no máximo " +
         fixed(fastest / constants.g0, 1) +
         " s (com a expansão sem fim); a causa provável são os ajustes da busca da pressão (" +
         setting(parameter_field::tolerance, "tolerance", shown_real(params.tolerance) + " Pa") + ", " +
         setting(parameter_field::ho, "ho", shown_real(params.ho) + " Pa") + ", " +
         setting(parameter_field::relax, "relax", shown_real(params.relax)) + ", " +
         setting(parameter_field::max_iterations, "max_iterations", std::to_string(params.max_iterations)) +
         "): comece por " + setting(parameter_field::tolerance, "tolerance", "0.1 Pa") + " e " +
         setting(parameter_field::ho, "ho", "100 Pa") + " (seção 3.3 do guia)";
}

// Drops every row: a march whose rows only the run's own watchers see.
class no_rows : public step_sink {
 public:
  void put_step(const step_record&, const grain_state&) override {}
};

int run_sequence(run_warnings& warnings) {
  run_input input = read_run_input("tervol.in");
  const std::optional<motor_file_case> motor_case = input.motor_case;
  burn_rate_table table;
  if (input.params.tab_pq == 1) table = load_burn_rate_table(input.params.burn_rate_table_name);
  check_runnable(input.params, table);
  check_title(input.params);
  check_directories(input.params);
  const output_directory_lock lock;
  check_activation_front(input.params);
  check_animation_frames(input.params);
  output_file_set files;

  burn_rate_laws laws = burn_rate_laws_of(input, table);
  motor_run run(std::move(input), std::move(laws));
  const run_parameters& params = run.params();
  const run_constants& constants = run.constants();
  const bool stack = run.is_stack();
  for (const grain_setup_note& note : grain_setup_notes(run.grain())) {
    if (note.count) {
      write_free_form(console(), {note.label, static_cast<std::int32_t>(note.value)});
    } else {
      write_free_form(console(), {note.label, note.value});
    }
  }

  // The files of the run take every row beside the run's own watchers: the
  // time-history table and its CSV form, the propellant left of the motor
  // files, the progress line and the frames of the animation.
  time_history_table history(params);
  std::optional<case_figures> case_shown;
  if (motor_case) case_shown = case_figures_of(*motor_case, params);
  history_csv csv(params, run.grain(), case_shown);
  console_free_form({" ::: INCIANDO CALCULOS :::"});
  propellant_curve propellant(params, run.grain());
  progress_meter progress(stderr_is_terminal());
  front_animation animation(params);
  const bool animated = burns_by_nodes(params);
  // The frames of an animation go on every way out of the run.
  const animation_frames_removal frames(animation, animated);
  row_fan_out rows;
  rows.add(history);
  rows.add(csv);
  rows.add(propellant);
  rows.add(progress);
  if (animated) rows.add(animation);
  run.march(rows, console());
  const run_totals& totals = run.totals();
  const thrust_curve& curve = run.curve();
  progress.finish();
  history.close();
  csv.close();
  write_formatted(console(), "(//a)", {" ::: FIM DOS CALCULOS :::"});

  const std::optional<double> loaded_mass = run.loaded_mass();
  const design_facts& facts = run.facts();
  // A named motor beyond the 25-value form: its figures go into the "Projeto"
  // section, the summary picture and the warnings.
  std::optional<named_results> named;
  std::vector<summary_figure> figures = summary_figures(params, totals, constants, loaded_mass);
  if (!stack) {
    const std::vector<summary_figure> grain_boxed =
        grain_summary(facts, initial_port_to_throat_ratio(run.grain(), params, constants), run.peak_flux());
    figures.insert(figures.end(), grain_boxed.begin(), grain_boxed.end());
  }
  if (run.input().named) {
    named.emplace(named_results{run.input(), {}});
    const propellant_nozzle_figures& nozzle = *run.nozzle_figures();
    const std::vector<std::string> lines = propellant_nozzle_lines(nozzle);
    named->project.insert(named->project.end(), lines.begin(), lines.end());
    const std::vector<summary_figure> boxed = propellant_nozzle_summary(nozzle);
    figures.insert(figures.end(), boxed.begin(), boxed.end());
    if (stack) {
      stack_figures design =
          stack_figures_of(run.grain(), params, constants, run.initial_Ab(), run.kn(), run.peak_flux());
      add_segment_propellants(design, *run.input().named, run.grain(), params);
      const std::vector<std::string> stack_lines = stack_project_lines(design);
      named->project.insert(named->project.end(), stack_lines.begin(), stack_lines.end());
      const std::vector<summary_figure> stack_boxed = stack_summary(design);
      figures.insert(figures.end(), stack_boxed.begin(), stack_boxed.end());
    }
  }
  // The echo of the inputs gives the a and n of the latest step's law.
  run_parameters echoed = params;
  echoed.a = totals.a_in_force;
  echoed.n = totals.n_in_force;
  write_results(echoed, totals, constants, loaded_mass, named ? &*named : nullptr);
  if (totals.end == march_end::burn_cut) {
    warnings.add("a queima não terminou em max_steps = " + steps_text(params.max_steps) +
                 ": o motor está cortado, e os resultados e as curvas também");
  } else if (totals.end == march_end::tail_off_cut) {
    warnings.add("a despressurização não terminou em max_steps = " + steps_text(params.max_steps) +
                 ": a curva de empuxo está cortada");
  }
  // A stack whose segments name their own propellants names them in the motor files.
  const std::string propellants = run.input().named && stack ? propellants_joined(*run.input().named) : "";
  if (std::optional<std::string> no_motor_file = write_eng_file(params, totals, curve, loaded_mass, motor_case,
                                                                 propellant.at(totals.end_time).mass, propellants)) {
    warnings.add(std::move(*no_motor_file));
  } else if (case_shown && !case_shown->empty_mass_given) {
    warnings.add(missing_case_mass_warning());
  }
  if (std::optional<std::string> no_motor_file =
          write_rse_file(params, totals, curve, propellant, loaded_mass, motor_case, propellants)) {
    warnings.add(std::move(*no_motor_file));
  }
  // On stderr alone: the results file and the summary keep their bytes.
  if (std::optional<std::string> impossible =
          impossible_figures_warning(params, constants, run.input().model, totals, loaded_mass))
    warnings.add(std::move(*impossible));
  const std::vector<design_warning>& design = run.findings();
  // The cross-section picture of the shaped segments: its outlines are
  // written beside the table, and staged with it.
  std::vector<port_shape> shapes;
  if (run.input().named)
    for (const segment_description& s : run.input().named->segments) shapes.push_back(port_of(s));
  const std::vector<section_panel> panels = section_panels(shapes);
  const std::vector<std::string> section_data = write_section_data(params, panels);
  int failed_pictures = 0;
  {
    picture_phase stage(params, section_data);
    write_plot_scripts(params, run.input().model.nozzle.exit_diameter.has_value());
    draw_summary(params, figures, motor_designation(totals, curve, params.time_step), design);
    if (animated && params.freq > 0) animation.write_animation(run.grain());
    draw_section(params, panels);
    picture_phase_end pictures = stage.end();
    failed_pictures = pictures.failed;
    warnings.add(pictures.warnings);
  }
  files.commit();
  warnings.add(design);
  warnings.print();
  return failed_pictures == 0 ? 0 : pictures_failed_status;
}

}  // namespace

run_figures run_figures_of(const run_input& input, const burn_rate_table& table) {
  motor_run run(input, burn_rate_laws_of(input, table));
  no_rows rows;
  no_records quiet;
  run.march(rows, quiet);
  return run.figures();
}

int exit_status_of(const std::function<int()>& body, const std::function<void()>& on_failure) {
  try {
    return body();
  } catch (const run_error& e) {
    on_failure();
    console().finish();
    std::fprintf(stderr, "tervol: %s\n", e.what());
    return 1;
  } catch (const std::bad_alloc&) {
    on_failure();
    console().finish();
    std::fputs("tervol: memória insuficiente\n", stderr);
    return 1;
  } catch (const std::exception& e) {
    // Never a bare crash: the files being written are removed on the way here.
    on_failure();
    console().finish();
    std::fprintf(stderr, "tervol: erro interno: %s\n", e.what());
    return 1;
  }
}

int run_command(const std::function<int(command_notes& notes)>& sequence) {
  prepare_console();
  install_interrupt_handling();
  command_notes notes;
  const auto print_warnings = [&notes] {
    for (const std::string& w : notes.warnings) warn(w);
    notes.warnings.clear();  // told once, also when the console fails below
  };
  return exit_status_of(
      [&] {
        const int status = sequence(notes);
        console().finish();
        print_warnings();
        if (!notes.shortfall.empty()) std::fprintf(stderr, "tervol: %s\n", notes.shortfall.c_str());
        if (std::ferror(stdout)) throw file_error("saída padrão", "erro ao gravar");
        return status;
      },
      print_warnings);
}

int run_tervol() {
  prepare_console();
  install_interrupt_handling();
  run_warnings warnings;
  return exit_status_of(
      [&] {
        finish_interrupted_switch();
        const int status = run_sequence(warnings);
        console().finish();
        // A console that could not be written to (a full disk behind a
        // redirection) is a failed run, not a silent success.
        if (std::ferror(stdout)) throw file_error("saída padrão", "erro ao gravar");
        return status;
      },
      [&] { warnings.print(); });
}

}  // namespace tervol

#include "driver/sweep.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <functional>
#include <system_error>
#include <mutex>
#include <string_view>
#include <thread>

#include "driver/directories.h"
#include "input/burn_rate_table.h"
#include "input/motor_keys.h"
#include "input/named_motor.h"
#include "input/parameters.h"
#include "input/plausibility.h"
#include "input/refusals.h"
#include "input/units.h"
#include "input/validation.h"
#include "numeric/root_finder.h"
#include "platform/os.h"
#include "records/error.h"
#include "records/sinks.h"
#include "records/text.h"
#include "reports/decimal_text.h"
#include "reports/names.h"
#include "reports/plots.h"
#include "reports/summary.h"

namespace tervol {

namespace {

constexpr std::size_t most_points = 10000;

[[noreturn]] void refuse(std::string_view option, const std::string& what) {
  throw run_error(std::string(option) + ": " + what);
}

std::size_t whole_number(std::string_view text, std::string_view option, std::size_t least, std::size_t most) {
  std::size_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < least || v > most)
    refuse(option, "'" + std::string(text) + "': esperado um número inteiro de " + std::to_string(least) + " a " +
                       std::to_string(most));
  return v;
}

// The figures a target may name, with how a value of each is read.
struct figure_name {
  const char* name;
  target_figure figure;
  std::optional<quantity> kind;
};
const figure_name figure_names[] = {
    {"pressao_maxima", target_figure::peak_pressure, quantity::pressure},
    {"kn_inicial", target_figure::initial_kn, std::nullopt},
    {"impulso_total", target_figure::total_impulse, std::nullopt},
    {"empuxo_medio", target_figure::mean_thrust, std::nullopt},
};

sweep_target read_target(std::string_view text) {
  constexpr std::string_view option = "--alvo";
  const std::size_t eq = text.find('=');
  const std::string_view name = text.substr(0, eq);
  for (const figure_name& f : figure_names) {
    if (name != f.name) continue;
    if (eq == std::string_view::npos) break;
    const std::string_view value = text.substr(eq + 1);
    sweep_target t;
    t.figure = f.figure;
    t.text = std::string(text);
    if (f.kind) {
      const unit_reading r = read_number_or_with_unit(value, *f.kind);
      if (!r.error.empty()) refuse(option, "'" + std::string(value) + "': " + r.error);
      t.value = r.value;
      return t;
    }
    // Impulse and thrust in N s and N, with or without the unit.
    std::string_view number = value;
    for (std::string_view unit : {std::string_view("N.s"), std::string_view("Ns"), std::string_view("N·s"),
                                  std::string_view("N")}) {
      if (f.figure == target_figure::initial_kn) break;
      if (number.size() > unit.size() && number.substr(number.size() - unit.size()) == unit) {
        number = number.substr(0, number.size() - unit.size());
        while (!number.empty() && number.back() == ' ') number.remove_suffix(1);
        break;
      }
    }
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), t.value);
    if (number.empty() || ec != std::errc() || end != number.data() + number.size() || !std::isfinite(t.value))
      refuse(option, "'" + std::string(value) + "': esperado um número para " + f.name);
    return t;
  }
  refuse(option, "'" + std::string(text) +
                     "': esperado FIGURA=VALOR, com FIGURA pressao_maxima, kn_inicial, impulso_total ou empuxo_medio");
}

// The value of a key as the table shows it: lengths in mm, pressures in bar,
// the others in their bare unit.
struct shown_unit {
  double scale;
  std::string name;
};
shown_unit shown_unit_of(const numeric_key& key) {
  if (!key.kind) return {1, ""};
  switch (*key.kind) {
    case quantity::length: return {1e3, "mm"};
    case quantity::pressure: return {1e-5, "bar"};
    case quantity::time: return {1e3, "ms"};
    case quantity::mass: return {1e3, "g"};
    case quantity::speed: return {1e3, "mm/s"};
    default: return {1, bare_unit(*key.kind)};
  }
}

std::string fixed_text(double v, int decimals) { return std::isfinite(v) ? fixed(v, decimals) : "-"; }

// A column of the table, right aligned in `width` characters.
std::string right(std::string_view s, std::size_t width) { return right_aligned(s, width); }

// The heading and one row per value of the sweep's table.
std::vector<std::string> table_lines(const std::string& title, const numeric_key& key,
                                     const std::vector<double>& values, const std::vector<run_figures>& rows) {
  const shown_unit unit = shown_unit_of(key);
  std::vector<std::string> lines;
  lines.push_back("# Varredura de " + key.name + " do motor " + title);
  const std::string value_head = unit.name.empty() ? key.name : key.name + " (" + unit.name + ")";
  lines.push_back("# " + value_head);
  lines.push_back("# " + right("valor", 12) + right("impulso(N.s)", 14) + right("designacao", 11) + right("p_max(bar)", 12) +
                  right("p_media(bar)", 13) + right("F_max(N)", 12) + right("t_queima(s)", 12) + right("Kn_ini", 9) +
                  right("Kn_max", 9) + right("G_max(kg/m2s)", 14) + "  avisos");
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const run_figures& f = rows[k];
    std::string warnings;
    for (const std::string& brief : f.briefs) warnings += (warnings.empty() ? "" : " | ") + brief;
    if (warnings.empty()) warnings = "-";
    const run_totals& t = f.totals;
    lines.push_back("  " + right(fixed_text(values[k] * unit.scale, 6), 12) + right(fixed_text(t.total_impulse, 4), 14) +
                    right(f.designation.empty() ? "-" : f.designation, 11) +
                    right(fixed_text(t.max_pressure * 1e-5, 4), 12) + right(fixed_text(t.mean_pressure * 1e-5, 4), 13) +
                    right(fixed_text(t.max_thrust, 4), 12) + right(fixed_text(t.end_time, 4), 12) +
                    right(fixed_text(f.initial_Kn, 1), 9) + right(fixed_text(f.peak_Kn, 1), 9) +
                    right(f.peak_port_flux ? fixed_text(*f.peak_port_flux, 1) : "-", 14) + "  " + warnings);
  }
  return lines;
}

// A text as one string of the script, as the run's own scripts write it.
std::string quoted(std::string_view text) { return plot_string(text); }

// How the picture names a limit: whose it is, when the motor has
// [limites].
std::string limit_label(const std::string& name, const design_limit& limit, const std::string& value) {
  switch (limit.origin) {
    case limit_origin::built_in: break;
    case limit_origin::standard: return name + ", padrão (" + value + ")";
    case limit_origin::given: return name + ", informado (" + value + ")";
  }
  return name + " (" + value + ")";
}

std::string pressure_limit_label(const design_limit& limit) {
  return limit_label("limite da câmara", limit, fixed_text(limit.value * 1e-6, 2) + " MPa");
}

std::string flux_limit_label(const design_limit& limit) {
  return limit_label("limite de queima erosiva", limit, fixed_text(limit.value, 0) + " kg/(m²·s)");
}

// Whether the swept key is a throat or a size of a port (its core diameter,
// any key of its shape): what the Kn and the port's mass flux limit.
bool sets_kn_and_flux(const numeric_key& key) {
  const std::string_view name = key.name;
  if (name == "bocal.diametro_garganta" || name.ends_with(".diametro_alma")) return true;
  // Any size of a segment's port.
  for (std::string_view shape_key : port_shape_keys)
    if (name.starts_with("segmento.") && name.ends_with("." + std::string(shape_key))) return true;
  return false;
}

// The value that a target search found, as the picture marks it: the value in
// the table's unit, the figure and the figure's value there.
struct found_point {
  double value;
  target_figure figure;
  double figure_value;
  std::string text;    // what the search met, "pressao_maxima = 69.0000 bar ... com ... = 8.1 mm", for the title
  std::string value_text;  // the value with its unit, beside its line
  bool right_half;     // the value lies in the right half of the sweep: the label goes to its left
};

// The sweep's picture: total impulse and peak pressure against the value,
// with the motor's pressure limit and the design range drawn (their legend
// below the plot, off the lines); for a throat or a core also the Kn (initial
// and peak) and the peak port mass flux with the motor's limit. The value a
// target search found is a vertical line across every panel, and a point on
// the panel of its figure.
void write_sweep_script(const std::string& path, const std::string& T, const std::string& title,
                        const numeric_key& key, const std::optional<found_point>& found,
                        const design_limits& motor_limits) {
  const shown_unit unit = shown_unit_of(key);
  const std::string data = quoted("./output/" + T + "_varredura.txt");
  const std::string xlabel = unit.name.empty() ? key.name : key.name + " (" + unit.name + ")";
  const bool limits = sets_kn_and_flux(key);
  const std::string mark = "lc rgb '#e07000'";
  // The found point on the panel of `figure`, at `y`; removed after the panel.
  auto point_on = [&](text_file& file, target_figure figure, double y) {
    if (!found || found->figure != figure) return false;
    file.put_record("set label 2 '' at " + fixed_text(found->value, 9) + ", " + fixed_text(y, 9) +
                    " point pt 7 ps 2.5 " + mark + " front");
    return true;
  };
  text_file file(path);
  write_picture_opening(file, limits ? 1400 : 1000, limits ? 900 : 800, "./output/" + T + "_varredura.png");
  file.put_record(std::string("set multiplot layout ") + (limits ? "2, 2" : "2, 1") + " title " +
                  quoted("Varredura de " + key.name + ": " + title + (found ? "; alvo: " + found->text : "")) +
                  " noenhanced");
  file.put_record("set grid");
  file.put_record("set datafile missing '-'");
  file.put_record("set xlabel " + quoted(xlabel) + " noenhanced");
  if (found) {
    file.put_record("set style textbox opaque noborder");
    file.put_record("set arrow 1 from first " + fixed_text(found->value, 9) + ", graph 0 to first " +
                    fixed_text(found->value, 9) + ", graph 1 nohead dt 4 lw 2 " + mark + " front");
    file.put_record("set label 1 " + quoted(found->value_text) + " at first " + fixed_text(found->value, 9) +
                    ", graph 0.93 " + (found->right_half ? "right offset -0.8, 0" : "left offset 0.8, 0") +
                    " textcolor rgb '#e07000' boxed front noenhanced");
  }
  file.put_record("set ylabel 'Impulso total (N·s)'");
  file.put_record("set key off");
  const bool on_impulse = found && point_on(file, target_figure::total_impulse, found->figure_value);
  file.put_record("plot " + data + " using 1:2 with linespoints pt 7 lw 2 lc rgb '#1f4e9a'");
  if (on_impulse) file.put_record("unset label 2");
  file.put_record("set ylabel 'Pressão máxima (bar)'");
  file.put_record("set key below horizontal");
  const bool on_pressure = found && point_on(file, target_figure::peak_pressure, found->figure_value * 1e-5);
  file.put_record("plot " + data + " using 1:4 title 'pressão máxima' with linespoints pt 7 lw 2 lc rgb '#b02020', " +
                  fixed_text(motor_limits.pressure.value * 1e-5, 1) + " title " + quoted(pressure_limit_label(motor_limits.pressure)) +
                  " with lines dt 2 lw 2 lc rgb '#000000', " +
                  fixed_text(design_pressure_high * 1e-5, 1) + " title 'faixa de projeto (" +
                  fixed_text(design_pressure_low * 1e-6, 0) + " a " + fixed_text(design_pressure_high * 1e-6, 0) +
                  " MPa)' with lines dt 3 lw 2 lc rgb '#208020', " + fixed_text(design_pressure_low * 1e-5, 1) +
                  " notitle with lines dt 3 lw 2 lc rgb '#208020'");
  if (on_pressure) file.put_record("unset label 2");
  if (limits) {
    file.put_record("set ylabel 'Kn'");
    const bool on_kn = found && point_on(file, target_figure::initial_kn, found->figure_value);
    file.put_record("plot " + data + " using 1:8 title 'Kn inicial' with linespoints pt 7 lw 2 lc rgb '#6a3d9a', " +
                    data + " using 1:9 title 'Kn máximo' with linespoints pt 5 lw 2 lc rgb '#1f78b4'");
    if (on_kn) file.put_record("unset label 2");
    file.put_record("set ylabel 'Fluxo de massa máximo na alma (kg/(m²·s))'");
    file.put_record("plot " + data + " using 1:10 title 'fluxo máximo na alma' with linespoints pt 7 lw 2 lc rgb "
                                     "'#b15928', " +
                    fixed_text(motor_limits.port_flux.value, 0) + " title " + quoted(flux_limit_label(motor_limits.port_flux)) +
                    " with lines dt 2 lw 2 lc rgb '#000000'");
  }
  file.put_record("unset multiplot");
  file.close();
}

std::string figure_text(target_figure figure, double v) {
  switch (figure) {
    case target_figure::peak_pressure: return fixed_text(v * 1e-5, 4) + " bar (" + fixed_text(v * 1e-6, 4) + " MPa)";
    case target_figure::initial_kn: return fixed_text(v, 2);
    case target_figure::total_impulse: return fixed_text(v, 4) + " N·s";
    case target_figure::mean_thrust: return fixed_text(v, 4) + " N";
  }
  return "";
}

const char* figure_label(target_figure figure) {
  for (const figure_name& f : figure_names)
    if (f.figure == figure) return f.name;
  return "";
}

}  // namespace

sweep_request read_sweep_request(int argc, const char* const* argv, int first) {
  sweep_request r;
  bool swept = false;
  bool tasks_given = false;
  for (int i = first; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option != "--varrer" && option != "--tarefas" && option != "--alvo")
      refuse(option, "opção desconhecida junto de --varrer (as opções são --varrer, --tarefas e --alvo)");
    if (i + 1 >= argc) refuse(option, "falta o valor da opção");
    const std::string_view value = argv[++i];
    if (option == "--varrer") {
      if (swept) refuse(option, "a varredura é de uma só chave");
      swept = true;
      const std::size_t eq = value.find('=');
      const std::size_t colon1 = eq == std::string_view::npos ? eq : value.find(':', eq + 1);
      const std::size_t colon2 = colon1 == std::string_view::npos ? colon1 : value.find(':', colon1 + 1);
      if (eq == std::string_view::npos || colon2 == std::string_view::npos ||
          value.find(':', colon2 + 1) != std::string_view::npos || eq == 0)
        refuse(option, "'" + std::string(value) + "': esperado CHAVE=INICIO:FIM:PONTOS, por exemplo "
                                                  "bocal.diametro_garganta=6mm:12mm:13");
      r.key = std::string(value.substr(0, eq));
      r.start = std::string(value.substr(eq + 1, colon1 - eq - 1));
      r.end = std::string(value.substr(colon1 + 1, colon2 - colon1 - 1));
      r.points = whole_number(value.substr(colon2 + 1), option, 2, most_points);
    } else if (option == "--tarefas") {
      if (tasks_given) refuse(option, "dada duas vezes; dê o número de tarefas uma vez só");
      tasks_given = true;
      r.tasks = whole_number(value, option, 1, 4096);
    } else {
      if (r.target) refuse(option, "um só alvo por varredura");
      read_target(value);  // refused here, before any file is read
      r.target = std::string(value);
    }
  }
  if (!swept) refuse(argv[first], "só vale com --varrer CHAVE=INICIO:FIM:PONTOS");
  return r;
}

double figure_value(const run_figures& figures, target_figure figure) {
  switch (figure) {
    case target_figure::peak_pressure: return figures.totals.max_pressure;
    case target_figure::initial_kn: return figures.initial_Kn;
    case target_figure::total_impulse: return figures.totals.total_impulse;
    case target_figure::mean_thrust: return figures.totals.mean_thrust;
  }
  return std::nan("");
}

std::vector<double> sweep_values(double start, double end, std::size_t points) {
  std::vector<double> values(points);
  for (std::size_t k = 0; k < points; ++k)
    values[k] = start + (end - start) * static_cast<double>(k) / static_cast<double>(points - 1);
  values.back() = end;
  return values;
}

std::vector<run_figures> run_variants(const std::vector<run_input>& variants, const burn_rate_table& table,
                                      std::size_t tasks) {
  return run_variants(
      variants.size(), [&variants](std::size_t k) { return variants[k]; }, table, tasks);
}

std::vector<run_figures> run_variants(std::size_t count, const std::function<run_input(std::size_t)>& variant_at,
                                      const burn_rate_table& table, std::size_t tasks) {
  std::vector<run_figures> figures(count);
  if (count == 0) return figures;
  if (tasks < 1) tasks = 1;
  if (tasks > count) tasks = count;
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t done = 0;
  std::exception_ptr failure;
  auto work = [&] {
    for (;;) {
      const std::size_t k = next.fetch_add(1);
      if (k >= count) return;
      try {
        // The variant lives only while it runs: a sweep holds its figures.
        run_figures f = run_figures_of(variant_at(k), table);
        const std::lock_guard<std::mutex> hold(mutex);
        figures[k] = std::move(f);
        ++done;
      } catch (...) {
        const std::lock_guard<std::mutex> hold(mutex);
        if (!failure) failure = std::current_exception();
        ++done;
        next = count;
      }
      changed.notify_one();
    }
  };
  // A thread the system cannot start (a limit on the user's processes) is
  // left out: the sweep runs on those that started, or on this thread alone.
  std::vector<std::thread> threads;
  threads.reserve(tasks);
  for (std::size_t t = 0; t < tasks; ++t) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  if (threads.empty()) work();
  // The progress of the sweep on the terminal, from this thread alone.
  const bool shown = stderr_is_terminal();
  {
    std::unique_lock<std::mutex> hold(mutex);
    std::size_t last_shown = 0;
    while (done < count && !failure) {
      changed.wait_for(hold, std::chrono::milliseconds(100));
      if (shown && done != last_shown) {
        last_shown = done;
        const std::string line = "varredura: " + std::to_string(done) + " de " + std::to_string(count) + " motores";
        hold.unlock();
        show_transient_line(line);
        hold.lock();
      }
    }
  }
  for (std::thread& t : threads) t.join();
  if (shown) erase_transient_line();
  if (failure) std::rethrow_exception(failure);
  return figures;
}

swept_motor read_swept_motor() {
  swept_motor m;
  m.params = read_parameters("tervol.in");
  const std::string name = trimmed(m.params.parameter_file_name);
  if (is_named_motor_file(name)) {
    m.motor = read_named_motor_file(name);
  } else {
    // Its lines are the converted text's, not the user's file's: the run
    // parameters take the file's own (see variant_parameters).
    m.motor = named_motor_of(m.params);
  }
  if (m.params.tab_pq == 1) m.table = load_burn_rate_table(m.params.burn_rate_table_name);
  return m;
}

run_input variant_parameters(const motor_description& motor, const std::string& key, double value,
                             const run_parameters& base, const burn_rate_table& table) {
  motor_description variant = motor;
  const numeric_key k = find_numeric_key(motor, key, "--varrer");
  set_key_value(variant, k, value);
  check_segment_stack(variant);
  // A value no motor can have, as the named file refuses it (a 25-value
  // motor keeps the checks of its own file).
  if (is_named_motor_file(trimmed(base.parameter_file_name))) check_plausible(variant);
  run_input input = run_input_of(variant);
  input.params.parameter_file_name = base.parameter_file_name;
  input.params.line_of = base.line_of;  // the lines of the user's file, whichever kind it is
  check_runnable(input.params, table);
  check_activation_front(input.params);
  return input;
}

namespace {

// The sweep of `request`, returning its exit status; the warnings it finds,
// and a target it does not reach, are kept in `notes` (run_command prints them).
int sweep_sequence(const sweep_request& request, command_notes& notes) {
  finish_interrupted_switch();
  const swept_motor m = read_swept_motor();
  check_title(m.params);
  const numeric_key key = find_numeric_key(m.motor, request.key, "--varrer");
  const double start = read_key_value(m.motor, key, request.start, "--varrer");
  const double end = read_key_value(m.motor, key, request.end, "--varrer");
  std::optional<sweep_target> target;
  if (request.target) target = read_target(*request.target);
  const std::vector<double> values = sweep_values(start, end, request.points);
  check_whole_values(key, values, "--varrer");
  // The search moves the value by any amount between two points of the sweep.
  if (target && key.whole)
    throw run_error("--alvo: '" + key.name +
                    "' só toma valores inteiros, e a busca do alvo procura entre eles; leia na tabela da varredura o "
                    "valor mais próximo do alvo");
  const shown_unit unit = shown_unit_of(key);
  // Every value is checked before anything is written; each variant is
  // made again when it runs, so that the sweep never holds them all.
  for (double v : values) {
    try {
      variant_parameters(m.motor, request.key, v, m.params, m.table);
    } catch (const run_error& e) {
      throw run_error("--varrer: com " + key.name + " = " + fixed_text(v * unit.scale, 6) + " " + unit.name +
                      ": " + e.what());
    }
  }
  // The sweep writes into ./output/ alone: its runs write no animation frames.
  run_parameters writing = m.params;
  writing.freq = 0;
  check_directories(writing);
  const output_directory_lock lock;
  // The table and the picture take their places together, as a run's files do.
  output_file_set files;

  std::size_t tasks = request.tasks;
  if (tasks == 0) tasks = std::max(1u, std::thread::hardware_concurrency());
  const std::vector<run_figures> rows = run_variants(
      values.size(),
      [&](std::size_t k) { return variant_parameters(m.motor, request.key, values[k], m.params, m.table); }, m.table,
      tasks);

  const std::string T = trimmed(m.params.title);
  const std::vector<std::string> lines = table_lines(T, key, values, rows);
  const std::string table = "./output/" + T + "_varredura.txt";
  {
    text_file file(table);
    for (const std::string& line : lines) file.put_record(line);
    file.close();
  }
  for (const std::string& line : lines) console().put_record(" " + line);

  int status = 0;
  std::optional<found_point> found_mark;  // the value the target search found, for the picture
  if (target) {
    // The target must lie between the figures of two neighbouring values.
    std::optional<std::size_t> bracket;
    double low_figure = 0, high_figure = 0;
    for (std::size_t k = 0; k + 1 < rows.size() && !bracket; ++k) {
      const double a = figure_value(rows[k], target->figure) - target->value;
      const double b = figure_value(rows[k + 1], target->figure) - target->value;
      if ((a <= 0 && b >= 0) || (a >= 0 && b <= 0)) bracket = k;
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const double f = figure_value(rows[k], target->figure);
      if (k == 0 || f < low_figure) low_figure = f;
      if (k == 0 || f > high_figure) high_figure = f;
    }
    console().put_record(" ");
    if (!bracket) {
      notes.shortfall = std::string("--alvo: ") + figure_label(target->figure) + " = " +
                         figure_text(target->figure, target->value) + " não é alcançado na varredura: de " +
                         fixed_text(values.front() * unit.scale, 6) + " a " + fixed_text(values.back() * unit.scale, 6) +
                         " " + unit.name + ", " + figure_label(target->figure) + " vai de " +
                         figure_text(target->figure, low_figure) + " a " + figure_text(target->figure, high_figure) +
                         "; amplie a faixa";
      status = 1;
    } else {
      const std::size_t k = *bracket;
      auto figure_at = [&](double v) {
        return figure_value(run_figures_of(variant_parameters(m.motor, request.key, v, m.params, m.table), m.table),
                            target->figure) -
               target->value;
      };
      double lo = values[k], hi = values[k + 1];
      double flo = figure_value(rows[k], target->figure) - target->value;
      double found = flo == 0 ? lo : hi;
      if (flo != 0 && figure_value(rows[k + 1], target->figure) - target->value != 0) {
        root_settings s;
        s.initial_step = hi - lo;
        s.lower = std::min(lo, hi);
        s.upper = std::max(lo, hi);
        s.step_tolerance = std::abs(hi - lo) * 1e-6;
        s.residual_tolerance = std::abs(target->value) * 1e-6;
        s.max_iterations = 60;
        const root_result r = find_root(figure_at, lo, s);
        found = std::isfinite(r.x) ? r.x : lo;
      }
      const run_input input = variant_parameters(m.motor, request.key, found, m.params, m.table);
      const run_figures figures = run_figures_of(input, m.table);
      const std::string found_text = fixed_text(found * unit.scale, 6) + (unit.name.empty() ? "" : " " + unit.name);
      const std::string met = std::string(figure_label(target->figure)) + " = " +
                              figure_text(target->figure, figure_value(figures, target->figure)) + " com " +
                              key.name + " = " + found_text;
      console().put_record(" " + met);
      const bool right_half = std::abs(found - values.front()) > std::abs(values.back() - found);
      found_mark = found_point{found * unit.scale, target->figure, figure_value(figures, target->figure), met,
                               found_text, right_half};
      const std::vector<std::string> one = table_lines(T, key, {found}, {figures});
      for (std::size_t l = 2; l < one.size(); ++l) console().put_record(" " + one[l]);
    }
  }
  {
    // The picture is drawn in the staging directory, from the table there.
    picture_phase stage({table}, false);
    const std::string script = "./output/" + T + "_varredura.gnu";
    write_sweep_script(script, T, T, key, found_mark,
                       variant_parameters(m.motor, request.key, values.front(), m.params, m.table).limits);
    draw_picture(script, "./output/" + T + "_varredura.png", plot_time_limit(m.params));
    const picture_phase_end pictures = stage.end();
    notes.warnings.insert(notes.warnings.end(), pictures.warnings.begin(), pictures.warnings.end());
    if (status == 0 && pictures.failed != 0) status = pictures_failed_status;
  }
  files.commit();
  return status;
}

}  // namespace

int run_sweep(const sweep_request& request) {
  return run_command([&](command_notes& notes) { return sweep_sequence(request, notes); });
}

}  // namespace tervol

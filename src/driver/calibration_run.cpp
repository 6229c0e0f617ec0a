#include "driver/calibration_run.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "ballistics/chamber_solver.h"
#include "ballistics/nozzle.h"
#include "driver/calibration_report.h"
#include "driver/directories.h"
#include "driver/motor_run.h"
#include "driver/run.h"
#include "driver/sweep.h"
#include "input/measured_curve.h"
#include "input/named_motor.h"
#include "input/refusals.h"
#include "input/validation.h"
#include "numeric/elementary.h"
#include "platform/os.h"
#include "records/error.h"
#include "records/reader.h"
#include "records/sinks.h"
#include "records/text.h"
#include "reports/decimal_text.h"
#include "reports/names.h"
#include "reports/plots.h"

namespace tervol {

namespace {

// The rows of a march as a firing's curve: time, thrust and chamber pressure.
class firing_rows : public step_sink {
 public:
  void put_step(const step_record& step, const grain_state&) override {
    curve.t.push_back(step.tempo);
    curve.F.push_back(step.Fd);
    curve.p.push_back(step.p);
  }
  firing_curve curve;
};

// The Kn of the burning rows by the web burned: the grain's own Kn at each
// burned distance, whatever the pressure it burned at.
class kn_by_web : public step_sink {
 public:
  void put_step(const step_record& step, const grain_state&) override {
    if (!(step.K > 0) || (!x.empty() && !(step.x > x.back()))) return;
    x.push_back(step.x);
    K.push_back(step.K);
  }
  std::vector<double> x, K;
};

// A propellant whose law is a table file cannot be calibrated into a named
// file: the file would have to carry the table's rows scaled.
void check_calibrated_law(const motor_description& motor) {
  if (motor.propellant.table.empty() || motor.propellant.original >= 0) return;
  throw input_error(motor.file_name, line_in(motor, "propelente.tabela"),
                    "[propelente] tabela: a calibração leva o fator em a para o arquivo calibrado, e uma tabela de "
                    "arquivo não vai nele; dê a lei por [[propelente.faixa]] ou por a e n");
}

}  // namespace

calibration_subject calibration_subject_of(const motor_description& motor) {
  check_calibrated_law(motor);
  calibration_subject s{motor, run_input_of(motor)};
  if (s.input.model.propellant) check_runnable(s.input.params, burn_rate_table{});
  return s;
}

motor_description calibrated_motor(const calibration_subject& subject, const calibration_factors& factors,
                                   const std::optional<std::pair<double, double>>& test_pressures) {
  motor_description m = subject.motor;
  const constant_propellant& c = *subject.input.model.propellant;
  propellant_description& p = m.propellant;
  p.density = c.density;
  p.k = c.k;
  p.k_two_phase = c.k2;
  p.molar_mass = c.M;
  p.flame_temperature = c.T0;
  if (factors.fitted) {
    const burn_rate_fit& fit = *factors.fitted;
    p.a.reset();
    p.n.reset();
    p.ranges = {{fit.pressure_low, fit.pressure_high, factors.a_factor * fit.a, fit.n}};
  } else if (p.a) {
    p.a = *p.a * factors.a_factor;
  } else {
    p.ranges = c.ranges;
    for (burn_rate_range& r : p.ranges) r.a = r.a * factors.a_factor;
  }
  m.nozzle.Et = factors.Et;
  m.nozzle.efficiency = factors.efficiency;
  if (test_pressures) {
    p.test_pressure_min = test_pressures->first;
    p.test_pressure_max = test_pressures->second;
  }
  return m;
}

std::string calibrated_file_text(const motor_description& calibrated, const std::string& firing_file) {
  const std::string heading = "# " + control_bytes_escaped(calibrated.file_name) +
                              " calibrado por tervol --calibrar com o ensaio " + control_bytes_escaped(firing_file) +
                              ": valores em unidades SI.\n"
                              "# O [propelente] e as chaves eficiencia e eficiencia_temperatura do [bocal] levam a "
                              "calibração ao próximo motor.\n";
  return named_file_text(calibrated, heading, {"bocal.eficiencia", "bocal.eficiencia_temperatura"});
}

firing_curve firing_of_named_text(const std::string& text, const std::string& name) {
  run_input input = run_input_of(read_named_motor(in_memory_text{text, name}));
  const burn_rate_table no_table;
  check_runnable(input.params, no_table);
  burn_rate_laws laws = burn_rate_laws_of(input, no_table);
  motor_run run(std::move(input), std::move(laws));
  firing_rows rows;
  no_records quiet;
  run.march(rows, quiet);
  return std::move(rows.curve);
}

fired_motor fired_motor_of(const calibration_subject& subject) {
  fired_motor m;
  m.file_name = subject.motor.file_name;
  m.propellant_name = subject.motor.propellant.name;
  m.original_propellant = !subject.input.model.propellant;
  if (m.original_propellant) return m;
  const burn_rate_table no_table;
  motor_run run(subject.input, burn_rate_laws_of(subject.input, no_table));
  auto kn = std::make_shared<kn_by_web>();
  no_records quiet;
  run.march(*kn, quiet);
  const run_parameters& params = run.params();
  m.throat_area = run.constants().throat_area;
  m.propellant_mass = run.loaded_mass().value_or(0);
  m.density = params.propellant_density;
  m.Cd = params.Cd;
  m.Et = params.Et;
  m.efficiency = subject.input.model.nozzle.efficiency;
  if (const std::optional<propellant_nozzle_figures>& figures = run.nozzle_figures())
    m.ideal_cstar = figures->c_star_ideal.value_or(0);
  m.ambient_pressure = params.atmospheric_pressure;
  // The model's nozzle without the factor on the thrust.
  struct nozzle_of_motor {
    run_parameters params;
    run_constants constants;
    motor_model model;
  };
  auto nozzle = std::make_shared<nozzle_of_motor>(nozzle_of_motor{params, run.constants(), subject.input.model});
  nozzle->model.nozzle.efficiency = 1;
  m.ideal_thrust_coefficient = [nozzle](double p) {
    chamber_solver solver(nozzle->params, nozzle->constants, nozzle->model);
    const chamber_state& c = solver.chamber_at(p);
    step_record row;
    evaluate_nozzle(row, nozzle->constants, c, 0, solver.nozzle(), power_base_of(nozzle->params.atmospheric_pressure));
    return row.Cf;
  };
  m.Kn_at = [kn](double x) {
    const std::vector<double>& xs = kn->x;
    if (xs.empty() || x > xs.back()) return 0.0;
    if (x <= xs.front()) return kn->K.front();
    const std::size_t k = static_cast<std::size_t>(std::upper_bound(xs.begin(), xs.end(), x) - xs.begin());
    const double w = (x - xs[k - 1]) / (xs[k] - xs[k - 1]);
    return kn->K[k - 1] + w * (kn->K[k] - kn->K[k - 1]);
  };
  return m;
}

namespace {

// The named file holds eficiencia and eficiencia_temperatura as fractions, at
// most 1: a firing that asks for more delivered more than the model's ideal
// nozzle or flame can give with the pressure it recorded.
void check_fractions(const calibration_factors& f, const std::string& firing_file) {
  const std::pair<const char*, double> fractions[] = {{"eficiencia_temperatura", f.Et}, {"eficiencia", f.efficiency}};
  for (const auto& [key, value] : fractions)
    if (value > 1)
      throw file_error(firing_file, std::string("o ensaio pede ") + key + " = " + fixed(value, 4) +
                                        ", acima de 1, que nenhum motor entrega: o empuxo ou a pressão medidos passam "
                                        "do que a pressão ou a massa do motor permitem; confira as unidades das "
                                        "colunas e a pressão manométrica ou absoluta (abs)");
}

}  // namespace

candidate_runner calibration_candidates(const calibration_subject& subject, std::size_t tasks,
                                        const std::string& firing_file) {
  return parallel_candidates(
      [&subject, firing_file](const calibration_factors& f) {
        check_fractions(f, firing_file);
        return firing_of_named_text(named_file_text(calibrated_motor(subject, f), ""),
                                    subject.motor.file_name + " calibrado");
      },
      tasks);
}

calibration_request calibration_request_of(const calibration_subject& subject, const measured_curve& curve,
                                           const std::string& firing_file, bool fit_n) {
  calibration_request request;
  request.firing_file = firing_file;
  request.motor = fired_motor_of(subject);
  request.measured = {curve.time, curve.thrust, chamber_pressure(curve, subject.input.params.atmospheric_pressure)};
  request.fit_n = fit_n;
  return request;
}

namespace {

// Enough digits for a curve of the picture.
std::string plotted(double v) { return std::isfinite(v) ? fixed(v, 6) : "NaN"; }

// One curve of the picture as a data block of the script: time (plus
// `shift`, s), thrust and pressure in bar (NaN without pressure).
void write_block(record_sink& script, const std::string& name, const firing_curve& c, double shift) {
  script.put_record("$" + name + " << EOD");
  for (std::size_t i = 0; i < c.t.size(); ++i)
    script.put_record(plotted(c.t[i] + shift) + " " + plotted(c.F[i]) + " " +
                      plotted(c.p.empty() ? NAN : c.p[i] * 1e-5));
  script.put_record("EOD");
}

// The picture: thrust and chamber pressure against time, measured, and
// simulated before and after calibration, each simulation shifted so that
// its burn starts when the firing's did (as the shape errors lay them over
// each other). The curves are data blocks of the script itself.
void write_calibration_script(const std::string& path, const std::string& T, const calibration_result& r,
                              const firing_curve& measured) {
  text_file file(path);
  write_picture_opening(file, 1000, 800, "./output/" + T + "_calibracao.png");
  const double start = r.measured.burn.start;
  write_block(file, "medido", measured, 0);
  write_block(file, "antes", r.before.curve, start - r.before.figures.burn.start);
  write_block(file, "depois", r.after.curve, start - r.after.figures.burn.start);
  file.put_record("set multiplot layout 2, 1 title " +
                  plot_string("Calibração pelo ensaio " + r.firing_file + ": " + T) + " noenhanced");
  file.put_record("set grid");
  // The legend in a band of its own above the curves.
  file.put_record("set key top center horizontal");
  file.put_record("set offsets 0, 0, graph 0.15, 0");
  file.put_record("set xlabel 'Tempo (s)'");
  const std::string curves[3][2] = {{"$medido", "'ensaio' with lines lw 2 lc rgb '#000000'"},
                                    {"$antes", "'antes da calibração' with lines dt 2 lw 2 lc rgb '#b15928'"},
                                    {"$depois", "'depois da calibração' with lines lw 2 lc rgb '#1f78b4'"}};
  for (int panel = 0; panel < 2; ++panel) {
    file.put_record(panel == 0 ? "set ylabel 'Empuxo (N)'" : "set ylabel 'Pressão na câmara (bar)'");
    std::string plot = "plot ";
    bool first = true;
    for (int k = 0; k < 3; ++k) {
      if (panel == 1 && k == 0 && measured.p.empty()) continue;
      plot += std::string(first ? "" : ", ") + curves[k][0] + (panel == 0 ? " using 1:2" : " using 1:3") +
              " title " + curves[k][1];
      first = false;
    }
    file.put_record(plot);
  }
  file.put_record("unset multiplot");
  file.close();
}

// The calibration of `command`, returning its exit status; the warnings it
// finds are kept in `warnings` (run_command prints them).
int calibration_sequence(const calibration_command& command, std::vector<std::string>& warnings) {
  finish_interrupted_switch();
  const swept_motor fired = read_swept_motor();
  check_title(fired.params);
  const calibration_subject subject = calibration_subject_of(fired.motor);

  const std::string firing_name = control_bytes_escaped(command.firing_file);
  const std::string bytes = read_input_bytes(command.firing_file, firing_name, input_file_limit, "um arquivo de ensaio");
  const measured_curve curve = read_measured_curve(in_memory_text{bytes, firing_name});
  warnings.insert(warnings.end(), curve.warnings.begin(), curve.warnings.end());

  const calibration_request request = calibration_request_of(subject, curve, firing_name, command.fit_n);
  // The calibration writes into ./output/ alone.
  run_parameters writing = fired.params;
  writing.freq = 0;
  check_directories(writing);

  std::size_t tasks = command.tasks;
  if (tasks == 0) tasks = std::max(1u, std::thread::hardware_concurrency());
  const calibration_result result = calibrate(request, calibration_candidates(subject, tasks, firing_name));

  const output_directory_lock lock;
  // The report, the calibrated file and the picture take their places
  // together.
  output_file_set files;
  const std::string T = trimmed(fired.params.title);
  const std::vector<std::string> lines = calibration_report(result);
  {
    text_file report("./output/" + T + "_calibracao.txt");
    for (const std::string& line : lines) report.put_record(line);
    report.close();
  }
  for (const std::string& line : lines) console().put_record(" " + line);
  {
    std::optional<std::pair<double, double>> covered;
    if (std::isfinite(result.pressure_low) && std::isfinite(result.pressure_high))
      covered = std::pair{result.pressure_low, result.pressure_high};
    const std::string text =
        calibrated_file_text(calibrated_motor(subject, result.after.factors, covered), firing_name);
    text_file calibrated("./output/" + T + "_calibrado.toml");
    for (std::size_t from = 0; from < text.size();) {
      const std::size_t end = std::min(text.find('\n', from), text.size());
      calibrated.put_record(std::string_view(text).substr(from, end - from));
      from = end + 1;
    }
    calibrated.close();
  }
  int status = 0;
  {
    picture_phase stage({}, false);
    const std::string script = "./output/" + T + "_calibracao.gnu";
    write_calibration_script(script, T, result, request.measured);
    draw_picture(script, "./output/" + T + "_calibracao.png", plot_time_limit(fired.params));
    const picture_phase_end pictures = stage.end();
    warnings.insert(warnings.end(), pictures.warnings.begin(), pictures.warnings.end());
    if (pictures.failed != 0) status = pictures_failed_status;
  }
  files.commit();
  return status;
}

}  // namespace

int run_calibration(const calibration_command& command) {
  return run_command([&](command_notes& notes) { return calibration_sequence(command, notes.warnings); });
}

}  // namespace tervol

#include "reports/history_csv.h"

#include <charconv>
#include <cmath>

#include "reports/names.h"

namespace tervol {

const std::string_view history_csv_header =
    "tempo (s),empuxo (N),pressao na camara (Pa),Kn (-),vazao no bocal (kg/s),"
    "fluxo de massa no fim da alma (kg/(m2.s)),distancia queimada (m),propelente restante (kg),"
    "centro de gravidade do motor (m)";

namespace {

// csv_number(v) appended to `out`, with no text of its own on the way: the
// rows are written at every step.
void append_number(std::string& out, double v) {
  if (!std::isfinite(v)) return;
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  if (res.ec == std::errc()) out.append(buf, res.ptr);
}

}  // namespace

std::string csv_number(double v) {
  std::string text;
  append_number(text, v);
  return text;
}

history_csv::history_csv(const run_parameters& params, const grain_state& grain,
                         const std::optional<case_figures>& motor_case)
    : params_(params), file_(output_name(params, ".csv")) {
  if (motor_case) {
    case_ = *motor_case;
  } else {
    // The motor is its grain: no case, the grain's length.
    case_.length = grain_length_of(grain, params);
  }
  left_ = propellant_left(grain, params);
  file_.put_record(history_csv_header);
}

void history_csv::put_step(const step_record& step, const grain_state& grain) {
  auto field = [this](double v) {
    row_ += ',';
    append_number(row_, v);
  };
  row_.clear();
  append_number(row_, step.tempo);
  field(step.Fd);
  field(step.p);
  field(step.K);
  field(step.fmt);
  // The port's aft end: a stack's last exit, the one exit of the ten types.
  row_ += ',';
  if (!step.port_flux.empty() && step.port_flux.back()) append_number(row_, *step.port_flux.back());
  field(step.x);
  row_ += ',';
  if (left_) {
    const std::optional<double> now = propellant_left(grain, params_);
    if (now && *now <= *left_) left_ = *now;  // the propellant left stands where it stood
    append_number(row_, *left_);
    field(motor_centre_of_gravity(case_, *left_, propellant_mass_centre(grain, params_)));
  } else {
    row_ += ',';
  }
  file_.put_record(row_);
}

void history_csv::close() { file_.close(); }

}  // namespace tervol

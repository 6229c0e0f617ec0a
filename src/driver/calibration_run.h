// The calibration of the motor that "tervol.in" names by a static firing of
// it: its named file read as the motor was fired, the measured curve read,
// the candidate motors run in-process (each one the named file that the
// calibration would write, read back and run, so that the calibrated file
// runs as its report says), and the three outputs written: the report
// "./output/" + T + "_calibracao.txt" (also on the console), the calibrated
// named file "./output/" + T + "_calibrado.toml" and the picture
// "./output/" + T + "_calibracao.png", under the output directory's lock and
// put in place together. No file of the user's is changed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "driver/calibration.h"
#include "model/measured_curve.h"
#include "model/motor.h"
#include "model/run_input.h"

namespace tervol {

// What the command line asks: "--calibrar ENSAIO [--ajustar-n]".
struct calibration_command {
  std::string firing_file;
  bool fit_n = false;
  std::size_t tasks = 0;  // candidates run at once; 0: one per core
};

// The motor as it was fired, as the calibration sees it: its named file and
// its run.
struct calibration_subject {
  motor_description motor;
  run_input input;
};

// The subject of the named motor `motor`; throws run_error as run_input_of
// does, and for a propellant whose law is a burn-rate table file (the
// calibrated file cannot carry a table's rows scaled).
calibration_subject calibration_subject_of(const motor_description& motor);

// The named motor of `subject` with `factors`: the propellant written out in
// full (its name, density, k, k_bifasico, massa_molar, temperatura_chama, and
// its law: a and n with a times the factor, or every range's a times the
// factor, or with a fitted law one range over the pressures it was fitted
// on), eficiencia and eficiencia_temperatura set, and with `test_pressures`
// (Pa) the pressures of the firing (pressao_ensaio_min and _max).
motor_description calibrated_motor(const calibration_subject& subject, const calibration_factors& factors,
                                   const std::optional<std::pair<double, double>>& test_pressures = std::nullopt);

// The text of the calibrated named file of a motor.
std::string calibrated_file_text(const motor_description& calibrated, const std::string& firing_file);

// The firing of the named motor in `text` (named `name` in its refusals):
// the file read, its run in-process, and its rows' time, thrust and chamber
// pressure. Throws run_error when it cannot run.
firing_curve firing_of_named_text(const std::string& text, const std::string& name);

// What the calibration needs of the subject as fired, from one run of it.
fired_motor fired_motor_of(const calibration_subject& subject);

// The candidates of a calibration of the subject by the firing of
// `firing_file`, on up to `tasks` threads: each one the named file of
// calibrated_motor with its factors, read back and run
// (firing_of_named_text). A candidate with eficiencia or
// eficiencia_temperatura above 1, which the named file cannot hold, does not
// run: its failure names the firing's file.
candidate_runner calibration_candidates(const calibration_subject& subject, std::size_t tasks,
                                        const std::string& firing_file);

// The request of a calibration of the subject by the measured curve `curve`
// of the file `firing_file` (its pressure made absolute at the motor's
// ambient).
calibration_request calibration_request_of(const calibration_subject& subject, const measured_curve& curve,
                                           const std::string& firing_file, bool fit_n);

// The whole calibration in the working directory; returns the exit status
// (0; 3 when the picture failed; 1 after a line on stderr).
int run_calibration(const calibration_command& command);

}  // namespace tervol

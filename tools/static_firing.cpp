// The static firing of the worked example: the motor that a named file
// describes, fired with known factors (eficiencia_temperatura, eficiencia,
// a factor on the burn rate's a), written in the measured-curve format with
// a logger's noise, the load cell's tare and a second at rest before
// ignition, for tervol --calibrar to find the factors again.
//
//   static_firing MOTOR.toml Et EFICIENCIA FATOR_A > ensaio.csv
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "firing_record.h"
#include "driver/calibration_run.h"
#include "input/named_motor.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("uso: static_firing MOTOR.toml Et EFICIENCIA FATOR_A\n", stderr);
    return 2;
  }
  try {
    const tervol::calibration_subject subject =
        tervol::calibration_subject_of(tervol::read_named_motor_file(argv[1]));
    tervol::calibration_factors f;
    f.Et = std::strtod(argv[2], nullptr);
    f.efficiency = std::strtod(argv[3], nullptr);
    f.a_factor = std::strtod(argv[4], nullptr);
    const tervol::firing_curve c = tervol::firing_of_named_text(
        tervol::named_file_text(tervol::calibrated_motor(subject, f), ""), subject.motor.file_name);
    tervol::firing_record_settings s;
    s.noise = 0.02;
    s.tare = 0.01;
    s.idle = 1.0;
    s.ambient = subject.input.params.atmospheric_pressure;
    s.spreadsheet = true;
    s.seed = 20240607;
    std::fputs(tervol::firing_record_text(c, s).c_str(), stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "static_firing: %s\n", e.what());
    return 1;
  }
  return 0;
}

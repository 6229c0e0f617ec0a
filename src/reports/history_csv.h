// The time history as a spreadsheet reads it: "./output/" + T + ".csv", beside
// the table, one header row naming each column with its SI unit and one row
// per row of the table, in the form of RFC 4180 (comma between fields, '.' as
// the decimal point whatever the locale, every record ending in CR LF). Every
// value is in SI units, unlike the table's g/s, bar and mm.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grain/grain.h"
#include "model/run_parameters.h"
#include "model/step.h"
#include "records/sinks.h"
#include "reports/motor_case.h"

namespace tervol {

// The header row: time (s), thrust (N), chamber pressure (Pa), Kn, nozzle
// mass flow (kg/s), port mass flux at the aft end of the port (kg/(m2 s)),
// burned distance (m), propellant left (kg) and the motor's centre of gravity
// (m from its forward end). Plain ASCII, no field needing quotes.
extern const std::string_view history_csv_header;

// A number as a field: the shortest text that reads back as the same double,
// '.' as the decimal point ("0.001", "1.5e-05"); an empty field for a value
// that is not a finite number.
std::string csv_number(double v);

class history_csv : public step_sink {
 public:
  // Opens the file (replacing one of the same name) and writes the header.
  // With `motor_case` the centre of gravity is that of the case and the
  // propellant left, as the RockSim file gives it; without one the motor is
  // its grain. Throws run_error when the file cannot be opened.
  history_csv(const run_parameters& params, const grain_state& grain, const std::optional<case_figures>& motor_case);
  history_csv(const history_csv&) = delete;
  history_csv& operator=(const history_csv&) = delete;

  // One row. The port flux is the step's at the port's aft end (the last of
  // step_record::port_flux: 0 once nothing burns; empty for a grain without
  // a port there). The propellant
  // left never grows back; it and the centre of gravity are empty for a grain
  // without a loaded mass.
  void put_step(const step_record& step, const grain_state& grain) override;
  // Writes the remaining rows and closes; throws run_error when a write failed.
  void close();

 private:
  const run_parameters& params_;
  text_file file_;
  case_figures case_;
  std::optional<double> left_;  // propellant left at the latest row, kg
  std::string row_;
};

}  // namespace tervol

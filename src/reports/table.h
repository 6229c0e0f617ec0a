// The time-history table "./output/" + T + ".txt": a header record and one
// fixed-column row of 211 bytes per time step, records ending in CR LF.
#pragma once

#include <memory>

#include "ballistics/step.h"
#include "input/parameters.h"
#include "records/format.h"
#include "records/sinks.h"

namespace tervol {

class time_history_table : public step_sink {
 public:
  time_history_table(const run_parameters& params, const run_constants& constants);
  void put_step(const step_record& step) override;  // write_table_row
  void close();                                     // close_table

 private:
  text_file file_;
  compiled_format row_format_;
  double throat_area_;
  std::string buffer_;
};

// open_table: builds the name, opens the file and writes the header.
std::unique_ptr<time_history_table> open_table(const run_parameters& params, const run_constants& constants);
void write_table_row(time_history_table& table, const step_record& step);
void close_table(time_history_table& table);

}  // namespace tervol

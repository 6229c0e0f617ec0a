// The time-history table "./output/" + T + ".txt": a header record and one
// fixed-column row of 211 bytes per time step, records ending in CR LF. Each row
// is rendered field by field (the same bytes as its format under the record
// formatter, in a fraction of the time) and appended to the file's block buffer,
// so a run of any length writes at full speed in constant memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "grain/grain.h"
#include "model/run_parameters.h"
#include "model/step.h"
#include "records/format.h"
#include "records/sinks.h"

namespace tervol {

// A row: the step number, eleven reals, the iteration count and the two
// burn-rate coefficients ("(I8,11(1P,E15.4),I8,10(1P,E15.4))"; the row ends
// after its fifteenth item), 211 bytes.
inline constexpr std::string_view table_row_format = "(I8,11(1P,E15.4),I8,10(1P,E15.4))";
inline constexpr std::size_t table_row_width = 211;

// The row of `step` in the table's units (r, fmt and x times 1000, p times
// 1e-5), rendered field by field into `row`: the bytes write_formatted gives
// for table_row_format and these values, without interpreting the format.
void render_table_row(char (&row)[table_row_width], const step_record& step);

class time_history_table : public step_sink {
 public:
  // Opens the file (replacing one of the same name) and writes the header.
  // Throws run_error when "./output/" is missing or the file cannot be opened.
  explicit time_history_table(const run_parameters& params);
  // A table never closed (a run stopped by an error) is removed by the file's
  // own destructor; an earlier table of the same name stays as it was.
  time_history_table(const time_history_table&) = delete;
  time_history_table& operator=(const time_history_table&) = delete;

  // One row from SI values: r, fmt and x times 1000, p times 1e-5; K (already
  // Ab / throat_area) and the others as they are. Values that do not fit show
  // as asterisks.
  void put_step(const step_record& step);
  // The table needs no grain.
  void put_step(const step_record& step, const grain_state&) override { put_step(step); }
  // Writes the remaining rows and closes; throws run_error when a write failed.
  void close();

  const std::string& path() const { return file_.path(); }

 private:
  text_file file_;
  // The rendered a and n of the latest row, and their bits.
  char coefficients_[table_row_width - 181];
  std::uint64_t a_bits_ = 0;
  std::uint64_t n_bits_ = 0;
  bool coefficients_known_ = false;
};

}  // namespace tervol

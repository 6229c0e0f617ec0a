#include "reports/table.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "records/fields.h"
#include "reports/names.h"

namespace tervol {

namespace {

// The column titles stand at fixed byte columns ("iterações" is 11 bytes); the
// leading "#" makes the plotter read the header as a comment.
constexpr std::string_view header_format =
    "('#',T8,'i',T15,'tempo (s)',T30,'Fd (N)',T45,'r (mm/s)',T60,'p (bar)',T75,'K (adim.)',"
    "T90,'fmt (kg/s)',T105,'Ve (m/s)',T120,'x (mm)',T135,'Cf (adim.)',T150,'Is (s)',"
    "T165,'dp (Pa)',T175,'iterações',T190,'a',T205,'n')";

// Bytes 0 to 180 of a row: the step number, the eleven reals, the iteration count.
void render_row_start(char* row, const step_record& step) {
  // Scaled at write time: mm/s, bar, g/s, mm.
  const double reals[11] = {step.tempo, step.Fd, step.r * 1000, step.p * 1e-5, step.K, step.fmt * 1000,
                            step.Ve,    step.x * 1000, step.Cf, step.Is, step.dp};
  put_integer_field(row, 8, step.i);
  put_scaled_exponent_fields(row + 8, 15, 4, reals);
  put_integer_field(row + 173, 8, step.iteracoes);
}

// Bytes 181 to 210: the burn-rate coefficients a and n.
void render_coefficients(char* at, double a, double n) {
  const double coefficients[2] = {a, n};
  put_scaled_exponent_fields(at, 15, 4, coefficients);
}

constexpr std::size_t coefficients_at = 181;

}  // namespace

void render_table_row(char (&row)[table_row_width], const step_record& step) {
  render_row_start(row, step);
  render_coefficients(row + coefficients_at, step.a, step.n);
}

time_history_table::time_history_table(const run_parameters& params) : file_(output_name(params, ".txt")) {
  write_formatted(file_, header_format, {});
}

void time_history_table::put_step(const step_record& step) {
  char row[table_row_width];
  render_row_start(row, step);
  // a and n change only with a burn-rate table: their bytes are kept from the
  // row that last rendered them.
  if (!coefficients_known_ || std::bit_cast<std::uint64_t>(step.a) != a_bits_ ||
      std::bit_cast<std::uint64_t>(step.n) != n_bits_) {
    render_coefficients(coefficients_, step.a, step.n);
    a_bits_ = std::bit_cast<std::uint64_t>(step.a);
    n_bits_ = std::bit_cast<std::uint64_t>(step.n);
    coefficients_known_ = true;
  }
  std::memcpy(row + coefficients_at, coefficients_, sizeof coefficients_);
  file_.put_record({row, table_row_width});
}

void time_history_table::close() { file_.close(); }

}  // namespace tervol

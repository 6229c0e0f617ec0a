#include "reports/table.h"

#include "reports/names.h"

namespace tervol {

namespace {

// The column titles stand at fixed byte columns ("iterações" is 11 bytes); the
// leading "#" makes the plotter read the header as a comment.
constexpr std::string_view header_format =
    "('#',T8,'i',T15,'tempo (s)',T30,'Fd (N)',T45,'r (mm/s)',T60,'p (bar)',T75,'K (adim.)',"
    "T90,'fmt (kg/s)',T105,'Ve (m/s)',T120,'x (mm)',T135,'Cf (adim.)',T150,'Is (s)',"
    "T165,'dp (Pa)',T175,'iterações',T190,'a',T205,'n')";

// Room for ten reals after the second integer; the row ends after its
// fifteenth item.
constexpr std::string_view row_format = "(I8,11(1P,E15.4),I8,10(1P,E15.4))";

}  // namespace

time_history_table::time_history_table(const run_parameters& params, const run_constants& /*constants*/)
    : file_(output_name(params, ".txt")), row_format_(compile_format(row_format)) {
  write_formatted(file_, header_format, {});
}

void time_history_table::put_step(const step_record& step) {
  // Scaled at write time: mm/s, bar, g/s, mm.
  const item items[] = {step.i,       step.tempo, step.Fd,   step.r * 1000, step.p * 1e-5,
                        step.K,       step.fmt * 1000, step.Ve, step.x * 1000, step.Cf,
                        step.Is,      step.dp,    step.iteracoes, step.a, step.n};
  file_.put_formatted(row_format_, items);
}

void time_history_table::close() { file_.close(); }

std::unique_ptr<time_history_table> open_table(const run_parameters& params, const run_constants& constants) {
  return std::make_unique<time_history_table>(params, constants);
}

void write_table_row(time_history_table& table, const step_record& step) { table.put_step(step); }

void close_table(time_history_table& table) { table.close(); }

}  // namespace tervol

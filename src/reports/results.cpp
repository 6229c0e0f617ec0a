#include "reports/results.h"

#include "records/format.h"
#include "records/sinks.h"
#include "records/text.h"
#include "reports/names.h"
#include "reports/impulse_class.h"
#include "reports/parameter_echo.h"
#include "reports/project.h"

namespace tervol {

namespace {

// Eleven F15.4 fields, filled by position from the list in write_results; a line added or moved
// here needs the same change there. Each slash starts a new record.
constexpr std::string_view summary_format =
    "(/,5X,'Tempo de queima total (s)     = ',F15.4,"
    "/,5X,'Tempo de despressurização (s) = ',F15.4,"
    "/,5X,'Tervol médio (N)              = ',F15.4,"
    "/,5X,'Tervol máximo (N)             = ',F15.4,"
    "/,5X,'Impulso total (N.s)           = ',F15.4,"
    "/,5X,'Pressão média (bar)           = ',F15.4,"
    "/,5X,'Pressão máxima (bar)          = ',F15.4,"
    "/,5X,'Impulso específico (s)        = ',F15.4,"
    "/,5X,'Velocidade de ejeção efetiva média (m/s)  = ',F15.4,"
    "/,/,5X,':: Parâmetros baseados na massa de propelente embarcada (real) :: ',"
    "/,5X,'Impulso específico (s)        = ',F15.4,"
    "/,5X,'Velocidade de ejeção efetiva média (m/s)  = ',F15.4)";

// A summary quotient. A zero divisor (no row written, so no mass flow; or no
// loaded mass for a grain type outside 1..10) has no meaningful quotient: the
// figure is shown as zero (|          .0000|), never as an infinity or NaN.
double shown_quotient(double numerator, double divisor) {
  if (divisor == 0) return 0;
  return numerator / divisor;
}

}  // namespace

void write_results(const run_parameters& params, const run_totals& totals, const run_constants& constants,
                   std::optional<double> loaded_mass, const named_results* named) {
  text_file file(output_name(params, "_resultados.txt"));

  write_formatted(file, "(/A/)", {"::: PARAMETROS DE ENTRADA DA SIMULAÇÃO :::"});
  if (named) {
    write_named_echo(file, named->input);
  } else {
    write_parameter_echo(file, params);
  }
  write_formatted(file, "(/A/)", {"::: RESULTADOS DA SIMULAÇÃO :::"});

  if (loaded_mass) {
    const double ejected_gas_mass = params.time_step * totals.mass_flow_sum;
    write_formatted(file, "(10(//, 4x, 1PE22.15, A))",
                    {ejected_gas_mass, " = Massa de gás ejetada ", *loaded_mass,
                     " = Massa total embarcada de propelente no motor "});
  }

  const std::string class_text = impulse_class(totals.total_impulse, totals.mean_thrust);
  write_formatted(file, "(/A,A)", {"CLASSE: ", trimmed(class_text)});

  const double depressurisation_time = totals.end_time - totals.burnout_time;
  const double specific_impulse =
      shown_quotient(totals.total_impulse, constants.g0 * params.time_step * totals.mass_flow_sum);
  const double mean_exhaust_velocity =
      shown_quotient(totals.total_impulse, params.time_step * totals.mass_flow_sum);
  const double mass = loaded_mass.value_or(0);
  const double loaded_specific_impulse = shown_quotient(totals.total_impulse, mass * constants.g0);
  const double loaded_exhaust_velocity = shown_quotient(totals.total_impulse, mass);

  write_formatted(file, summary_format,
                  {totals.end_time, depressurisation_time, totals.mean_thrust, totals.max_thrust,
                   totals.total_impulse, totals.mean_pressure * 1e-5, totals.max_pressure * 1e-5,
                   specific_impulse, mean_exhaust_velocity, loaded_specific_impulse,
                   loaded_exhaust_velocity});
  if (named) {
    write_formatted(file, "(/A/)", {"::: PROJETO :::"});
    for (const std::string& line : named->project) file.put_record(line);
  }
  file.close();
}

}  // namespace tervol

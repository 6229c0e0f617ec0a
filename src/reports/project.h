// What the results file and the summary picture add for a named motor beyond
// the 25-value form: the echo of its named values (in place of the 25 values),
// the "Projeto" section after the summary (a list of lines to which each part
// of the motor adds its own), the propellant's and nozzle's figures in it and
// in the picture, and the findings of the newer models' checks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/design_figures.h"
#include "model/run_input.h"
#include "model/step.h"
#include "records/format.h"
#include "reports/summary.h"

namespace tervol {

// The echo of a named motor, one record per value in the style of the
// 25-value echo ("(1P,E10.3,A)", "(I10,A)", texts quoted), each labelled with
// its key and unit: the title, the propellant as the run uses it (a library
// propellant's values included), the grain, the nozzle and the march.
void write_named_echo(record_sink& sink, const run_input& input);

// A line of the "Projeto" section: five blanks, the label, " = ", the value
// with `decimals` digits after the point, and the unit.
std::string project_line(std::string_view label, double value, int decimals, std::string_view unit);

// The propellant's and the nozzle's lines of the "Projeto" section.
std::vector<std::string> propellant_nozzle_lines(const propellant_nozzle_figures& f);

// The same figures for the box of the summary picture.
std::vector<summary_figure> propellant_nozzle_summary(const propellant_nozzle_figures& f);

// The findings of the newer models, in this order: steps without a pressure
// (the bracketed search), the pressure outside the burn-rate ranges, the flow
// separated at a fixed exit for more than separation_share_limit of the burn,
// a mass check that differs by more than mass_check_tolerance, and the
// pressure outside that of the firing that calibrated the propellant.
std::vector<design_warning> model_warnings(const run_input& input, const run_totals& totals,
                                           const propellant_nozzle_figures& f, const std::optional<mass_check>& mass);

// The warning of a motor whose propellant records the chamber pressures of
// the static firing that calibrated it (pressao_ensaio_min and _max): its
// peak pressure above them, or its mean pressure below them. None inside,
// or without them.
std::optional<std::string> outside_test_pressures(const run_input& input, const run_totals& totals);

}  // namespace tervol

// The report of a calibration by a static firing, as text: the factors
// found, the firing's figures beside those of the motor simulated before
// and after calibration, the shape errors, the web burnout instants, and
// what the calibrated motor does not meet and why.
#pragma once

#include <string>
#include <vector>

#include "driver/calibration.h"

namespace tervol {

// The lines of "./output/" + T + "_calibracao.txt", in order, without their
// line ends; the console shows the same lines, each after the blank that
// begins a console record. Numbers have four decimals and '.' for the
// point; a figure that has no value shows as "-"; pressures are in bar.
std::vector<std::string> calibration_report(const calibration_result& result);

}  // namespace tervol

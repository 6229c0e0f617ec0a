// The motor's burn by NFPA 1125 and its designation, as thrustcurve.org and
// OpenRocket name motors: the impulse class and the average thrust.
#pragma once

#include <span>
#include <string>

#include "model/step.h"
#include "reports/thrust_curve.h"

namespace tervol {

// The burn of a curve by NFPA 1125, as thrustcurve.org and OpenRocket name
// motors: from the first to the last time the thrust (linearly interpolated
// along the polyline) is at or above 5 % of its peak, with the mean thrust
// over that time. All zero for a polyline without thrust.
struct nfpa_burn {
  double start = 0;    // s
  double end = 0;      // s
  double impulse = 0;  // N s between start and end
  double average = 0;  // N
};
nfpa_burn nfpa_burn_of(std::span<const curve_vertex> polyline);

// The motor designation: the class letter of total impulse J (N s),
// eng_class_letter of impulse_class.h, followed by the average thrust F (N)
// rounded to whole newtons: "G75".
std::string eng_designation(double J, double F);

// The designation of the run's motor, as its motor file states it: the class
// of the run's total impulse and the NFPA 1125 average thrust of the collected
// curve ("0" for a curve without thrust).
std::string motor_designation(const run_totals& totals, const thrust_curve& curve, double time_step);

}  // namespace tervol

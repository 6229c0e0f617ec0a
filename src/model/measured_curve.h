// The curve of a static firing as its measured file gives it: one sample per
// row of time, thrust and (when the stand logged it) chamber pressure, in SI
// units, with the zero of the load cell taken off the thrust.
#pragma once

#include <string>
#include <vector>

namespace tervol {

struct measured_curve {
  std::vector<double> time;      // s, increasing
  std::vector<double> thrust;    // N, thrust_zero subtracted
  std::vector<double> pressure;  // Pa, as the transducer read it; empty: no pressure column
  // A transducer reads above the atmosphere: unless the column's unit said
  // `abs`, the ambient pressure of the motor is still to be added
  // (chamber_pressure of input/measured_curve.h does it).
  bool pressure_absolute = false;
  double thrust_zero = 0;  // N: the load cell's reading before ignition, subtracted from every sample
  long zero_samples = 0;   // the samples before ignition it is the median of; 0: kept as read
  std::vector<std::string> warnings;  // one line each, without the "tervol: aviso: " the driver puts before
};

}  // namespace tervol

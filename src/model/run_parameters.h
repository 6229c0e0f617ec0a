// The description of one run as the parameter file gives it (25 values in a
// fixed order) and the run-wide constants the driver derives from it. Plain
// values only: every subsystem reads them, and they depend on nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tervol {

// Bytes of each text of the parameter files, padded with blanks.
inline constexpr std::size_t parameter_text_length = 128;

// The values of the parameter file in reading order (SI units). Texts are 128
// bytes padded with blanks. Changed after reading only by the burn-rate lookup
// of the march (`a`, `n`) and by the cone set-up (sorts the two cone diameters).
struct run_parameters {
  std::string parameter_file_name = std::string(parameter_text_length, ' ');  // from "tervol.in"
  std::string title = std::string(parameter_text_length, ' ');                // 1
  double throat_diameter = 0;                       // 2, m
  double grain_outer_diameter = 0;                  // 3, m (De)
  double grain_core_diameter = 0;                   // 4, m (Di)
  double grain_length = 0;                          // 5, m (L)
  std::int32_t grain_type = 0;                      // 6, 1..10
  std::int32_t freq = 0;                            // 7, steps between frames (type 4)
  double activation_rate = 0;                       // 8, m/s (type 4)
  double cone_diameter_2 = 0;                       // 9, m (types 8..10)
  double cone_diameter_1 = 0;                       // 10, m (types 8..10)
  double plug_length = 0;                           // 11, m (type 10)
  double propellant_density = 0;                    // 12, kg/m3
  double a = 0;                                     // 13, m/s/Pa^n
  double n = 0;                                     // 14
  double atmospheric_pressure = 0;                  // 15, Pa
  double time_step = 0;                             // 16, s
  std::int32_t max_steps = 0;                       // 17
  std::int32_t max_iterations = 0;                  // 18
  double tolerance = 0;                             // 19, Pa
  double relax = 0;                                 // 20
  double ho = 0;                                    // 21, Pa
  double Cd = 0;                                    // 22
  double Et = 0;                                    // 23
  std::int32_t tab_pq = 0;                          // 24, 1: a and n from "tabela_pq.txt"
  std::int32_t prop = 0;                            // 25, propellant 0..3
  // Line of the parameter file on which each of fields 1..25 was read (index =
  // field number; 0 unused), for reports that name a value's line.
  long line_of[26] = {};
};

// Constants of the run, set by the driver before the grain is prepared.
struct run_constants {
  double pi = 0;           // arc cosine of -1
  double g0 = 9.80665;     // m/s2
  double throat_area = 0;  // pi * throat_diameter * throat_diameter / 4, m2
};

}  // namespace tervol

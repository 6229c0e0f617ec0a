// The description of one run as the parameter file gives it (25 values in a
// fixed order) and the run-wide constants the driver derives from it. Plain
// values only: every subsystem reads them, and they depend on nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string>

#include "model/text_length.h"

namespace tervol {

// The built-in propellants, `prop` 0 to 3: KNSu 65/35, Pólvora Bandeirante,
// KNSu 60/40 and KNSu 70/30.
inline constexpr int propellant_count = 4;

// The ten grain types, as field 6 numbers them. The parameter file holds the
// number; a number outside 1..10 names none of them and runs as the default
// branch of each computation has it.
enum class grain_kind : std::int32_t {
  cigarette = 1,          // solid cylinder burning on one end face
  tube_port = 2,          // tube burning in its port
  tube_all_faces = 3,     // tube burning in its port, outside and on both ends
  activation_front = 4,   // tube whose port ignites node by node, at a constant rate
  solid_cylinder = 5,     // solid cylinder burning outside and on both ends
  tube_port_ends = 6,     // tube burning in its port and on both ends (BATES)
  tube_port_one_end = 7,  // tube burning in its port and on one end
  cone = 8,               // truncated-cone port, ends inhibited
  cone_ends = 9,          // truncated-cone port and both ends
  cone_plug = 10,         // truncated-cone port and its wide end, a plug closing the narrow end
};

// The fields of the parameter file, numbered in reading order.
enum class parameter_field : int {
  title = 1,
  throat_diameter,
  grain_outer_diameter,
  grain_core_diameter,
  grain_length,
  grain_type,
  freq,
  activation_rate,
  cone_diameter_2,
  cone_diameter_1,
  plug_length,
  propellant_density,
  a,
  n,
  atmospheric_pressure,
  time_step,
  max_steps,
  max_iterations,
  tolerance,
  relax,
  ho,
  Cd,
  Et,
  tab_pq,
  prop,
};
inline constexpr int parameter_field_count = 25;

// Line of the parameter file on which each field was read (0: not read), for
// reports that name a value's line.
struct field_lines {
  long line[parameter_field_count + 1] = {};  // index = field number; 0 unused
  long& operator[](parameter_field f) { return line[static_cast<int>(f)]; }
  long operator[](parameter_field f) const { return line[static_cast<int>(f)]; }
};

// The values of the parameter file in reading order (SI units). Texts are 128
// bytes padded with blanks. Changed after reading only by the cone set-up
// (sorts the two cone diameters); the march takes a and n from the run's
// burn-rate law and leaves them as read.
struct run_parameters {
  std::string parameter_file_name = std::string(parameter_text_length, ' ');  // from "tervol.in"
  std::string title = std::string(parameter_text_length, ' ');                // 1
  double throat_diameter = 0;                       // 2, m
  double grain_outer_diameter = 0;                  // 3, m (De)
  double grain_core_diameter = 0;                   // 4, m (Di)
  double grain_length = 0;                          // 5, m (L)
  std::int32_t grain_type = 0;                      // 6, 1..10 (grain_kind)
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
  std::int32_t prop = 0;                            // 25, propellant 0..propellant_count - 1
  field_lines line_of;
  // The burn-rate table read when tab_pq = 1 ("tabela" of a named motor file).
  std::string burn_rate_table_name = "tabela_pq.txt";
};

// The grain type of the run; a number outside 1..10 is kept as it is.
inline grain_kind kind_of_grain(const run_parameters& params) { return static_cast<grain_kind>(params.grain_type); }

// Constants of the run, set by the driver before the grain is prepared.
struct run_constants {
  double g0 = 9.80665;     // standard gravity, m/s2
  double throat_area = 0;  // pi * throat_diameter * throat_diameter / 4, m2
};

// The constants of a run of `params`.
inline run_constants run_constants_of(const run_parameters& params) {
  run_constants constants;
  constants.throat_area = std::numbers::pi * params.throat_diameter * params.throat_diameter / 4;
  return constants;
}

}  // namespace tervol

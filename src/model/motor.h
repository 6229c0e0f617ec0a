// A motor as the named motor file describes it, by names and in SI units:
// the propellant, the grain (one of the ten original types, or a stack of
// segments), the case, the nozzle and the settings of the march. The
// 25-value parameter file can say part of it; the run parameters of such a
// motor are derived from this record. Plain values only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/port_shape.h"
#include "model/propellant.h"

namespace tervol {

struct propellant_description {
  std::string name;       // as written; empty: a propellant defined in full by the keys
  int original = -1;      // 0..3 for the four original propellants (prop), else -1
  bool library = false;   // a name of the library other than the original four
  std::optional<double> density;            // kg/m3
  std::optional<double> a;                  // m/s/Pa^n
  std::optional<double> n;
  std::string table;                        // burn-rate table file; empty: none
  std::optional<double> k;                  // ratio of specific heats
  std::optional<double> k_two_phase;        // two-phase ratio (k_bifasico)
  std::optional<double> molar_mass;         // kg/kmol
  std::optional<double> flame_temperature;  // K
  std::vector<burn_rate_range> ranges;       // [[propelente.faixa]], in the order of the file
  std::vector<long> range_lines;            // line of each range in the named file
  // A segment's own propellant ([segmento.propelente]): the line of its table
  // and of each key given, by key, and the keys written as bare numbers, for
  // the refusals made after reading.
  long line = 0;
  std::map<std::string, long> key_lines;
  std::set<std::string> bare_keys;  // the keys given as a number without unit
  // The chamber pressures (Pa) of the static firing that calibrated the
  // propellant: outside them its factors were not measured.
  std::optional<double> test_pressure_min;
  std::optional<double> test_pressure_max;
};

// One of the ten original grain types, with the fields of the parameter file.
struct grain_description {
  std::int32_t type = 0;
  double outer_diameter = 0;   // De, m
  double core_diameter = 0;    // Di, m
  double length = 0;           // L, m
  std::int32_t frames_every = 0;  // freq, steps between frames (type 4)
  double activation_rate = 0;  // m/s (type 4)
  double cone_diameter_1 = 0;  // m (types 8 to 10)
  double cone_diameter_2 = 0;  // m (types 8 to 10)
  double plug_length = 0;      // m (type 10)
};

// The faces of a segment that burn.
enum segment_face : unsigned {
  face_port = 1,
  face_outer = 2,
  face_forward = 4,
  face_aft = 8,
};

// A drawn port, [segmento.contorno]: its points as written, in its unit.
struct outline_description {
  std::string unit;                         // a length unit: "mm", "in"
  std::vector<outline_point> points;        // in `unit`, in order
};

// A cylinder with a port that stays the same along it (none: solid), forward
// end first in its stack: a coaxial circle, or a shape of its own (`forma`).
struct segment_description {
  double outer_diameter = 0;  // m
  double core_diameter = 0;   // m; 0: solid
  double length = 0;          // m
  unsigned faces = face_port | face_forward | face_aft;
  double spacing = 0;         // m, gap to the next segment or the nozzle
  long line = 0;              // line of the segment's table in the named file
  // The segment's own propellant ([segmento.propelente]); none: the motor's.
  std::optional<propellant_description> propellant;
  std::string form = "circular";  // forma, as written
  // The shape's own keys (its form is set from `form` when the file is read;
  // its outer and core diameters are those above, see port_of).
  port_shape port;
  outline_description outline;  // [segmento.contorno]
};

// The port of a segment as cast: its shape with the segment's diameters.
inline port_shape port_of(const segment_description& s) {
  port_shape shape = s.port;
  shape.outer_diameter = s.outer_diameter;
  shape.core_diameter = s.core_diameter;
  return shape;
}

// Whether the segment's port is not a coaxial circle.
inline bool is_shaped(const segment_description& s) { return s.port.form != port_form::circular; }

// The case. Unset values take their defaults from the grain.
struct case_description {
  std::optional<double> inner_diameter;  // m (stacks)
  std::optional<double> length;          // m (stacks)
  std::optional<double> motor_diameter;  // m
  std::optional<double> motor_length;    // m
  std::optional<double> empty_mass;      // kg
  std::vector<double> delays;            // s; empty: plugged
};

struct nozzle_description {
  double throat_diameter = 0;               // m
  std::optional<double> exit_diameter;      // m; none: ideal expansion at every step
  double divergent_half_angle = 15;         // degrees
  double efficiency = 1.0;                  // factor on the thrust
  double Cd = 0.95;
  double Et = 0.95;
};

// The limits of the design checks that the file gives ([limites]); unset:
// the defaults (model/design_limits.h).
struct limits_description {
  std::optional<double> max_pressure;             // Pa, the pressure the case is rated for
  std::optional<double> max_port_flux;            // kg/(m2 s)
  std::optional<double> min_port_to_throat_ratio;
};

struct simulation_settings {
  double atmospheric_pressure = 101325;  // Pa
  double time_step = 1e-3;               // s
  std::int32_t max_steps = 100000;
  std::int32_t max_iterations = 200;
  double tolerance = 0.1;                // Pa
  double relax = 0.25;
  double ho = 100;                       // Pa
};

struct motor_description {
  std::string file_name;  // the named file, for reports
  std::string title;
  std::optional<grain_description> grain;  // a [grao] motor
  std::vector<segment_description> segments;  // a stack, forward end first
  propellant_description propellant;
  case_description chamber;
  nozzle_description nozzle;
  simulation_settings simulation;
  limits_description limits;
  // Line of each key given, by its dotted name ("bocal.diametro_garganta").
  std::map<std::string, long> lines;
  // The keys given as a number without unit (in the bare unit of their kind),
  // by dotted name: a refusal of an impossible value names the unit meant.
  std::set<std::string> bare_numbers;
};

}  // namespace tervol

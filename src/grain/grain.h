// The propellant grain: burning area and free chamber volume as functions of the
// burned distance x for the ten grain types, the end of the burn, and the loaded
// propellant mass. One family per file (tubular, activation_front,
// truncated_cone) behind the four operations below.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/run_parameters.h"
#include "records/format.h"

namespace tervol {

struct grain_state {
  double x = 0;                    // burned distance, m
  double Ab = 0;                   // burning area, m2
  double free_volume = 0;          // free chamber volume, m3
  double free_volume_prev = 0;     // free volume of the step before, m3
  double initial_free_volume = 0;  // V0, m3
  double Re = 0;                   // outer radius, m
  double Ri = 0;                   // port radius, m
  double burn_limit = 0;           // x beyond which the generic end test fires, m

  // Truncated-cone grains (types 8 to 10).
  double Rmax = 0;
  double Rmin = 0;
  double cone_length = 0;
  bool cone_length_set = false;

  // Activation-front grain (type 4).
  std::int32_t ativacao = 0;        // node count
  double delta_grao = 0;            // node spacing, m
  std::vector<double> node_radius;  // port radius at node j (index j - 1), m
  std::int32_t burnout_node = 0;    // highest node that reached Re
};

// Prepares the grain before the burn: x = 0, Re, Ri, the starting Ab and V0.
// Types 8 to 10 sort the two cone diameters of `params` (cone_diameter_2 the
// larger); type 4 writes its two set-up lines to `console` and throws
// run_error when activation_rate * time_step is not positive or gives a node
// count that is not finite or does not fit a 32-bit integer.
grain_state grain_setup(run_parameters& params, record_sink& console);

// Updates Ab (m2) and free_volume (m3) after x has been increased by dx (m) in
// burning step i; dx = r * time_step, r the step's burn rate (m/s). The end
// slabs of types 9 and 10 are proportional to pi * r * time_step, taken in that
// order, so they need r itself and not only dx.
// False only for type 4 when the burning area has vanished: the burn is over
// before this step is solved.
bool grain_advance(grain_state& grain, const run_parameters& params, double r, double dx, std::int32_t i);

// Whether the burning phase ends after this step's row; may write the end line
// ("x > (Re-Ri)", "x > L/2", "Ab = 0") to `console` first.
bool burn_end_test(const grain_state& grain, const run_parameters& params, record_sink& console);

// Loaded propellant mass, kg; no value for a grain type outside 1..10.
std::optional<double> loaded_propellant_mass(const run_parameters& params);

}  // namespace tervol

// Inside the grain subsystem: the set-up and per-step update of each grain
// family behind the dispatch of grain.cpp, and the small helpers they share.
// Not used outside src/grain/.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "grain/grain.h"
#include "model/run_parameters.h"

namespace tervol {

// A square as one factor, x * x.
inline double square(double v) { return v * v; }

// Types 1, 2, 3, 5, 6, 7 and any type outside 1..10: Ab and free_volume at the
// current x (types outside 1..10 keep their set-up values).
void tubular_advance(grain_state& grain, const run_parameters& params);

// Type 4: node count, spacing and node radii. The activation step must be
// positive and give a node count that fits a 32-bit integer
// (check_activation_front refuses the others).
void activation_front_setup(grain_state& grain, const run_parameters& params);

// Type 4, step i with increment dx (m): advances and clamps the nodes, sums
// the area and the volume. False when the area has vanished (the burn is over
// before this step is solved).
bool activation_front_advance(grain_state& grain, double dx, std::int32_t i);

// Types 8 to 10: sorts the cone diameters of `params`, sets Rmax and Rmin, and
// returns V0, the volume of the cone port (m3).
double truncated_cone_setup(grain_state& grain, run_parameters& params);

// Types 8 to 10, one step with burn rate r (m/s) and increment dx = r * dt (m).
void truncated_cone_advance(grain_state& grain, const run_parameters& params, double r, double dx);

// A stack in burning step i: each segment advances its burned distance at
// its law's rate and is updated, then the total Ab and the free volume (the
// chamber less the propellant left) and the volume the step burned.
void stack_advance(grain_state& grain, const run_parameters& params, const burn_step& burn, std::int32_t i);

// A segment's propellant volume as loaded, m3: its section's propellant
// area times its length.
double loaded_volume(const segment_state& s);

// The port exit at each segment's aft end (port_exits_of for a stack).
void stack_port_exits(const grain_state& grain, std::vector<std::optional<port_exit>>& exits);

}  // namespace tervol

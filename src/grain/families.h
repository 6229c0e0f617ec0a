// Inside the grain subsystem: the two families of grains behind the
// operations of grain.h, and the small helpers they share. The ten original
// types are one family (original_types.cpp, which alone asks for the type,
// with their formulas in tubular, activation_front and truncated_cone); the
// stack of segments, each a cross-section times a length, is the other
// (stack.cpp). Not used outside src/grain/.
#pragma once

#include <cstdint>
#include <numbers>
#include <optional>
#include <vector>

#include "grain/grain.h"
#include "model/run_parameters.h"

namespace tervol {

// A square as one factor, x * x.
inline double square(double v) { return v * v; }

// Frustum volume with end radii a, b and height h, m3.
inline double frustum_volume(double a, double b, double h) {
  return std::numbers::pi * h * (square(a) + a * b + square(b)) / 3;
}

// What a family of grains answers for a grain of its own; grain.cpp hands
// each operation of grain.h to the grain's family.
class grain_family {
 public:
  virtual ~grain_family() = default;
  virtual std::vector<grain_setup_note> setup_notes(const grain_state& grain) const = 0;
  virtual bool advance(grain_state& grain, const run_parameters& params, const burn_step& burn,
                       std::int32_t i) const = 0;
  virtual burn_end end_test(const grain_state& grain, const run_parameters& params) const = 0;
  virtual bool depressurises(const grain_state& grain) const = 0;
  virtual double web_share(const grain_state& grain) const = 0;
  virtual void port_exits(const grain_state& grain, const run_parameters& params,
                          std::vector<std::optional<port_exit>>& exits) const = 0;
  virtual void port_fluxes(const grain_state& grain, const run_parameters& params,
                           std::vector<std::optional<double>>& fluxes) const = 0;
  virtual std::optional<double> initial_port_exit_area(const grain_state& grain,
                                                       const run_parameters& params) const = 0;
  virtual std::optional<double> loaded_mass(const grain_state& grain, const run_parameters& params) const = 0;
  virtual double length(const grain_state& grain, const run_parameters& params) const = 0;
  virtual std::optional<double> propellant_left(const grain_state& grain, const run_parameters& params) const = 0;
  virtual double propellant_centre(const grain_state& grain, const run_parameters& params) const = 0;
};

// The ten original types, by their grain type.
const grain_family& original_types();

// A stack of segments.
const grain_family& segment_stack();

// --- The formulas of the original types, one function per type (or family
// of types), which original_types.cpp chooses by the type.

// Types 1, 2, 3, 5, 6, 7: Ab and free_volume at the current x.
void cigarette_advance(grain_state& grain);
void tube_port_advance(grain_state& grain, const run_parameters& params);
void tube_all_faces_advance(grain_state& grain, const run_parameters& params);
void solid_cylinder_advance(grain_state& grain, const run_parameters& params);
void tube_port_ends_advance(grain_state& grain, const run_parameters& params);
void tube_port_one_end_advance(grain_state& grain, const run_parameters& params);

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

// Types 8, 9 and 10, one step with burn rate r (m/s) and increment dx =
// r * dt (m).
void cone_port_only(grain_state& grain, const run_parameters& params, double dx);
void cone_and_both_ends(grain_state& grain, const run_parameters& params, double r, double dx);
void cone_with_plug(grain_state& grain, const run_parameters& params, double r, double dx);

}  // namespace tervol

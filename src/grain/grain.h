// The propellant grain, the one place that knows its shape: the burning area
// and free chamber volume as functions of the burned distance x for the ten
// grain types and for a stack of segments, the end of the burn, the share of
// the web burned, where the gas leaves the port and its mass flux there, the
// loaded propellant mass and what is left of it, and the grain's size. Two
// families behind the operations below: the ten original types (one file
// asks for the type, original_types.cpp, beside their formulas in tubular,
// activation_front and truncated_cone), and the stack of segments, each a
// cross-section (cross_section.h) times a length (stack.cpp). Nothing outside
// src/grain/ asks for the grain type.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "grain/cross_section.h"
#include "model/motor.h"
#include "model/run_parameters.h"
#include "model/step.h"

namespace tervol {

// One segment of a stack: its cross-section times its length, each of whose
// end faces burns or is inhibited (the port and the outer surface are the
// section's). A burning face has receded by the segment's own burned
// distance x, at the burn rate of the segment's law: the section answers for
// the port and the outside, and each burning end moves inward and shortens
// the segment.
struct segment_state {
  // As loaded.
  cross_section section = cross_section::circle(0, 0, false, false);
  double L0 = 0;         // length, m
  unsigned faces = 0;    // the faces that burn (segment_face bits); a solid segment has no port to burn
  double ends = 0;       // how many of its end faces burn (0, 1 or 2)
  double web = 0;        // burned distance at which the segment has burned out, m (infinite: nothing burns)
  // Burned distance at which its port first reaches the case where it did
  // not before (cross_section::web_thickness), or its web if sooner, m:
  // what is left then burns down as slivers.
  double web_thickness = 0;
  double spacing = 0;    // gap behind the segment (to the next one or the nozzle), m
  std::size_t law = 0;   // the burn-rate law it burns at, among the run's (0: the motor's)
  // The density of its propellant (kg/m3) when the stack's segments burn
  // propellants of their own (their laws are then the propellants'); 0: the
  // motor's, of the run parameters.
  double density = 0;
  // Its own burn.
  double x = 0;                   // burned distance, m
  double r = 0;                   // burn rate of the latest step, m/s (0 once nothing burns)
  std::int32_t burnout_step = 0;  // the burning step in which the web was gone; 0 before
  std::int32_t thickness_step = 0;  // the burning step in which x reached web_thickness; 0 before
  // After the latest update.
  double length = 0;              // m
  double Ab = 0;                  // burning area, m2 (0 once burned out)
  double propellant_volume = 0;   // m3 (0 once burned out)
  double port_area = 0;           // the port's section, m2, while the segment burns
  // The volume the latest step burned of it: the mean of its burning area
  // before and after the update times the distance it receded, m3.
  double step_burned = 0;
};

// The propellant volume of a stack's segment as loaded, m3.
double loaded_volume_of(const segment_state& segment);

struct grain_state {
  grain_kind kind = grain_kind::cigarette;  // field 6 as read (a number outside 1..10 kept)
  double x = 0;                    // burned distance, m
  double r = 0;                    // burn rate of the latest step, m/s (0 once nothing burns)
  double Ab = 0;                   // burning area, m2
  double free_volume = 0;          // free chamber volume, m3
  double free_volume_prev = 0;     // free volume of the step before, m3
  double initial_free_volume = 0;  // V0, m3
  double Re = 0;                   // outer radius, m
  double Ri = 0;                   // port radius, m
  double burn_limit = 0;           // x beyond which the generic end test fires, m
  double web = 0;                  // burned distance at which the grain has burned through, m

  // Truncated-cone grains (types 8 to 10).
  double Rmax = 0;
  double Rmin = 0;
  double cone_length = 0;
  bool cone_length_set = false;

  // Activation-front grain (type 4).
  std::int32_t node_count = 0;      // nodes along the port ("ativacao" on the console)
  double node_spacing = 0;          // m ("delta_grao" on the console)
  std::vector<double> node_radius;  // port radius at node j (index j - 1), m
  std::int32_t burnout_node = 0;    // highest node that reached Re

  // A stack of segments, forward end first; empty for the ten types. The
  // chamber's volume holds the stack, its gaps and the free space around it.
  std::vector<segment_state> segments;
  double chamber_volume = 0;  // m3

  // The propellant volume burned so far as the newer models' march counts it
  // (each step's mean burning area times the distance burned, no more than
  // the grain holds), m3; none in the original model, which does not count it.
  std::optional<double> burned_volume;
  // The volume the latest step burned by that count before the march holds
  // it to what the grain has left: the mean of the burning area before and
  // after the update times the distance the faces receded, m3.
  double step_burned_volume = 0;
};

// Whether the grain is a stack of segments rather than one of the ten types.
inline bool is_stack(const grain_state& grain) { return !grain.segments.empty(); }

// Prepares the grain before the burn: x = 0, Re, Ri, the starting Ab and V0.
// Types 8 to 10 sort the two cone diameters of `params` (cone_diameter_2 the
// larger). For type 4 the activation step must have been checked
// (check_activation_front).
grain_state grain_setup(run_parameters& params);

// Prepares a stack of segments before the burn (x = 0): each segment as
// loaded, the chamber of `[camara]` (its defaults: the widest segment, the
// stack's length), the starting Ab and V0. The segments and the chamber must
// have been checked (check_segment_stack); a solid segment's port face does
// not burn. Every segment burns at the motor's law and density (segment_state
// law and density say otherwise for segments of propellants of their own).
grain_state grain_setup(const motor_description& motor);

// One segment of a stack as loaded: its cross-section, its length (m), the
// faces that burn (segment_face bits: its end faces, and its port and outside
// where its section burns them) and the gap behind it (m).
struct segment_layout {
  cross_section section;
  double length = 0;
  unsigned faces = 0;
  double spacing = 0;
};

// Prepares a stack of these segments, forward end first, in a chamber of
// `chamber_volume` (m3) that holds them (x = 0 for each).
grain_state stack_setup(const std::vector<segment_layout>& segments, double chamber_volume);

// A value the set-up reports on the console before the burn, "label value":
// an integer count or a real.
struct grain_setup_note {
  std::string_view label;
  double value;
  bool count;
};

// Type 4's node spacing ("delta_grao = ") and node count ("ativacao = "), in
// that order; nothing for the other types.
std::vector<grain_setup_note> grain_setup_notes(const grain_state& grain);

// The burn of one step: the burn rate r (m/s) of the motor's law and the
// distance dx = r * time_step (m) it burns; for a stack whose segments burn
// at laws of their own, the rate of each of the run's laws (m/s, the motor's
// first; empty: every segment burns at r).
struct burn_step {
  double r = 0;
  double dx = 0;
  std::span<const double> law_rates = {};
};

// Updates Ab (m2), free_volume (m3) and step_burned_volume (m3) for burning
// step i. One of the ten types: after x has been increased by dx; the end
// slabs of types 9 and 10 are proportional to pi * r * time_step, taken in
// that order, so they need r itself and not only dx. A stack: each segment
// advances its own burned distance by its law's rate times the time step
// (one that burns out in step i keeps i as its burnout step).
// False only for type 4 when the burning area has vanished: the burn is over
// before this step is solved.
bool grain_advance(grain_state& grain, const run_parameters& params, const burn_step& burn, std::int32_t i);

// The end of the burn: nothing burns any more (no burning area, every burn
// rate 0), and the chamber keeps the free volume it had before the last
// burning step's update, as the depressurisation phase takes it.
void stop_burning(grain_state& grain);

// Whether the burning phase ends after this step's row, and the line that says
// why ("x > (Re-Ri)", "x > L/2", "Ab = 0"; empty for none). A stack burns out
// with its last burning segment, without a line.
struct burn_end {
  bool ends;
  std::string_view line;
};
burn_end burn_end_test(const grain_state& grain, const run_parameters& params);

// Whether the chamber empties through the nozzle after the burn (the
// depressurisation phase): every type but the activation front, whose run ends
// with its burn.
bool depressurises(const grain_state& grain);

// Whether the grain burns node by node (type 4), the grain of the burning-front
// animation.
bool burns_by_nodes(const run_parameters& params);

// Whether the grain type of `params` has a port (types 2, 3, 4, 6 and 7),
// whose diameter must stay below the outer one.
bool has_port(const run_parameters& params);

// Whether the grain type of `params` is one of the cones (types 8 to 10).
bool has_cones(const run_parameters& params);

// Burning area and free chamber volume after the latest update, m2 and m3.
inline double burning_area_of(const grain_state& grain) { return grain.Ab; }
inline double free_volume_of(const grain_state& grain) { return grain.free_volume; }

// The burned share of the web (may pass 1 at the last step; 0 for a grain
// without a web): the burned distance over the smallest distance the burning
// faces can travel, and for type 4 the share of the nodes burned out. For a
// stack, the least share of a segment that burns.
double burned_web_share(const grain_state& grain);

// Where the gas of a grain with a port leaves the port towards the nozzle: the
// burning area whose gas flows through that section (m2) and the section's
// area (m2).
struct port_exit {
  double upstream_area;
  double exit_area;
};

// The port exit of the grain as it stands after a step's geometry update, or
// no value when the grain has no port (types 1 and 5, type 10 without a cone,
// types outside 1..10) or the port has burned through to the casing.
// Tubes (2, 3, 4, 6, 7): the exit is the port's end at the nozzle; upstream
// burn the port wall and, where the ends burn, the end face at the head (type
// 7's one burning end is taken to be at the head, the larger flux). The outer
// surface of type 3 sends its gas along the casing, not through the port. Type
// 4's port is narrowest at the node lit last; the whole flow is taken through
// that section. Cone ports (8, 9, 10) are taken to widen towards the nozzle (so
// type 10's plug closes the head): the exit is the wide end, and every burning
// area but the wide end face is upstream.
std::optional<port_exit> port_exit_of(const grain_state& grain, const run_parameters& params);

// The port exits of the grain as it stands after a step's geometry update.
// For a stack, one per segment, forward end first: the section is the
// segment's port at its aft end, and upstream burns that segment and every
// segment forward of it; no value for a solid segment or one burned out. For
// one of the ten types, its one port exit (port_exit_of). Filled into
// `exits` (cleared first), so that a caller asking at every row reuses one
// buffer.
void port_exits_of(const grain_state& grain, const run_parameters& params, std::vector<std::optional<port_exit>>& exits);

// The port mass flux at each port exit of the grain as it stands
// (port_exits_of), kg/(m2 s), into `fluxes` (cleared first): the density of
// `params` (a segment's own, when it burns a propellant of its own) times the
// burn rate times the burning area upstream of the exit, over the exit's
// section. A stack's segments each at their own rate, one of
// the ten types at the grain's; a rate not above zero (a grain that has
// stopped burning) burns nothing. No value where there is no exit.
void port_fluxes_of(const grain_state& grain, const run_parameters& params, std::vector<std::optional<double>>& fluxes);

// The area of the port's exit section before the first step (m2), or no value
// for a grain without a port.
std::optional<double> initial_port_exit_area(const run_parameters& params);

// The same for a grain set up: for a stack, the port of the aft segment, where
// the whole flow leaves the grain (no value when that segment is solid).
std::optional<double> initial_port_exit_area(const grain_state& grain, const run_parameters& params);

// The narrowest port of a stack before the first step: its area (m2) and its
// segment (1 for the forward one); no value when no segment has a port.
struct narrowest_port {
  double area;
  std::size_t segment;
};
std::optional<narrowest_port> initial_narrowest_port(const grain_state& grain);

// Loaded propellant mass, kg; no value for a grain type outside 1..10.
std::optional<double> loaded_propellant_mass(const run_parameters& params);

// The same for a grain set up: for a stack, the density of `params` times the
// segments' propellant volume as loaded (each segment's own density times its
// volume, when the segments burn propellants of their own).
std::optional<double> loaded_propellant_mass(const grain_state& grain, const run_parameters& params);

// The grain's length, m: L, and for type 10 the plug as well.
double grain_length_of(const run_parameters& params);

// The centre of mass of the loaded propellant, m from the grain's forward end,
// or no value for a grain type outside 1..10. Cone ports are taken to widen
// towards the nozzle, so type 10's plug is at the forward end (as for the port
// exit).
std::optional<double> loaded_mass_centre(const run_parameters& params);

// The grain's outer diameter, m: De.
double grain_diameter_of(const run_parameters& params);

// Propellant left in the grain as the march left it, kg: the loaded mass less
// the density times the volume burned, within 0 and the loaded mass. For the
// cylinders and tubes (types 1, 2, 3, 5, 6, 7) the volume of the grain with
// each burning face receded by x; for the activation front and the cones the
// volume the newer models' march has burned (burned_volume), or in the
// original model the volume the free chamber volume has gained since ignition
// (the chamber being the grain's envelope); for a stack, what stands of each
// segment. No value for a grain without a loaded mass.
std::optional<double> propellant_left(const grain_state& grain, const run_parameters& params);

// Where the propellant left stands along the grain, m from its forward end:
// where the loaded propellant stood (loaded_mass_centre), the grain's middle
// for the cylinders and tubes; the middle for a type outside 1..10. For a
// stack, m from its forward end: each segment's propellant where its burning
// ends have left it.
double propellant_mass_centre(const grain_state& grain, const run_parameters& params);

// Receives every row of the march, in step order, with the grain as the march
// left it for that row.
class step_sink {
 public:
  virtual ~step_sink() = default;
  virtual void put_step(const step_record& step, const grain_state& grain) = 0;
};

// The length of a grain set up, m: for a stack, its segments and gaps; for
// one of the ten types, grain_length_of(params).
double grain_length_of(const grain_state& grain, const run_parameters& params);

// The centre of mass of a stack's loaded propellant, m from the forward end
// of its forward segment (the segments in their places, the gaps between
// them); no value for one of the ten types, or a stack without propellant.
std::optional<double> stack_mass_centre(const grain_state& grain);

// The share of the chamber a stack's propellant fills before the first step
// (the volume loading); 0 for one of the ten types, whose chamber is the
// grain's envelope.
double volume_loading(const grain_state& grain);

}  // namespace tervol

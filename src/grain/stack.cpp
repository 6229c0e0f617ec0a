// A stack of segments, forward end first, in a chamber of given diameter and
// length. Each segment is its cross-section times its length: its burning
// area is the section's burning perimeter times the length plus the
// propellant's area on each burning end, and its propellant the section's
// propellant area times the length. Each segment burns by its own burned
// distance, at the rate of its own law, until its web is gone, and then holds
// nothing; the stack burns out with the last. The free volume is the chamber
// less the propellant left, so it grows at the burning area times the
// regression rate.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "grain/families.h"
#include "model/chamber.h"

namespace tervol {

namespace {

using std::numbers::pi;

bool burns(const segment_state& s, unsigned face) { return (s.faces & face) != 0; }

int burning_ends(const segment_state& s) { return (burns(s, face_forward) ? 1 : 0) + (burns(s, face_aft) ? 1 : 0); }

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The burned distance at which the segment holds no propellant: its section's
// web, or where its burning ends meet; infinite when no face burns.
double web_of_segment(const segment_state& s) {
  double web = s.section->web();
  const int ends = burning_ends(s);
  if (ends > 0) web = std::min(web, s.L0 / ends);
  return web;
}

// The segment at its burned distance: its length, burning area, propellant
// volume and port (none of its propellant once x has reached its web).
inline void segment_at(segment_state& s) {
  if (s.x >= s.web) {
    s.length = 0;
    s.Ab = 0;
    s.propellant_volume = 0;
    return;
  }
  const section_figures f = s.section->at(s.x);
  s.length = s.L0 - s.ends * s.x;
  double Ab = s.ends * f.propellant_area;
  if (f.port_perimeter != 0) Ab = Ab + f.port_perimeter * s.length;
  if (f.outer_perimeter != 0) Ab = Ab + f.outer_perimeter * s.length;
  s.Ab = Ab;
  s.propellant_volume = f.propellant_area * s.length;
  s.port_area = f.port_area;
}

// The stack's burning area and free volume from its segments as they stand.
void stack_totals(grain_state& grain) {
  double Ab = 0;
  double propellant = 0;
  for (const segment_state& s : grain.segments) {
    Ab = Ab + s.Ab;
    propellant = propellant + s.propellant_volume;
  }
  grain.Ab = Ab;
  grain.free_volume = grain.chamber_volume - propellant;
}

}  // namespace

double loaded_volume(const segment_state& s) { return s.section->at(0).propellant_area * s.L0; }

void stack_advance(grain_state& grain, const run_parameters& params, const burn_step& burn, std::int32_t i) {
  // The volume the step burns: each run of neighbouring segments that recede
  // by the same distance takes the mean of its burning area before and after
  // the update times that distance (a stack of one law is one run).
  double burned = 0;
  double run_before = 0;
  double run_after = 0;
  double run_dx = 0;
  bool in_run = false;
  double Ab = 0;
  double propellant = 0;
  for (segment_state& s : grain.segments) {
    s.r = burn.law_rates.empty() ? burn.r : burn.law_rates[s.law];
    const double dx = s.r * params.time_step;
    if (in_run && !same_bits(dx, run_dx)) {
      burned = burned + (run_before + run_after) / 2 * run_dx;
      run_before = 0;
      run_after = 0;
    }
    in_run = true;
    run_dx = dx;
    run_before = run_before + s.Ab;
    s.x = s.x + dx;
    segment_at(s);
    if (s.burnout_step == 0 && s.x >= s.web) s.burnout_step = i;
    run_after = run_after + s.Ab;
    Ab = Ab + s.Ab;
    propellant = propellant + s.propellant_volume;
  }
  if (in_run) burned = burned + (run_before + run_after) / 2 * run_dx;
  grain.step_burned_volume = burned;
  grain.Ab = Ab;
  grain.free_volume = grain.chamber_volume - propellant;
}

grain_state stack_setup(const std::vector<segment_layout>& segments, double chamber_volume) {
  grain_state grain;
  grain.kind = static_cast<grain_kind>(0);  // none of the ten types
  for (const segment_layout& d : segments) {
    segment_state s;
    s.section = d.section;
    s.faces = d.faces;
    s.L0 = d.length;
    s.spacing = d.spacing;
    s.ends = burning_ends(s);
    s.web = web_of_segment(s);
    segment_at(s);
    grain.segments.push_back(s);
  }
  grain.chamber_volume = chamber_volume;
  grain.x = 0;
  stack_totals(grain);
  grain.initial_free_volume = grain.free_volume;
  grain.free_volume_prev = grain.free_volume;
  // The stack burns out with the segment that burns longest.
  double web = 0;
  for (const segment_state& s : grain.segments)
    if (std::isfinite(s.web)) web = std::max(web, s.web);
  grain.web = web;
  grain.burn_limit = web;
  return grain;
}

grain_state grain_setup(const motor_description& motor) {
  std::vector<segment_layout> segments;
  for (const segment_description& d : motor.segments) {
    unsigned faces = d.faces;
    if (!(d.core_diameter > 0)) faces &= ~static_cast<unsigned>(face_port);  // a solid segment has no port
    segments.push_back({circular_section(d.outer_diameter / 2, d.core_diameter / 2, (faces & face_port) != 0,
                                         (faces & face_outer) != 0),
                        d.length, faces, d.spacing});
  }
  const double D = chamber_inner_diameter(motor);
  return stack_setup(segments, pi * square(D) / 4 * chamber_length(motor));
}

void stack_port_exits(const grain_state& grain, std::vector<std::optional<port_exit>>& exits) {
  exits.clear();
  double upstream = 0;
  for (const segment_state& s : grain.segments) {
    upstream = upstream + s.Ab;
    const bool open = s.port_area > 0 && s.propellant_volume > 0;
    if (open) {
      exits.push_back(port_exit{upstream, s.port_area});
    } else {
      exits.push_back(std::nullopt);
    }
  }
}

}  // namespace tervol

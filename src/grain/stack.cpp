// A stack of segments: cylinders with a coaxial port (or none), forward end
// first, in a chamber of given diameter and length. Each segment's faces burn
// or are inhibited; every burning face has receded by the same burned
// distance x, so each segment is a closed form of x until its web is gone,
// and then holds nothing. The segments burn out independently; the stack
// burns out with the last. The free volume is the chamber less the
// propellant left, so it grows at the burning area times the regression rate.
#include <cmath>
#include <limits>
#include <numbers>

#include "grain/families.h"
#include "model/chamber.h"

namespace tervol {

namespace {

using std::numbers::pi;

bool burns(const segment_state& s, unsigned face) { return (s.faces & face) != 0; }

// The burned distance at which the segment holds no propellant: its port
// meets its outer surface, or its burning ends meet; infinite when no face
// burns.
double web_of_segment(const segment_state& s) {
  const int radial = (burns(s, face_port) ? 1 : 0) + (burns(s, face_outer) ? 1 : 0);
  const int ends = (burns(s, face_forward) ? 1 : 0) + (burns(s, face_aft) ? 1 : 0);
  double web = std::numeric_limits<double>::infinity();
  if (radial > 0) web = (s.Re0 - s.Ri0) / radial;
  if (ends > 0) web = std::min(web, s.L0 / ends);
  return web;
}

int burning_ends(const segment_state& s) { return (burns(s, face_forward) ? 1 : 0) + (burns(s, face_aft) ? 1 : 0); }

}  // namespace

void segment_at(segment_state& s, double x) {
  if (x >= s.web) {
    // Burned out: the port has met the outer surface or the ends have met.
    s.Ri = burns(s, face_port) ? std::min(s.Ri0 + x, s.Re0) : s.Ri0;
    s.Re = burns(s, face_outer) ? std::max(s.Re0 - x, s.Ri) : s.Re0;
    s.length = 0;
    s.Ab = 0;
    s.propellant_volume = 0;
    return;
  }
  s.Ri = burns(s, face_port) ? s.Ri0 + x : s.Ri0;
  s.Re = burns(s, face_outer) ? s.Re0 - x : s.Re0;
  const int ends = burning_ends(s);
  s.length = s.L0 - ends * x;
  const double annulus = pi * (square(s.Re) - square(s.Ri));
  double Ab = ends * annulus;
  if (burns(s, face_port)) Ab = Ab + 2 * pi * s.Ri * s.length;
  if (burns(s, face_outer)) Ab = Ab + 2 * pi * s.Re * s.length;
  s.Ab = Ab;
  s.propellant_volume = annulus * s.length;
}

void stack_at(grain_state& grain, std::int32_t i) {
  double Ab = 0;
  double propellant = 0;
  for (segment_state& s : grain.segments) {
    segment_at(s, grain.x);
    if (s.burnout_step == 0 && grain.x >= s.web) s.burnout_step = i;
    Ab = Ab + s.Ab;
    propellant = propellant + s.propellant_volume;
  }
  grain.Ab = Ab;
  grain.free_volume = grain.chamber_volume - propellant;
}

grain_state grain_setup(const motor_description& motor) {
  grain_state grain;
  grain.kind = static_cast<grain_kind>(0);  // none of the ten types
  for (const segment_description& d : motor.segments) {
    segment_state s;
    s.Re0 = d.outer_diameter / 2;
    s.Ri0 = d.core_diameter / 2;
    s.L0 = d.length;
    s.faces = d.faces;
    if (!(s.Ri0 > 0)) s.faces &= ~static_cast<unsigned>(face_port);  // a solid segment has no port
    s.spacing = d.spacing;
    s.web = web_of_segment(s);
    grain.segments.push_back(s);
  }
  const double D = chamber_inner_diameter(motor);
  grain.chamber_volume = pi * square(D) / 4 * chamber_length(motor);
  grain.x = 0;
  stack_at(grain, 0);
  grain.initial_free_volume = grain.free_volume;
  grain.free_volume_prev = grain.free_volume;
  // The stack burns out with the segment that burns longest.
  double web = 0;
  for (const segment_state& s : grain.segments)
    if (std::isfinite(s.web)) web = std::max(web, s.web);
  grain.web = web;
  grain.burn_limit = web;
  if (!grain.segments.empty()) {
    grain.Re = grain.segments.back().Re0;
    grain.Ri = grain.segments.back().Ri0;
  }
  return grain;
}

void stack_port_exits(const grain_state& grain, std::vector<std::optional<port_exit>>& exits) {
  exits.clear();
  double upstream = 0;
  for (const segment_state& s : grain.segments) {
    upstream = upstream + s.Ab;
    const bool open = s.Ri > 0 && s.propellant_volume > 0;
    if (open) {
      exits.push_back(port_exit{upstream, pi * square(s.Ri)});
    } else {
      exits.push_back(std::nullopt);
    }
  }
}

}  // namespace tervol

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
#include <numbers>
#include <utility>
#include <vector>

#include "grain/families.h"
#include "grain/port_section.h"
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
  double web = s.section.web();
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
  const section_figures f = s.section.at(s.x);
  s.length = s.L0 - s.ends * s.x;
  double Ab = s.ends * f.propellant_area;
  if (burns(s, face_port)) Ab = Ab + f.port_perimeter * s.length;
  if (burns(s, face_outer)) Ab = Ab + f.outer_perimeter * s.length;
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
    const double before = s.Ab;
    s.x = s.x + dx;
    segment_at(s);
    if (s.burnout_step == 0 && s.x >= s.web) s.burnout_step = i;
    if (s.thickness_step == 0 && s.x >= s.web_thickness) s.thickness_step = i;
    run_after = run_after + s.Ab;
    s.step_burned = (before + s.Ab) / 2 * dx;
    Ab = Ab + s.Ab;
    propellant = propellant + s.propellant_volume;
  }
  if (in_run) burned = burned + (run_before + run_after) / 2 * run_dx;
  grain.step_burned_volume = burned;
  grain.Ab = Ab;
  grain.free_volume = grain.chamber_volume - propellant;
}

// The burned share of the web: the least of a segment that burns.
double stack_web_share(const grain_state& grain) {
  double least = 0;
  bool any = false;
  for (const segment_state& s : grain.segments) {
    if (!(std::isfinite(s.web) && s.web > 0)) continue;
    const double share = s.x / s.web;
    if (!any || share < least) least = share;
    any = true;
  }
  return least;
}

// Whether the stack's segments burn propellants of their own densities.
bool own_densities(const grain_state& grain) { return grain.segments.front().density > 0; }

// The density of a segment's propellant, kg/m3.
double density_of(const segment_state& s, const run_parameters& params) {
  return s.density > 0 ? s.density : params.propellant_density;
}

// Whether the segment's port passes gas at its aft end: it has a port and
// propellant left.
bool port_open(const segment_state& s) { return s.port_area > 0 && s.propellant_volume > 0; }

void stack_port_fluxes(const grain_state& grain, const run_parameters& params,
                       std::vector<std::optional<double>>& fluxes) {
  // The propellant burning upstream of each aft end, kg/s: each run of
  // neighbouring segments that burn the same mass per area takes its mass
  // rate per area times its burning area (a stack of one law is one run).
  fluxes.resize(grain.segments.size());
  double before_run = 0;  // kg/s of the runs before the current one
  double run_area = 0;    // m2
  double run_rate = 0;    // kg/(m2 s)
  for (std::size_t k = 0; k < grain.segments.size(); ++k) {
    const segment_state& s = grain.segments[k];
    const double rate = density_of(s, params) * (s.r > 0 ? s.r : 0.0);
    if (k > 0 && !same_bits(rate, run_rate)) {
      before_run = before_run + run_rate * run_area;
      run_area = 0;
    }
    run_rate = rate;
    run_area = run_area + s.Ab;
    if (port_open(s)) {
      fluxes[k] = (before_run + run_rate * run_area) / s.port_area;
    } else {
      fluxes[k] = std::nullopt;
    }
  }
}

class stack_family final : public grain_family {
 public:
  std::vector<grain_setup_note> setup_notes(const grain_state&) const override { return {}; }

  bool advance(grain_state& grain, const run_parameters& params, const burn_step& burn,
               std::int32_t i) const override {
    grain.r = burn.r;
    stack_advance(grain, params, burn, i);
    return true;
  }

  burn_end end_test(const grain_state& grain, const run_parameters&) const override {
    // The last burning segment is gone.
    for (const segment_state& s : grain.segments)
      if (std::isfinite(s.web) && s.x < s.web) return {false, {}};
    return {true, {}};
  }

  bool depressurises(const grain_state&) const override { return true; }

  double web_share(const grain_state& grain) const override { return stack_web_share(grain); }

  void port_exits(const grain_state& grain, const run_parameters&,
                  std::vector<std::optional<port_exit>>& exits) const override {
    exits.clear();
    double upstream = 0;
    for (const segment_state& s : grain.segments) {
      upstream = upstream + s.Ab;
      if (port_open(s)) {
        exits.push_back(port_exit{upstream, s.port_area});
      } else {
        exits.push_back(std::nullopt);
      }
    }
  }

  void port_fluxes(const grain_state& grain, const run_parameters& params,
                   std::vector<std::optional<double>>& fluxes) const override {
    stack_port_fluxes(grain, params, fluxes);
  }

  // The aft segment's port, where the whole flow leaves the grain.
  std::optional<double> initial_port_exit_area(const grain_state& grain, const run_parameters&) const override {
    const double area = grain.segments.back().section.at(0).port_area;
    if (!(area > 0)) return std::nullopt;
    return area;
  }

  std::optional<double> loaded_mass(const grain_state& grain, const run_parameters& params) const override {
    if (own_densities(grain)) {
      double mass = 0;
      for (const segment_state& s : grain.segments) mass = mass + s.density * loaded_volume_of(s);
      return mass;
    }
    double volume = 0;
    for (const segment_state& s : grain.segments) volume = volume + loaded_volume_of(s);
    return params.propellant_density * volume;
  }

  double length(const grain_state& grain, const run_parameters&) const override {
    double length = 0;
    for (const segment_state& s : grain.segments) length = length + s.L0 + s.spacing;
    return length;
  }

  std::optional<double> propellant_left(const grain_state& grain, const run_parameters& params) const override {
    // Each segment keeps the volume that stands of it.
    const std::optional<double> loaded = loaded_mass(grain, params);
    if (own_densities(grain)) {
      double mass = 0;
      for (const segment_state& s : grain.segments) mass = mass + s.density * s.propellant_volume;
      return std::min(mass, *loaded);
    }
    double volume = 0;
    for (const segment_state& s : grain.segments) volume = volume + s.propellant_volume;
    return std::min(params.propellant_density * volume, *loaded);
  }

  double propellant_centre(const grain_state& grain, const run_parameters& params) const override {
    // Each segment's propellant stands where its faces have left it: an end
    // that burns recedes towards the other one.
    double moment = 0;
    double volume = 0;
    double forward_end = 0;  // of the segment, from the stack's forward end
    for (const segment_state& s : grain.segments) {
      double centre = forward_end + s.L0 / 2;
      const bool forward = burns(s, face_forward);
      const bool aft = burns(s, face_aft);
      if (forward && !aft) centre = forward_end + s.L0 - s.length / 2;
      if (aft && !forward) centre = forward_end + s.length / 2;
      moment = moment + s.propellant_volume * centre;
      volume = volume + s.propellant_volume;
      forward_end = forward_end + s.L0 + s.spacing;
    }
    if (volume > 0) return moment / volume;
    return stack_mass_centre(grain).value_or(grain_length_of(grain, params) / 2);
  }
};

constinit const stack_family the_family;

}  // namespace

const grain_family& segment_stack() { return the_family; }

double loaded_volume_of(const segment_state& segment) { return segment.section.at(0).propellant_area * segment.L0; }

grain_state stack_setup(const std::vector<segment_layout>& segments, double chamber_volume) {
  grain_state grain;
  grain.kind = static_cast<grain_kind>(0);  // none of the ten types
  for (const segment_layout& d : segments) {
    segment_state s;
    s.section = d.section;
    s.faces = d.faces;
    s.L0 = d.length;
    s.spacing = d.spacing;
    s.ends = static_cast<double>(burning_ends(s));
    s.web = web_of_segment(s);
    s.web_thickness = std::min(s.section.web_thickness(), s.web);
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
  // Segments of the same shape and size share one table, which no step
  // changes.
  std::vector<std::pair<port_shape, cross_section>> tables;
  for (const segment_description& d : motor.segments) {
    unsigned faces = d.faces;
    if (is_shaped(d)) {
      // Its outer surface is bonded to the case.
      faces &= ~static_cast<unsigned>(face_outer);
      const port_shape shape = port_of(d);
      auto same = std::find_if(tables.begin(), tables.end(), [&](const auto& t) { return t.first == shape; });
      if (same == tables.end()) same = tables.insert(tables.end(), {shape, shaped_cross_section(shape)});
      segments.push_back({same->second, d.length, faces, d.spacing});
      continue;
    }
    if (!(d.core_diameter > 0)) faces &= ~static_cast<unsigned>(face_port);  // a solid segment has no port
    segments.push_back({cross_section::circle(d.outer_diameter / 2, d.core_diameter / 2, (faces & face_port) != 0,
                                              (faces & face_outer) != 0),
                        d.length, faces, d.spacing});
  }
  const double D = chamber_inner_diameter(motor);
  return stack_setup(segments, pi * square(D) / 4 * chamber_length(motor));
}

std::optional<double> stack_mass_centre(const grain_state& grain) {
  double moment = 0;
  double volume = 0;
  double forward_end = 0;  // of the segment, from the stack's forward end
  for (const segment_state& s : grain.segments) {
    const double v = loaded_volume_of(s);
    moment = moment + v * (forward_end + s.L0 / 2);
    volume = volume + v;
    forward_end = forward_end + s.L0 + s.spacing;
  }
  if (!(volume > 0)) return std::nullopt;
  return moment / volume;
}

double volume_loading(const grain_state& grain) {
  if (!is_stack(grain) || !(grain.chamber_volume > 0)) return 0;
  return (grain.chamber_volume - grain.initial_free_volume) / grain.chamber_volume;
}

std::optional<narrowest_port> initial_narrowest_port(const grain_state& grain) {
  std::optional<narrowest_port> narrowest;
  for (std::size_t k = 0; k < grain.segments.size(); ++k) {
    const double area = grain.segments[k].section.at(0).port_area;
    if (!(area > 0)) continue;
    if (!narrowest || area < narrowest->area) narrowest = narrowest_port{area, k + 1};
  }
  return narrowest;
}

}  // namespace tervol

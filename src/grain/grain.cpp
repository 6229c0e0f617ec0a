// The grain operations and their dispatch over the grain types. The geometry
// of each family lives in its own file (tubular, activation_front,
// truncated_cone) and the port exit in port.cpp; the set-up of the tubular
// types, the end tests, the web and the loaded masses are short enough to
// stand here.
#include "grain/grain.h"

#include <algorithm>
#include <numbers>

#include "grain/families.h"

namespace tervol {

namespace {

using std::numbers::pi;

// Below this area a cone grain has burned out: the single-precision 1.0e-14.
constexpr double cone_burnout_area = static_cast<double>(1.0e-14f);

// The burned distance at which the grain has burned through, by grain type:
// the smallest of the distances its burning faces can travel.
double web_of(const grain_state& grain, const run_parameters& params) {
  const double L = params.grain_length;
  const double Re = grain.Re, Ri = grain.Ri;
  switch (grain.kind) {
    case grain_kind::cigarette: return L;                                  // one end face
    case grain_kind::solid_cylinder: return std::min(Re, L / 2);           // outer surface and both ends
    case grain_kind::tube_port_ends: return std::min(Re - Ri, L / 2);      // port and both ends
    case grain_kind::tube_port_one_end: return std::min(Re - Ri, L);       // port and one end
    case grain_kind::cone:
    case grain_kind::cone_ends:
    case grain_kind::cone_plug: return Re - grain.Rmin;  // the narrow end of the cone reaches Re
    default: return grain.burn_limit;                    // 2, 3: the port's own limit
  }
}

}  // namespace

grain_state grain_setup(run_parameters& params) {
  const double De = params.grain_outer_diameter;
  const double Di = params.grain_core_diameter;
  const double L = params.grain_length;

  grain_state grain;
  grain.kind = kind_of_grain(params);
  grain.Ab = pi * square(De) / 4;  // the end face
  grain.Ri = Di / 2;
  grain.Re = De / 2;
  grain.x = 0;

  double V0 = 0;
  switch (grain.kind) {
    case grain_kind::tube_port:
      V0 = pi * L * square(Di) / 4;
      grain.burn_limit = grain.Re - grain.Ri;
      grain.Ab = 2 * pi * grain.Ri * L;
      break;
    case grain_kind::tube_all_faces:
      V0 = pi * L * square(Di) / 4;
      grain.burn_limit = (De - Di) / 4;  // half the web: both sides burn
      break;
    case grain_kind::activation_front:
      activation_front_setup(grain, params);
      V0 = pi * L * square(Di) / 4;
      grain.burn_limit = L;
      break;
    case grain_kind::cone:
    case grain_kind::cone_ends:
    case grain_kind::cone_plug:
      V0 = truncated_cone_setup(grain, params);
      break;
    default:  // 1, 5, 6, 7 and any type outside 1..10
      V0 = pi * L * square(Di) / 4;
      grain.burn_limit = L;
      break;
  }
  grain.initial_free_volume = V0;
  grain.free_volume = V0;
  grain.web = web_of(grain, params);
  return grain;
}

std::vector<grain_setup_note> grain_setup_notes(const grain_state& grain) {
  if (grain.kind != grain_kind::activation_front) return {};
  return {{"delta_grao = ", grain.node_spacing, false},
          {"ativacao = ", static_cast<double>(grain.node_count), true}};
}

bool grain_advance(grain_state& grain, const run_parameters& params, double r, double dx, std::int32_t i) {
  if (is_stack(grain)) {
    stack_at(grain, i);
    return true;
  }
  switch (grain.kind) {
    case grain_kind::activation_front:
      return activation_front_advance(grain, dx, i);
    case grain_kind::cone:
    case grain_kind::cone_ends:
    case grain_kind::cone_plug:
      truncated_cone_advance(grain, params, r, dx);
      return true;
    default:
      tubular_advance(grain, params);
      return true;
  }
}

burn_end burn_end_test(const grain_state& grain, const run_parameters& params) {
  if (is_stack(grain)) return {grain.x >= grain.web, {}};  // the last burning segment is gone
  switch (grain.kind) {
    case grain_kind::solid_cylinder:
      return {grain.Ab < params.tolerance, {}};  // the tolerance read as an area, m2
    case grain_kind::tube_port_ends:
    case grain_kind::tube_port_one_end: {
      // Type 7 burns from one end only, so its length limit is L, yet its
      // message is the same as type 6's.
      const double length_limit =
          grain.kind == grain_kind::tube_port_ends ? params.grain_length / 2 : params.grain_length;
      if (grain.x >= grain.Re - grain.Ri) return {true, "x > (Re-Ri)"};
      if (grain.x >= length_limit) return {true, "x > L/2"};
      return {false, {}};
    }
    case grain_kind::cone:
    case grain_kind::cone_ends:
    case grain_kind::cone_plug:
      if (grain.Ab < cone_burnout_area) return {true, "Ab = 0"};
      return {false, {}};
    default:  // 1, 2, 3, 4 and any type outside 1..10
      return {grain.x > grain.burn_limit, {}};
  }
}

bool depressurises(const grain_state& grain) { return grain.kind != grain_kind::activation_front; }

bool burns_by_nodes(const run_parameters& params) { return kind_of_grain(params) == grain_kind::activation_front; }

bool has_port(const run_parameters& params) {
  switch (kind_of_grain(params)) {
    case grain_kind::tube_port:
    case grain_kind::tube_all_faces:
    case grain_kind::activation_front:
    case grain_kind::tube_port_ends:
    case grain_kind::tube_port_one_end: return true;
    default: return false;
  }
}

bool has_cones(const run_parameters& params) {
  const grain_kind kind = kind_of_grain(params);
  return kind == grain_kind::cone || kind == grain_kind::cone_ends || kind == grain_kind::cone_plug;
}

double burned_web_share(const grain_state& grain) {
  if (grain.kind == grain_kind::activation_front) {
    return grain.node_count > 0 ? static_cast<double>(grain.burnout_node) / grain.node_count : 0;
  }
  return grain.web > 0 ? grain.x / grain.web : 0;
}

std::optional<double> loaded_propellant_mass(const run_parameters& params) {
  const double rho = params.propellant_density;
  const double De = params.grain_outer_diameter;
  const double Di = params.grain_core_diameter;
  const double L = params.grain_length;
  const double R1 = params.cone_diameter_1 / 2;
  const double R2 = params.cone_diameter_2 / 2;

  switch (kind_of_grain(params)) {
    case grain_kind::cigarette:
    case grain_kind::solid_cylinder:
      return rho * pi * square(De) * L / 4;
    case grain_kind::tube_port:
    case grain_kind::tube_all_faces:
    case grain_kind::activation_front:
    case grain_kind::tube_port_ends:
    case grain_kind::tube_port_one_end:
      return rho * pi * (square(De) - square(Di)) * L / 4;
    case grain_kind::cone:
    case grain_kind::cone_ends:
      return rho * (pi * square(De) * L / 4 - pi * L * (square(R1) + R1 * R2 + square(R2)) / 3);
    case grain_kind::cone_plug:
      return rho * (pi * square(De) * params.plug_length / 4 + pi * square(De) * L / 4 -
                    pi * L * (square(R1) + R1 * R2 + square(R2)) / 3);
    default:
      return std::nullopt;
  }
}

std::optional<double> loaded_mass_centre(const run_parameters& params) {
  const double L = params.grain_length;
  switch (kind_of_grain(params)) {
    case grain_kind::cigarette:
    case grain_kind::tube_port:
    case grain_kind::tube_all_faces:
    case grain_kind::activation_front:
    case grain_kind::solid_cylinder:
    case grain_kind::tube_port_ends:
    case grain_kind::tube_port_one_end:
      return L / 2;  // the same section all along
    case grain_kind::cone:
    case grain_kind::cone_ends:
    case grain_kind::cone_plug: {
      const double Re = params.grain_outer_diameter / 2;
      const double a = std::min(params.cone_diameter_1, params.cone_diameter_2) / 2;  // forward, narrow
      const double b = std::max(params.cone_diameter_1, params.cone_diameter_2) / 2;  // aft, wide
      const double plug = kind_of_grain(params) == grain_kind::cone_plug ? params.plug_length : 0;
      const double envelope = pi * square(Re) * L;
      const double port = pi * L * (square(a) + a * b + square(b)) / 3;
      // The port's centre from its narrow end (0 for a port of no volume).
      const double sum = square(a) + a * b + square(b);
      const double port_centre = sum > 0 ? L * (square(a) + 2 * a * b + 3 * square(b)) / (4 * sum) : 0;
      const double plug_mass = pi * square(Re) * plug;
      return (plug_mass * plug / 2 + envelope * (plug + L / 2) - port * (plug + port_centre)) /
             (plug_mass + envelope - port);
    }
    default:
      return std::nullopt;
  }
}

double grain_length_of(const run_parameters& params) {
  if (kind_of_grain(params) == grain_kind::cone_plug) return params.grain_length + params.plug_length;
  return params.grain_length;
}

std::optional<double> loaded_propellant_mass(const grain_state& grain, const run_parameters& params) {
  if (!is_stack(grain)) return loaded_propellant_mass(params);
  double volume = 0;
  for (const segment_state& s : grain.segments) volume = volume + pi * (square(s.Re0) - square(s.Ri0)) * s.L0;
  return params.propellant_density * volume;
}

double grain_length_of(const grain_state& grain, const run_parameters& params) {
  if (!is_stack(grain)) return grain_length_of(params);
  double length = 0;
  for (const segment_state& s : grain.segments) length = length + s.L0 + s.spacing;
  return length;
}

std::optional<double> stack_mass_centre(const grain_state& grain) {
  double moment = 0;
  double volume = 0;
  double forward_end = 0;  // of the segment, from the stack's forward end
  for (const segment_state& s : grain.segments) {
    const double v = pi * (square(s.Re0) - square(s.Ri0)) * s.L0;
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

double grain_diameter_of(const run_parameters& params) { return params.grain_outer_diameter; }

std::optional<double> propellant_left(const grain_state& grain, const run_parameters& params) {
  const std::optional<double> loaded = loaded_propellant_mass(grain, params);
  if (!loaded) return std::nullopt;
  if (is_stack(grain)) {
    // Each segment keeps the volume that stands of it.
    double volume = 0;
    for (const segment_state& s : grain.segments) volume = volume + s.propellant_volume;
    return std::min(params.propellant_density * volume, *loaded);
  }
  const double rho = params.propellant_density;
  const double L = params.grain_length;
  const double x = grain.x;
  const double Re = grain.Re;
  const double Rin = std::min(grain.Ri + x, Re);      // the port, out to the casing at most
  const double Rout = std::max(Re - x, 0.0);          // the outside, in to the axis at most
  auto span = [](double length) { return std::max(length, 0.0); };
  // The cylinders and tubes: what stands of the grain with each burning face
  // receded by x. (Their free volume, kept as the chamber solution has always
  // taken it, does not count the end slabs of types 6 and 7.) The activation
  // front and the cones: what the march has burned where it counts it (the
  // newer models: a cone's formulas go on giving it a burning area and a
  // free volume once its port has reached the casing, and the free volume
  // then lags behind the propellant burned), else what their free volume has
  // gained.
  double left = 0;
  switch (grain.kind) {
    case grain_kind::cigarette: left = rho * pi * square(Re) * span(L - x); break;
    case grain_kind::tube_port: left = rho * pi * (square(Re) - square(Rin)) * L; break;
    case grain_kind::tube_all_faces:
      left = rho * pi * span(square(Rout) - square(Rin)) * span(L - 2 * x);
      break;
    case grain_kind::solid_cylinder: left = rho * pi * square(Rout) * span(L - 2 * x); break;
    case grain_kind::tube_port_ends: left = rho * pi * (square(Re) - square(Rin)) * span(L - 2 * x); break;
    case grain_kind::tube_port_one_end: left = rho * pi * (square(Re) - square(Rin)) * span(L - x); break;
    default:
      left = grain.burned_volume ? *loaded - rho * *grain.burned_volume
                                 : *loaded - rho * (grain.free_volume - grain.initial_free_volume);
      break;
  }
  if (!(left > 0)) return 0.0;  // a volume that is not a number too: nothing is counted as left
  return std::min(left, *loaded);
}

double propellant_mass_centre(const grain_state& grain, const run_parameters& params) {
  if (is_stack(grain)) {
    // Each segment's propellant stands where its faces have left it: an end
    // that burns recedes towards the other one.
    double moment = 0;
    double volume = 0;
    double forward_end = 0;  // of the segment, from the stack's forward end
    for (const segment_state& s : grain.segments) {
      double centre = forward_end + s.L0 / 2;
      const bool forward = (s.faces & face_forward) != 0;
      const bool aft = (s.faces & face_aft) != 0;
      if (forward && !aft) centre = forward_end + s.L0 - s.length / 2;
      if (aft && !forward) centre = forward_end + s.length / 2;
      moment = moment + s.propellant_volume * centre;
      volume = volume + s.propellant_volume;
      forward_end = forward_end + s.L0 + s.spacing;
    }
    if (volume > 0) return moment / volume;
    return stack_mass_centre(grain).value_or(grain_length_of(grain, params) / 2);
  }
  return loaded_mass_centre(params).value_or(grain_length_of(params) / 2);
}

}  // namespace tervol

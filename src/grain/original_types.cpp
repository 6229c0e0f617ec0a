// The family of the ten original grain types, the one place that asks for
// the type: the set-up, the per-step update, the end test, the web, the port
// exit, the loaded mass and its centre and the propellant left, each chosen by
// the grain type. The formulas live in tubular, activation_front and
// truncated_cone.
#include <algorithm>
#include <cmath>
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

// What stands of one of the ten types with each burning face receded by x,
// kg, within 0 and the loaded mass; none without a loaded mass.
std::optional<double> left_of(const grain_state& grain, const run_parameters& params) {
  const std::optional<double> loaded = loaded_propellant_mass(params);
  if (!loaded) return std::nullopt;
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

class original_family final : public grain_family {
 public:
  std::vector<grain_setup_note> setup_notes(const grain_state& grain) const override {
    if (grain.kind != grain_kind::activation_front) return {};
    return {{"delta_grao = ", grain.node_spacing, false},
            {"ativacao = ", static_cast<double>(grain.node_count), true}};
  }

  bool advance(grain_state& grain, const run_parameters& params, const burn_step& burn,
               std::int32_t i) const override {
    grain.r = burn.r;
    const double Ab_before = grain.Ab;
    bool goes_on = true;
    switch (grain.kind) {
      case grain_kind::cigarette: cigarette_advance(grain); break;
      case grain_kind::tube_port: tube_port_advance(grain, params); break;
      case grain_kind::tube_all_faces: tube_all_faces_advance(grain, params); break;
      case grain_kind::activation_front: goes_on = activation_front_advance(grain, burn.dx, i); break;
      case grain_kind::solid_cylinder: solid_cylinder_advance(grain, params); break;
      case grain_kind::tube_port_ends: tube_port_ends_advance(grain, params); break;
      case grain_kind::tube_port_one_end: tube_port_one_end_advance(grain, params); break;
      case grain_kind::cone: cone_port_only(grain, params, burn.dx); break;
      case grain_kind::cone_ends: cone_and_both_ends(grain, params, burn.r, burn.dx); break;
      case grain_kind::cone_plug: cone_with_plug(grain, params, burn.r, burn.dx); break;
      default: break;  // a type outside 1..10: area and volume stay as set up
    }
    grain.step_burned_volume = (Ab_before + grain.Ab) / 2 * burn.dx;
    return goes_on;
  }

  burn_end end_test(const grain_state& grain, const run_parameters& params) const override {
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

  bool depressurises(const grain_state& grain) const override { return grain.kind != grain_kind::activation_front; }

  double web_share(const grain_state& grain) const override {
    if (grain.kind == grain_kind::activation_front) {
      return grain.node_count > 0 ? static_cast<double>(grain.burnout_node) / grain.node_count : 0;
    }
    return grain.web > 0 ? grain.x / grain.web : 0;
  }

  void port_exits(const grain_state& grain, const run_parameters& params,
                  std::vector<std::optional<port_exit>>& exits) const override {
    exits.clear();
    exits.push_back(port_exit_of(grain, params));
  }

  void port_fluxes(const grain_state& grain, const run_parameters& params,
                   std::vector<std::optional<double>>& fluxes) const override {
    fluxes.clear();
    const std::optional<port_exit> exit = port_exit_of(grain, params);
    const double r = grain.r > 0 ? grain.r : 0.0;
    if (exit) {
      fluxes.push_back(params.propellant_density * r * exit->upstream_area / exit->exit_area);
    } else {
      fluxes.push_back(std::nullopt);
    }
  }

  std::optional<double> initial_port_exit_area(const grain_state&, const run_parameters& params) const override {
    return tervol::initial_port_exit_area(params);
  }

  std::optional<double> loaded_mass(const grain_state&, const run_parameters& params) const override {
    return loaded_propellant_mass(params);
  }

  double length(const grain_state&, const run_parameters& params) const override { return grain_length_of(params); }

  std::optional<double> propellant_left(const grain_state& grain, const run_parameters& params) const override {
    return left_of(grain, params);
  }

  double propellant_centre(const grain_state&, const run_parameters& params) const override {
    return loaded_mass_centre(params).value_or(grain_length_of(params) / 2);
  }
};

constinit const original_family the_family;

}  // namespace

const grain_family& original_types() { return the_family; }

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
      return rho * (pi * square(De) * L / 4 - frustum_volume(R1, R2, L));
    case grain_kind::cone_plug:
      return rho * (pi * square(De) * params.plug_length / 4 + pi * square(De) * L / 4 - frustum_volume(R1, R2, L));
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
      const double port = frustum_volume(a, b, L);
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

std::optional<port_exit> port_exit_of(const grain_state& grain, const run_parameters& params) {
  const double L = params.grain_length;
  const double Re = grain.Re;
  const double x = grain.x;
  double upstream = 0;
  double exit_radius = 0;
  const grain_kind kind = grain.kind;
  switch (kind) {
    case grain_kind::tube_port:
    case grain_kind::tube_all_faces:
    case grain_kind::tube_port_ends:
    case grain_kind::tube_port_one_end: {
      const double R = grain.Ri + x;
      const double outer = kind == grain_kind::tube_all_faces ? Re - x : Re;  // type 3 also burns from outside
      if (!(R < outer)) return std::nullopt;
      const double head_end = pi * (square(outer) - square(R));
      switch (kind) {
        case grain_kind::tube_port: upstream = 2 * pi * R * L; break;
        case grain_kind::tube_all_faces:
        case grain_kind::tube_port_ends: upstream = 2 * pi * R * std::max(0.0, L - 2 * x) + head_end; break;
        default: upstream = 2 * pi * R * std::max(0.0, L - x) + head_end; break;
      }
      exit_radius = R;
      break;
    }
    case grain_kind::activation_front: {
      if (grain.node_radius.empty()) return std::nullopt;
      exit_radius = grain.node_radius.back();  // the node lit last is the narrowest
      if (!(exit_radius < Re)) return std::nullopt;
      upstream = grain.Ab;
      break;
    }
    case grain_kind::cone:
    case grain_kind::cone_ends:
    case grain_kind::cone_plug: {
      if (kind == grain_kind::cone_plug && !(std::min(params.cone_diameter_1, params.cone_diameter_2) > 0))
        return std::nullopt;  // no cone: a solid cylinder burning from one end
      if (!(grain.Rmin < Re)) return std::nullopt;
      exit_radius = std::min(grain.Rmax, Re);
      upstream = grain.Ab;
      if (kind != grain_kind::cone && grain.Rmax < Re) upstream -= pi * (square(Re) - square(grain.Rmax));
      upstream = std::max(0.0, upstream);
      break;
    }
    default:
      return std::nullopt;
  }
  const double exit_area = pi * square(exit_radius);
  if (!(exit_area > 0)) return std::nullopt;
  return port_exit{upstream, exit_area};
}

std::optional<double> initial_port_exit_area(const run_parameters& params) {
  double D = 0;
  switch (kind_of_grain(params)) {
    case grain_kind::tube_port:
    case grain_kind::tube_all_faces:
    case grain_kind::activation_front:
    case grain_kind::tube_port_ends:
    case grain_kind::tube_port_one_end: D = params.grain_core_diameter; break;
    case grain_kind::cone:
    case grain_kind::cone_ends:
    case grain_kind::cone_plug:
      if (kind_of_grain(params) == grain_kind::cone_plug &&
          !(std::min(params.cone_diameter_1, params.cone_diameter_2) > 0))
        return std::nullopt;
      D = std::max(params.cone_diameter_1, params.cone_diameter_2);  // the wide end faces the nozzle
      break;
    default: return std::nullopt;
  }
  return pi * D * D / 4;
}

}  // namespace tervol

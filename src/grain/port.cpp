// Where the gas leaves the port towards the nozzle, for the port mass flux and
// the port-to-throat ratio of the design checks.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <numbers>

#include "grain/families.h"
#include "grain/grain.h"

namespace tervol {

using std::numbers::pi;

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

void port_exits_of(const grain_state& grain, const run_parameters& params, std::vector<std::optional<port_exit>>& exits) {
  if (is_stack(grain)) {
    stack_port_exits(grain, exits);
    return;
  }
  exits.clear();
  exits.push_back(port_exit_of(grain, params));
}

void port_fluxes_of(const grain_state& grain, const run_parameters& params, std::vector<std::optional<double>>& fluxes) {
  const double rho = params.propellant_density;
  if (!is_stack(grain)) {
    fluxes.clear();
    const std::optional<port_exit> exit = port_exit_of(grain, params);
    const double r = grain.r > 0 ? grain.r : 0.0;
    if (exit) {
      fluxes.push_back(rho * r * exit->upstream_area / exit->exit_area);
    } else {
      fluxes.push_back(std::nullopt);
    }
    return;
  }
  // The propellant burning upstream of each aft end, kg/s: each run of
  // neighbouring segments that burn the same mass per area takes its mass
  // rate per area times its burning area (a stack of one law is one run).
  fluxes.resize(grain.segments.size());
  double before_run = 0;  // kg/s of the runs before the current one
  double run_area = 0;    // m2
  double run_rate = 0;    // kg/(m2 s)
  for (std::size_t k = 0; k < grain.segments.size(); ++k) {
    const segment_state& s = grain.segments[k];
    const double rate = rho * (s.r > 0 ? s.r : 0.0);
    if (k > 0 && std::bit_cast<std::uint64_t>(rate) != std::bit_cast<std::uint64_t>(run_rate)) {
      before_run = before_run + run_rate * run_area;
      run_area = 0;
    }
    run_rate = rate;
    run_area = run_area + s.Ab;
    if (s.port_area > 0 && s.propellant_volume > 0) {
      fluxes[k] = (before_run + run_rate * run_area) / s.port_area;
    } else {
      fluxes[k] = std::nullopt;
    }
  }
}

std::optional<double> initial_port_exit_area(const grain_state& grain, const run_parameters& params) {
  if (!is_stack(grain)) return initial_port_exit_area(params);
  const double area = grain.segments.back().section->at(0).port_area;
  if (!(area > 0)) return std::nullopt;
  return area;
}

std::optional<narrowest_port> initial_narrowest_port(const grain_state& grain) {
  std::optional<narrowest_port> narrowest;
  for (std::size_t k = 0; k < grain.segments.size(); ++k) {
    const double area = grain.segments[k].section->at(0).port_area;
    if (!(area > 0)) continue;
    if (!narrowest || area < narrowest->area) narrowest = narrowest_port{area, k + 1};
  }
  return narrowest;
}

}  // namespace tervol

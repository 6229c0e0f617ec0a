#include "propellant/constant_property.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "numeric/elementary.h"
#include "numeric/isentropic.h"

namespace tervol {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// (1 + (k-1)/2 Me^2): the ratio of the stagnation to the static temperature.
double stagnation_ratio(double k, double Me) { return 1 + (k - 1) / 2 * (Me * Me); }

double exit_velocity(double Me, double k, double R, double T) {
  return Me * std::sqrt(T / stagnation_ratio(k, Me) * R * k);
}

}  // namespace

double si_burn_rate_coefficient(double a_published, double n) { return a_published * 1e-3 * cr_pow(10.0, -6 * n); }

constant_propellant constant_propellant_of(const library_propellant& p, double density) {
  constant_propellant out;
  out.name = std::string(p.name);
  out.density = density;
  out.k = p.k;
  out.k2 = p.k2;
  out.M = p.M;
  out.T0 = p.T0;
  out.ranges.reserve(p.ranges.size());
  for (const library_range& r : p.ranges) {
    out.ranges.push_back({r.p_min, r.p_max, si_burn_rate_coefficient(r.a, r.n), r.n});
  }
  return out;
}

double gas_constant_of(double M) { return universal_gas_constant / M; }

double characteristic_velocity(double k, double R, double T) {
  if (!(k > 1)) return nan;
  return std::sqrt(R * T / k) * cr_pow((k + 1) / 2, (k + 1) / (2 * (k - 1)));
}

exit_state exit_at_expansion(double eps, double p0, double k, double R, double T) {
  const double Me = supersonic_mach(eps, k);
  const double pe = p0 * pressure_ratio(Me, k);
  return {Me, pe, exit_velocity(Me, k, R, T)};
}

exit_state exit_at_expansion_near(double eps, double log_eps, double p0, double k, double R, double T,
                                  double near_Me) {
  const double Me = supersonic_mach_near(eps, log_eps, k, near_Me);
  const double pe = p0 * pressure_ratio(Me, k);
  return {Me, pe, exit_velocity(Me, k, R, T)};
}

exit_state exit_at_ambient(double p0, double pa, double k, double R, double T) {
  const double Me = std::sqrt((cr_pow(p0 / pa, (k - 1) / k) - 1) / (k - 1) * 2);
  return {Me, pa, exit_velocity(Me, k, R, T)};
}

range_in_force burn_rate_range_at(std::span<const burn_rate_range> ranges, double p) {
  range_in_force out;
  if (ranges.empty()) {
    out.a = out.n = nan;
    return out;
  }
  auto use = [&out, &ranges](std::size_t i, range_position where, double by) {
    out.index = static_cast<int>(i);
    out.a = ranges[i].a;
    out.n = ranges[i].n;
    out.position = where;
    out.outside_by = by;
    return out;
  };
  if (std::isnan(p)) return use(0, range_position::inside, 0);
  std::size_t highest = 0;
  std::size_t lowest = 0;
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    if (ranges[i].p_max > ranges[highest].p_max) highest = i;
    if (ranges[i].p_min < ranges[lowest].p_min) lowest = i;
  }
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const burn_rate_range& r = ranges[i];
    if (p >= r.p_min && (p < r.p_max || (i == highest && p == r.p_max))) return use(i, range_position::inside, 0);
  }
  // Outside every range: the nearest one.
  std::size_t nearest = 0;
  double distance = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const double d = p < ranges[i].p_min ? ranges[i].p_min - p : p - ranges[i].p_max;
    if (d < distance || (d == distance && ranges[i].p_min < ranges[nearest].p_min)) {
      nearest = i;
      distance = d;
    }
  }
  range_position where = range_position::between;
  if (p < ranges[lowest].p_min) where = range_position::below;
  if (p > ranges[highest].p_max) where = range_position::above;
  return use(nearest, where, distance);
}

range_check check_ranges(std::span<const burn_rate_range> ranges) {
  if (ranges.empty()) return {range_fault::empty, -1, -1};
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const burn_rate_range& r = ranges[i];
    const int at = static_cast<int>(i);
    if (!std::isfinite(r.p_min) || !std::isfinite(r.p_max) || !std::isfinite(r.a) || !std::isfinite(r.n)) {
      return {range_fault::not_finite, at, -1};
    }
    if (r.p_max < r.p_min) return {range_fault::reversed, at, -1};
    if (r.p_max == r.p_min) return {range_fault::zero_width, at, -1};
    for (std::size_t j = 0; j < i; ++j) {
      if (r.p_min < ranges[j].p_max && ranges[j].p_min < r.p_max) return {range_fault::overlap, at, static_cast<int>(j)};
    }
  }
  return {};
}

property_fault check_properties(const constant_propellant& p) {
  if (!(p.k > 1)) return property_fault::k;
  if (!(p.k2 > 1)) return property_fault::k2;
  if (!(p.M > 0)) return property_fault::molar_mass;
  if (!(p.T0 > 0)) return property_fault::flame_temperature;
  if (!(p.density > 0)) return property_fault::density;
  return property_fault::none;
}

}  // namespace tervol

// Port shapes for the tests and the benchmarks of the port geometry, one of
// each form on a 48 mm segment, and closed forms written from plane geometry
// alone: the area of a port burned by x inside the case (radius Re) and its
// burning perimeter, and the areas of the ports as cast. Without gtest.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "model/port_shape.h"

namespace tervol_test {

using std::numbers::pi;

struct exact_port {
  double area;
  double perimeter;
};

// A circle of radius r whose centre is e from the case's: the lens the two
// disks have in common, and the arc of the circle inside the case.
inline exact_port off_centre_circle(double Re, double r, double e) {
  if (e + r <= Re) return {pi * r * r, 2 * pi * r};
  if (r >= Re + e) return {pi * Re * Re, 0};
  // The circle's points beyond the case lie within the angle phi either side
  // of +x (law of cosines at the circle's centre).
  const double phi = std::acos(std::clamp((Re * Re - e * e - r * r) / (2 * e * r), -1.0, 1.0));
  const double alpha = std::acos(std::clamp((Re * Re + e * e - r * r) / (2 * e * Re), -1.0, 1.0));
  // The circle's sector inside the case and the case's sector inside the
  // circle (alpha either side of +x, at the case's centre), less the kite of
  // both centres and the two crossings, counted in both sectors.
  return {r * r * (pi - phi) + Re * Re * alpha - e * r * std::sin(phi), 2 * r * (pi - phi)};
}

// Everything beyond the chord at distance h from the axis (a D grain at
// h = offset - x).
inline exact_port beyond_chord(double Re, double h) {
  if (h >= Re) return {0, 0};
  if (h <= -Re) return {pi * Re * Re, 0};
  const double half = std::sqrt(Re * Re - h * h);
  return {Re * Re * std::acos(h / Re) - h * half, 2 * half};
}

// The ring between a tube of radius Ri + x (at most the case) and a rod of
// radius Rh - x (at least the support Rs).
inline exact_port tube_and_rod(double Re, double Ri, double Rh, double Rs, double x) {
  const double tube = std::min(Ri + x, Re);
  const double rod = std::max(Rh - x, Rs);
  const double perimeter = (Ri + x < Re ? 2 * pi * (Ri + x) : 0) + (Rh - x > Rs ? 2 * pi * (Rh - x) : 0);
  return {pi * (tube * tube - rod * rod), perimeter};
}

// The integral of sqrt(R^2 - v^2) for v from -w/2 to w/2: a band of width w
// across a half disk of radius R.
inline double half_disk_band(double R, double w) {
  const double v = w / 2;
  return v * std::sqrt(R * R - v * v) + R * R * std::asin(v / R);
}

// Shoelace area of a polygon.
inline double polygon_area(const std::vector<tervol::outline_point>& v) {
  double a = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const auto& p = v[i];
    const auto& q = v[(i + 1) % v.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return std::fabs(a) / 2;
}

// The ports as cast, from their own keys: each formula holds while the
// pieces of the shape do not overlap outside the circle (fins, slots, the
// star's neighbouring points meeting before their bases' corners).
inline double cast_area(const tervol::port_shape& s) {
  using tervol::port_form;
  const double Re = s.outer_diameter / 2;
  const double Ri = s.core_diameter / 2;
  const double w = s.fin_width;
  switch (s.form) {
    case port_form::circular:
    case port_form::moon:
      return pi * Ri * Ri;
    case port_form::finocyl:
      if (s.inverted_fins) return pi * Ri * Ri - s.fins * (half_disk_band(Ri, w) - (Ri - s.fin_length) * w);
      return pi * Ri * Ri + s.fins * (w * (Ri + s.fin_length) - half_disk_band(Ri, w));
    case port_form::star: {
      // The outline: each apex, then where its left side meets the right
      // side of the next point.
      std::vector<tervol::outline_point> v;
      const int n = s.points;
      auto at = [](double angle, double u, double across) {
        return tervol::outline_point{u * std::cos(angle) - across * std::sin(angle),
                                     u * std::sin(angle) + across * std::cos(angle)};
      };
      for (int k = 0; k < n; ++k) {
        const double a0 = 2 * pi * k / n;
        const double a1 = 2 * pi * (k + 1) / n;
        const auto apex = at(a0, s.point_length, 0);
        const auto corner = at(a0, 0, s.point_width / 2);
        const auto next_apex = at(a1, s.point_length, 0);
        const auto next_corner = at(a1, 0, -s.point_width / 2);
        // apex + t (corner - apex) = next_apex + u (next_corner - next_apex)
        const double dx1 = corner.x - apex.x, dy1 = corner.y - apex.y;
        const double dx2 = next_corner.x - next_apex.x, dy2 = next_corner.y - next_apex.y;
        const double den = dx1 * dy2 - dy1 * dx2;
        const double t = ((next_apex.x - apex.x) * dy2 - (next_apex.y - apex.y) * dx2) / den;
        v.push_back(apex);
        v.push_back({apex.x + t * dx1, apex.y + t * dy1});
      }
      return polygon_area(v);
    }
    case port_form::c_slot: {
      const double v = s.slot_width / 2;
      return half_disk_band(Re, s.slot_width) - 2 * v * s.slot_offset;
    }
    case port_form::d_slot:
      return beyond_chord(Re, s.slot_offset).area;
    case port_form::x_slot:
      return 4 * s.slot_length * s.slot_width - s.slot_width * s.slot_width;
    case port_form::rod_and_tube:
      return pi * (Ri * Ri - s.rod_diameter * s.rod_diameter / 4);
    case port_form::outline:
      return polygon_area(s.outline);
  }
  return 0;
}

// A regular polygon of n sides inscribed in the circle of radius r.
inline std::vector<tervol::outline_point> regular_polygon(int n, double r) {
  std::vector<tervol::outline_point> v;
  for (int k = 0; k < n; ++k) v.push_back({r * std::cos(2 * pi * k / n), r * std::sin(2 * pi * k / n)});
  return v;
}

struct named_shape {
  std::string name;
  tervol::port_shape shape;
};

// One shape of each form (two finocyls: one whose fins leave gaps of about a
// millimetre at the core; two rod-and-tube grains: the rod burning out last
// on its support, and the tube last), all 48 mm across, in millimetres.
inline std::vector<named_shape> sample_shapes() {
  using tervol::port_form;
  auto shape = [](port_form form) {
    tervol::port_shape s;
    s.form = form;
    s.outer_diameter = 0.048;
    return s;
  };
  std::vector<named_shape> out;
  tervol::port_shape s = shape(port_form::finocyl);
  s.core_diameter = 0.016, s.fins = 6, s.fin_width = 0.003, s.fin_length = 0.008;
  out.push_back({"finocyl", s});
  s = shape(port_form::finocyl);
  s.core_diameter = 0.020, s.fins = 12, s.fin_width = 0.004, s.fin_length = 0.010;
  out.push_back({"finocyl de frestas estreitas", s});
  s = shape(port_form::finocyl);
  s.core_diameter = 0.030, s.fins = 6, s.fin_width = 0.003, s.fin_length = 0.006, s.inverted_fins = true;
  out.push_back({"finocyl invertido", s});
  s = shape(port_form::star);
  s.points = 5, s.point_length = 0.015, s.point_width = 0.008;
  out.push_back({"estrela", s});
  s = shape(port_form::star);
  s.points = 2, s.point_length = 0.012, s.point_width = 0.006;
  out.push_back({"estrela de duas pontas", s});
  s = shape(port_form::moon);
  s.core_diameter = 0.014, s.eccentricity = 0.007;
  out.push_back({"lua", s});
  s = shape(port_form::c_slot);
  s.slot_width = 0.006, s.slot_offset = -0.008;
  out.push_back({"fenda C", s});
  s = shape(port_form::d_slot);
  s.slot_offset = 0.006;
  out.push_back({"D", s});
  s = shape(port_form::x_slot);
  s.slot_width = 0.004, s.slot_length = 0.015;
  out.push_back({"X", s});
  s = shape(port_form::rod_and_tube);
  s.core_diameter = 0.030, s.rod_diameter = 0.014, s.support_diameter = 0.004;
  out.push_back({"tubo e haste", s});
  s = shape(port_form::rod_and_tube);
  s.core_diameter = 0.036, s.rod_diameter = 0.020;
  out.push_back({"tubo e haste sem suporte", s});
  s = shape(port_form::outline);
  for (auto [x, y] : {std::pair{-10, -4}, {6, -4}, {6, -12}, {14, 0}, {6, 12}, {6, 4}, {-10, 4}})
    s.outline.push_back({x * 1e-3, y * 1e-3});
  out.push_back({"contorno em seta", s});
  s = shape(port_form::outline);
  s.outline = regular_polygon(128, 0.010);
  out.push_back({"contorno de 128 lados", s});
  return out;
}

// The sample shape of that name.
inline tervol::port_shape shape_named(const std::string& name) {
  for (const named_shape& s : sample_shapes())
    if (s.name == name) return s.shape;
  throw std::out_of_range("no sample shape " + name);
}

}  // namespace tervol_test

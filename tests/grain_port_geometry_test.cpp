// The exact geometry of shaped ports: the port as cast has the area of its own
// formula; the area grows at the burning perimeter and never jumps (no gap
// between fins filled before its fronts meet); the port burned by x is the set
// of points within x of the port as cast, counted on a grid from distances
// written here, down to the last slivers; shapes drawn at random burn to the
// full section without a jump; the outline encloses the area.
#include "grain/port_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "grain/port_shape_check.h"
#include "port_shapes.h"

namespace tervol {
namespace {

using tervol_test::pi;
using tervol_test::sample_shapes;

// Numbers that look random, the same on every run (splitmix64).
class random_numbers {
 public:
  explicit random_numbers(std::uint64_t seed) : state_(seed) {}
  // Uniform in [a, b).
  double uniform(double a, double b) {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return a + static_cast<double>((z ^ (z >> 31)) >> 11) * 0x1p-53 * (b - a);
  }

 private:
  std::uint64_t state_;
};

TEST(port_geometry, the_port_as_cast_has_its_exact_area) {
  for (const auto& [name, shape] : sample_shapes()) {
    SCOPED_TRACE(name);
    const double exact = tervol_test::cast_area(shape);
    const port_figures f = port_figures_at(cast_port_of(shape), 0);
    EXPECT_NEAR(f.area, exact, 1e-9 * exact);
  }
}

// Central differences of the area (Green's integral over the boundary) against
// the length of the fronts, at scattered depths; and on a grid of 4000 steps
// to the web the area never grows by more than the larger perimeter of the
// step's ends times the step (1 % over for a perimeter that peaks between),
// nor shrinks.
TEST(port_geometry, the_area_grows_at_the_burning_perimeter_and_never_jumps) {
  for (const auto& [name, shape] : sample_shapes()) {
    SCOPED_TRACE(name);
    const cast_port port = cast_port_of(shape);
    const double web = port_web(port);
    const double scale = 2 * pi * port.Re;
    const double h = 1e-7 * web;
    for (int k = 1; k < 60; ++k) {
      const double x = web * (k + 0.37) / 61;
      const double derivative = (port_figures_at(port, x + h).area - port_figures_at(port, x - h).area) / (2 * h);
      EXPECT_NEAR(derivative, port_figures_at(port, x).perimeter, 1e-5 * scale) << "x = " << x;
    }
    const int steps = 4000;
    port_figures before = port_figures_at(port, 0);
    for (int k = 1; k <= steps; ++k) {
      const double dx = web / steps;
      const port_figures after = port_figures_at(port, k * dx);
      const double growth = after.area - before.area;
      ASSERT_GE(growth, -1e-15) << "x = " << k * dx;
      ASSERT_LE(growth, 1.01 * std::max(before.perimeter, after.perimeter) * dx + 1e-15) << "x = " << k * dx;
      before = after;
    }
  }
}

// Shapes of every form drawn at random among those check_port_shape lets
// through (fins wider than the core, points whose bases stick out, slots
// wider than long, rods on and off supports, outlines of up to 20 points):
// on 500 steps to the web the area never falls nor jumps, and at the web the
// port fills the section.
TEST(port_geometry, random_shapes_burn_without_jumps_to_the_full_section) {
  random_numbers random(2024);
  auto uniform = [&random](double a, double b) { return random.uniform(a, b); };
  int tried = 0;
  for (int k = 0; tried < 120; ++k) {
    port_shape s;
    s.outer_diameter = 0.048;
    switch (k % 8) {
      case 0:
      case 1:
        s.form = port_form::finocyl;
        s.inverted_fins = k % 8 == 1;
        s.core_diameter = uniform(0.002, 0.04);
        s.fins = static_cast<std::int32_t>(uniform(1, 13));
        s.fin_width = uniform(0.0005, 0.01);
        s.fin_length = uniform(0.001, 0.02);
        break;
      case 2:
        s.form = port_form::star;
        s.points = static_cast<std::int32_t>(uniform(2, 11));
        s.point_length = uniform(0.002, 0.024);
        s.point_width = uniform(0.001, 0.03);
        break;
      case 3:
        s.form = port_form::moon;
        s.core_diameter = uniform(0.002, 0.04);
        s.eccentricity = uniform(-0.02, 0.02);
        break;
      case 4:
        s.form = port_form::c_slot;
        s.slot_width = uniform(0.001, 0.045);
        s.slot_offset = uniform(-0.023, 0.023);
        break;
      case 5:
        s.form = port_form::x_slot;
        s.slot_width = uniform(0.001, 0.03);
        s.slot_length = uniform(0.001, 0.023);
        break;
      case 6:
        s.form = port_form::rod_and_tube;
        s.core_diameter = uniform(0.005, 0.045);
        s.rod_diameter = uniform(0, s.core_diameter);
        s.support_diameter = uniform(0, 1) < 0.5 ? 0 : uniform(0, s.rod_diameter);
        break;
      default: {
        s.form = port_form::outline;
        const int n = static_cast<int>(uniform(3, 21));
        const double r0 = uniform(0.003, 0.015);
        for (int j = 0; j < n; ++j) {  // a star-shaped polygon about (3 mm, 0)
          const double a = 2 * pi * (j + uniform(0, 0.8)) / n;
          const double r = r0 * uniform(0.3, 1);
          s.outline.push_back({0.003 + r * std::cos(a), r * std::sin(a)});
        }
      }
    }
    if (check_port_shape(s)) continue;
    ++tried;
    const cast_port port = cast_port_of(s);
    const double web = port_web(port);
    ASSERT_GT(web, 0) << k;
    const int steps = 500;
    port_figures before = port_figures_at(port, 0);
    ASSERT_GT(before.area, 0) << k;
    for (int j = 1; j <= steps; ++j) {
      const port_figures after = port_figures_at(port, web * j / steps);
      const double growth = after.area - before.area;
      ASSERT_GE(growth, -1e-15) << "shape " << k << ", x = " << web * j / steps;
      ASSERT_LE(growth, 1.1 * std::max(before.perimeter, after.perimeter) * web / steps + 1e-15)
          << "shape " << k << ", x = " << web * j / steps;
      before = after;
    }
    EXPECT_NEAR(before.area, section_area(port), 1e-9 * section_area(port)) << k;
  }
}

// The distance from a point to the port as cast, from each shape's own
// description: the union of its disks and convex polygons, less the inverted
// fins (whose port is bounded by arcs of its circle and the fins' sides).
struct plane {
  double x, y;
};

double to_segment(plane p, plane a, plane b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

bool in_polygon(plane p, const std::vector<plane>& v) {
  bool in = false;
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++)
    if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < v[j].x + (p.y - v[j].y) * (v[i].x - v[j].x) / (v[i].y - v[j].y))
      in = !in;
  return in;
}

double to_polygon(plane p, const std::vector<plane>& v) {
  if (in_polygon(p, v)) return 0;
  double d = INFINITY;
  for (std::size_t i = 0; i < v.size(); ++i) d = std::min(d, to_segment(p, v[i], v[(i + 1) % v.size()]));
  return d;
}

// A point u along the direction `angle` (radians) and v to its left.
plane turned(double angle, double u, double v) {
  return {u * std::cos(angle) - v * std::sin(angle), u * std::sin(angle) + v * std::cos(angle)};
}

std::vector<plane> band(double angle, double u0, double u1, double w) {
  return {turned(angle, u0, -w / 2), turned(angle, u1, -w / 2), turned(angle, u1, w / 2), turned(angle, u0, w / 2)};
}

std::function<double(plane)> distance_to_cast(const port_shape& s) {
  const double Ri = s.core_diameter / 2;
  std::vector<std::vector<plane>> polygons;
  switch (s.form) {
    case port_form::finocyl:
      if (s.inverted_fins) {
        const int n = s.fins;
        const double w = s.fin_width, L = s.fin_length;
        const double half_angle = std::asin(w / 2 / Ri);
        return [=](plane p) {
          const double r = std::hypot(p.x, p.y);
          const double angle = std::atan2(p.y, p.x);
          double d = INFINITY;
          bool in_fin = false;
          for (int k = 0; k < n; ++k) {
            const double a = 2 * pi * k / n;
            const double u = p.x * std::cos(a) + p.y * std::sin(a);
            const double v = -p.x * std::sin(a) + p.y * std::cos(a);
            in_fin = in_fin || (u > Ri - L && std::fabs(v) < w / 2);
            const double root = std::sqrt(Ri * Ri - w * w / 4);
            d = std::min({d, to_segment(p, turned(a, Ri - L, -w / 2), turned(a, Ri - L, w / 2)),
                          to_segment(p, turned(a, Ri - L, w / 2), turned(a, root, w / 2)),
                          to_segment(p, turned(a, Ri - L, -w / 2), turned(a, root, -w / 2))});
            // The arc from this fin to the next.
            const double from = a + half_angle, to = a + 2 * pi / n - half_angle;
            double rel = std::remainder(angle - from, 2 * pi);
            if (rel < 0) rel += 2 * pi;
            if (rel <= to - from) d = std::min(d, std::fabs(r - Ri));
          }
          if (r < Ri && !in_fin) return 0.0;
          return d;
        };
      }
      for (int k = 0; k < s.fins; ++k) polygons.push_back(band(2 * pi * k / s.fins, 0, Ri + s.fin_length, s.fin_width));
      break;
    case port_form::star:
      for (int k = 0; k < s.points; ++k) {
        const double a = 2 * pi * k / s.points;
        polygons.push_back({turned(a, 0, -s.point_width / 2), turned(a, s.point_length, 0), turned(a, 0, s.point_width / 2)});
      }
      break;
    case port_form::c_slot:
      polygons.push_back(band(0, s.slot_offset, 1, s.slot_width));
      break;
    case port_form::x_slot:
      polygons.push_back(band(0, -s.slot_length, s.slot_length, s.slot_width));
      polygons.push_back(band(pi / 2, -s.slot_length, s.slot_length, s.slot_width));
      break;
    case port_form::outline: {
      std::vector<plane> v;
      for (const outline_point& q : s.outline) v.push_back({q.x, q.y});
      polygons.push_back(v);
      break;
    }
    default:
      break;
  }
  const bool core = s.form == port_form::finocyl;
  return [=](plane p) {
    double d = core ? std::max(std::hypot(p.x, p.y) - Ri, 0.0) : INFINITY;
    for (const auto& v : polygons) d = std::min(d, to_polygon(p, v));
    return d;
  };
}

// The port after x counted on a grid of 500 by 500 cells over the case: one
// point in each cell, at random within it (the cells' centres would line up
// with straight fronts), counted when it is within the case and within x of
// the port as cast. At six depths up to the web, the last among the slivers.
TEST(port_geometry, the_port_is_every_point_within_x_of_the_port_as_cast) {
  for (const auto& [name, shape] : sample_shapes()) {
    if (shape.form == port_form::moon || shape.form == port_form::d_slot || shape.form == port_form::rod_and_tube)
      continue;  // closed forms (the section's tests)
    SCOPED_TRACE(name);
    const cast_port port = cast_port_of(shape);
    const double web = port_web(port);
    const auto distance = distance_to_cast(shape);
    const int n = 500;
    const double Re = port.Re, h = 2 * Re / n;
    std::vector<double> depths;  // of each cell's point in the case
    random_numbers random(12345);
    auto uniform = [&random] { return random.uniform(0, 1); };
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const plane p{-Re + (i + uniform()) * h, -Re + (j + uniform()) * h};
        if (std::hypot(p.x, p.y) < Re) depths.push_back(distance(p));
      }
    for (const double share : {0.0, 0.2, 0.45, 0.7, 0.9, 0.98}) {
      const double x = share * web;
      const double counted = h * h * static_cast<double>(std::count_if(depths.begin(), depths.end(), [&](double d) { return d <= x; }));
      // Rounds the case to the grid as well: a part in 1000 of the section.
      EXPECT_NEAR(port_figures_at(port, x).area, counted, 1e-3 * pi * Re * Re) << "x = " << x;
    }
    // Nothing of the grid is left beyond the web.
    EXPECT_LE(*std::max_element(depths.begin(), depths.end()), web * (1 + 1e-3));
  }
}

TEST(port_geometry, the_outline_encloses_the_port) {
  for (const auto& [name, shape] : sample_shapes()) {
    SCOPED_TRACE(name);
    const cast_port port = cast_port_of(shape);
    const double web = port_web(port);
    for (const double share : {0.0, 0.3, 0.8}) {
      const double x = share * web;
      double enclosed = 0;  // signed: a ring round the support counts against
      for (const auto& ring : port_outline_at(port, x, 1)) {
        ASSERT_GE(ring.size(), 3u);
        for (std::size_t i = 0; i < ring.size(); ++i) {
          const auto& p = ring[i];
          const auto& q = ring[(i + 1) % ring.size()];
          enclosed += (p.x * q.y - q.x * p.y) / 2;
        }
      }
      // Arcs drawn by chords of one degree cut off about 5e-5 of a circle.
      EXPECT_NEAR(enclosed, port_figures_at(port, x).area, 2e-4 * pi * port.Re * port.Re) << "x = " << x;
    }
  }
}

}  // namespace
}  // namespace tervol

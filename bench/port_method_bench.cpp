// How the geometry of a shaped port is computed, three ways measured on the
// sample shapes against the closed forms: the exact fronts of
// grain/port_geometry.h; Boost.Geometry's buffer of the port as cast (round
// joins, every circle a polygon of 360 sides) clipped by the case and the
// support; and an exact Euclidean distance map of the port as cast on a grid,
// the area counted in cells and the perimeter drawn by marching squares.
//
// Each benchmark times the 200 evaluations of a table over the web (the web
// itself taken from the exact geometry), and reports:
//   loaded     the port as cast against its own formula, relative;
//   area_err   the largest miss of the area over the burn, of the exact area
//              (shapes with a closed form);
//   perim_err  the largest miss of the perimeter, of the case's circumference;
//   jump_mm2   on 1,000 steps to the web (200 for the distance map), the
//              most the area grew beyond the
//              step times the larger perimeter of its ends (a gap filled at
//              once shows here), mm2;
//   per_eval   one evaluation, s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/geometry.hpp>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "../tests/port_shapes.h"
#include "grain/port_geometry.h"

namespace {

using namespace tervol;
using tervol_test::pi;

namespace bg = boost::geometry;
using bpoint = bg::model::d2::point_xy<double>;
using bpolygon = bg::model::polygon<bpoint>;  // clockwise, closed
using bmulti = bg::model::multi_polygon<bpolygon>;
using bline = bg::model::linestring<bpoint>;
using bmline = bg::model::multi_linestring<bline>;

constexpr int circle_sides = 360;
constexpr int table_points = 200;

const std::vector<tervol_test::named_shape>& shapes() {
  static const std::vector<tervol_test::named_shape> s = tervol_test::sample_shapes();
  return s;
}

// The closed form of a sample shape burned by x, where there is one.
std::optional<tervol_test::exact_port> closed_form(const port_shape& s, double x) {
  const double Re = s.outer_diameter / 2;
  switch (s.form) {
    case port_form::moon:
      return tervol_test::off_centre_circle(Re, s.core_diameter / 2 + x, s.eccentricity);
    case port_form::d_slot:
      return tervol_test::beyond_chord(Re, s.slot_offset - x);
    case port_form::rod_and_tube:
      return tervol_test::tube_and_rod(Re, s.core_diameter / 2, s.rod_diameter / 2, s.support_diameter / 2, x);
    default:
      return std::nullopt;
  }
}

using evaluator = std::function<port_figures(double)>;

// Times a table's evaluations and measures the method against the closed
// forms and for jumps.
void measure(benchmark::State& state, const port_shape& shape, const evaluator& at, int jump_steps = 1000) {
  const cast_port exact = cast_port_of(shape);
  const double web = port_web(exact);
  for (auto _ : state) {
    double sum = 0;
    for (int k = 0; k <= table_points; ++k) sum = sum + at(web * k / table_points).area;
    benchmark::DoNotOptimize(sum);
  }
  const double circumference = 2 * pi * exact.Re;
  state.counters["loaded"] = std::fabs(at(0).area - tervol_test::cast_area(shape)) / tervol_test::cast_area(shape);
  if (closed_form(shape, 0)) {
    double area_err = 0, perim_err = 0;
    for (int k = 0; k < 100; ++k) {
      const double x = web * (k + 0.5) / 100;
      const port_figures got = at(x);
      const tervol_test::exact_port want = *closed_form(shape, x);
      area_err = std::max(area_err, std::fabs(got.area - want.area) / want.area);
      perim_err = std::max(perim_err, std::fabs(got.perimeter - want.perimeter) / circumference);
    }
    state.counters["area_err"] = area_err;
    state.counters["perim_err"] = perim_err;
  }
  double jump = 0;
  port_figures before = at(0);
  for (int k = 1; k <= jump_steps; ++k) {
    const port_figures after = at(web * k / jump_steps);
    jump = std::max(jump, after.area - before.area - std::max(before.perimeter, after.perimeter) * web / jump_steps);
    before = after;
  }
  state.counters["jump_mm2"] = jump * 1e6;
  state.counters["per_eval"] = benchmark::Counter(static_cast<double>(table_points + 1),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

// --- The exact fronts.

void BM_exact_fronts(benchmark::State& state) {
  const auto& s = shapes()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(s.name);
  const cast_port port = cast_port_of(s.shape);
  measure(state, s.shape, [&](double x) { return port_figures_at(port, x); });
}

// --- Boost.Geometry's buffer.

bpolygon circle_polygon(plane_point c, double r) {
  bpolygon p;
  for (int k = 0; k <= circle_sides; ++k) {
    const double a = -2 * pi * k / circle_sides;  // clockwise
    p.outer().push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return p;
}

bmulti boost_port(const cast_port& port) {
  bmulti acc;
  for (const port_primitive& q : port.primitives) {
    bpolygon p;
    if (q.disk) {
      p = circle_polygon(q.c, q.r);
    } else {
      for (auto v = q.vertices.rbegin(); v != q.vertices.rend(); ++v) p.outer().push_back({v->x, v->y});
      p.outer().push_back(p.outer().front());
    }
    bmulti next;
    if (q.subtract) {
      bg::difference(acc, p, next);
    } else {
      bg::union_(acc, p, next);
    }
    acc = next;
  }
  return acc;
}

struct boost_method {
  explicit boost_method(const cast_port& port)
      : cast(boost_port(port)), case_circle(circle_polygon({0, 0}, port.Re)), Rs(port.Rs) {
    if (Rs > 0) support = circle_polygon({0, 0}, Rs);
  }
  port_figures operator()(double x) const {
    bmulti grown;
    if (x > 0) {
      bg::buffer(cast, grown, bg::strategy::buffer::distance_symmetric<double>(x),
                 bg::strategy::buffer::side_straight(), bg::strategy::buffer::join_round(circle_sides),
                 bg::strategy::buffer::end_round(circle_sides), bg::strategy::buffer::point_circle(circle_sides));
    } else {
      grown = cast;
    }
    double perimeter = 0;
    for (const bpolygon& p : grown) {
      perimeter += bg::length(in_section<bmline>(bline(p.outer().begin(), p.outer().end())));
      for (const auto& hole : p.inners()) perimeter += bg::length(in_section<bmline>(bline(hole.begin(), hole.end())));
    }
    return {bg::area(in_section<bmulti>(grown)), perimeter};
  }
  // The part of g inside the case and outside the support.
  template <class Result, class Geometry>
  Result in_section(const Geometry& g) const {
    Result inside;
    bg::intersection(g, case_circle, inside);
    if (!(Rs > 0)) return inside;
    Result outside;
    bg::difference(inside, support, outside);
    return outside;
  }
  bmulti cast;
  bpolygon case_circle;
  bpolygon support;
  double Rs;
};

void BM_boost_buffer(benchmark::State& state) {
  const auto& s = shapes()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(s.name);
  const boost_method method(cast_port_of(s.shape));
  measure(state, s.shape, method);
}

// --- An exact Euclidean distance map with marching squares.

bool in_primitive(const port_primitive& q, double x, double y) {
  if (q.disk) return (x - q.c.x) * (x - q.c.x) + (y - q.c.y) * (y - q.c.y) < q.r * q.r;
  bool in = false;
  const auto& v = q.vertices;
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++)
    if ((v[i].y > y) != (v[j].y > y) && x < v[j].x + (y - v[j].y) * (v[i].x - v[j].x) / (v[i].y - v[j].y)) in = !in;
  return in;
}

bool in_port(const cast_port& port, double x, double y) {
  bool added = false;
  for (const port_primitive& q : port.primitives) added = added || (!q.subtract && in_primitive(q, x, y));
  if (!added) return false;
  for (const port_primitive& q : port.primitives)
    if (q.subtract && in_primitive(q, x, y)) return false;
  return true;
}

// Felzenszwalb and Huttenlocher's squared distance transform of one row.
void transform_row(const double* f, double* d, int n, std::vector<int>& v, std::vector<double>& z) {
  const double inf = std::numeric_limits<double>::infinity();
  int k = 0;
  v[0] = 0;
  z[0] = -inf;
  z[1] = inf;
  for (int q = 1; q < n; ++q) {
    if (f[q] == inf) continue;
    if (f[v[k]] == inf) {
      v[k] = q;
      continue;
    }
    double s;
    while (true) {
      s = ((f[q] + q * q) - (f[v[k]] + v[k] * v[k])) / (2.0 * q - 2.0 * v[k]);
      if (s > z[k] || k == 0) break;
      --k;
    }
    if (s <= z[k]) {
      v[k] = q;
      z[k + 1] = inf;
      continue;
    }
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = inf;
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < q) ++k;
    d[q] = f[v[k]] == inf ? inf : (q - v[k]) * (q - v[k]) + f[v[k]];
  }
}

struct distance_map_method {
  distance_map_method(const cast_port& port, int n) : n(n), Re(port.Re), Rs(port.Rs), h(2 * port.Re / n), depth(n * n) {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> f(n * n), row(n), out(n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) f[i * n + j] = in_port(port, centre(j), centre(i)) ? 0 : inf;
    std::vector<int> v(n);
    std::vector<double> z(n + 1);
    for (int j = 0; j < n; ++j) {  // columns
      for (int i = 0; i < n; ++i) row[i] = f[i * n + j];
      transform_row(row.data(), out.data(), n, v, z);
      for (int i = 0; i < n; ++i) f[i * n + j] = out[i];
    }
    for (int i = 0; i < n; ++i) {  // rows
      transform_row(&f[i * n], out.data(), n, v, z);
      for (int j = 0; j < n; ++j) depth[i * n + j] = std::sqrt(out[j]) * h;
    }
  }
  double centre(int k) const { return -Re + (k + 0.5) * h; }
  bool in_section(double x, double y) const {
    const double r2 = x * x + y * y;
    return r2 < Re * Re && r2 > Rs * Rs;
  }
  port_figures operator()(double x) const {
    double count = 0;
    double perimeter = 0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        if (in_section(centre(j), centre(i)) && depth[i * n + j] <= x) ++count;
    // Marching squares on depth - x, each cell's crossings joined in pairs;
    // a segment counts when its middle lies a cell inside the section.
    for (int i = 0; i + 1 < n; ++i)
      for (int j = 0; j + 1 < n; ++j) {
        const double c[4] = {depth[i * n + j] - x, depth[i * n + j + 1] - x, depth[(i + 1) * n + j + 1] - x,
                             depth[(i + 1) * n + j] - x};
        const double px[4] = {centre(j), centre(j + 1), centre(j + 1), centre(j)};
        const double py[4] = {centre(i), centre(i), centre(i + 1), centre(i + 1)};
        double cx[4], cy[4];
        int m = 0;
        for (int e = 0; e < 4; ++e) {
          const int f = (e + 1) % 4;
          if ((c[e] <= 0) != (c[f] <= 0)) {
            const double t = c[e] / (c[e] - c[f]);
            cx[m] = px[e] + t * (px[f] - px[e]);
            cy[m] = py[e] + t * (py[f] - py[e]);
            ++m;
          }
        }
        for (int a = 0; a + 1 < m; a += 2) {
          const double mx = (cx[a] + cx[a + 1]) / 2, my = (cy[a] + cy[a + 1]) / 2;
          const double r = std::hypot(mx, my);
          if (r < Re - h && (Rs == 0 || r > Rs + h)) perimeter += std::hypot(cx[a + 1] - cx[a], cy[a + 1] - cy[a]);
        }
      }
    return {count * h * h, perimeter};
  }
  int n;
  double Re, Rs, h;
  std::vector<double> depth;
};

void BM_distance_map(benchmark::State& state) {
  const auto& s = shapes()[static_cast<std::size_t>(state.range(0))];
  const int n = static_cast<int>(state.range(1));
  state.SetLabel(s.name);
  const cast_port port = cast_port_of(s.shape);
  const auto start = std::chrono::steady_clock::now();
  const distance_map_method method(port, n);
  state.counters["map_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  measure(state, s.shape, method, 200);
}

void shape_args(benchmark::internal::Benchmark* b) {
  for (std::size_t k = 0; k < shapes().size(); ++k) b->Arg(static_cast<std::int64_t>(k));
}

// The distance map on the shapes with closed forms and the narrow gaps.
void map_args(benchmark::internal::Benchmark* b) {
  for (std::size_t k = 0; k < shapes().size(); ++k) {
    const std::string& name = shapes()[k].name;
    if (name != "finocyl de frestas estreitas" && name != "lua" && name != "D" && name != "tubo e haste") continue;
    for (const int n : {256, 1024}) b->Args({static_cast<std::int64_t>(k), n});
  }
}

BENCHMARK(BM_exact_fronts)->Apply(shape_args)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_boost_buffer)->Apply(shape_args)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_distance_map)->Apply(map_args)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

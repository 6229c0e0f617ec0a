// The port as cast is a union of disks and polygons less others (the inverted
// fins, the rod). Its boundary is found once: every primitive's boundary is cut
// where it meets another, and a part is kept where the port lies on its left
// and not on its right. After a burned distance x the boundary of the grown
// port lies on the fronts: each straight piece moved x outwards, each arc x
// larger (x smaller where the port lies outside the circle, as round the rod),
// and an arc of radius x round each convex corner. The fronts, the case and
// the support are cut where they meet; a part of a front is on the grown port's
// boundary when no piece of the boundary as cast (but those it comes from)
// lies nearer than x to its midpoint, and it burns when that midpoint is
// inside the propellant's section. A verdict is taken with its margin: one too
// near to call at the midpoint is taken where the part is clearer, and a part
// too near to call all along (a front lying on the case) goes to the case.
// The area is Green's integral over the parts kept (the fronts, the case where
// the port reaches it, the support where the port surrounds it); the perimeter
// is the length of the fronts kept.
#include "grain/port_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>

#include "numeric/arc_tangent.h"
#include "numeric/cosine.h"

namespace tervol {

namespace {

using std::numbers::pi;
using point = plane_point;

point operator+(point a, point b) { return {a.x + b.x, a.y + b.y}; }
point operator-(point a, point b) { return {a.x - b.x, a.y - b.y}; }
point operator*(point a, double s) { return {a.x * s, a.y * s}; }
double dot(point a, point b) { return a.x * b.x + a.y * b.y; }
double cross(point a, point b) { return a.x * b.y - a.y * b.x; }
double length(point a) { return std::sqrt(dot(a, a)); }
double square_of(double v) { return v * v; }
point unit(point a) { return a * (1 / length(a)); }
point left_of(point t) { return {-t.y, t.x}; }
point right_of(point t) { return {t.y, -t.x}; }

bool is_arc(const boundary_piece& c) { return c.r > 0; }
double turning(const boundary_piece& c) { return c.ccw ? 1 : -1; }

// Relative tolerances, of the case radius: how near a point counts as on a
// line or a circle, how far off a boundary its sides are probed, and the
// margin of a verdict that rounding cannot turn.
constexpr double on_curve = 1e-12;
constexpr double probe = 1e-9;
constexpr double sure_margin = 1e-13;

struct box {
  double x0, y0, x1, y1;
};

box box_of(const boundary_piece& c) {
  box b{std::min(c.a.x, c.b.x), std::min(c.a.y, c.b.y), std::max(c.a.x, c.b.x), std::max(c.a.y, c.b.y)};
  if (is_arc(c)) {
    // An arc of at most a quarter turn bulges from its chord by its sagitta.
    const double half_chord = length(c.b - c.a) / 2;
    const double sagitta = c.r - std::sqrt(std::max(c.r * c.r - half_chord * half_chord, 0.0));
    b = {b.x0 - sagitta, b.y0 - sagitta, b.x1 + sagitta, b.y1 + sagitta};
  }
  return b;
}

bool overlap(const box& p, const box& q) { return p.x0 <= q.x1 && q.x0 <= p.x1 && p.y0 <= q.y1 && q.y0 <= p.y1; }

// The squared distance from p to the box (0 inside).
double distance2_to(const box& b, point p) {
  const double dx = std::max({b.x0 - p.x, 0.0, p.x - b.x1});
  const double dy = std::max({b.y0 - p.y, 0.0, p.y - b.y1});
  return dx * dx + dy * dy;
}

// Whether a point of the arc's circle lies within the arc's turn (tol: a
// cross product, m2).
bool within_turn(const boundary_piece& c, point p, double tol) {
  const double s = turning(c);
  return s * cross(c.a - c.c, p - c.c) >= -tol && s * cross(p - c.c, c.b - c.c) >= -tol;
}

// Where p lies along the piece, 0 at its start and 1 at its end: the
// parameter of a segment, and along an arc a quantity that grows with the
// angle from the start (sin / (sin + cos) of it, exact for ordering).
double key_on(const boundary_piece& c, point p) {
  double k;
  if (!is_arc(c)) {
    const point d = c.b - c.a;
    k = dot(p - c.a, d) / dot(d, d);
  } else {
    const point u = c.a - c.c;
    const point v = p - c.c;
    const double sine = turning(c) * cross(u, v);
    const double cosine = dot(u, v);
    if (sine <= 0) return 0;
    if (cosine <= 0) return 1;
    k = sine / (sine + cosine);
  }
  return std::clamp(k, 0.0, 1.0);
}

// The point of the piece between its points p and q that lies over the
// share t of the chord from p to q.
point partway(const boundary_piece& c, point p, point q, double t) {
  const point m = p + (q - p) * t;
  if (!is_arc(c)) return m;
  const point v = m - c.c;
  const double n = length(v);
  if (n == 0) return m;
  return c.c + v * (c.r / n);
}

// The point halfway along the piece between its points p and q.
point midway(const boundary_piece& c, point p, point q) { return partway(c, p, q, 0.5); }

// The unit tangent of the piece at its point p, in its direction.
point tangent_at(const boundary_piece& c, point p) {
  if (!is_arc(c)) return unit(c.b - c.a);
  return left_of(unit(p - c.c)) * turning(c);
}

// Twice the signed area that the part of the piece from p to q sweeps about
// the axis (Green's integral of x dy - y dx), and the part's length.
struct sweep {
  double area2;
  double length;
};

sweep sweep_of(const boundary_piece& c, point p, point q) {
  if (!is_arc(c)) return {cross(p, q), length(q - p)};
  const point u = p - c.c;
  const point v = q - c.c;
  const double angle = arc_tangent(cross(u, v), dot(u, v));
  return {c.r * c.r * angle + cross(c.c, q - p), c.r * std::fabs(angle)};
}

// Calls found(p) for each point where the two pieces meet.
template <class Found>
void meet(const boundary_piece& A, const boundary_piece& B, double scale, Found&& found) {
  const double tol_t = on_curve;
  auto on_segment = [&](const boundary_piece& s, point p) {
    const point d = s.b - s.a;
    const double t = dot(p - s.a, d) / dot(d, d);
    return t >= -tol_t && t <= 1 + tol_t;
  };
  auto on_piece = [&](const boundary_piece& c, point p) {
    return is_arc(c) ? within_turn(c, p, on_curve * c.r * c.r) : on_segment(c, p);
  };
  if (!is_arc(A) && !is_arc(B)) {
    const point d1 = A.b - A.a;
    const point d2 = B.b - B.a;
    const double den = cross(d1, d2);
    if (std::fabs(den) <= 1e-14 * length(d1) * length(d2)) return;  // parallel
    const point w = B.a - A.a;
    const double t = cross(w, d2) / den;
    const double u = cross(w, d1) / den;
    if (t < -tol_t || t > 1 + tol_t || u < -tol_t || u > 1 + tol_t) return;
    found(A.a + d1 * std::clamp(t, 0.0, 1.0));
    return;
  }
  if (is_arc(A) && is_arc(B)) {
    const point d = B.c - A.c;
    const double D2 = dot(d, d);
    if (D2 <= square_of(on_curve * scale)) return;  // concentric: no crossing
    const double D = std::sqrt(D2);
    if (D > A.r + B.r || D < std::fabs(A.r - B.r)) return;
    const double along = (A.r * A.r - B.r * B.r + D2) / (2 * D);
    const double h = std::sqrt(std::max(A.r * A.r - along * along, 0.0));
    const point base = A.c + d * (along / D);
    const point across = left_of(d) * (h / D);
    for (const point p : {base + across, base - across})
      if (on_piece(A, p) && on_piece(B, p)) found(p);
    return;
  }
  const boundary_piece& s = is_arc(A) ? B : A;
  const boundary_piece& c = is_arc(A) ? A : B;
  const point d = s.b - s.a;
  const point f = s.a - c.c;
  const double a = dot(d, d);
  const double b = dot(f, d);
  const double k = dot(f, f) - c.r * c.r;
  const double disc = b * b - a * k;
  if (disc < 0) return;
  const double q = -(b + std::copysign(std::sqrt(disc), b));
  const double roots[2] = {q / a, q != 0 ? k / q : q / a};
  for (int i = 0; i < (roots[0] == roots[1] ? 1 : 2); ++i) {
    const double t = roots[i];
    if (t < -tol_t || t > 1 + tol_t) continue;
    const point p = s.a + d * std::clamp(t, 0.0, 1.0);
    if (on_piece(c, p)) found(p);
  }
}

// A cut of a curve: the curve, where along it, and the point.
struct cut_point {
  std::size_t curve;
  double key;
  point p;
};

bool near(point p, point q, double tol) { return std::fabs(p.x - q.x) <= tol && std::fabs(p.y - q.y) <= tol; }

// A cut of curve i at p; at one of its ends when p is that near to it, so
// that no sliver of a part is left between the two.
cut_point cut_of(const boundary_piece& c, std::size_t i, point p, double tol) {
  if (near(p, c.a, tol)) return {i, 0, c.a};
  if (near(p, c.b, tol)) return {i, 1, c.b};
  return {i, key_on(c, p), p};
}

// Cuts each curve where it meets another and hands each part between two
// cuts to part(i, p, q, m): curve i from p to q, m halfway. Stops when part
// returns true, and then returns true.
template <class Part>
bool cut_into_parts(const std::vector<boundary_piece>& curves, double scale, Part&& part) {
  const std::size_t n = curves.size();
  std::vector<box> boxes(n);
  const double pad = on_curve * scale;
  for (std::size_t i = 0; i < n; ++i) {
    const box b = box_of(curves[i]);
    boxes[i] = {b.x0 - pad, b.y0 - pad, b.x1 + pad, b.y1 + pad};
  }
  std::vector<cut_point> cuts;
  cuts.reserve(4 * n);
  for (std::size_t i = 0; i < n; ++i) {
    cuts.push_back({i, 0, curves[i].a});
    cuts.push_back({i, 1, curves[i].b});
  }
  // The pairs whose boxes overlap, by a sweep along x.
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t u, std::size_t v) { return boxes[u].x0 < boxes[v].x0; });
  for (std::size_t a = 0; a < n; ++a) {
    const std::size_t i = order[a];
    for (std::size_t b = a + 1; b < n && boxes[order[b]].x0 <= boxes[i].x1; ++b) {
      const std::size_t j = order[b];
      if (!overlap(boxes[i], boxes[j])) continue;
      const std::size_t lo = std::min(i, j);
      const std::size_t hi = std::max(i, j);
      meet(curves[lo], curves[hi], scale, [&](point p) {
        cuts.push_back(cut_of(curves[lo], lo, p, pad));
        cuts.push_back(cut_of(curves[hi], hi, p, pad));
      });
    }
  }
  // By curve (counting), then along each curve: a curve has few cuts.
  std::vector<std::size_t> start(n + 1, 0);
  for (const cut_point& c : cuts) ++start[c.curve + 1];
  for (std::size_t i = 0; i < n; ++i) start[i + 1] += start[i];
  std::vector<cut_point> sorted(cuts.size());
  {
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (const cut_point& c : cuts) sorted[next[c.curve]++] = c;
  }
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t k = start[i] + 1; k < start[i + 1]; ++k)
      for (std::size_t m = k; m > start[i] && sorted[m].key < sorted[m - 1].key; --m) std::swap(sorted[m], sorted[m - 1]);
  cuts.swap(sorted);
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
    const cut_point& u = cuts[k];
    const cut_point& v = cuts[k + 1];
    if (u.curve != v.curve || !(v.key > u.key) || (u.p.x == v.p.x && u.p.y == v.p.y)) continue;
    const boundary_piece& c = curves[u.curve];
    if (part(u.curve, u.p, v.p, midway(c, u.p, v.p))) return true;
  }
  return false;
}

bool inside(const port_primitive& q, point p) {
  if (p.x < q.low.x || p.x > q.high.x || p.y < q.low.y || p.y > q.high.y) return false;
  if (q.disk) return dot(p - q.c, p - q.c) < q.r * q.r;
  bool in = false;
  const std::vector<point>& v = q.vertices;
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    if ((v[i].y > p.y) != (v[j].y > p.y)) {
      const double at = v[j].x + (p.y - v[j].y) * (v[i].x - v[j].x) / (v[i].y - v[j].y);
      if (p.x < at) in = !in;
    }
  }
  return in;
}

// Whether p is in the port as cast.
bool inside_cast(const cast_port& port, point p) {
  bool added = false;
  for (const port_primitive& q : port.primitives)
    if (!q.subtract && inside(q, p)) {
      added = true;
      break;
    }
  if (!added) return false;
  for (const port_primitive& q : port.primitives)
    if (q.subtract && inside(q, p)) return false;
  return true;
}

double distance_to(const boundary_piece& c, point p) {
  if (!is_arc(c)) {
    const point d = c.b - c.a;
    const double t = std::clamp(dot(p - c.a, d) / dot(d, d), 0.0, 1.0);
    return length(p - (c.a + d * t));
  }
  if (within_turn(c, p, 0)) return std::fabs(length(p - c.c) - c.r);
  return std::min(length(p - c.a), length(p - c.b));
}

// The pieces of the boundary that a front comes from: the piece it is moved
// from, or the two pieces that meet at the corner it rounds. No point of the
// front lies nearer than x to them, and at a corner it lies at x exactly from
// both, so that they are left out of the question whether something lies
// nearer than x to it.
struct front_source {
  std::size_t first = static_cast<std::size_t>(-1);
  std::size_t second = static_cast<std::size_t>(-1);
};

// The boundary of the port as cast in a tree of boxes, for the question
// whether a point lies within a distance of it: the pieces in their order
// along the boundary (neighbours lie near each other), four to a leaf, each
// node's box holding its two children's.
class cast_boundary {
 public:
  explicit cast_boundary(const cast_port& port) : port_(port) {
    const std::size_t n = port.boundary.size();
    for (std::size_t i = 0; i < n; i += leaf_size) {
      node leaf{box_of(port.boundary[i]), i, std::min(i + leaf_size, n), 0, 0};
      for (std::size_t k = i + 1; k < leaf.end; ++k) leaf.b = merged(leaf.b, box_of(port.boundary[k]));
      nodes_.push_back(leaf);
    }
    // Each level pairs the nodes of the one below, an odd one out carried up.
    std::size_t first = 0;
    std::size_t count = nodes_.size();
    while (count > 1) {
      for (std::size_t k = 0; k < count; k += 2) {
        const std::size_t left = first + k;
        if (k + 1 == count) {
          nodes_.push_back(nodes_[left]);
        } else {
          nodes_.push_back({merged(nodes_[left].b, nodes_[left + 1].b), 0, 0, left, left + 1});
        }
      }
      first += count;
      count = (count + 1) / 2;
    }
  }

  // The distance from p to the nearest piece of the boundary but the
  // pieces `skip` (indices; none: npos), or `cap` when none is nearer; once a
  // piece nearer than `enough` is found, that one's.
  double clearance(point p, double cap, double enough, const front_source& skip = {}) const {
    double best = cap;
    if (nodes_.empty()) return best;
    std::size_t stack[64];
    std::size_t top = 0;
    stack[top++] = nodes_.size() - 1;
    while (top > 0) {
      const node& d = nodes_[stack[--top]];
      if (!(distance2_to(d.b, p) < best * best)) continue;
      if (d.left == d.right) {
        for (std::size_t k = d.begin; k < d.end; ++k) {
          if (k == skip.first || k == skip.second) continue;
          best = std::min(best, distance_to(port_.boundary[k], p));
          if (best < enough) return best;
        }
      } else {
        stack[top++] = d.left;
        stack[top++] = d.right;
      }
    }
    return best;
  }

 private:
  struct node {
    box b;
    std::size_t begin, end;   // a leaf's pieces
    std::size_t left, right;  // an inner node's children (equal for a leaf)
  };
  static constexpr std::size_t leaf_size = 4;
  static box merged(const box& p, const box& q) {
    return {std::min(p.x0, q.x0), std::min(p.y0, q.y0), std::max(p.x1, q.x1), std::max(p.y1, q.y1)};
  }
  const cast_port& port_;
  std::vector<node> nodes_;
};

// The four quarter arcs of a circle, counter-clockwise or clockwise.
void add_circle(std::vector<boundary_piece>& out, point c, double r, bool ccw) {
  const point q[4] = {c + point{r, 0}, c + point{0, r}, c + point{-r, 0}, c + point{0, -r}};
  for (int k = 0; k < 4; ++k) {
    const point from = q[k];
    const point to = q[(k + 1) % 4];
    if (ccw) {
      out.push_back({from, to, c, r, true});
    } else {
      out.push_back({to, from, c, r, false});
    }
  }
}

// The boundary of each primitive, the port on its left.
std::vector<boundary_piece> primitive_boundaries(const cast_port& port) {
  std::vector<boundary_piece> out;
  for (const port_primitive& q : port.primitives) {
    if (q.disk) {
      add_circle(out, q.c, q.r, !q.subtract);
      continue;
    }
    const std::vector<point>& v = q.vertices;
    for (std::size_t i = 0; i < v.size(); ++i) {
      const point a = v[i];
      const point b = v[(i + 1) % v.size()];
      if (q.subtract) {
        out.push_back({b, a, {}, 0, true});
      } else {
        out.push_back({a, b, {}, 0, true});
      }
    }
  }
  return out;
}

bool same_piece(const boundary_piece& u, const boundary_piece& v, double tol) {
  if (is_arc(u) != is_arc(v) || !near(u.a, v.a, tol) || !near(u.b, v.b, tol)) return false;
  return !is_arc(u) || (near(u.c, v.c, tol) && std::fabs(u.r - v.r) <= tol && u.ccw == v.ccw);
}

// The piece whose start lies nearest p, no further than tol, but those
// skip(j) leaves out: the piece that goes on from an end at p; the count of
// the pieces when there is none.
template <class Skip>
std::size_t nearest_start(const std::vector<boundary_piece>& pieces, point p, double tol, Skip&& skip) {
  std::size_t next = pieces.size();
  double best = tol;
  for (std::size_t j = 0; j < pieces.size(); ++j) {
    if (skip(j)) continue;
    const double gap = length(pieces[j].a - p);
    if (gap <= best) {
      best = gap;
      next = j;
    }
  }
  return next;
}

// The boundary of the union of the added primitives less the taken ones: the
// parts of their boundaries with the port just to the left and not just to
// the right, each once; then the convex corners where one part meets the next.
void find_boundary(cast_port& port) {
  const std::vector<boundary_piece> candidates = primitive_boundaries(port);
  const double side = probe * port.Re;
  std::vector<boundary_piece> kept;
  cut_into_parts(candidates, port.Re, [&](std::size_t i, point p, point q, point m) {
    const boundary_piece& c = candidates[i];
    // A part shorter than a tenth of the gap that joins parts (between two
    // crossings that nearly meet) has no direction of its own: its
    // neighbours join across it.
    if (length(q - p) < 0.1 * probe * port.Re) return false;
    const point left = left_of(tangent_at(c, m)) * side;
    if (inside_cast(port, m + left) && !inside_cast(port, m - left)) kept.push_back({p, q, c.c, c.r, c.ccw});
    return false;
  });
  const double tol = probe * port.Re;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    bool twice = false;
    for (std::size_t j = 0; j < i && !twice; ++j) twice = same_piece(kept[i], kept[j], tol);
    if (!twice) port.boundary.push_back(kept[i]);
  }
  const std::size_t n = port.boundary.size();
  for (std::size_t i = 0; i < n; ++i) {
    const boundary_piece& c = port.boundary[i];
    const std::size_t next = nearest_start(port.boundary, c.b, tol, [](std::size_t) { return false; });
    if (next == n) continue;
    const point t1 = tangent_at(c, c.b);
    const point t2 = tangent_at(port.boundary[next], port.boundary[next].a);
    if (cross(t1, t2) > 1e-12) port.corners.push_back({c.b, right_of(t1), right_of(t2), i, next});
  }
}

port_primitive disk(point c, double r, bool subtract = false) {
  port_primitive q;
  q.disk = true;
  q.c = c;
  q.r = r;
  q.subtract = subtract;
  q.low = {c.x - r, c.y - r};
  q.high = {c.x + r, c.y + r};
  return q;
}

// A simple polygon, made counter-clockwise.
port_primitive polygon(std::vector<point> v, bool subtract = false) {
  double area2 = 0;
  for (std::size_t i = 0; i < v.size(); ++i) area2 = area2 + cross(v[i], v[(i + 1) % v.size()]);
  if (area2 < 0) std::reverse(v.begin(), v.end());
  port_primitive q;
  q.vertices = std::move(v);
  q.subtract = subtract;
  q.low = q.high = q.vertices.front();
  for (const point p : q.vertices) {
    q.low = {std::min(q.low.x, p.x), std::min(q.low.y, p.y)};
    q.high = {std::max(q.high.x, p.x), std::max(q.high.y, p.y)};
  }
  return q;
}

// The point u along the direction of `degrees` and v across it (to its left).
point along(double degrees, double u, double v) {
  const double c = cos_degrees(degrees);
  const double s = cos_degrees(degrees - 90);
  return {u * c - v * s, u * s + v * c};
}

// The rectangle across [u0, u1] along the direction of `degrees` and
// [-w/2, w/2] across it.
port_primitive strip(double degrees, double u0, double u1, double w, bool subtract = false) {
  return polygon({along(degrees, u0, -w / 2), along(degrees, u1, -w / 2), along(degrees, u1, w / 2),
                  along(degrees, u0, w / 2)},
                 subtract);
}

// The fronts after a burned distance x > 0, those that can reach the case,
// each with the pieces it comes from.
void add_fronts(const cast_port& port, double x, std::vector<boundary_piece>& out, std::vector<front_source>& sources) {
  auto add = [&](const boundary_piece& f, front_source from) {
    if (!(distance2_to(box_of(f), {0, 0}) < port.Re * port.Re)) return;
    out.push_back(f);
    sources.push_back(from);
  };
  for (std::size_t i = 0; i < port.boundary.size(); ++i) {
    const boundary_piece& c = port.boundary[i];
    if (!is_arc(c)) {
      const point n = right_of(unit(c.b - c.a)) * x;
      add({c.a + n, c.b + n, {}, 0, true}, {i});
      continue;
    }
    const double r = c.ccw ? c.r + x : c.r - x;
    if (!(r > on_curve * port.Re)) continue;  // a rod burned to its centre
    const double grow = r / c.r;
    add({c.c + (c.a - c.c) * grow, c.c + (c.b - c.c) * grow, c.c, r, c.ccw}, {i});
  }
  for (const port_corner& k : port.corners) {
    const point from = k.v + k.n1 * x;
    const point to = k.v + k.n2 * x;
    if (dot(k.n1, k.n2) >= 0) {
      add({from, to, k.v, x, true}, {k.before, k.after});
    } else {  // more than a quarter turn: in two
      const point mid = k.v + unit(k.n1 + k.n2) * x;
      add({from, mid, k.v, x, true}, {k.before, k.after});
      add({mid, to, k.v, x, true}, {k.before, k.after});
    }
  }
}

// Walks the parts of the grown port's boundary after a burned distance x:
// part(piece, p, q, burning) for each, burning for a front inside the
// propellant (else the case or the support). Stops when part returns true.
template <class Part>
bool walk_port(const cast_port& port, double x, Part&& part) {
  std::vector<boundary_piece> curves;
  std::vector<front_source> sources;
  if (x > 0) {
    add_fronts(port, x, curves, sources);
  } else {
    curves = port.boundary;
  }
  const std::size_t fronts = curves.size();
  add_circle(curves, {0, 0}, port.Re, true);
  if (port.Rs > 0) add_circle(curves, {0, 0}, port.Rs, false);
  const cast_boundary cast(port);
  const double sure = sure_margin * port.Re;
  const double far = 1e-6 * port.Re;    // a margin beyond which its size does not matter
  // How far a point is clear of each verdict turning, m, positive for a part
  // on the grown port's boundary. A front: inside the propellant's section
  // (`section`), and no nearer than x to the port as cast (`clear`: a front's
  // point nearer than x to no piece of the boundary is outside the port as
  // cast, as it lies x out from a piece and the way back into the port would
  // cross the boundary nearer to it). The case or the support (`section`):
  // where the port reaches it.
  struct margins {
    double section;
    double clear;
  };
  auto front_margins = [&](std::size_t i, point m) {
    const double r = length(m);
    margins g{port.Re - r, far};
    if (port.Rs > 0) g.section = std::min(g.section, r - port.Rs);
    if (x > 0 && g.section > -sure) g.clear = cast.clearance(m, x + far, x - far, sources[i]) - x;
    return g;
  };
  auto clip_margins = [&](point m) {
    if (inside_cast(port, m)) return margins{x + cast.clearance(m, far, -1), far};
    return margins{x - cast.clearance(m, x + far, x - far), far};
  };
  auto doubt = [](const margins& g) { return std::min(std::fabs(g.section), std::fabs(g.clear)); };
  return cut_into_parts(curves, port.Re, [&](std::size_t i, point p, point q, point m) {
    const bool front = i < fronts;
    auto judge = [&](point at) { return front ? front_margins(i, at) : clip_margins(at); };
    margins g = judge(m);
    // Where a verdict is too near to call (a front touching the case or
    // another front there), the part is judged where it is clearer.
    if (doubt(g) < sure)
      for (const double t : {0.3, 0.7}) {
        const margins other = judge(partway(curves[i], p, q, t));
        if (doubt(other) > doubt(g)) g = other;
      }
    // A front too near the case or the support to call all along (one lying
    // on it) is taken to have reached it: the front is left out and the case
    // or support counted in, so that one of the two always closes the
    // boundary. Between fronts the sign decides: a doubt there is a part so
    // short, or fronts meeting so nearly along a line, that either verdict
    // leaves the area as it is to the last bits.
    const bool kept = front ? g.section >= sure && g.clear > 0 : g.section > -sure;
    return kept && part(curves[i], p, q, front);
  });
}

}  // namespace

cast_port cast_port_of(const port_shape& shape) {
  cast_port port;
  port.Re = shape.outer_diameter / 2;
  const double Ri = shape.core_diameter / 2;
  const double far = 4 * port.Re;  // beyond the case for every burned distance
  switch (shape.form) {
    case port_form::circular:
      if (Ri > 0) port.primitives.push_back(disk({0, 0}, Ri));
      break;
    case port_form::finocyl:
      port.primitives.push_back(disk({0, 0}, Ri));
      for (std::int32_t k = 0; k < shape.fins; ++k) {
        const double angle = 360.0 * k / shape.fins;
        if (shape.inverted_fins) {
          port.primitives.push_back(strip(angle, Ri - shape.fin_length, Ri + shape.fin_length, shape.fin_width, true));
        } else {
          port.primitives.push_back(strip(angle, 0, Ri + shape.fin_length, shape.fin_width));
        }
      }
      break;
    case port_form::star:
      for (std::int32_t k = 0; k < shape.points; ++k) {
        const double angle = 360.0 * k / shape.points;
        port.primitives.push_back(polygon({along(angle, 0, -shape.point_width / 2), along(angle, shape.point_length, 0),
                                           along(angle, 0, shape.point_width / 2)}));
      }
      break;
    case port_form::moon:
      port.primitives.push_back(disk({shape.eccentricity, 0}, Ri));
      break;
    case port_form::c_slot:
      port.primitives.push_back(strip(0, shape.slot_offset, far, shape.slot_width));
      break;
    case port_form::d_slot:
      port.primitives.push_back(strip(0, shape.slot_offset, far, 2 * far));
      break;
    case port_form::x_slot:
      port.primitives.push_back(strip(0, -shape.slot_length, shape.slot_length, shape.slot_width));
      port.primitives.push_back(strip(90, -shape.slot_length, shape.slot_length, shape.slot_width));
      break;
    case port_form::rod_and_tube:
      port.Rs = shape.support_diameter / 2;
      port.primitives.push_back(disk({0, 0}, Ri));
      port.primitives.push_back(disk({0, 0}, shape.rod_diameter / 2, true));
      break;
    case port_form::outline: {
      std::vector<point> v;
      for (const outline_point& p : shape.outline) v.push_back({p.x, p.y});
      port.primitives.push_back(polygon(std::move(v)));
      break;
    }
  }
  find_boundary(port);
  return port;
}

port_figures port_figures_at(const cast_port& port, double x) {
  if (port.boundary.empty()) return {};
  double area2 = 0;
  double perimeter = 0;
  walk_port(port, std::max(x, 0.0), [&](const boundary_piece& c, point p, point q, bool burning) {
    const sweep s = sweep_of(c, p, q);
    area2 = area2 + s.area2;
    if (burning) perimeter = perimeter + s.length;
    return false;
  });
  return {area2 / 2, perimeter};
}

double port_web(const cast_port& port) {
  if (port.boundary.empty()) return 0;
  auto burning_at = [&](double x) {
    return walk_port(port, x, [](const boundary_piece&, point, point, bool burning) { return burning; });
  };
  // No two points of the case are further apart than its diameter.
  double lo = 0;
  double hi = 2 * port.Re;
  while (hi - lo > 4 * std::numeric_limits<double>::epsilon() * hi) {
    const double mid = lo + (hi - lo) / 2;
    if (burning_at(mid)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  // Where the last front is still clearly inside: fronts move at one metre
  // per metre burned, so a few margins back.
  return std::max(lo - 4 * sure_margin * port.Re, 0.0);
}

double distance_to_port(const cast_port& port, plane_point p) {
  if (inside_cast(port, p)) return 0;
  double d = std::numeric_limits<double>::infinity();
  for (const boundary_piece& c : port.boundary) d = std::min(d, distance_to(c, p));
  return d;
}

namespace {

// The least burned distance above `contact` at which the port reaches the
// circle of radius R about the axis somewhere that does not join a place it
// reached before: each sample of the circle is reached at its distance to
// the port, and as the distance grows the samples reached join their reached
// neighbours; a run of samples reached together with no reached neighbour is
// a new place. Distances within `tie` of each other are reached together, so
// that a stretch of the circle at one distance from the port is one place.
// Infinite when there is none.
double first_new_reach(const cast_port& port, double R, double contact, double tie) {
  constexpr int samples = 3600;
  std::vector<double> d(samples);
  for (int k = 0; k < samples; ++k) {
    const double angle = 360.0 * k / samples;
    const double c = cos_degrees(angle);
    const double s = cos_degrees(angle - 90);
    d[static_cast<std::size_t>(k)] = distance_to_port(port, {R * c, R * s});
  }
  std::vector<std::size_t> order(samples);
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return d[a] < d[b]; });
  std::vector<char> reached(samples, 0);  // 0: not yet, 1: before this group, 2: in it
  std::vector<char> walked(samples, 0);
  const std::size_t n = order.size();
  for (std::size_t g = 0; g < n;) {
    std::size_t end = g;
    while (end < n && d[order[end]] <= d[order[g]] + tie) ++end;
    for (std::size_t k = g; k < end; ++k) reached[order[k]] = 2;
    const double at = d[order[g]];
    if (at > contact) {
      for (std::size_t k = g; k < end; ++k) {
        // Walk the run of this group's samples both ways to its neighbours,
        // once for each run.
        const std::size_t i = order[k];
        if (walked[i]) continue;
        std::size_t left = i, right = i, steps = 0;
        while (reached[(left + n - 1) % n] == 2 && steps < n) left = (left + n - 1) % n, ++steps;
        while (reached[(right + 1) % n] == 2 && steps < n) right = (right + 1) % n, ++steps;
        if (steps >= n - 1) return at;  // the whole circle at once
        if (reached[(left + n - 1) % n] == 0 && reached[(right + 1) % n] == 0) return at;
        for (std::size_t j = left;; j = (j + 1) % n) {
          walked[j] = 1;
          if (j == right) break;
        }
      }
    }
    for (std::size_t k = g; k < end; ++k) reached[order[k]] = 1;
    g = end;
  }
  return std::numeric_limits<double>::infinity();
}

}  // namespace

double port_web_thickness(const cast_port& port) {
  const double web = port_web(port);
  if (port.boundary.empty()) return web;
  const double contact = 1e-9 * port.Re;
  double first = first_new_reach(port, port.Re, contact, contact);
  if (port.Rs > 0) first = std::min(first, first_new_reach(port, port.Rs, contact, contact));
  return std::min(first, web);
}

double section_area(const cast_port& port) { return pi * square_of(port.Re) - pi * square_of(port.Rs); }

std::vector<std::vector<outline_point>> port_outline_at(const cast_port& port, double x, double step_degrees) {
  std::vector<boundary_piece> parts;
  walk_port(port, std::max(x, 0.0), [&](const boundary_piece& c, point p, point q, bool) {
    parts.push_back({p, q, c.c, c.r, c.ccw});
    return false;
  });
  std::vector<std::vector<outline_point>> rings;
  std::vector<bool> used(parts.size(), false);
  const double tol = probe * port.Re;
  for (std::size_t start = 0; start < parts.size(); ++start) {
    if (used[start]) continue;
    std::vector<outline_point> ring;
    std::size_t k = start;
    while (true) {
      used[k] = true;
      const boundary_piece& c = parts[k];
      ring.push_back({c.a.x, c.a.y});
      if (is_arc(c)) {
        const point u = c.a - c.c;
        const double degrees = arc_tangent(cross(u, c.b - c.c), dot(u, c.b - c.c)) * (180 / pi);
        const int steps = static_cast<int>(std::ceil(std::fabs(degrees) / step_degrees));
        const double cs = cos_degrees(degrees / steps);
        const double sn = cos_degrees(degrees / steps - 90);
        point v = u;
        for (int s = 1; s < steps; ++s) {
          v = {cs * v.x - sn * v.y, sn * v.x + cs * v.y};
          ring.push_back({c.c.x + v.x, c.c.y + v.y});
        }
      }
      const std::size_t next = nearest_start(parts, c.b, tol, [&](std::size_t j) { return used[j] && j != start; });
      if (next == parts.size() || next == start) break;
      k = next;
    }
    rings.push_back(std::move(ring));
  }
  return rings;
}

bool goes_round_port(const std::vector<outline_point>& ring) {
  double twice_area = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const outline_point& a = ring[i];
    const outline_point& b = ring[(i + 1) % ring.size()];
    twice_area += a.x * b.y - b.x * a.y;
  }
  return twice_area > 0;
}

}  // namespace tervol

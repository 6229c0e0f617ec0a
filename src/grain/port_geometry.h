// The geometry of a shaped port as it burns. After a burned distance x the
// port is every point of the cross-section within x of the port as cast (the
// port grown by a disk of radius x), inside the case and outside the inert
// support; the burning perimeter is the part of its boundary that lies inside
// the propellant. Every boundary here is made of straight segments and arcs of
// circles, cut where they cross: no polygon stands for a circle, so the areas
// and lengths are exact but for rounding, and a narrow gap between two fins is
// never filled before the fronts that close it meet. One evaluation costs
// microseconds; port_section tabulates it once per segment.
#pragma once

#include <cstddef>
#include <vector>

#include "model/port_shape.h"

namespace tervol {

struct plane_point {
  double x = 0;
  double y = 0;
};

// A piece of a boundary, with the region it bounds on its left: the segment
// from a to b (r = 0), or the arc of the circle of centre c and radius r from
// a to b, counter-clockwise (ccw) or clockwise, of at most a quarter turn.
struct boundary_piece {
  plane_point a;
  plane_point b;
  plane_point c;
  double r = 0;
  bool ccw = true;
};

// One region of the port as cast: a disk or a simple counter-clockwise
// polygon, added to the port or taken out of it.
struct port_primitive {
  bool disk = false;
  plane_point c;  // disk centre
  double r = 0;   // disk radius
  std::vector<plane_point> vertices;
  bool subtract = false;
  plane_point low;   // the corners of the box that holds it
  plane_point high;
};

// Where the boundary of the port as cast turns towards the port (a convex
// corner of the port): the front rounds it on the circle of radius x about v,
// from the outward normal n1 of the piece that ends there (`before`, its
// index in the boundary) to n2 of the next (`after`).
struct port_corner {
  plane_point v;
  plane_point n1;
  plane_point n2;
  std::size_t before = 0;
  std::size_t after = 0;
};

// The port as cast in its cross-section: the union of the added primitives
// less the taken ones, its boundary and convex corners, the case radius and
// the support radius (0: none).
struct cast_port {
  double Re = 0;  // m
  double Rs = 0;  // m
  std::vector<port_primitive> primitives;
  std::vector<boundary_piece> boundary;
  std::vector<port_corner> corners;
};

// The port as cast of a shape (a circular one included). The shape must have
// passed check_port_shape; a solid circular segment has no port (no pieces).
cast_port cast_port_of(const port_shape& shape);

struct port_figures {
  double area = 0;       // the port inside the case and outside the support, m2
  double perimeter = 0;  // its boundary inside the propellant, m
};

// The port after a burned distance x (m, 0 or more).
port_figures port_figures_at(const cast_port& port, double x);

// The burned distance at which no propellant is left, m: where the last
// front leaves the propellant, to a part in 10^12 of the case radius (at the
// web itself the last front is still clearly inside); 0 for a port without
// pieces.
double port_web(const cast_port& port);

// The distance from p to the port as cast, m: 0 inside it.
double distance_to_port(const cast_port& port, plane_point p);

// The web thickness, m: the burned distance at which the port first reaches
// the case or the support where it did not reach them before (the tips of
// fins and star points at the case, a moon's port at its nearest wall, the
// far side of a C slot's case); from there on what is left burns down as
// slivers and the burning perimeter falls. A port that only ever widens its
// reach along the case (a D grain) has no slivers: its web thickness is its
// web. The case and the support are sampled every tenth of a degree.
double port_web_thickness(const cast_port& port);

// The cross-section that is not the inert support, m2: the propellant and the
// port together.
double section_area(const cast_port& port);

// The boundary of the port after a burned distance x, as closed polygons
// (fronts, the case where the port reaches it, the support where it does),
// each arc drawn in steps of at most `step_degrees`.
std::vector<std::vector<outline_point>> port_outline_at(const cast_port& port, double x, double step_degrees = 3);

// Whether a polygon of port_outline_at goes round the port (counter-clockwise,
// the port inside it) rather than round an island of propellant or the
// support inside the port (clockwise): the sign of its shoelace area.
bool goes_round_port(const std::vector<outline_point>& ring);

}  // namespace tervol

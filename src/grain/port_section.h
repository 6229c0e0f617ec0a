// A segment's cross-section with its port, as functions of the segment's own
// burned distance x: the port's area, the burning perimeter inside the
// propellant, the propellant's area and the web. A circular port is the closed form of the original segments; any
// other shape is tabulated once, when the section is made, from the exact
// geometry of port_geometry.h, so that asking at a step costs a table lookup.
// The table holds the area and the perimeter at nodes placed where the curve
// needs them; between two nodes the area is the cubic through both with the
// perimeter as its slope (Hermite), and the perimeter is that cubic's
// derivative, so that d(area)/dx is the perimeter everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "grain/cross_section.h"
#include "grain/port_geometry.h"
#include "model/port_shape.h"

namespace tervol {

class port_section {
 public:
  // The section of a shape that has passed check_port_shape.
  explicit port_section(const port_shape& shape);

  // The port's area inside the case and outside the support, m2, at most the
  // section's; the section's once x has reached the web (a circle: the case's).
  double port_area(double x) const;

  // The burning perimeter, m: the port's boundary inside the propellant; 0
  // once x has reached the web.
  double perimeter(double x) const;

  // Both at once, in one lookup.
  port_figures figures_at(double x) const;

  // The propellant's area, m2: the section less the port (never below 0);
  // 0 once x has reached the web.
  double propellant_area(double x) const;

  // The burned distance at which no propellant is left, m; infinite for a
  // solid circular segment, whose port does not burn.
  double web() const { return web_; }

  // The web thickness (port_web_thickness, port_geometry.h), m; the web for
  // a circular port.
  double web_thickness() const { return thickness_; }

  // The cross-section but the inert support, m2.
  double section_area() const { return section_; }

  // The table's nodes (0 for a circular port).
  std::size_t nodes() const { return pieces_.empty() ? 0 : pieces_.size() + 1; }

 private:
  // Between two nodes: the area at x0 + u is A0 + u (c1 + u (c2 + u c3)).
  struct piece {
    double x0, A0, c1, c2, c3;
  };
  const piece& piece_at(double x) const;

  bool circular_ = false;
  double Re_ = 0;   // m
  double Ri0_ = 0;  // the circular port's radius as cast, m
  double web_ = 0;
  double thickness_ = 0;
  double section_ = 0;
  std::vector<piece> pieces_;
  std::vector<std::uint32_t> first_piece_;  // the piece at the start of each bin of x
  double bins_per_metre_ = 0;
};

// The cross-section of a segment of this shaped port, its table built once:
// only the port burns (the outer surface of a shaped segment is bonded to the
// case). The shape must have passed check_port_shape.
cross_section shaped_cross_section(const port_shape& shape);

}  // namespace tervol

// A segment's cross-section: its port and the propellant around it, as
// functions of the segment's own burned distance x. A segment is a
// cross-section times a length, with its two end faces; every figure of the
// segment (burning area, propellant volume, port exit, loaded mass, web)
// comes from the four answers of its section below, so that a new shape of
// port only answers them. The circle is one section, in closed form; a shape
// tabulated against x answers the same way.
#pragma once

#include <memory>

namespace tervol {

// The section after a burned distance x.
struct section_figures {
  double port_area = 0;        // the port, m2 (0: none)
  double port_perimeter = 0;   // the port's boundary that burns, inside the propellant, m (0: it does not burn)
  double outer_perimeter = 0;  // the outer surface's boundary that burns, m (0: it does not burn)
  double propellant_area = 0;  // m2
};

class cross_section {
 public:
  virtual ~cross_section() = default;

  // The section after a burned distance x (m) of its burning boundaries,
  // for 0 <= x < web(). As x grows, the propellant area falls at the sum of
  // the two perimeters and the port area grows at the port's.
  virtual section_figures at(double x) const = 0;

  // The burned distance at which no propellant is left in the section, m;
  // infinite when neither boundary burns.
  virtual double web() const = 0;
};

// A circle of outer radius Re (m) with a coaxial port of radius Ri (m; 0:
// solid), whose port and outer surface each burn or are inhibited: after x
// the port's radius is Ri + x and the outer one Re - x where they burn. A
// solid circle's port does not burn.
std::shared_ptr<const cross_section> circular_section(double Re, double Ri, bool port_burns, bool outer_burns);

}  // namespace tervol

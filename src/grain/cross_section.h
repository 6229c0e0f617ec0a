// A segment's cross-section: its port and the propellant around it, as
// functions of the segment's own burned distance x. A segment is a
// cross-section times a length, with its two end faces; every figure of the
// segment (burning area, propellant volume, port exit, loaded mass, web)
// comes from the four answers of its section below, so that a new shape of
// port only answers them. The circle is one section, in closed form (asked at
// every step of every segment, it is answered in line); any other shape
// answers behind section_shape, a table against x or a drawn outline alike.
#pragma once

#include <memory>
#include <numbers>

namespace tervol {

// The section after a burned distance x.
struct section_figures {
  double port_area = 0;        // the port, m2 (0: none)
  double port_perimeter = 0;   // the port's boundary that burns, inside the propellant, m (0: it does not burn)
  double outer_perimeter = 0;  // the outer surface's boundary that burns, m (0: it does not burn)
  double propellant_area = 0;  // m2
};

// A shape of section other than the circle: what it answers at a burned
// distance, and its web (cross_section::at and web say what they mean).
class section_shape {
 public:
  virtual ~section_shape() = default;
  virtual section_figures at(double x) const = 0;
  virtual double web() const = 0;
  virtual double web_thickness() const { return web(); }
};

class cross_section {
 public:
  // A circle of outer radius Re (m) with a coaxial port of radius Ri (m; 0:
  // solid), whose port and outer surface each burn or are inhibited: after x
  // the port's radius is Ri + x and the outer one Re - x where they burn. A
  // solid circle's port does not burn.
  static cross_section circle(double Re, double Ri, bool port_burns, bool outer_burns);

  // Any other shape.
  explicit cross_section(std::shared_ptr<const section_shape> shape);

  // The section after a burned distance x (m) of its burning boundaries,
  // for 0 <= x < web(). As x grows, the propellant area falls at the sum of
  // the two perimeters and the port area grows at the port's.
  section_figures at(double x) const {
    if (shape_) return shape_->at(x);
    using std::numbers::pi;
    const double Ri = port_burns_ ? Ri0_ + x : Ri0_;
    const double Re = outer_burns_ ? Re0_ - x : Re0_;
    return {pi * (Ri * Ri), port_burns_ ? 2 * pi * Ri : 0, outer_burns_ ? 2 * pi * Re : 0,
            pi * ((Re * Re) - (Ri * Ri))};
  }

  // The burned distance at which no propellant is left in the section, m;
  // infinite when neither boundary burns.
  double web() const { return web_; }

  // The burned distance at which the port first reaches the case (or an
  // inert support) where it did not before, m: the web thickness, after which
  // what is left burns down as slivers. The web itself for a circle.
  double web_thickness() const { return shape_ ? shape_->web_thickness() : web_; }

  // Whether the section is the circle.
  bool is_circle() const { return !shape_; }

 private:
  cross_section() = default;

  std::shared_ptr<const section_shape> shape_;  // none: the circle
  double Re0_ = 0;
  double Ri0_ = 0;
  bool port_burns_ = false;
  bool outer_burns_ = false;
  double web_ = 0;
};

}  // namespace tervol

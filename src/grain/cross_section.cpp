#include "grain/cross_section.h"

#include <limits>
#include <utility>

namespace tervol {

cross_section cross_section::circle(double Re, double Ri, bool port_burns, bool outer_burns) {
  cross_section c;
  c.Re0_ = Re;
  c.Ri0_ = Ri;
  c.port_burns_ = port_burns && Ri > 0;
  c.outer_burns_ = outer_burns;
  // The port meets the outside after the web over the boundaries that burn.
  const int radial = (c.port_burns_ ? 1 : 0) + (c.outer_burns_ ? 1 : 0);
  c.web_ = radial > 0 ? (Re - Ri) / radial : std::numeric_limits<double>::infinity();
  return c;
}

cross_section::cross_section(std::shared_ptr<const section_shape> shape)
    : shape_(std::move(shape)), web_(shape_->web()) {}

}  // namespace tervol

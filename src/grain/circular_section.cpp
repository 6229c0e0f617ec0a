// The circular cross-section in closed form: a disc with a coaxial port,
// the port widening and the outside shrinking by x where they burn.
#include <limits>
#include <numbers>

#include "grain/cross_section.h"
#include "grain/families.h"

namespace tervol {

namespace {

using std::numbers::pi;

class circle final : public cross_section {
 public:
  circle(double Re, double Ri, bool port_burns, bool outer_burns)
      : Re0_(Re), Ri0_(Ri), port_burns_(port_burns && Ri > 0), outer_burns_(outer_burns) {
    // The port meets the outside after the web over the boundaries that burn.
    const int radial = (port_burns_ ? 1 : 0) + (outer_burns_ ? 1 : 0);
    web_ = radial > 0 ? (Re0_ - Ri0_) / radial : std::numeric_limits<double>::infinity();
  }

  section_figures at(double x) const override {
    const double Ri = port_burns_ ? Ri0_ + x : Ri0_;
    const double Re = outer_burns_ ? Re0_ - x : Re0_;
    return {pi * square(Ri), port_burns_ ? 2 * pi * Ri : 0, outer_burns_ ? 2 * pi * Re : 0,
            pi * (square(Re) - square(Ri))};
  }

  double web() const override { return web_; }

 private:
  double Re0_;
  double Ri0_;
  bool port_burns_;
  bool outer_burns_;
  double web_;
};

}  // namespace

std::shared_ptr<const cross_section> circular_section(double Re, double Ri, bool port_burns, bool outer_burns) {
  return std::make_shared<const circle>(Re, Ri, port_burns, outer_burns);
}

}  // namespace tervol

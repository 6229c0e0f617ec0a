// The table of a shaped port. Its nodes start evenly spaced over the web, and
// each interval is halved, its middle becoming a node, until the Hermite cubic
// of each half can be expected to miss the geometry by less than a part in
// 10^9 of the section in area and a part in 10^6 of the case's circumference
// in perimeter; an interval narrower than a part in 10^6 of the web is kept as
// it stands (there the perimeter jumps, as when a front meets the case or two
// fronts meet along a line).
#include "grain/port_section.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "grain/families.h"

namespace tervol {

namespace {

using std::numbers::pi;

struct node {
  double x, A, P;
};

node node_at(const cast_port& port, double x) {
  const port_figures f = port_figures_at(port, x);
  return {x, f.area, f.perimeter};
}

// The Hermite cubic between two nodes, A + u (P + u (c2 + u c3)) at u past
// the first: its terms c2 and c3.
struct cubic_terms {
  double c2, c3;
};

cubic_terms hermite_terms(const node& a, const node& b) {
  const double h = b.x - a.x;
  const double s = (b.A - a.A) / h;
  return {(3 * s - 2 * a.P - b.P) / h, (a.P + b.P - 2 * s) / (h * h)};
}

// The cubic A0 + u (c1 + u (c2 + u c3)) at u, as the area and its slope.
port_figures cubic_at(double A0, double c1, double c2, double c3, double u) {
  return {A0 + u * (c1 + u * (c2 + u * c3)), c1 + u * (2 * c2 + u * 3 * c3)};
}

// The Hermite cubic between two nodes, as the area at x and its slope.
port_figures hermite(const node& a, const node& b, double x) {
  const cubic_terms t = hermite_terms(a, b);
  return cubic_at(a.A, a.P, t.c2, t.c3, x - a.x);
}

constexpr int first_intervals = 16;
constexpr double area_tolerance = 1e-9;        // of the section
constexpr double perimeter_tolerance = 1e-6;   // of the case's circumference
constexpr double narrowest = 1e-6;             // of the web

}  // namespace

port_section::port_section(const port_shape& shape) {
  Re_ = shape.outer_diameter / 2;
  if (shape.form == port_form::circular) {
    circular_ = true;
    Ri0_ = shape.core_diameter / 2;
    web_ = Ri0_ > 0 ? Re_ - Ri0_ : std::numeric_limits<double>::infinity();
    section_ = pi * square(Re_);
    thickness_ = web_;
    return;
  }
  const cast_port cast = cast_port_of(shape);
  web_ = port_web(cast);
  thickness_ = port_web_thickness(cast);
  section_ = tervol::section_area(cast);
  if (!(web_ > 0)) return;  // no port to burn: refused by check_port_shape
  const double tol_A = area_tolerance * section_;
  const double tol_P = perimeter_tolerance * 2 * pi * Re_;
  const double min_width = narrowest * web_;

  std::vector<node> nodes;
  nodes.push_back(node_at(cast, 0));
  // Each interval in turn, left to right: split it while its middle is missed.
  std::vector<node> pending;
  // At the web the port fills the section; the perimeter there is that of
  // the last fronts.
  pending.push_back(node_at(cast, web_));
  pending.back().A = section_;
  for (int k = first_intervals - 1; k >= 1; --k) pending.push_back(node_at(cast, web_ * k / first_intervals));
  while (!pending.empty()) {
    const node& a = nodes.back();
    const node b = pending.back();
    const double mid = a.x + (b.x - a.x) / 2;
    if (b.x - a.x > min_width) {
      const node m = node_at(cast, mid);
      const port_figures h = hermite(a, b, mid);
      pending.push_back(m);
      // Halving an interval divides the cubic's miss of the area by about 16
      // and of the perimeter by 8: the halves of one missed by less than that
      // are taken as they stand.
      if (std::fabs(h.area - m.A) > 16 * tol_A || std::fabs(h.perimeter - m.P) > 8 * tol_P) continue;
      nodes.push_back(m);
      pending.pop_back();
    }
    nodes.push_back(b);
    pending.pop_back();
  }

  pieces_.reserve(nodes.size() - 1);
  for (std::size_t k = 0; k + 1 < nodes.size(); ++k) {
    const node& a = nodes[k];
    const cubic_terms t = hermite_terms(a, nodes[k + 1]);
    pieces_.push_back({a.x, a.A, a.P, t.c2, t.c3});
  }
  const std::size_t bins = 4 * pieces_.size();
  bins_per_metre_ = static_cast<double>(bins) / web_;
  first_piece_.resize(bins);
  std::size_t k = 0;
  for (std::size_t j = 0; j < bins; ++j) {
    const double x = static_cast<double>(j) / bins_per_metre_;
    while (k + 1 < pieces_.size() && pieces_[k + 1].x0 <= x) ++k;
    first_piece_[j] = static_cast<std::uint32_t>(k);
  }
}

const port_section::piece& port_section::piece_at(double x) const {
  std::size_t j = static_cast<std::size_t>(x * bins_per_metre_);
  if (j >= first_piece_.size()) j = first_piece_.size() - 1;
  std::size_t k = first_piece_[j];
  while (k + 1 < pieces_.size() && pieces_[k + 1].x0 <= x) ++k;
  return pieces_[k];
}

port_figures port_section::figures_at(double x) const {
  if (circular_) return {port_area(x), perimeter(x)};
  if (!(x < web_)) return {section_, 0};
  if (!(x > 0)) x = 0;
  const piece& p = piece_at(x);
  const port_figures f = cubic_at(p.A0, p.c1, p.c2, p.c3, x - p.x0);
  return {std::min(f.area, section_), f.perimeter};
}

double port_section::port_area(double x) const {
  if (circular_) {
    if (!(Ri0_ > 0)) return 0;
    const double Ri = std::min(Ri0_ + x, Re_);
    return pi * square(Ri);
  }
  return figures_at(x).area;
}

double port_section::perimeter(double x) const {
  if (circular_) {
    if (!(Ri0_ > 0) || !(x < web_)) return 0;
    const double Ri = Ri0_ + x;
    return 2 * pi * Ri;
  }
  return figures_at(x).perimeter;
}

double port_section::propellant_area(double x) const {
  if (!(x < web_)) return 0;
  if (circular_) {
    const double Ri = Ri0_ > 0 ? Ri0_ + x : 0;
    return pi * (square(Re_) - square(Ri));
  }
  return section_ - figures_at(x).area;
}

namespace {

class tabulated_section final : public section_shape {
 public:
  explicit tabulated_section(const port_shape& shape) : table_(shape) {}
  // One lookup of the table: the propellant is the section less the port
  // (port_section::propellant_area).
  section_figures at(double x) const override {
    const port_figures f = table_.figures_at(x);
    return {f.area, f.perimeter, 0, x < table_.web() ? table_.section_area() - f.area : 0.0};
  }
  double web() const override { return table_.web(); }
  double web_thickness() const override { return table_.web_thickness(); }

 private:
  port_section table_;
};

}  // namespace

cross_section shaped_cross_section(const port_shape& shape) {
  return cross_section(std::make_shared<const tabulated_section>(shape));
}

}  // namespace tervol

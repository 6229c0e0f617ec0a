// Prints the data of the guide's drawings of the port shapes
// (docs/graos/formas_dados.gnu, read by docs/graos/formas.gnu): for each of
// the nine shapes drawn, on a segment of outer radius 1, its keys as plotter
// variables and, as named data blocks, from the program's own geometry: the
// port as cast to fill (its polygons; those of an island of propellant inside
// it apart), the part of its outline that burns (not where it lies on the
// case) and the same after a burned distance of `front_distance`.
//
//   build/port_outlines > docs/graos/formas_dados.gnu
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "grain/port_geometry.h"
#include "model/port_shape.h"

namespace {

using tervol::outline_point;
using tervol::port_form;
using tervol::port_shape;

constexpr double front_distance = 0.12;

struct drawn_shape {
  const char* name;  // of the blocks and variables
  port_shape shape;
  std::vector<std::pair<const char*, double>> keys;  // as the plotter variables give them
};

port_shape on_unit_case(port_form form) {
  port_shape s;
  s.form = form;
  s.outer_diameter = 2;
  return s;
}

std::vector<drawn_shape> drawn_shapes() {
  std::vector<drawn_shape> out;
  port_shape s = on_unit_case(port_form::finocyl);
  s.core_diameter = 0.6, s.fins = 4, s.fin_width = 0.16, s.fin_length = 0.35;
  out.push_back({"finocyl", s,
                 {{"diametro_alma", s.core_diameter}, {"aletas", s.fins}, {"largura_aleta", s.fin_width},
                  {"comprimento_aleta", s.fin_length}}});
  s = on_unit_case(port_form::finocyl);
  s.core_diameter = 1.2, s.fins = 4, s.fin_width = 0.16, s.fin_length = 0.3, s.inverted_fins = true;
  out.push_back({"finocyl_invertido", s,
                 {{"diametro_alma", s.core_diameter}, {"aletas", s.fins}, {"largura_aleta", s.fin_width},
                  {"comprimento_aleta", s.fin_length}}});
  s = on_unit_case(port_form::star);
  s.points = 5, s.point_length = 0.7, s.point_width = 0.4;
  out.push_back({"estrela", s,
                 {{"pontas", s.points}, {"comprimento_ponta", s.point_length}, {"largura_ponta", s.point_width}}});
  s = on_unit_case(port_form::moon);
  s.core_diameter = 0.7, s.eccentricity = 0.35;
  out.push_back({"lua", s, {{"diametro_alma", s.core_diameter}, {"excentricidade", s.eccentricity}}});
  s = on_unit_case(port_form::c_slot);
  s.slot_width = 0.3, s.slot_offset = -0.3;
  out.push_back({"fenda_c", s, {{"largura_fenda", s.slot_width}, {"deslocamento_fenda", s.slot_offset}}});
  s = on_unit_case(port_form::d_slot);
  s.slot_offset = 0.2;
  out.push_back({"d", s, {{"deslocamento_fenda", s.slot_offset}}});
  s = on_unit_case(port_form::x_slot);
  s.slot_width = 0.2, s.slot_length = 0.7;
  out.push_back({"x", s, {{"largura_fenda", s.slot_width}, {"comprimento_fenda", s.slot_length}}});
  s = on_unit_case(port_form::rod_and_tube);
  s.core_diameter = 1.4, s.rod_diameter = 0.8, s.support_diameter = 0.2;
  out.push_back({"tubo_e_haste", s,
                 {{"diametro_alma", s.core_diameter}, {"diametro_haste", s.rod_diameter},
                  {"diametro_suporte", s.support_diameter}}});
  s = on_unit_case(port_form::outline);
  for (auto [x, y] : {std::pair{-0.55, -0.2}, {0.2, -0.2}, {0.2, -0.5}, {0.7, 0.0}, {0.2, 0.5}, {0.2, 0.2},
                      {-0.55, 0.2}})
    s.outline.push_back({x, y});
  out.push_back({"contorno", s, {}});
  return out;
}

using polygon = std::vector<outline_point>;

void point(const outline_point& p) { std::printf("%.5f %.5f\n", p.x + 0.0, p.y + 0.0); }

void block(const std::string& name, const std::vector<polygon>& rings) {
  std::printf("$%s << EOD\n", name.c_str());
  for (std::size_t r = 0; r < rings.size(); ++r) {
    if (r > 0) std::printf("\n");
    for (std::size_t j = 0; j <= rings[r].size(); ++j) point(rings[r][j % rings[r].size()]);
  }
  std::printf("EOD\n");
}

// The pieces of the outline that burn: every side of its polygons but those
// along the case (both ends and the middle on the circle of radius 1; an arc
// is drawn in short sides, whose middles lie within a part in 10^3 of it).
std::vector<polygon> burning(const std::vector<polygon>& rings) {
  auto on_case = [](outline_point p, double tolerance) { return std::fabs(std::hypot(p.x, p.y) - 1) < tolerance; };
  std::vector<polygon> pieces;
  for (const polygon& ring : rings) {
    polygon piece;
    // Start after a side along the case where there is one, so that a piece
    // is not cut where the polygon closes.
    std::size_t start = 0;
    const std::size_t n = ring.size();
    auto along_case = [&](std::size_t i) {
      const outline_point& a = ring[i % n];
      const outline_point& b = ring[(i + 1) % n];
      return on_case(a, 1e-9) && on_case(b, 1e-9) && on_case({(a.x + b.x) / 2, (a.y + b.y) / 2}, 1e-3);
    };
    for (std::size_t i = 0; i < n; ++i)
      if (along_case(i)) start = i + 1;
    for (std::size_t i = start; i < start + n; ++i) {
      if (along_case(i)) {
        if (piece.size() > 1) pieces.push_back(piece);
        piece.clear();
        continue;
      }
      if (piece.empty()) piece.push_back(ring[i % n]);
      piece.push_back(ring[(i + 1) % n]);
    }
    if (piece.size() > 1) pieces.push_back(piece);
  }
  return pieces;
}

// A block of open polylines (not closed back like the polygons).
void lines(const std::string& name, const std::vector<polygon>& pieces) {
  std::printf("$%s << EOD\n", name.c_str());
  for (std::size_t r = 0; r < pieces.size(); ++r) {
    if (r > 0) std::printf("\n");
    for (const outline_point& p : pieces[r]) point(p);
  }
  std::printf("EOD\n");
}

}  // namespace

int main() {
  std::printf(
      "# Os dados dos desenhos das formas da alma (formas.gnu), gerados pela geometria do\n"
      "# próprio tervol: build/port_outlines > docs/graos/formas_dados.gnu\n"
      "# Raio externo 1; frente depois de queimar x = %g.\n",
      front_distance);
  for (const drawn_shape& d : drawn_shapes()) {
    const std::string name = d.name;
    std::printf("\n");
    for (const auto& [key, value] : d.keys) std::printf("%s_%s = %g\n", d.name, key, value);
    const tervol::cast_port port = tervol::cast_port_of(d.shape);
    const std::vector<polygon> cast = tervol::port_outline_at(port, 0);
    std::vector<polygon> own, islands;
    for (const polygon& ring : cast) (tervol::goes_round_port(ring) ? own : islands).push_back(ring);
    block(name + "_porta", own);
    if (!islands.empty()) block(name + "_ilhas", islands);
    lines(name + "_queima", burning(cast));
    lines(name + "_frente", burning(tervol::port_outline_at(port, front_distance)));
    if (d.shape.form == port_form::outline) {
      std::printf("$%s_pontos << EOD\n", d.name);
      for (std::size_t k = 0; k < d.shape.outline.size(); ++k)
        std::printf("%.5f %.5f %zu\n", d.shape.outline[k].x, d.shape.outline[k].y, k + 1);
      std::printf("EOD\n");
    }
  }
  return 0;
}

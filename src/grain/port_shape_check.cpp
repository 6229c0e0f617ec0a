#include "grain/port_shape_check.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tervol {

namespace {

using fault = std::optional<port_shape_fault>;

fault refuse(std::string_view key, std::string reason) { return port_shape_fault{key, std::move(reason)}; }

const std::string above_zero = "deve ser maior que zero";

// The most fins or star points: a motor has a handful, and each is a piece of
// the geometry asked at every node of the segment's table.
constexpr std::int32_t most_count = 360;
const std::string too_many = "deve ser no máximo 360";
const std::string beyond = "vai além do diâmetro externo";

double cross(outline_point o, outline_point a, outline_point b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

int sign_of(double v) { return (v > 0) - (v < 0); }

// Whether q, collinear with a and b, lies within the segment's box.
bool within(outline_point a, outline_point b, outline_point q) {
  return std::min(a.x, b.x) <= q.x && q.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= q.y &&
         q.y <= std::max(a.y, b.y);
}

// Whether the closed segments ab and cd have a point in common.
bool touch(outline_point a, outline_point b, outline_point c, outline_point d) {
  const int o1 = sign_of(cross(a, b, c));
  const int o2 = sign_of(cross(a, b, d));
  const int o3 = sign_of(cross(c, d, a));
  const int o4 = sign_of(cross(c, d, b));
  if (o1 != o2 && o3 != o4) return true;
  return (o1 == 0 && within(a, b, c)) || (o2 == 0 && within(a, b, d)) || (o3 == 0 && within(c, d, a)) ||
         (o4 == 0 && within(c, d, b));
}

// Whether the closed polygon through the points crosses or touches itself:
// two edges that are not neighbours meet, two neighbours fold back on each
// other, or a point repeats the one before it.
bool crosses_itself(const std::vector<outline_point>& v) {
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i) {
    const outline_point a = v[i];
    const outline_point b = v[(i + 1) % n];
    const outline_point c = v[(i + 2) % n];
    if (a.x == b.x && a.y == b.y) return true;
    // The next edge turns back along this one.
    if (cross(a, b, c) == 0 && ((b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y)) < 0) return true;
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // the closing edge is the first one's neighbour
      if (touch(a, b, v[j], v[(j + 1) % n])) return true;
    }
  }
  return false;
}

fault check_outline(const port_shape& s, double Re) {
  if (s.outline.size() < 3) return refuse("contorno", "precisa de pelo menos três pontos");
  if (crosses_itself(s.outline)) return refuse("contorno", "não pode cruzar nem tocar a si mesmo");
  for (const outline_point& p : s.outline)
    if (!(std::hypot(p.x, p.y) <= Re)) return refuse("contorno", beyond);
  return std::nullopt;
}

// The port's circle: above zero and narrower than the segment.
fault check_core(const port_shape& s) {
  if (!(s.core_diameter > 0)) return refuse("diametro_alma", above_zero);
  if (!(s.core_diameter < s.outer_diameter)) return refuse("diametro_alma", "deve ser menor que o diâmetro externo");
  return std::nullopt;
}

}  // namespace

std::optional<port_shape_fault> check_port_shape(const port_shape& s) {
  if (!(s.outer_diameter > 0)) return refuse("diametro_externo", above_zero);
  const double Re = s.outer_diameter / 2;
  const double Ri = s.core_diameter / 2;
  switch (s.form) {
    case port_form::circular:
      if (s.core_diameter < 0) return refuse("diametro_alma", "deve ser zero ou maior");
      if (!(s.core_diameter < s.outer_diameter))
        return refuse("diametro_alma", "deve ser menor que o diâmetro externo");
      return std::nullopt;
    case port_form::finocyl:
      if (fault f = check_core(s)) return f;
      if (s.fins < 1) return refuse("aletas", "deve ser um número inteiro de 1 em diante");
      if (s.fins > most_count) return refuse("aletas", too_many);
      if (!(s.fin_width > 0)) return refuse("largura_aleta", above_zero);
      if (!(s.fin_length > 0)) return refuse("comprimento_aleta", above_zero);
      if (!s.inverted_fins && !(std::hypot(Ri + s.fin_length, s.fin_width / 2) <= Re))
        return refuse("comprimento_aleta", "as aletas vão além do diâmetro externo");
      // Fins of propellant that reached the axis would close the port.
      if (s.inverted_fins && !(s.fin_length < Ri))
        return refuse("comprimento_aleta", "as aletas invertidas devem ser mais curtas que o raio da alma");
      return std::nullopt;
    case port_form::star:
      if (s.points < 2) return refuse("pontas", "deve ser um número inteiro de 2 em diante");
      if (s.points > most_count) return refuse("pontas", too_many);
      if (!(s.point_length > 0)) return refuse("comprimento_ponta", above_zero);
      if (!(s.point_width > 0)) return refuse("largura_ponta", above_zero);
      if (!(s.point_length <= Re)) return refuse("comprimento_ponta", "as pontas vão além do diâmetro externo");
      if (!(s.point_width / 2 <= Re)) return refuse("largura_ponta", "as pontas vão além do diâmetro externo");
      return std::nullopt;
    case port_form::moon:
      if (fault f = check_core(s)) return f;
      if (!(std::fabs(s.eccentricity) + Ri <= Re)) return refuse("excentricidade", "a alma " + beyond);
      return std::nullopt;
    case port_form::c_slot:
      if (!(s.slot_width > 0)) return refuse("largura_fenda", above_zero);
      if (!(s.slot_width < s.outer_diameter)) return refuse("largura_fenda", "deve ser menor que o diâmetro externo");
      if (!(std::fabs(s.slot_offset) < Re)) return refuse("deslocamento_fenda", "a fenda deve começar dentro do diâmetro externo");
      return std::nullopt;
    case port_form::d_slot:
      if (!(std::fabs(s.slot_offset) < Re)) return refuse("deslocamento_fenda", "o corte deve começar dentro do diâmetro externo");
      return std::nullopt;
    case port_form::x_slot:
      if (!(s.slot_width > 0)) return refuse("largura_fenda", above_zero);
      if (!(s.slot_length > 0)) return refuse("comprimento_fenda", above_zero);
      if (!(std::hypot(s.slot_length, s.slot_width / 2) <= Re)) return refuse("comprimento_fenda", "as fendas vão além do diâmetro externo");
      return std::nullopt;
    case port_form::rod_and_tube:
      if (fault f = check_core(s)) return f;
      if (!(s.rod_diameter > 0)) return refuse("diametro_haste", above_zero);
      if (!(s.rod_diameter < s.core_diameter)) return refuse("diametro_haste", "a haste deve caber dentro do tubo (diametro_alma)");
      if (s.support_diameter < 0) return refuse("diametro_suporte", "deve ser zero ou maior");
      if (!(s.support_diameter < s.rod_diameter)) return refuse("diametro_suporte", "o suporte deve caber dentro da haste");
      return std::nullopt;
    case port_form::outline:
      return check_outline(s, Re);
  }
  return std::nullopt;
}

}  // namespace tervol

// The cross-section of a segment's port as cast, by its shape (`forma`) and
// the keys of that shape, in SI units, with the segment's outer diameter:
// coordinates in the segment's cross-section, the origin on its axis, angles
// from the +x direction. A key that the shape does not use keeps its zero.
// Plain values only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tervol {

enum class port_form {
  circular,      // "circular": a circle on the axis (diameter 0: solid)
  finocyl,       // "finocyl": the circle and its fins
  star,          // "estrela": isosceles triangles joined on the axis
  moon,          // "lua": a circle off the axis
  c_slot,        // "fenda_c": a slot cut in from the outer surface
  d_slot,        // "d": everything beyond a chord
  x_slot,        // "x": two slots crossing on the axis
  rod_and_tube,  // "tubo_e_haste": a tube with a rod of propellant inside
  outline,       // "contorno": a drawn polygon
};

// The names of the forms as the named file writes them, in the order of
// port_form.
inline constexpr std::string_view port_form_names[] = {"circular", "finocyl", "estrela",      "lua",     "fenda_c",
                                                       "d",        "x",       "tubo_e_haste", "contorno"};

inline std::string_view port_form_name(port_form form) { return port_form_names[static_cast<std::size_t>(form)]; }

struct outline_point {
  double x = 0;  // m
  double y = 0;  // m
  bool operator==(const outline_point&) const = default;
};

struct port_shape {
  port_form form = port_form::circular;
  double outer_diameter = 0;     // diametro_externo, m
  double core_diameter = 0;      // diametro_alma, m (circular, finocyl, lua, tubo_e_haste)
  std::int32_t fins = 0;         // aletas (finocyl)
  double fin_width = 0;          // largura_aleta, m
  double fin_length = 0;         // comprimento_aleta, m
  bool inverted_fins = false;    // aletas_invertidas: the fins are propellant inside the circle
  std::int32_t points = 0;       // pontas (estrela)
  double point_length = 0;       // comprimento_ponta, m: from the axis to each apex
  double point_width = 0;        // largura_ponta, m: each base, centred on the axis
  double eccentricity = 0;       // excentricidade, m: the circle's centre along +x (lua)
  double slot_width = 0;         // largura_fenda, m (fenda_c, x)
  double slot_offset = 0;        // deslocamento_fenda, m: where the slot or the chord begins along x (fenda_c, d)
  double slot_length = 0;        // comprimento_fenda, m: each arm from the axis (x)
  double rod_diameter = 0;       // diametro_haste, m (tubo_e_haste)
  double support_diameter = 0;   // diametro_suporte, m: the inert support inside the rod (0: none)
  std::vector<outline_point> outline;  // contorno pontos, m, in order (closed back to the first)
  bool operator==(const port_shape&) const = default;
};

// The keys of a `[[segmento]]` that give the size of its port's shape (the
// table "contorno" among them), and the keys each form reads, in the order of
// port_form.
inline constexpr std::string_view port_shape_keys[] = {
    "diametro_alma",      "aletas",          "largura_aleta",     "comprimento_aleta", "aletas_invertidas",
    "pontas",             "comprimento_ponta", "largura_ponta",   "excentricidade",    "largura_fenda",
    "deslocamento_fenda", "comprimento_fenda", "diametro_haste",  "diametro_suporte",  "contorno"};

namespace port_form_keys {
inline constexpr std::string_view circular[] = {"diametro_alma"};
inline constexpr std::string_view finocyl[] = {"diametro_alma", "aletas", "largura_aleta", "comprimento_aleta",
                                               "aletas_invertidas"};
inline constexpr std::string_view star[] = {"pontas", "comprimento_ponta", "largura_ponta"};
inline constexpr std::string_view moon[] = {"diametro_alma", "excentricidade"};
inline constexpr std::string_view c_slot[] = {"largura_fenda", "deslocamento_fenda"};
inline constexpr std::string_view d_slot[] = {"deslocamento_fenda"};
inline constexpr std::string_view x_slot[] = {"largura_fenda", "comprimento_fenda"};
inline constexpr std::string_view rod_and_tube[] = {"diametro_alma", "diametro_haste", "diametro_suporte"};
inline constexpr std::string_view outline[] = {"contorno"};
}  // namespace port_form_keys

// The keys that `form` reads, in the order of port_shape_keys.
inline std::span<const std::string_view> keys_of_form(port_form form) {
  using namespace port_form_keys;
  static constexpr std::span<const std::string_view> keys[] = {circular, finocyl, star,         moon,   c_slot,
                                                               d_slot,   x_slot,  rod_and_tube, outline};
  return keys[static_cast<std::size_t>(form)];
}

// Whether the shape `form` reads the key `key` of port_shape_keys.
inline bool form_reads(port_form form, std::string_view key) {
  for (std::string_view k : keys_of_form(form))
    if (k == key) return true;
  return false;
}

// Whether a shape must be given the key: every key it reads but
// "aletas_invertidas" and "diametro_suporte", which default to false and 0,
// and the circle's "diametro_alma" (0: solid).
inline bool form_requires(port_form form, std::string_view key) {
  if (key == "aletas_invertidas" || key == "diametro_suporte" || form == port_form::circular) return false;
  return form_reads(form, key);
}

}  // namespace tervol

// The grain: [grao], one of the ten original types, or [[segmento]], a stack
// of segments, forward end first.
#include <string>

#include "grain/port_shape_check.h"
#include "input/named_tables.h"
#include "input/refusals.h"
#include "records/text.h"

namespace tervol {

namespace {

// The most segments a stack may have: a motor has a handful, and a file's
// lists are copied for every value of a sweep.
constexpr std::size_t most_segments = 100;

// The line of a key of the segment's table, else of the table.
long line_in(const named_node& item, std::string_view key) {
  const named_node* node = item.get(key);
  return node ? node->line : item.line;
}

// The drawn outline of the segment, in metres: each coordinate read with the
// unit as if written beside it ("12.5 mm"), so that a metric unit is an exact
// decimal shift.
void read_outline(named_reading& r, const named_node& node, std::size_t index) {
  const char* table = "segmento.contorno";
  if (!node.is_table()) r.refuse(node, "segmento", "contorno", "esperada uma tabela [segmento.contorno]");
  table_reader keys(r, node, named_table::segment_outline, index);
  keys.require(node.line);
  keys.take_rest();
  segment_description& s = r.motor().segments.at(index);
  const unit_reading unit = read_with_unit("1 " + s.outline.unit, quantity::length);
  if (!unit.error.empty()) r.refuse(line_in(node, "unidade"), key_label(table, "unidade") + ": " + unit.error);
  s.port.outline.clear();
  for (const outline_point& p : s.outline.points) {
    const double x = read_with_unit(toml_real(p.x) + " " + s.outline.unit, quantity::length).value;
    const double y = read_with_unit(toml_real(p.y) + " " + s.outline.unit, quantity::length).value;
    s.port.outline.push_back({x, y});
  }
}

// The shape of the segment just read, the `number`-th: its form, the keys of
// other forms refused, the keys it needs, its drawn outline, the faces it can
// burn and what its geometry cannot take, each on the line of its key.
void read_port_shape(named_reading& r, const named_node& item, std::size_t number) {
  segment_description& s = r.motor().segments.back();
  const std::string label = "[[segmento]] " + std::to_string(number) + " ";
  bool known = false;
  for (std::size_t k = 0; k < std::size(port_form_names); ++k) {
    if (s.form != port_form_names[k]) continue;
    s.port.form = static_cast<port_form>(k);
    known = true;
  }
  if (!known) {
    std::string forms;
    for (std::size_t k = 0; k < std::size(port_form_names); ++k)
      forms += std::string(k == 0 ? "" : k + 1 == std::size(port_form_names) ? " e " : ", ") + "\"" +
               std::string(port_form_names[k]) + "\"";
    r.refuse(line_in(item, "forma"),
             label + "forma: forma desconhecida \"" + report_text(s.form) + "\"; as formas são " + forms);
  }
  const port_form form = s.port.form;
  const std::string shown = "\"" + std::string(port_form_name(form)) + "\"";
  for (std::string_view key : port_shape_keys) {
    if (item.get(key) != nullptr && !form_reads(form, key)) {
      std::string keys;
      for (std::string_view other : port_shape_keys)
        if (form_reads(form, other)) keys += (keys.empty() ? "" : ", ") + std::string(other);
      r.refuse(line_in(item, key), label + std::string(key) + ": a forma " + shown +
                                       " não usa esta chave (as suas são " + keys + ")");
    }
    if (item.get(key) == nullptr && form_requires(form, key))
      r.refuse(item.line, label + std::string(key) + ": chave obrigatória da forma " + shown + " ausente");
  }
  if (is_shaped(s) && (s.faces & face_outer) != 0)
    r.refuse(line_in(item, "faces"), label + "faces: a superfície externa de um segmento de forma " + shown +
                                         " é colada à câmara; as faces que queimam são \"alma\", \"dianteira\" e "
                                         "\"traseira\"");
  if (is_shaped(s) && (s.faces & face_port) == 0)
    r.refuse(line_in(item, "faces"), label + "faces: a alma de um segmento de forma " + shown +
                                         " queima sempre; inclua \"alma\" nas faces");
  if (const named_node* outline = item.get("contorno")) read_outline(r, *outline, r.motor().segments.size() - 1);
  if (!is_shaped(s)) return;
  if (const std::optional<port_shape_fault> fault = check_port_shape(port_of(s)))
    r.refuse(line_in(item, fault->key), label + std::string(fault->key) + ": " + fault->reason);
}

}  // namespace

void read_grain(named_reading& r, const named_node& t) {
  const char* table = "grao";
  const grain_description& g = r.motor().grain.emplace();
  table_reader keys(r, t, named_table::grain);
  keys.take("tipo");
  keys.require(r.line_of(table));
  keys.take_rest();
  r.check_motor_size(table, "diametro_externo", g.outer_diameter);
  r.check_motor_size(table, "comprimento", g.length);
  r.check_motor_size(table, "comprimento_tampao", g.plug_length);
}

void read_segments(named_reading& r, const named_node& node) {
  const std::vector<named_node>& list = r.list_of_tables(node, "", "segmento");
  if (list.size() > most_segments)
    r.refuse(list[most_segments].line, "[[segmento]]: a pilha tem " + std::to_string(list.size()) +
                                           " segmentos; o máximo é " + std::to_string(most_segments));
  std::vector<segment_description>& segments = r.motor().segments;
  for (const named_node& item : list) {
    segments.emplace_back().line = item.line;
    table_reader keys(r, item, named_table::segment, segments.size() - 1);
    keys.take("diametro_externo");
    keys.take("comprimento");
    keys.require(item.line);
    keys.take("diametro_alma");
    keys.take("espacamento");
    keys.take_rest();
    read_port_shape(r, item, segments.size());
    if (const named_node* propellant = keys.node("propelente"))
      read_segment_propellant(r, *propellant, segments.size() - 1);
    check_segment(r.file(), segments.back(), segments.size());
  }
}

}  // namespace tervol

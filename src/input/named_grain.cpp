// The grain: [grao], one of the ten original types, or [[segmento]], a stack
// of segments, forward end first.
#include <string>

#include "input/named_tables.h"
#include "input/refusals.h"

namespace tervol {

namespace {

// The most segments a stack may have: a motor has a handful, and a file's
// lists are copied for every value of a sweep.
constexpr std::size_t most_segments = 100;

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
    if (const named_node* propellant = keys.node("propelente"))
      read_segment_propellant(r, *propellant, segments.size() - 1);
    check_segment(r.file(), segments.back(), segments.size());
  }
}

}  // namespace tervol

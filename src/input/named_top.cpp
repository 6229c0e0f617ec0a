// The named motor file as a whole: the checks of its text, the TOML library's
// tree of it, the top level and its title, and each table by its reader.
#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "input/named_syntax.h"
#include "input/named_tables.h"

namespace tervol {

namespace {

// The reader of each table of the top level.
struct table_reading {
  std::string_view key;
  void (*read)(named_reading& reading, const named_node& node);
};
const table_reading table_readers[] = {
    {"propelente", read_propellant}, {"grao", read_grain},   {"segmento", read_segments},
    {"camara", read_chamber},        {"bocal", read_nozzle}, {"simulacao", read_simulation},
    {"limites", read_limits},
};

void read_top(named_reading& r, const named_node& root) {
  table_reader keys(r, root, named_table::top);
  keys.take("titulo");
  if (!keys.given("titulo"))
    r.refuse(1, "titulo: chave obrigatória ausente (o título da simulação, que dá nome aos arquivos)");
  const std::string& title = r.motor().title;
  if (title.size() > parameter_text_length)
    r.refuse(r.line_of("titulo"), "titulo: o título tem " + std::to_string(title.size()) + " bytes; o máximo é " +
                                      std::to_string(parameter_text_length));
  keys.take_rest();

  // The tables of the top level, in the vocabulary's order, each refused
  // when it is no table (a list of tables, when it is read).
  std::vector<std::pair<std::string_view, const named_node*>> tables;
  for (const key_row& row : vocabulary()) {
    if (row.table != named_table::top) continue;
    if (row.kind.type == value_type::table) tables.emplace_back(row.key, r.table_of(root, row.key));
    if (row.kind.type == value_type::tables) tables.emplace_back(row.key, root.get(row.key));
  }
  auto table = [&tables](std::string_view key) {
    for (const auto& [name, node] : tables)
      if (name == key) return node;
    return static_cast<const named_node*>(nullptr);
  };
  const named_node* grain = table("grao");
  const named_node* segments = table("segmento");
  if (grain && segments)
    r.refuse(segments->line, "[[segmento]]: o arquivo tem [grao] e [[segmento]]; descreva o grão com um só deles");
  if (!grain && !segments)
    r.refuse(1, "falta o grão: descreva-o com [grao] (um dos dez tipos) ou com [[segmento]] (uma pilha de segmentos)");
  if (!table("propelente")) r.refuse(1, "falta a tabela [propelente]");
  if (!table("bocal")) r.refuse(1, "falta a tabela [bocal] (ao menos diametro_garganta)");

  for (const auto& given : tables) {
    if (given.second == nullptr) continue;
    const auto reader = std::find_if(std::begin(table_readers), std::end(table_readers),
                                     [&given](const table_reading& t) { return t.key == given.first; });
    if (reader == std::end(table_readers)) throw std::logic_error("a table of the vocabulary without its reader");
    reader->read(r, *given.second);
  }
}

}  // namespace

motor_description read_named_tables(std::string_view text, const std::string& file, bool plausible) {
  check_named_text(text, file);
  const named_tree tree = parse_named_tree(text, file);
  if (tree.fault) refuse_named_syntax(text, *tree.fault, file);
  named_reading reading(file, plausible);
  read_top(reading, tree.root);
  return std::move(reading.motor());
}

}  // namespace tervol

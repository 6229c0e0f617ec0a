// The one source file that sees the TOML library: it is heavy to compile.
#include "input/named_tree.h"

#include <string>

#include <toml++/toml.h>

namespace tervol {

namespace {

long line_of(const toml::source_region& region) { return static_cast<long>(region.begin.line); }

named_node plain(const toml::node& node) {
  named_node out;
  out.line = line_of(node.source());
  if (const auto* t = node.as_table()) {
    out.kind = named_node::type::table;
    for (auto&& [key, value] : *t) out.members.push_back({std::string(key.str()), line_of(key.source()), plain(value)});
  } else if (const auto* a = node.as_array()) {
    out.kind = named_node::type::array;
    out.tables = a->is_array_of_tables();
    for (const toml::node& item : *a) out.items.push_back(plain(item));
  } else if (const auto* s = node.as_string()) {
    out.kind = named_node::type::text;
    out.text = s->get();
  } else if (const auto* i = node.as_integer()) {
    out.kind = named_node::type::integer;
    out.integer = i->get();
  } else if (const auto* f = node.as_floating_point()) {
    out.kind = named_node::type::real;
    out.real = f->get();
  } else if (const auto* b = node.as_boolean()) {
    out.kind = named_node::type::boolean;
    out.boolean = b->get();
  }
  return out;
}

}  // namespace

const named_node* named_node::get(std::string_view key) const {
  for (const named_member& m : members)
    if (m.key == key) return &m.value;
  return nullptr;
}

named_tree parse_named_tree(std::string_view text, std::string_view source) {
  named_tree tree;
  try {
    const toml::table root = toml::parse(text, source);
    tree.root = plain(root);
  } catch (const toml::parse_error& e) {
    tree.fault = toml_syntax_fault{line_of(e.source()), static_cast<std::size_t>(e.source().begin.column),
                                   std::string(e.description())};
  }
  return tree;
}

}  // namespace tervol

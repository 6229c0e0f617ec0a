// The named motor file as a plain tree of TOML values, each with the line it
// stands on: what the readers of its tables work on. Only named_tree.cpp sees
// the TOML library, which is heavy to compile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervol {

struct named_member;

// One value of the file. A table lists its keys in the order the TOML library
// gives them (by name, not as written); an array its items in order.
struct named_node {
  enum class type { table, array, text, integer, real, boolean, other };  // other: a date or a time
  type kind = type::other;
  long line = 0;  // the line the value (a table: its header) starts on
  std::string text;
  std::int64_t integer = 0;
  double real = 0;
  bool boolean = false;
  std::vector<named_member> members;  // a table's keys
  std::vector<named_node> items;      // an array's items
  bool tables = false;                // an array of tables, [[name]] (none empty)

  bool is_table() const { return kind == type::table; }
  bool is_number() const { return kind == type::integer || kind == type::real; }
  // The value of the key `key` of a table; nullptr when absent.
  const named_node* get(std::string_view key) const;
};

struct named_member {
  std::string key;
  long key_line = 0;  // the line the key stands on
  named_node value;
};

// Why the TOML library refused a text: where, and its own words (English),
// from which the reader tells the fault in Portuguese.
struct toml_syntax_fault {
  long line = 0;
  std::size_t column = 0;
  std::string description;
};

// The top-level table of the TOML text `text` (`source` names it), or the
// fault that stopped the library.
struct named_tree {
  named_node root;
  std::optional<toml_syntax_fault> fault;
};
named_tree parse_named_tree(std::string_view text, std::string_view source);

}  // namespace tervol

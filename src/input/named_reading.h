// The pieces that the readers of the named file's tables share: the refusals,
// naming the file, the line and the key; the line of each key given; the
// values of each kind, with their units; and the reading of one table by the
// rows of the vocabulary, with the keys it does not have refused by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/named_tree.h"
#include "input/named_vocabulary.h"
#include "input/units.h"
#include "model/motor.h"

namespace tervol {

// How a refusal names a key: "[bocal] diametro_garganta", "titulo".
std::string key_label(std::string_view table, std::string_view key);

// `s` with its ASCII capitals lowered: names compared in any case.
std::string lowered(std::string_view s);

// The motor being read from one file, and the refusals of its values.
class named_reading {
 public:
  // `plausible`: refuse the values no motor can have (plausibility.h) as
  // they are read.
  named_reading(const std::string& file, bool plausible);

  motor_description& motor() { return motor_; }
  const std::string& file() const { return file_; }
  bool plausible() const { return plausible_; }

  [[noreturn]] void refuse(long line, const std::string& what) const;
  // `key_label(table, key)`: `what`, on the line of `node`.
  [[noreturn]] void refuse(const named_node& node, std::string_view table, std::string_view key,
                           const std::string& what) const;
  // `key_label(table, key)`: a required key left out.
  [[noreturn]] void missing(long line, std::string_view table, std::string_view key) const;

  // Notes the line of the key `key` of `table` ("" for the top level).
  void note_line(std::string_view table, std::string_view key, const named_node& node);
  // The line noted for `dotted` ("bocal", "propelente.nome"), 0 when none.
  long line_of(const std::string& dotted) const;
  // The line of the key, else of its table, else 1.
  long line_or_table(std::string_view table, std::string_view key) const;

  // Refuses a size that the motor files print and cannot write
  // (is_motor_size); zero and below are left to the checks of their own.
  void check_motor_size(std::string_view table, std::string_view key, const std::optional<double>& v) const;
  // Refuses a value below zero (or not above zero with `positive`).
  void check_sign(std::string_view table, std::string_view key, const std::optional<double>& v, bool positive) const;

  // Refuses a key of `t` that is not one of `table`'s, naming the closest key
  // of this table, and the table the key belongs to when it is another's
  // (that alone unless a key here is a likely misspelling of it).
  void check_keys(const named_node& t, const table_info& table) const;

  // The table `key` of the top level, or nullptr when absent; refuses a value
  // that is no table.
  const named_node* table_of(const named_node& root, std::string_view key);
  // The tables of the list `key` of `parent` ("" for the file itself),
  // written [[parent.key]]; the list is on the line of its first table.
  const std::vector<named_node>& list_of_tables(const named_node& node, std::string_view parent,
                                                std::string_view key);

  // The value of a key of `table` in its kind; nullopt when absent.
  // A number in the bare unit of `q`, or a text with its unit; `n`: the
  // exponent that the units of a burn-rate coefficient take.
  std::optional<double> quantity_value(const named_node& t, std::string_view table, std::string_view key, quantity q,
                                       double n = 0);
  std::optional<double> plain_value(const named_node& t, std::string_view table, std::string_view key);
  std::optional<std::int32_t> integer_value(const named_node& t, std::string_view table, std::string_view key);
  std::optional<std::string> text_value(const named_node& t, std::string_view table, std::string_view key);
  std::optional<bool> boolean_value(const named_node& t, std::string_view table, std::string_view key);
  // A list of [x, y] pairs of numbers, as written.
  std::vector<outline_point> points_value(const named_node& node, std::string_view table, std::string_view key);
  unsigned faces_value(const named_node& node, std::string_view table, std::string_view key);
  std::vector<double> delays_value(const named_node& node, std::string_view table, std::string_view key);

 private:
  // The value of a node that is a number (is_number); a real one that is not
  // finite is refused.
  double number_of(const named_node& node, std::string_view table, std::string_view key) const;

  std::string file_;
  bool plausible_;
  motor_description motor_;
};

// One table of the file read by its rows of the vocabulary into its record.
// A reader of a table takes the keys whose order its checks need, then the
// rest; a key added to the vocabulary is read with the rest.
class table_reader {
 public:
  // Refuses the keys that `table` does not have (check_keys). `index`: which
  // of a list's tables, already in the motor.
  table_reader(named_reading& reading, const named_node& t, named_table table, std::size_t index = 0);

  // Reads the value of `key` (once) into the record, or what its absence
  // means; a burn-rate coefficient takes the exponent `n` of its table,
  // which is read first.
  void take(std::string_view key);
  // Reads every number not yet read, in the vocabulary's order.
  void take_numbers();
  // Reads every value not yet read, in the vocabulary's order (the tables
  // that the table holds are read by its reader).
  void take_rest();
  // Refuses the first required key left out, on `line`.
  void require(long line) const;

  bool given(std::string_view key) const { return table_.get(key) != nullptr; }
  const named_node* node(std::string_view key) const { return table_.get(key); }

 private:
  void take(const key_row& row);

  named_reading& reading_;
  const named_node& table_;
  const table_info& info_;
  record_ref record_;
  std::vector<const key_row*> read_;
};

}  // namespace tervol

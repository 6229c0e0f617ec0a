// The vocabulary of the named motor file: every key one row, with its table,
// the kind of its value (and its unit), what its absence means, where its
// value goes in the motor record, and the field of the 25-value parameter file
// that says it. The reader's key checks and its suggestions for a key misspelt
// or written in another table, the sweep's keys and the converter all come
// from these rows: a key is added by adding its row (and its field of the
// record), and the reader of its table reads it with the others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "input/units.h"
#include "model/motor.h"
#include "model/run_parameters.h"

namespace tervol {

// The tables of the file.
enum class named_table {
  top, grain, segment, segment_outline, propellant, range, chamber, nozzle, simulation, limits,
  // A segment's own propellant and its ranges: the keys of [propelente] and
  // of [[propelente.faixa]], under a [[segmento]].
  segment_propellant, segment_range
};

// The record that the keys of one table are kept in.
using record_ref = std::variant<motor_description*, grain_description*, segment_description*,
                                outline_description*, propellant_description*, burn_rate_range*, case_description*, nozzle_description*,
                                simulation_settings*, limits_description*>;

struct table_info {
  named_table id;
  std::string_view name;  // dotted: "" for the top level, "propelente", "propelente.faixa"
  bool list;              // a list of tables, written [[name]]
  bool swept;             // the sweep sets its keys (a list's by number: "segmento.2.diametro_alma")
  // The record of the table in `motor` (of its `index`-th table, for a list,
  // which the motor already holds).
  record_ref (*record)(motor_description& motor, std::size_t index);
};

// The kinds of value a key takes.
enum class value_type {
  number,  // a real number: with a unit (a bare number is in the unit's bare unit), or plain, without one
  whole,   // a whole number of 32 bits
  text,    // a string
  boolean, // true or false
  points,  // a list of [x, y] pairs of numbers
  faces,   // a list of the faces that burn: "alma", "externa", "dianteira", "traseira"
  delays,  // a list of whole seconds from 0 to 99, or "P" (plugged)
  table,   // a table of keys of its own
  tables,  // a list of tables
};

struct key_kind {
  value_type type;
  std::optional<quantity> unit;  // for a number; none: a plain number
};

// Where a key's value goes: a field of its table's record.
using field_ref = std::variant<double*, std::optional<double>*, std::int32_t*, std::string*, unsigned*,
                               std::vector<double>*, bool*, std::vector<outline_point>*>;

// What a key left out means.
struct key_default {
  enum class rule {
    required,  // refused when left out
    record,    // the record's own start: none, or the value the record starts with
    value,     // `value`
  } rule;
  double value = 0;
};

struct key_row {
  named_table table;
  std::string_view key;
  key_kind kind;
  key_default absent;
  field_ref (*field)(record_ref record);  // nullptr for a table
  // The field of the parameter file that says the key, if one does.
  std::optional<parameter_field> parameter;
  // The key's value as the converter writes it for a motor of the parameter
  // file (a TOML value; empty: left out); nullptr: the converter leaves the
  // key out.
  std::string (*converted)(const run_parameters& params, const key_row& row);
};

// Every key, grouped by table. Within a table the keys stand in the order
// its reader reads them (but for those its checks need first) and the
// misspelt-key suggestion tries them (the first of equally close ones is
// offered); the top level's tables stand in the order the reader reads them
// and the converter writes them. The tables stand in the order in which a
// key written in the wrong one is told its tables, and the sweep's closest
// key is searched.
std::span<const key_row> vocabulary();

// The table whose keys a table takes as its own (a segment's propellant
// those of [propelente]); none for a table of keys of its own.
std::optional<named_table> mirrored_table(named_table table);

// Every table, in the vocabulary's order.
std::span<const table_info> named_tables();

const table_info& table_info_of(named_table table);

// The table named `name` ("bocal", "propelente.faixa", "" for the top level);
// nullptr when the file has no such table.
const table_info* find_table(std::string_view name);

// The table that the row of a table or a list of tables opens.
const table_info& table_opened_by(const key_row& row);

// The row of `key` in `table`; nullptr when the table has no such key.
const key_row* find_key(named_table table, std::string_view key);

// The row that holds a field of the parameter file; nullptr for none.
const key_row* row_of(parameter_field field);

// The dotted name of a key: "titulo", "bocal.diametro_garganta",
// "segmento.diametro_alma" (the reader notes the lines of a list's keys so).
std::string dotted_name(const key_row& row);
// The dotted name of the key `key` of the table named `table` ("" for the top level).
std::string dotted_name(std::string_view table, std::string_view key);

// How a message names a table: "[bocal]", "[[segmento]]".
std::string table_shown(const table_info& table);

// The names that `nome` gives the four original propellants, by prop.
inline constexpr std::string_view original_propellant_names[propellant_count] = {
    "KNSu 65/35", "Polvora Bandeirante", "KNSu 60/40", "KNSu 70/30"};

// A text as a TOML basic string.
std::string toml_string(std::string_view s);

// A number in the shortest text that reads back as the same double, as a
// TOML float.
std::string toml_real(double v);

}  // namespace tervol

// The vocabulary of the named file, row by row: each key is read in its kind
// into a field of its own (what leaving it out means, as its row says), is
// told where it belongs when misspelt or written in another table, is set by
// the sweep when it is a real number of a table the sweep addresses, and is
// written by the converter when the 25 values say it. Each test goes through
// every row, so that a key added to the vocabulary is checked in every use.
#include "input/named_vocabulary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "input/motor_keys.h"
#include "input/named_motor.h"
#include "input/named_reading.h"
#include "records/error.h"
#include "records/text.h"
#include "support.h"

namespace tervol {
namespace {

bool opens_a_table(const key_row& row) {
  return row.kind.type == value_type::table || row.kind.type == value_type::tables;
}

// A field's value as a text, to compare fields of any type.
std::string shown(const field_ref& f) {
  struct {
    std::string operator()(double* p) const { return toml_real(*p); }
    std::string operator()(std::optional<double>* p) const { return *p ? toml_real(**p) : "none"; }
    std::string operator()(std::int32_t* p) const { return std::to_string(*p); }
    std::string operator()(std::string* p) const { return "'" + *p + "'"; }
    std::string operator()(unsigned* p) const { return "faces " + std::to_string(*p); }
    std::string operator()(std::vector<double>* p) const {
      std::string s = "[";
      for (double v : *p) s += toml_real(v) + " ";
      return s + "]";
    }
    std::string operator()(bool* p) const { return *p ? "true" : "false"; }
    std::string operator()(std::vector<outline_point>* p) const {
      std::string s = "[";
      for (const outline_point& v : *p) s += "(" + toml_real(v.x) + " " + toml_real(v.y) + ") ";
      return s + "]";
    }
  } text;
  return std::visit(text, f);
}

// A value of each kind as the file writes it, and the field it gives.
struct sample {
  std::string toml;
  std::string field;
};
sample sample_of(const key_row& row) {
  switch (row.kind.type) {
    case value_type::number:
      if (!row.kind.unit) return {"0.75", "0.75"};
      switch (*row.kind.unit) {
        case quantity::length: return {"\"25.4 mm\"", "0.0254"};
        case quantity::pressure: return {"\"6.9 MPa\"", "6900000.0"};
        case quantity::density: return {"\"1.75 g/cm3\"", "1750.0"};
        case quantity::mass: return {"\"620 g\"", "0.62"};
        case quantity::time: return {"\"5 ms\"", "0.005"};
        case quantity::temperature: return {"\"1600 K\"", "1600.0"};
        case quantity::molar_mass: return {"\"40 g/mol\"", "40.0"};
        case quantity::angle: return {"\"12 deg\"", "12.0"};
        case quantity::speed: return {"\"5 mm/s\"", "0.005"};
        case quantity::burn_rate_coefficient: return {"\"8.26 mm/s/MPa^n\"", "0.00826"};  // n = 0 here
        case quantity::mass_flux: return {"\"1 lb/in2/s\"", "703.0695796391593"};
      }
      break;
    case value_type::whole: return {"7", "7"};
    case value_type::text: return {"\"texto\"", "'texto'"};
    case value_type::boolean: return {"true", "true"};
    case value_type::points: return {"[[1, 2.5], [-3, 0]]", "[(1.0 2.5) (-3.0 0.0) ]"};
    case value_type::faces: return {"[\"externa\"]", "faces " + std::to_string(face_outer)};
    case value_type::delays: return {"[3, \"4000 ms\"]", "[3.0 4.0 ]"};
    case value_type::table:
    case value_type::tables: break;
  }
  ADD_FAILURE() << "no sample of the kind of " << row.key;
  return {};
}

// Reads the one table `text` as the table of `row` into a fresh motor that
// holds a record of each table, and returns the fields of every row of
// that table.
std::map<std::string, std::string> fields_read(const key_row& row, const std::string& text) {
  const named_tree tree = parse_named_tree(text, "t.toml");
  EXPECT_FALSE(tree.fault) << text;
  named_reading reading("t.toml", false);
  motor_description& m = reading.motor();
  m.grain.emplace();
  m.segments.emplace_back().propellant.emplace().ranges.emplace_back();
  m.propellant.ranges.emplace_back();
  table_reader keys(reading, tree.root, row.table);
  keys.take_rest();
  std::map<std::string, std::string> fields;
  const table_info& table = table_info_of(row.table);
  for (const key_row& other : vocabulary())
    if (other.table == row.table && !opens_a_table(other))
      fields[std::string(other.key)] = shown(other.field(table.record(m, 0)));
  return fields;
}

// Each key reads in its kind into its own field: the other fields of its
// table stay as they are when it is left out, which is what its row says
// (its default, or the record's own start).
TEST(named_vocabulary, every_key_reads_into_a_field_of_its_own) {
  for (const key_row& row : vocabulary()) {
    if (opens_a_table(row)) continue;
    SCOPED_TRACE(dotted_name(row));
    const sample s = sample_of(row);
    const std::map<std::string, std::string> none = fields_read(row, "");
    const std::map<std::string, std::string> given = fields_read(row, std::string(row.key) + " = " + s.toml + "\n");
    for (const auto& [key, value] : given) {
      if (key == row.key) {
        EXPECT_EQ(value, s.field);
        EXPECT_NE(none.at(key), s.field);
      } else {
        EXPECT_EQ(value, none.at(key)) << key << " changed";
      }
    }
    // Left out: the default, in a record read or made by hand alike.
    motor_description fresh;
    fresh.grain.emplace();
    fresh.segments.emplace_back().propellant.emplace().ranges.emplace_back();
    fresh.propellant.ranges.emplace_back();
    const std::string start = shown(row.field(table_info_of(row.table).record(fresh, 0)));
    EXPECT_EQ(none.at(std::string(row.key)), start);
    if (row.absent.rule == key_default::rule::value) {
      EXPECT_EQ(start, row.kind.type == value_type::whole ? std::to_string(static_cast<std::int32_t>(row.absent.value))
                                                          : toml_real(row.absent.value));
    }
  }
}

// The sections of a motor file, each with the table it writes.
struct section {
  named_table table;
  std::string header;
  std::vector<std::string> keys;
};
using motor_text = std::vector<section>;

const motor_text stack_motor = {
    {named_table::top, "", {"titulo = \"V\""}},
    {named_table::propellant, "[propelente]", {"nome = \"KNSB fino\""}},
    {named_table::range, "[[propelente.faixa]]",
     {"pressao_min = 0", "pressao_max = \"10 MPa\"", "a = \"8 mm/s/MPa^n\"", "n = 0.3"}},
    {named_table::segment, "[[segmento]]",
     {"diametro_externo = \"48 mm\"", "diametro_alma = \"18 mm\"", "comprimento = \"75 mm\""}},
    {named_table::segment_propellant, "[segmento.propelente]", {"nome = \"KNDX\""}},
    {named_table::segment_range, "[[segmento.propelente.faixa]]",
     {"pressao_min = 0", "pressao_max = \"10 MPa\"", "a = \"9 mm/s/MPa^n\"", "n = 0.4"}},
    {named_table::segment, "[[segmento]]", {"diametro_externo = \"48 mm\"", "comprimento = \"75 mm\""}},
    {named_table::chamber, "[camara]", {}},
    {named_table::nozzle, "[bocal]", {"diametro_garganta = \"12 mm\"", "diametro_saida = \"30 mm\""}},
    {named_table::simulation, "[simulacao]", {}},
    {named_table::limits, "[limites]", {}},
};

motor_text grain_motor(int type) {
  return {
      {named_table::top, "", {"titulo = \"G\""}},
      {named_table::propellant, "[propelente]",
       {"nome = \"KNSu 65/35\"", "densidade = 1750", "a = 1.007e-4", "n = 0.319"}},
      {named_table::grain, "[grao]",
       {"tipo = " + std::to_string(type), "diametro_externo = \"50 mm\"", "diametro_alma = \"20 mm\"",
        "comprimento = \"100 mm\""}},
      {named_table::nozzle, "[bocal]", {"diametro_garganta = \"12 mm\""}},
  };
}

// The text of `motor` with `line` added to the first section of `table`.
std::string text_of(const motor_text& motor, named_table table = named_table::top, const std::string& line = "") {
  std::string text;
  bool added = line.empty();
  for (const section& s : motor) {
    if (!s.header.empty()) text += s.header + "\n";
    for (const std::string& k : s.keys) text += k + "\n";
    if (!added && s.table == table) text += line + "\n", added = true;
  }
  EXPECT_TRUE(added) << "no section of the table of " << line;
  return text;
}

// The stack with a third segment whose port is drawn.
motor_text outline_motor() {
  motor_text m = stack_motor;
  const auto nozzle = std::find_if(m.begin(), m.end(), [](const section& s) { return s.table == named_table::chamber; });
  m.insert(nozzle, {{named_table::segment, "[[segmento]]",
                     {"diametro_externo = \"48 mm\"", "comprimento = \"75 mm\"", "forma = \"contorno\""}},
                    {named_table::segment_outline, "[segmento.contorno]",
                     {"unidade = \"mm\"", "pontos = [[-8, -6], [8, -6], [0, 10]]"}}});
  return m;
}

const motor_text& motor_with(named_table table) {
  static const motor_text grain = grain_motor(6);
  static const motor_text outline = outline_motor();
  return table == named_table::grain ? grain : table == named_table::segment_outline ? outline : stack_motor;
}

std::string refusal(const std::string& text) {
  try {
    read_named_motor(in_memory_text{text, "m.toml"});
  } catch (const run_error& e) {
    return e.what();
  }
  return "<accepted>";
}

// A key misspelt in its table is offered as the closest; written in another
// table, it is told where it belongs.
TEST(named_vocabulary, a_misspelt_or_misplaced_key_is_told_which_it_is) {
  for (const motor_text* m : {&stack_motor, &motor_with(named_table::grain), &motor_with(named_table::segment_outline)})
    ASSERT_EQ(refusal(text_of(*m)), "<accepted>");
  for (const key_row& row : vocabulary()) {
    SCOPED_TRACE(dotted_name(row));
    const table_info& table = table_info_of(row.table);
    const std::string misspelt = std::string(row.key) + row.key.back();
    const std::string where = table.name.empty() ? "no arquivo" : "em [" + std::string(table.name) + "]";
    EXPECT_NE(refusal(text_of(motor_with(row.table), row.table, misspelt + " = 1"))
                  .find("chave desconhecida \"" + misspelt + "\" " + where + "; a mais próxima é \"" +
                        std::string(row.key) + "\""),
              std::string::npos);
    // The tables of the top level are no key of another table.
    if (row.table == named_table::top && opens_a_table(row)) continue;
    const named_table other = row.table == named_table::nozzle ? named_table::simulation : named_table::nozzle;
    const std::string told = refusal(text_of(stack_motor, other, std::string(row.key) + " = 1"));
    // A segment's propellant takes the keys of [propelente], where they are told to belong.
    const std::string home = row.table == named_table::top
                                 ? "pertence ao topo do arquivo"
                                 : table_shown(table_info_of(mirrored_table(row.table).value_or(row.table)));
    EXPECT_NE(told.find("\"" + std::string(row.key) + "\" pertence a"), std::string::npos) << told;
    EXPECT_NE(told.find(home), std::string::npos) << told;
  }
}

// The sweep sets every real number of the tables it addresses (on a motor
// that reads it), offers it for a misspelt name, and refuses every other key
// as no number it can set.
TEST(named_vocabulary, the_sweep_sets_the_real_numbers) {
  const motor_description stack = read_named_motor(in_memory_text{text_of(stack_motor), "m.toml"});
  std::vector<motor_description> grains;
  for (int type : {4, 10}) grains.push_back(read_named_motor(in_memory_text{text_of(grain_motor(type)), "m.toml"}));
  // The stack with its first segment of each form but the circle.
  std::vector<motor_description> shaped;
  for (const char* keys :
       {"forma = \"finocyl\"\ndiametro_alma = \"16 mm\"\naletas = 6\nlargura_aleta = \"3 mm\"\ncomprimento_aleta = \"8 mm\"",
        "forma = \"estrela\"\npontas = 5\ncomprimento_ponta = \"15 mm\"\nlargura_ponta = \"8 mm\"",
        "forma = \"lua\"\ndiametro_alma = \"14 mm\"\nexcentricidade = \"7 mm\"",
        "forma = \"fenda_c\"\nlargura_fenda = \"6 mm\"\ndeslocamento_fenda = \"-8 mm\"",
        "forma = \"x\"\nlargura_fenda = \"4 mm\"\ncomprimento_fenda = \"15 mm\"",
        "forma = \"tubo_e_haste\"\ndiametro_alma = \"30 mm\"\ndiametro_haste = \"14 mm\"\ndiametro_suporte = \"4 mm\""}) {
    motor_text m = stack_motor;
    for (section& sec : m)
      if (sec.table == named_table::segment) {
        sec.keys = {"diametro_externo = \"48 mm\"", "comprimento = \"75 mm\"", keys};
        break;
      }
    shaped.push_back(read_named_motor(in_memory_text{text_of(m), "m.toml"}));
  }
  for (const key_row& row : vocabulary()) {
    const table_info& table = table_info_of(row.table);
    // The tables under a segment by its number: the first segment has a propellant of its own.
    const std::string name = table.list ? std::string(table.name) + ".1." + std::string(row.key)
                             : row.table == named_table::segment_propellant ? "segmento.1.propelente." + std::string(row.key)
                                                                            : dotted_name(row);
    SCOPED_TRACE(name);
    auto found = [&](const motor_description& m, const std::string& written) -> std::string {
      try {
        const numeric_key k = find_numeric_key(m, written, "--varrer");
        EXPECT_EQ(k.kind, row.kind.unit);
        return "";
      } catch (const run_error& e) {
        return e.what();
      }
    };
    const bool count = row.kind.type == value_type::whole && row.table == named_table::segment;
    if ((row.kind.type != value_type::number || !table.swept) && !count) {
      EXPECT_NE(found(stack, name).find("não é uma chave numérica"), std::string::npos);
      continue;
    }
    std::vector<std::string> refusals;
    if (row.table == named_table::grain) {
      for (const motor_description& g : grains) refusals.push_back(found(g, name));
    } else if (row.table == named_table::segment && row.key != "diametro_alma" &&
               std::find(std::begin(port_shape_keys), std::end(port_shape_keys), row.key) != std::end(port_shape_keys)) {
      // A key of a port's shape: set on a segment of a form that reads it,
      // refused on one that does not.
      EXPECT_NE(found(stack, name).find("que não usa esta chave"), std::string::npos);
      for (const motor_description& m : shaped) refusals.push_back(found(m, name));
    } else {
      refusals.push_back(found(stack, name));
    }
    const bool set = std::find(refusals.begin(), refusals.end(), "") != refusals.end();
    // This motor's propellants burn by ranges: a or n alone would replace the law.
    const bool law = (row.table == named_table::propellant || row.table == named_table::segment_propellant) &&
                     (row.key == "a" || row.key == "n");
    if (row.table == named_table::limits) {
      EXPECT_FALSE(set);
      EXPECT_NE(refusals.front().find("um limite só muda os avisos"), std::string::npos);
    } else if (law) {
      EXPECT_FALSE(set);
      EXPECT_NE(refusals.front().find("não tem a e n próprios"), std::string::npos) << refusals.front();
    } else {
      EXPECT_TRUE(set) << refusals.front();
    }
    EXPECT_NE(found(stack, name + name.back()).find("a mais próxima é '" + name + "'"), std::string::npos);
  }
}

// The converter writes each key that the 25 values say under its table, each
// field of the parameter file once, and the run of the text it writes names
// each field by the line of its key.
TEST(named_vocabulary, the_converter_writes_the_keys_of_the_parameter_file) {
  std::set<parameter_field> fields;
  for (const key_row& row : vocabulary()) {
    if (!row.parameter) continue;
    EXPECT_TRUE(fields.insert(*row.parameter).second) << row.key;
    EXPECT_NE(row.converted, nullptr) << row.key;
    EXPECT_EQ(named_key_of(*row.parameter), key_label(table_info_of(row.table).name, row.key));
  }
  EXPECT_EQ(fields.size(), static_cast<std::size_t>(parameter_field_count));

  // A cone with its plug, its law from a table: every field has its key.
  run_parameters p = tervol_test::knsu_motor();
  p.parameter_file_name = make_text("motor.par");
  p.title = make_text("Convertido");
  p.grain_type = 10;
  p.cone_diameter_1 = 0.01;
  p.cone_diameter_2 = 0.02;
  p.plug_length = 0.005;
  p.tab_pq = 1;
  p.prop = 2;
  p.burn_rate_table_name = "pq.txt";
  const std::string text = named_motor_text(p);

  // The keys written, by table, with their lines.
  std::map<std::string, long> written;
  std::string table;
  long number = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    if (line.starts_with("[")) {
      table = line.substr(1, line.size() - 2);
    } else if (const std::size_t eq = line.find(" = "); eq != std::string::npos && !line.starts_with("#")) {
      written[(table.empty() ? "" : table + ".") + line.substr(0, eq)] = number;
    }
  }
  std::set<std::string> said;
  for (const key_row& row : vocabulary())
    if (row.converted && !row.converted(p, row).empty()) said.insert(dotted_name(row));
  std::set<std::string> keys;
  for (const auto& [key, line] : written) keys.insert(key);
  EXPECT_EQ(keys, said);

  const run_parameters back = run_input_of(read_named_motor(in_memory_text{text, "c.toml"})).params;
  for (const key_row& row : vocabulary()) {
    if (!row.parameter) continue;
    EXPECT_EQ(back.line_of[*row.parameter], written.at(dotted_name(row))) << row.key;
  }
}

}  // namespace
}  // namespace tervol

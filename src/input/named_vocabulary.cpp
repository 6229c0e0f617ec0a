#include "input/named_vocabulary.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "records/text.h"

namespace tervol {

namespace {

// ---- where the values go
// A member of a table's record as the row's field; a row of another table's
// record is a fault of the vocabulary, which its test catches.
template <auto member>
field_ref field(record_ref record) {
  return []<class Record, class Field>(Field Record::*m, record_ref r) -> field_ref {
    return &(std::get<Record*>(r)->*m);
  }(member, record);
}

// A key of a segment's port shape.
template <auto member>
field_ref shape_field(record_ref record) {
  return &(std::get<segment_description*>(record)->port.*member);
}

// ---- what the converter writes
std::string value_text(double v) { return toml_real(v); }
std::string value_text(std::int32_t v) { return std::to_string(v); }

// A field of the parameter file as it stands.
template <auto member>
std::string given(const run_parameters& p, const key_row&) {
  return value_text(p.*member);
}

// The key's default: what the 25 values always mean.
std::string the_default(const run_parameters&, const key_row& row) { return toml_real(row.absent.value); }

std::string title_text(const run_parameters& p, const key_row&) {
  return toml_string(p.title.substr(0, trimmed_length(p.title)));
}

std::string propellant_name_text(const run_parameters& p, const key_row&) {
  if (p.prop < 0 || p.prop >= propellant_count) return "";
  return toml_string(original_propellant_names[p.prop]);
}

// The burn-rate table, for tab_pq = 1.
std::string table_text(const run_parameters& p, const key_row&) {
  return p.tab_pq == 1 ? toml_string(p.burn_rate_table_name) : std::string();
}

// ---- the kinds
constexpr key_kind measured(quantity q) { return {value_type::number, q}; }
constexpr key_kind plain{value_type::number, std::nullopt};
constexpr key_kind whole{value_type::whole, std::nullopt};
constexpr key_kind text{value_type::text, std::nullopt};
constexpr key_kind boolean{value_type::boolean, std::nullopt};
constexpr key_kind points{value_type::points, std::nullopt};
constexpr key_kind faces{value_type::faces, std::nullopt};
constexpr key_kind delays{value_type::delays, std::nullopt};
constexpr key_kind table{value_type::table, std::nullopt};
constexpr key_kind tables{value_type::tables, std::nullopt};
constexpr key_kind length = measured(quantity::length);
constexpr key_kind pressure = measured(quantity::pressure);

constexpr key_default required{key_default::rule::required};
constexpr key_default optional{key_default::rule::record};
constexpr key_default fallback(double v) { return {key_default::rule::value, v}; }

using enum named_table;
using pf = parameter_field;
using rp = run_parameters;

// A key is added by its row here and its field in the motor record
// (model/motor.h). The reader of its table then reads it with the rest, the
// key checks and their suggestions know it, the sweep sets it when it is a
// real number of a table the sweep addresses, and the converter writes it
// when it has a text for the parameter file's motor. What its value may not
// be beside the others is checked by the reader of its table.
// clang-format off
const key_row rows[] = {
  // table       key                           kind                                   left out          field                                                      parameter file
  {top,        "titulo",                     text,                                   required,         field<&motor_description::title>,                          pf::title, title_text},
  {top,        "propelente",                 table,                                  required,         nullptr,                                                   {}, nullptr},
  {top,        "grao",                       table,                                  optional,         nullptr,                                                   {}, nullptr},
  {top,        "segmento",                   tables,                                 optional,         nullptr,                                                   {}, nullptr},
  {top,        "camara",                     table,                                  optional,         nullptr,                                                   {}, nullptr},
  {top,        "bocal",                      table,                                  required,         nullptr,                                                   {}, nullptr},
  {top,        "simulacao",                  table,                                  optional,         nullptr,                                                   {}, nullptr},
  {top,        "limites",                    table,                                  optional,         nullptr,                                                   {}, nullptr},

  {grain,      "tipo",                       whole,                                  required,         field<&grain_description::type>,                           pf::grain_type, given<&rp::grain_type>},
  {grain,      "diametro_externo",           length,                                 fallback(0),      field<&grain_description::outer_diameter>,                 pf::grain_outer_diameter, given<&rp::grain_outer_diameter>},
  {grain,      "diametro_alma",              length,                                 fallback(0),      field<&grain_description::core_diameter>,                  pf::grain_core_diameter, given<&rp::grain_core_diameter>},
  {grain,      "comprimento",                length,                                 fallback(0),      field<&grain_description::length>,                         pf::grain_length, given<&rp::grain_length>},
  {grain,      "quadros_a_cada",             whole,                                  fallback(0),      field<&grain_description::frames_every>,                   pf::freq, given<&rp::freq>},
  {grain,      "taxa_ativacao",              measured(quantity::speed),              fallback(0),      field<&grain_description::activation_rate>,                pf::activation_rate, given<&rp::activation_rate>},
  {grain,      "diametro_cone_1",            length,                                 fallback(0),      field<&grain_description::cone_diameter_1>,                pf::cone_diameter_1, given<&rp::cone_diameter_1>},
  {grain,      "diametro_cone_2",            length,                                 fallback(0),      field<&grain_description::cone_diameter_2>,                pf::cone_diameter_2, given<&rp::cone_diameter_2>},
  {grain,      "comprimento_tampao",         length,                                 fallback(0),      field<&grain_description::plug_length>,                    pf::plug_length, given<&rp::plug_length>},

  {segment,    "diametro_externo",           length,                                 required,         field<&segment_description::outer_diameter>,               {}, nullptr},
  {segment,    "diametro_alma",              length,                                 fallback(0),      field<&segment_description::core_diameter>,                {}, nullptr},
  {segment,    "comprimento",                length,                                 required,         field<&segment_description::length>,                       {}, nullptr},
  {segment,    "faces",                      faces,                                  optional,         field<&segment_description::faces>,                        {}, nullptr},
  {segment,    "espacamento",                length,                                 fallback(0),      field<&segment_description::spacing>,                      {}, nullptr},
  {segment,    "forma",                      text,                                   optional,         field<&segment_description::form>,                         {}, nullptr},
  {segment,    "aletas",                     whole,                                  optional,         shape_field<&port_shape::fins>,                            {}, nullptr},
  {segment,    "largura_aleta",              length,                                 optional,         shape_field<&port_shape::fin_width>,                       {}, nullptr},
  {segment,    "comprimento_aleta",          length,                                 optional,         shape_field<&port_shape::fin_length>,                      {}, nullptr},
  {segment,    "aletas_invertidas",          boolean,                                optional,         shape_field<&port_shape::inverted_fins>,                   {}, nullptr},
  {segment,    "pontas",                     whole,                                  optional,         shape_field<&port_shape::points>,                          {}, nullptr},
  {segment,    "comprimento_ponta",          length,                                 optional,         shape_field<&port_shape::point_length>,                    {}, nullptr},
  {segment,    "largura_ponta",              length,                                 optional,         shape_field<&port_shape::point_width>,                     {}, nullptr},
  {segment,    "excentricidade",             length,                                 optional,         shape_field<&port_shape::eccentricity>,                    {}, nullptr},
  {segment,    "largura_fenda",              length,                                 optional,         shape_field<&port_shape::slot_width>,                      {}, nullptr},
  {segment,    "deslocamento_fenda",         length,                                 optional,         shape_field<&port_shape::slot_offset>,                     {}, nullptr},
  {segment,    "comprimento_fenda",          length,                                 optional,         shape_field<&port_shape::slot_length>,                     {}, nullptr},
  {segment,    "diametro_haste",             length,                                 optional,         shape_field<&port_shape::rod_diameter>,                    {}, nullptr},
  {segment,    "diametro_suporte",           length,                                 optional,         shape_field<&port_shape::support_diameter>,                {}, nullptr},
  {segment,    "propelente",                 table,                                  optional,         nullptr,                                                   {}, nullptr},
  {segment,    "contorno",                   table,                                  optional,         nullptr,                                                   {}, nullptr},

  {segment_outline, "unidade",               text,                                   required,         field<&outline_description::unit>,                         {}, nullptr},
  {segment_outline, "pontos",                points,                                 required,         field<&outline_description::points>,                       {}, nullptr},

  {propellant, "nome",                       text,                                   optional,         field<&propellant_description::name>,                      pf::prop, propellant_name_text},
  {propellant, "densidade",                  measured(quantity::density),            optional,         field<&propellant_description::density>,                   pf::propellant_density, given<&rp::propellant_density>},
  {propellant, "a",                          measured(quantity::burn_rate_coefficient), optional,      field<&propellant_description::a>,                         pf::a, given<&rp::a>},
  {propellant, "n",                          plain,                                  optional,         field<&propellant_description::n>,                         pf::n, given<&rp::n>},
  {propellant, "tabela",                     text,                                   optional,         field<&propellant_description::table>,                     pf::tab_pq, table_text},
  {propellant, "k",                          plain,                                  optional,         field<&propellant_description::k>,                         {}, nullptr},
  {propellant, "k_bifasico",                 plain,                                  optional,         field<&propellant_description::k_two_phase>,               {}, nullptr},
  {propellant, "massa_molar",                measured(quantity::molar_mass),         optional,         field<&propellant_description::molar_mass>,                {}, nullptr},
  {propellant, "temperatura_chama",          measured(quantity::temperature),        optional,         field<&propellant_description::flame_temperature>,         {}, nullptr},
  {propellant, "pressao_ensaio_min",         pressure,                               optional,         field<&propellant_description::test_pressure_min>,         {}, nullptr},
  {propellant, "pressao_ensaio_max",         pressure,                               optional,         field<&propellant_description::test_pressure_max>,         {}, nullptr},
  {propellant, "faixa",                      tables,                                 optional,         nullptr,                                                   {}, nullptr},

  {range,      "pressao_min",                pressure,                               required,         field<&burn_rate_range::p_min>,                            {}, nullptr},
  {range,      "pressao_max",                pressure,                               required,         field<&burn_rate_range::p_max>,                            {}, nullptr},
  {range,      "a",                          measured(quantity::burn_rate_coefficient), required,      field<&burn_rate_range::a>,                                {}, nullptr},
  {range,      "n",                          plain,                                  required,         field<&burn_rate_range::n>,                                {}, nullptr},

  {chamber,    "diametro_interno",           length,                                 optional,         field<&case_description::inner_diameter>,                  {}, nullptr},
  {chamber,    "comprimento",                length,                                 optional,         field<&case_description::length>,                          {}, nullptr},
  {chamber,    "diametro_motor",             length,                                 optional,         field<&case_description::motor_diameter>,                  {}, nullptr},
  {chamber,    "comprimento_motor",          length,                                 optional,         field<&case_description::motor_length>,                    {}, nullptr},
  {chamber,    "massa_vazia",                measured(quantity::mass),               optional,         field<&case_description::empty_mass>,                      {}, nullptr},
  {chamber,    "atrasos",                    delays,                                 optional,         field<&case_description::delays>,                          {}, nullptr},

  {nozzle,     "diametro_garganta",          length,                                 required,         field<&nozzle_description::throat_diameter>,               pf::throat_diameter, given<&rp::throat_diameter>},
  {nozzle,     "diametro_saida",             length,                                 optional,         field<&nozzle_description::exit_diameter>,                 {}, nullptr},
  {nozzle,     "semiangulo_divergente",      measured(quantity::angle),              fallback(15),     field<&nozzle_description::divergent_half_angle>,          {}, nullptr},
  {nozzle,     "eficiencia",                 plain,                                  fallback(1.0),    field<&nozzle_description::efficiency>,                    {}, the_default},
  {nozzle,     "coeficiente_descarga",       plain,                                  fallback(0.95),   field<&nozzle_description::Cd>,                            pf::Cd, given<&rp::Cd>},
  {nozzle,     "eficiencia_temperatura",     plain,                                  fallback(0.95),   field<&nozzle_description::Et>,                            pf::Et, given<&rp::Et>},

  {simulation, "pressao_ambiente",           pressure,                               fallback(101325), field<&simulation_settings::atmospheric_pressure>,         pf::atmospheric_pressure, given<&rp::atmospheric_pressure>},
  {simulation, "passo_tempo",                measured(quantity::time),               fallback(1e-3),   field<&simulation_settings::time_step>,                    pf::time_step, given<&rp::time_step>},
  {simulation, "passos_max",                 whole,                                  fallback(100000), field<&simulation_settings::max_steps>,                    pf::max_steps, given<&rp::max_steps>},
  {simulation, "iteracoes_max",              whole,                                  fallback(200),    field<&simulation_settings::max_iterations>,               pf::max_iterations, given<&rp::max_iterations>},
  {simulation, "tolerancia",                 pressure,                               fallback(0.1),    field<&simulation_settings::tolerance>,                    pf::tolerance, given<&rp::tolerance>},
  {simulation, "relaxacao",                  plain,                                  fallback(0.25),   field<&simulation_settings::relax>,                        pf::relax, given<&rp::relax>},
  {simulation, "passo_inicial",              pressure,                               fallback(100),    field<&simulation_settings::ho>,                           pf::ho, given<&rp::ho>},

  {limits,     "pressao_maxima",             pressure,                               optional,         field<&limits_description::max_pressure>,                  {}, nullptr},
  {limits,     "fluxo_maximo",               measured(quantity::mass_flux),          optional,         field<&limits_description::max_port_flux>,                 {}, nullptr},
  {limits,     "razao_alma_garganta_minima", plain,                                  optional,         field<&limits_description::min_port_to_throat_ratio>,      {}, nullptr},
};

// The record of each table in a motor; a list's is the `index`-th of the
// motor's.
const table_info tables_of_file[] = {
  {top,        "",                 false, false, [](motor_description& m, std::size_t) -> record_ref { return &m; }},
  {grain,      "grao",             false, true,  [](motor_description& m, std::size_t) -> record_ref { return &m.grain.value(); }},
  {segment,    "segmento",         true,  true,  [](motor_description& m, std::size_t k) -> record_ref { return &m.segments.at(k); }},
  {segment_outline, "segmento.contorno", false, false, [](motor_description& m, std::size_t k) -> record_ref { return &m.segments.at(k).outline; }},
  {propellant, "propelente",       false, true,  [](motor_description& m, std::size_t) -> record_ref { return &m.propellant; }},
  {range,      "propelente.faixa", true,  false, [](motor_description& m, std::size_t k) -> record_ref { return &m.propellant.ranges.at(k); }},
  {chamber,    "camara",           false, true,  [](motor_description& m, std::size_t) -> record_ref { return &m.chamber; }},
  {nozzle,     "bocal",            false, true,  [](motor_description& m, std::size_t) -> record_ref { return &m.nozzle; }},
  {simulation, "simulacao",        false, true,  [](motor_description& m, std::size_t) -> record_ref { return &m.simulation; }},
  {limits,     "limites",          false, true,  [](motor_description& m, std::size_t) -> record_ref { return &m.limits; }},
  {segment_propellant, "segmento.propelente", false, true,
   [](motor_description& m, std::size_t k) -> record_ref { return &m.segments.at(k).propellant.value(); }},
  // The ranges of the segment being read, the last of the motor's.
  {segment_range, "segmento.propelente.faixa", true, false,
   [](motor_description& m, std::size_t k) -> record_ref { return &m.segments.back().propellant.value().ranges.at(k); }},
};
// clang-format on

// The rows of the file: those above, then the keys of each table that takes
// another's (a segment's propellant), as that table's own rows. They are
// not keys of the parameter file: the 25 values say only the motor's
// propellant. The pressures of the static firing that calibrated a
// propellant are the motor's alone: its warning is the motor's.
std::vector<key_row> all_rows() {
  std::vector<key_row> all(std::begin(rows), std::end(rows));
  for (const table_info& t : tables_of_file) {
    const std::optional<named_table> mirrored = mirrored_table(t.id);
    if (!mirrored) continue;
    for (const key_row& row : rows) {
      if (row.table != *mirrored || row.key == "pressao_ensaio_min" || row.key == "pressao_ensaio_max") continue;
      key_row own = row;
      own.table = t.id;
      own.parameter = std::nullopt;
      own.converted = nullptr;
      all.push_back(own);
    }
  }
  return all;
}

}  // namespace

std::optional<named_table> mirrored_table(named_table table) {
  if (table == segment_propellant) return propellant;
  if (table == segment_range) return range;
  return std::nullopt;
}

std::span<const key_row> vocabulary() {
  static const std::vector<key_row> all = all_rows();
  return all;
}

std::span<const table_info> named_tables() { return tables_of_file; }

const table_info& table_info_of(named_table table) {
  for (const table_info& t : tables_of_file)
    if (t.id == table) return t;
  throw std::logic_error("a table outside the vocabulary");
}

const table_info* find_table(std::string_view name) {
  for (const table_info& t : tables_of_file)
    if (t.name == name) return &t;
  return nullptr;
}

const table_info& table_opened_by(const key_row& row) {
  const table_info* t = find_table(dotted_name(row));
  if (t == nullptr) throw std::logic_error("a key that opens no table of the vocabulary");
  return *t;
}

const key_row* find_key(named_table table, std::string_view key) {
  for (const key_row& row : vocabulary())
    if (row.table == table && row.key == key) return &row;
  return nullptr;
}

const key_row* row_of(parameter_field field) {
  for (const key_row& row : vocabulary())
    if (row.parameter == field) return &row;
  return nullptr;
}

std::string dotted_name(const key_row& row) { return dotted_name(table_info_of(row.table).name, row.key); }

std::string dotted_name(std::string_view table, std::string_view key) {
  if (table.empty()) return std::string(key);
  return std::string(table) + "." + std::string(key);
}

std::string table_shown(const table_info& table) {
  if (table.list) return "[[" + std::string(table.name) + "]]";
  return "[" + std::string(table.name) + "]";
}

std::string toml_string(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string toml_real(double v) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, ec == std::errc() ? end : buf);
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";  // "n": inf and nan
  return s;
}

}  // namespace tervol

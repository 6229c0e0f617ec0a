// The named motor file read from memory: units and bare SI numbers give the
// same doubles, defaults and lines are as documented, faults of the file are
// refused by their key, the case of the motor files is the
// [camara] table's, and the converter's text reads back as the motor it was
// written from. Then the run of a named motor: which model it runs and with
// which values, and the refusals of a propellant of one's own, each before
// anything is written.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "input/named_motor.h"
#include "records/error.h"
#include "records/text.h"
#include "records/reader.h"

namespace {

using tervol::in_memory_text;
using tervol::motor_description;
using tervol::run_parameters;

motor_description read(const std::string& text) { return tervol::read_named_motor(in_memory_text{text, "m.toml"}); }

run_parameters run_of(const std::string& text) { return tervol::run_input_of(read(text)).params; }

std::string refusal(const std::string& text) {
  try {
    run_of(text);
  } catch (const tervol::run_error& e) {
    return e.what();
  }
  return "<accepted>";
}

// Every field of the parameter file, bit for bit.
void expect_same_fields(const run_parameters& a, const run_parameters& b) {
  EXPECT_EQ(a.title, b.title);
  const double run_parameters::*reals[] = {
      &run_parameters::throat_diameter, &run_parameters::grain_outer_diameter, &run_parameters::grain_core_diameter,
      &run_parameters::grain_length,    &run_parameters::activation_rate,      &run_parameters::cone_diameter_2,
      &run_parameters::cone_diameter_1, &run_parameters::plug_length,          &run_parameters::propellant_density,
      &run_parameters::a,               &run_parameters::n,                    &run_parameters::atmospheric_pressure,
      &run_parameters::time_step,       &run_parameters::tolerance,            &run_parameters::relax,
      &run_parameters::ho,              &run_parameters::Cd,                   &run_parameters::Et};
  for (auto field : reals) {
    EXPECT_EQ(a.*field, b.*field);
    EXPECT_EQ(std::signbit(a.*field), std::signbit(b.*field));
  }
  const std::int32_t run_parameters::*integers[] = {&run_parameters::grain_type, &run_parameters::freq,
                                                    &run_parameters::max_steps,  &run_parameters::max_iterations,
                                                    &run_parameters::tab_pq,     &run_parameters::prop};
  for (auto field : integers) EXPECT_EQ(a.*field, b.*field);
  EXPECT_EQ(a.burn_rate_table_name, b.burn_rate_table_name);
}

const std::string minimal =
    "titulo = \"M\"\n"
    "[propelente]\nnome = \"KNSu 65/35\"\ndensidade = 1750\na = 1.007e-4\nn = 0.319\n"
    "[grao]\ntipo = 6\ndiametro_externo = 0.05\ndiametro_alma = 0.02\ncomprimento = 0.1\n"
    "[bocal]\ndiametro_garganta = 0.012\n";

TEST(named_motor, units_give_the_bare_numbers) {
  const std::string bare =
      "titulo = \"M\"\n"
      "[propelente]\nnome = \"KNSu 60/40\"\ndensidade = 1750\na = 1.007e-4\nn = 0.319\n"
      "[grao]\ntipo = 10\ndiametro_externo = 0.0254\ndiametro_alma = 0.01\ncomprimento = 0.047625\n"
      "diametro_cone_1 = 0.0123\ndiametro_cone_2 = 0.02\ncomprimento_tampao = 0.005\n"
      "[bocal]\ndiametro_garganta = 0.008\n"
      "[simulacao]\npressao_ambiente = 101325\npasso_tempo = 0.0005\ntolerancia = 0.1\npasso_inicial = 100\n";
  const std::string with_units =
      "titulo = \"M\"\n"
      "[propelente]\nnome = \"KNSu 60/40\"\ndensidade = \"1.75 g/cm3\"\na = \"1.007e-4 m/s/Pa^n\"\nn = 0.319\n"
      "[grao]\ntipo = 10\ndiametro_externo = \"25.4 mm\"\ndiametro_alma = \"1 cm\"\ncomprimento = \"1.875 in\"\n"
      "diametro_cone_1 = \"12.3 mm\"\ndiametro_cone_2 = \"2 cm\"\ncomprimento_tampao = \"5 mm\"\n"
      "[bocal]\ndiametro_garganta = \"8 mm\"\n"
      "[simulacao]\npressao_ambiente = \"1 atm\"\npasso_tempo = \"0.5 ms\"\ntolerancia = \"0.1 Pa\"\n"
      "passo_inicial = \"0.1 kPa\"\n";
  expect_same_fields(run_of(bare), run_of(with_units));
}

TEST(named_motor, defaults_and_lines) {
  const run_parameters p = run_of(minimal);
  EXPECT_EQ(p.title, tervol::make_text("M"));
  EXPECT_EQ(p.prop, 0);
  EXPECT_EQ(p.tab_pq, 0);
  EXPECT_EQ(p.freq, 0);
  EXPECT_EQ(p.cone_diameter_1, 0.0);
  EXPECT_EQ(p.atmospheric_pressure, 101325.0);
  EXPECT_EQ(p.time_step, 1e-3);
  EXPECT_EQ(p.max_steps, 100000);
  EXPECT_EQ(p.max_iterations, 200);
  EXPECT_EQ(p.tolerance, 0.1);
  EXPECT_EQ(p.relax, 0.25);
  EXPECT_EQ(p.ho, 100.0);
  EXPECT_EQ(p.Cd, 0.95);
  EXPECT_EQ(p.Et, 0.95);
  // A key's own line; a key left out, its table's.
  EXPECT_EQ(p.line_of[tervol::parameter_field::title], 1);
  EXPECT_EQ(p.line_of[tervol::parameter_field::n], 6);
  EXPECT_EQ(p.line_of[tervol::parameter_field::grain_length], 11);
  EXPECT_EQ(p.line_of[tervol::parameter_field::throat_diameter], 13);
  EXPECT_EQ(p.line_of[tervol::parameter_field::plug_length], 7);
  EXPECT_EQ(p.line_of[tervol::parameter_field::relax], 1);  // no [simulacao]
}

TEST(named_motor, forms_that_read_the_same) {
  const run_parameters plain = run_of(minimal);
  std::string crlf;
  for (char c : minimal) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  expect_same_fields(plain, run_of("\xEF\xBB\xBF" + minimal));
  expect_same_fields(plain, run_of(crlf));
  // Names of the original propellants in any case; integers where reals go.
  std::string other = minimal;
  other.replace(other.find("KNSu 65/35"), 10, "knsu 65/35");
  other.replace(other.find("1750"), 4, "1750.0");
  expect_same_fields(plain, run_of(other));
  // The table gives tab_pq = 1, a and n then optional.
  std::string table = minimal;
  table.replace(table.find("a = 1.007e-4\nn = 0.319\n"), 23, "tabela = \"pq.txt\"\n");
  const run_parameters t = run_of(table);
  EXPECT_EQ(t.tab_pq, 1);
  EXPECT_EQ(t.burn_rate_table_name, "pq.txt");
  EXPECT_EQ(t.a, 0.0);
}

// What this version cannot run yet is read, checked and refused by its key.
TEST(named_motor, faults_of_the_file_are_refused_by_key) {
  const std::string head = "titulo = \"M\"\n";
  const std::string prop = "[propelente]\nnome = \"KNSu 65/35\"\ndensidade = 1750\na = 1.007e-4\nn = 0.319\n";
  const std::string grain = "[grao]\ntipo = 6\ndiametro_externo = 0.05\ndiametro_alma = 0.02\ncomprimento = 0.1\n";
  const std::string nozzle = "[bocal]\ndiametro_garganta = 0.012\n";
  const std::string later = " ainda não está disponível nesta versão do tervol";
  auto with_case = [&](const std::string& chamber) { return head + prop + grain + nozzle + "[camara]\n" + chamber; };
  auto delay_refused = [](int line, const std::string& value) {
    return "m.toml, linha " + std::to_string(line) +
           ": [camara] atrasos: o atraso deve ser um número inteiro de segundos de 0 a 99 (" + value +
           " s); \"P\" é o motor tampado";
  };
  struct feature_case {
    const char* name;
    std::string text;
    std::string report;
  };
  const feature_case cases[] = {
      // Errors of the file, not features to come.
      {"a case narrower than its grain", head + prop + grain + nozzle + "[camara]\ndiametro_motor = 0.049\n",
       "m.toml, linha 15: [camara] diametro_motor: o motor (4.900E-02 m) é mais estreito que o grão "
       "(diametro_externo = 5.000E-02 m)"},
      {"a case shorter than type 10's grain and plug",
       head + prop + "[grao]\ntipo = 10\ndiametro_externo = 0.05\ncomprimento = 0.1\ndiametro_cone_1 = 0.01\n"
                     "diametro_cone_2 = 0.02\ncomprimento_tampao = 0.02\n" + nozzle +
           "[camara]\ncomprimento_motor = 0.11\n",
       "m.toml, linha 17: [camara] comprimento_motor: o motor (1.100E-01 m) é mais curto que o grão (1.200E-01 m)"},
      {"chamber bore of a [grao] motor", head + prop + grain + nozzle + "[camara]\ndiametro_interno = 0.05\n",
       "m.toml, linha 15: [camara] diametro_interno: só vale para uma pilha de segmentos; num motor [grao] a câmara "
       "é o envelope do grão"},
      {"constants of an original propellant", head + prop + "k = 1.13\n" + grain + nozzle,
       "m.toml, linha 7: [propelente] k: as propriedades de KNSu 65/35 vêm dos ajustes do modelo original; retire "
       "esta chave"},
      {"original propellant without density", head + "[propelente]\nnome = \"KNSu 70/30\"\na = 1e-4\nn = 0.3\n" +
                                                  grain + nozzle,
       "m.toml, linha 2: [propelente] densidade: chave obrigatória ausente"},
      {"propellant in full without k",
       head + "[propelente]\ndensidade = 1800\na = 1e-4\nn = 0.3\nmassa_molar = 40\ntemperatura_chama = 1600\n" +
           grain + nozzle,
       "m.toml, linha 2: [propelente] k: chave obrigatória ausente"},
      {"a without n", head + "[propelente]\nnome = \"KNSu 65/35\"\ndensidade = 1750\na = 1e-4\n" + grain + nozzle,
       "m.toml, linha 5: [propelente] n: chave obrigatória ausente"},
      {"unknown face", head + prop + nozzle + "[[segmento]]\ndiametro_externo = 0.05\ncomprimento = 0.1\n"
                                              "faces = [\"alma\", \"lateral\"]\n",
       "m.toml, linha 12: [segmento] faces: face desconhecida \"lateral\"; as faces são \"alma\", \"externa\", "
       "\"dianteira\" e \"traseira\""},
      {"segment port too wide", head + prop + nozzle + "[[segmento]]\ndiametro_externo = 0.05\ncomprimento = 0.1\n"
                                                      "diametro_alma = 0.05\n",
       "m.toml, linha 9: [[segmento]] 1 diametro_alma: a alma do segmento 1 deve ser zero ou menor que o diâmetro "
       "externo (5.000E-02 m)"},
      {"half angle without exit", head + prop + grain + nozzle + "semiangulo_divergente = 12\n",
       "m.toml, linha 14: [bocal] semiangulo_divergente: só vale com diametro_saida (sem ele a expansão é ideal)"},
      {"type of too many bits", head + prop + "[grao]\ntipo = 4294967302\n" + nozzle,
       "m.toml, linha 8: [grao] tipo: número inteiro fora do intervalo de 32 bits"},
      {"infinite length", head + prop + "[grao]\ntipo = 6\ncomprimento = inf\n" + nozzle,
       "m.toml, linha 9: [grao] comprimento: o valor deve ser um número finito"},
      {"delays that are no list", head + prop + grain + nozzle + "[camara]\natrasos = \"4\"\n",
       "m.toml, linha 15: [camara] atrasos: esperada uma lista de atrasos em s, ou \"P\" (tampado)"},
      // A simulator keeps the whole seconds of a delay, and reads 100 s as none.
      {"fractional delay", with_case("atrasos = [4, 6.5]\n"), delay_refused(15, "6.500E+00")},
      {"fractional delay in ms", with_case("atrasos = [\n  4,\n  \"6500 ms\"]\n"), delay_refused(17, "6.500E+00")},
      {"delay of 100 s", with_case("atrasos = [100]\n"), delay_refused(15, "1.000E+02")},
      {"negative delay", with_case("atrasos = [-1]\n"), delay_refused(15, "-1.000E+00")},
  };
  for (const feature_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(refusal(c.text), c.report);
  }
}

// The [limites] of the design checks: each given one is the user's, each left
// out the default, said to be so; without the table every limit is the
// built-in default. They change nothing else of the run.
TEST(run_input_of, limits_of_the_design_checks) {
  using tervol::limit_origin;
  const tervol::run_input plain = tervol::run_input_of(read(minimal));
  for (const tervol::design_limit* l : {&plain.limits.pressure, &plain.limits.port_flux, &plain.limits.port_to_throat})
    EXPECT_EQ(l->origin, limit_origin::built_in);
  EXPECT_EQ(plain.limits.pressure.value, tervol::chamber_pressure_limit);
  EXPECT_EQ(plain.limits.port_flux.value, tervol::port_mass_flux_limit);
  EXPECT_EQ(plain.limits.port_to_throat.value, tervol::min_port_to_throat_ratio);

  const tervol::run_input own = tervol::run_input_of(read(minimal + "[limites]\npressao_maxima = \"6.9 MPa\"\n"
                                                                    "fluxo_maximo = \"1 lb/in2/s\"\n"));
  EXPECT_EQ(own.limits.pressure.value, 6.9e6);
  EXPECT_EQ(own.limits.pressure.origin, limit_origin::given);
  EXPECT_EQ(own.limits.port_flux.value, 703.0695796391593);  // 0.45359237 / 0.0254^2
  EXPECT_EQ(own.limits.port_flux.origin, limit_origin::given);
  EXPECT_EQ(own.limits.port_to_throat.value, tervol::min_port_to_throat_ratio);
  EXPECT_EQ(own.limits.port_to_throat.origin, limit_origin::standard);
  EXPECT_FALSE(own.named);  // still the 25-value motor
  expect_same_fields(own.params, plain.params);

  const tervol::run_input ratio = tervol::run_input_of(read(minimal + "[limites]\nrazao_alma_garganta_minima = 1\n"));
  EXPECT_EQ(ratio.limits.port_to_throat.value, 1);
  EXPECT_EQ(ratio.limits.pressure.origin, limit_origin::standard);
  EXPECT_EQ(refusal(minimal + "[limites]\nfluxo_maximo = 0\n"),
            "m.toml, linha 15: [limites] fluxo_maximo: o valor deve ser positivo (0.000E+00)");
}

// The case of the motor files: the [camara] table's values, a [grao] motor's
// unset ones left to the grain; none without the table, so that such a motor
// writes the files of its 25-value twin.
TEST(named_motor, case_of_the_motor_files) {
  const std::string motor = "titulo = \"M\"\n[propelente]\nnome = \"KNSu 65/35\"\ndensidade = 1750\na = 1.007e-4\n"
                            "n = 0.319\n[grao]\ntipo = 6\ndiametro_externo = 0.05\ncomprimento = 0.1\n"
                            "[bocal]\ndiametro_garganta = 0.012\n";
  EXPECT_EQ(tervol::motor_file_case_of(read(motor)), std::nullopt);
  const motor_description described =
      read(motor + "[camara]\ndiametro_motor = \"54 mm\"\nmassa_vazia = \"0.62 kg\"\natrasos = [7, \"4000 ms\", 0, 99.0]\n");
  EXPECT_EQ(refusal(motor + "[camara]\ndiametro_motor = \"54 mm\"\nmassa_vazia = \"0.62 kg\"\n"), "<accepted>");
  const std::optional<tervol::motor_file_case> c = tervol::motor_file_case_of(described);
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->motor_diameter, 0.054);
  EXPECT_EQ(c->motor_length, std::nullopt);
  EXPECT_EQ(c->empty_mass, 0.62);
  EXPECT_EQ(c->delays, (std::vector<double>{7, 4, 0, 99}));  // the motor files sort them
  const std::optional<tervol::motor_file_case> plugged = tervol::motor_file_case_of(read(motor + "[camara]\n"));
  ASSERT_TRUE(plugged.has_value());
  EXPECT_TRUE(plugged->delays.empty());
  EXPECT_EQ(plugged->empty_mass, std::nullopt);

  // A stack's motor is its chamber, unless the file gives the motor's size.
  const std::string stack = "titulo = \"S\"\n[propelente]\nnome = \"KNSB fino\"\n[bocal]\ndiametro_garganta = 0.012\n"
                            "[[segmento]]\ndiametro_externo = 0.048\ncomprimento = 0.075\nespacamento = 0.003\n"
                            "[[segmento]]\ndiametro_externo = 0.046\ncomprimento = 0.07\n";
  const std::optional<tervol::motor_file_case> chamber = tervol::motor_file_case_of(read(stack));
  ASSERT_TRUE(chamber.has_value());
  EXPECT_EQ(chamber->motor_diameter, 0.048);
  EXPECT_EQ(chamber->motor_length, 0.075 + 0.003 + 0.07);
  const std::optional<tervol::motor_file_case> bored =
      tervol::motor_file_case_of(read(stack + "[camara]\ndiametro_interno = 0.05\ncomprimento_motor = 0.2\n"));
  ASSERT_TRUE(bored.has_value());
  EXPECT_EQ(bored->motor_diameter, 0.05);
  EXPECT_EQ(bored->motor_length, 0.2);
}

// The record holds what a stack says.
TEST(named_motor, a_stack_is_read_into_the_record) {
  const motor_description m = read(
      "titulo = \"S\"\n[propelente]\nnome = \"KNSB fino\"\n"
      "[[segmento]]\ndiametro_externo = \"48 mm\"\ndiametro_alma = \"18 mm\"\ncomprimento = \"75 mm\"\n"
      "espacamento = \"3 mm\"\n"
      "[[segmento]]\ndiametro_externo = \"48 mm\"\ncomprimento = \"75 mm\"\nfaces = [\"externa\", \"traseira\"]\n"
      "[camara]\ndiametro_interno = \"50 mm\"\nmassa_vazia = \"620 g\"\natrasos = [4, \"6000 ms\"]\n"
      "[bocal]\ndiametro_garganta = \"12 mm\"\ndiametro_saida = \"30 mm\"\n");
  ASSERT_EQ(m.segments.size(), 2u);
  EXPECT_EQ(m.segments[0].core_diameter, 0.018);
  EXPECT_EQ(m.segments[0].spacing, 0.003);
  EXPECT_EQ(m.segments[0].faces, tervol::face_port | tervol::face_forward | tervol::face_aft);
  EXPECT_EQ(m.segments[1].core_diameter, 0.0);
  EXPECT_EQ(m.segments[1].faces, tervol::face_outer | tervol::face_aft);
  EXPECT_EQ(m.segments[1].line, 9);
  EXPECT_TRUE(m.propellant.library);
  EXPECT_FALSE(m.propellant.density.has_value());
  EXPECT_EQ(m.chamber.empty_mass, 0.62);
  EXPECT_EQ(m.chamber.delays, (std::vector<double>{4, 6}));
  EXPECT_EQ(m.nozzle.exit_diameter, 0.03);
  EXPECT_EQ(m.nozzle.divergent_half_angle, 15.0);
  EXPECT_FALSE(m.grain.has_value());
}

// A segment's `forma` and its keys: read into its port shape (a drawn
// outline in metres, each point as if written with its unit), and every
// fault refused on the line of its key, naming the segment and the key.
TEST(named_motor, port_shapes_are_read_and_refused_by_key) {
  const std::string head = "titulo = \"S\"\n[propelente]\nnome = \"KNSB fino\"\n[bocal]\ndiametro_garganta = \"8 mm\"\n";
  // Lines 1 to 5 are the head; the segment's table starts on line 6.
  const std::string segment = "[[segmento]]\ndiametro_externo = \"48 mm\"\ncomprimento = \"75 mm\"\n";
  const motor_description fin = read(head + segment +
                                     "forma = \"finocyl\"\ndiametro_alma = \"16 mm\"\naletas = 6\n"
                                     "largura_aleta = \"3 mm\"\ncomprimento_aleta = \"8 mm\"\naletas_invertidas = false\n");
  const tervol::port_shape shape = tervol::port_of(fin.segments.at(0));
  EXPECT_EQ(shape.form, tervol::port_form::finocyl);
  EXPECT_EQ(shape.outer_diameter, 0.048);
  EXPECT_EQ(shape.core_diameter, 0.016);
  EXPECT_EQ(shape.fins, 6);
  EXPECT_EQ(shape.fin_width, 0.003);
  EXPECT_EQ(shape.fin_length, 0.008);
  EXPECT_FALSE(shape.inverted_fins);
  const motor_description drawn = read(head + segment + "forma = \"contorno\"\n[segmento.contorno]\nunidade = \"mm\"\n"
                                                        "pontos = [[-8, -6], [8.1, -6], [0, 10.5]]\n");
  EXPECT_EQ(drawn.segments.at(0).port.outline,
            (std::vector<tervol::outline_point>{{-0.008, -0.006}, {0.0081, -0.006}, {0, 0.0105}}));
  EXPECT_EQ(tervol::port_of(read(head + segment).segments.at(0)).form, tervol::port_form::circular);

  struct shape_case {
    const char* name;
    std::string keys;  // after the segment's three lines, from line 9
    std::string report;
  };
  const shape_case cases[] = {
      {"unknown form", "forma = \"estrela5\"\n",
       "linha 9: [[segmento]] 1 forma: forma desconhecida \"estrela5\"; as formas são \"circular\", \"finocyl\", "
       "\"estrela\", \"lua\", \"fenda_c\", \"d\", \"x\", \"tubo_e_haste\" e \"contorno\""},
      {"a key of another form", "forma = \"lua\"\ndiametro_alma = \"14 mm\"\nexcentricidade = \"7 mm\"\naletas = 6\n",
       "linha 12: [[segmento]] 1 aletas: a forma \"lua\" não usa esta chave (as suas são diametro_alma, excentricidade)"},
      {"a shape key of a circle", "largura_fenda = \"3 mm\"\n",
       "linha 9: [[segmento]] 1 largura_fenda: a forma \"circular\" não usa esta chave (as suas são diametro_alma)"},
      {"a key the form needs", "forma = \"x\"\nlargura_fenda = \"4 mm\"\n",
       "linha 6: [[segmento]] 1 comprimento_fenda: chave obrigatória da forma \"x\" ausente"},
      {"a count below its minimum", "forma = \"estrela\"\npontas = 1\ncomprimento_ponta = \"15 mm\"\nlargura_ponta = \"8 mm\"\n",
       "linha 10: [[segmento]] 1 pontas: deve ser um número inteiro de 2 em diante"},
      {"a count that is not whole", "forma = \"estrela\"\npontas = 5.5\n",
       "linha 10: [segmento] pontas: esperado um número inteiro (sem ponto decimal nem aspas)"},
      {"a width not above zero", "forma = \"fenda_c\"\nlargura_fenda = 0\ndeslocamento_fenda = \"-8 mm\"\n",
       "linha 10: [[segmento]] 1 largura_fenda: deve ser maior que zero"},
      {"fins beyond the case",
       "forma = \"finocyl\"\ndiametro_alma = \"16 mm\"\naletas = 6\nlargura_aleta = \"3 mm\"\ncomprimento_aleta = \"20 mm\"\n",
       "linha 13: [[segmento]] 1 comprimento_aleta: as aletas vão além do diâmetro externo"},
      {"a moon beyond the case", "forma = \"lua\"\ndiametro_alma = \"20 mm\"\nexcentricidade = \"15 mm\"\n",
       "linha 11: [[segmento]] 1 excentricidade: a alma vai além do diâmetro externo"},
      {"a rod wider than its tube",
       "forma = \"tubo_e_haste\"\ndiametro_alma = \"20 mm\"\ndiametro_haste = \"24 mm\"\n",
       "linha 11: [[segmento]] 1 diametro_haste: a haste deve caber dentro do tubo (diametro_alma)"},
      {"a support wider than its rod",
       "forma = \"tubo_e_haste\"\ndiametro_alma = \"30 mm\"\ndiametro_haste = \"14 mm\"\ndiametro_suporte = \"14 mm\"\n",
       "linha 12: [[segmento]] 1 diametro_suporte: o suporte deve caber dentro da haste"},
      {"an outline that crosses itself",
       "forma = \"contorno\"\n[segmento.contorno]\nunidade = \"mm\"\npontos = [[0, 0], [5, 5], [5, 0], [0, 5]]\n",
       "linha 10: [[segmento]] 1 contorno: não pode cruzar nem tocar a si mesmo"},
      {"an outline of two points",
       "forma = \"contorno\"\n[segmento.contorno]\nunidade = \"mm\"\npontos = [[0, 0], [5, 5]]\n",
       "linha 10: [[segmento]] 1 contorno: precisa de pelo menos três pontos"},
      {"an outline of no length unit",
       "forma = \"contorno\"\n[segmento.contorno]\nunidade = \"kg\"\npontos = [[0, 0], [5, 5], [5, 0]]\n",
       "linha 11: [segmento.contorno] unidade: "},
      {"an outline point that is no pair",
       "forma = \"contorno\"\n[segmento.contorno]\nunidade = \"mm\"\npontos = [[0, 0, 1], [5, 5], [5, 0]]\n",
       "linha 12: [segmento.contorno] pontos: esperada uma lista de pares [x, y] de números"},
      {"an outer face of a shaped segment",
       "forma = \"d\"\ndeslocamento_fenda = \"6 mm\"\nfaces = [\"alma\", \"externa\"]\n",
       "linha 11: [[segmento]] 1 faces: a superfície externa de um segmento de forma \"d\" é colada à câmara"},
      {"a shaped segment whose port does not burn", "forma = \"d\"\ndeslocamento_fenda = \"6 mm\"\nfaces = [\"traseira\"]\n",
       "linha 11: [[segmento]] 1 faces: a alma de um segmento de forma \"d\" queima sempre"},
      {"inverted fins that close the port",
       "forma = \"finocyl\"\ndiametro_alma = \"16 mm\"\naletas = 4\nlargura_aleta = \"2 mm\"\n"
       "comprimento_aleta = \"8 mm\"\naletas_invertidas = true\n",
       "linha 13: [[segmento]] 1 comprimento_aleta: as aletas invertidas devem ser mais curtas que o raio da alma"},
      {"a flag that is no boolean",
       "forma = \"finocyl\"\naletas_invertidas = \"sim\"\n",
       "linha 10: [segmento] aletas_invertidas: esperado true ou false (sem aspas)"},
  };
  for (const shape_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(refusal(head + segment + c.keys).rfind("m.toml, " + c.report, 0), 0u) << refusal(head + segment + c.keys);
  }
}

// The converter's text reads back as the motor it was written from, bit for
// bit, whatever the values.
TEST(named_motor, converted_text_reads_back) {
  run_parameters p;
  p.parameter_file_name = tervol::make_text("motor.par");
  p.title = tervol::make_text("  Aspas \" e \\ barra\ttab, acentuação");
  p.throat_diameter = 0.1 + 0.2;
  p.grain_outer_diameter = 100;  // the largest and smallest sizes a motor file prints
  p.grain_core_diameter = -0.0;
  p.grain_length = 1.0000000000000002e-4;
  p.grain_type = 11;
  p.freq = -7;
  p.activation_rate = 123456789012345680.0;
  p.cone_diameter_2 = 1.0 / 3;
  p.cone_diameter_1 = 2.5e-5;
  p.plug_length = -1e-3;
  p.propellant_density = 1750;
  p.a = 1.007e-4;
  p.n = 0.319;
  p.atmospheric_pressure = 1.013e5;
  p.time_step = 1e-3;
  p.max_steps = 2147483647;
  p.max_iterations = -2147483647 - 1;
  p.tolerance = 0.1;
  p.relax = 0.25;
  p.ho = 1e4;
  p.Cd = 0.95;
  p.Et = 0.9500000000000001;
  p.prop = 3;
  for (int tab : {0, 1}) {
    SCOPED_TRACE(tab);
    p.tab_pq = tab;
    const std::string text = tervol::named_motor_text(p);
    expect_same_fields(run_of(text), p);
  }
  p.title = tervol::make_text("Latin-1 \xE9");
  EXPECT_THROW(tervol::named_motor_text(p), tervol::run_error);
}

// Accents are text: in strings and comments they read; in a key or a table
// name they are refused on their line before the TOML library sees them.
TEST(named_motor, accents_outside_texts_are_refused_by_line) {
  const std::string accents = "caractere acentuado ou fora do ASCII fora de um texto entre aspas: as chaves e os nomes "
                              "das tabelas não têm acento (diametro_externo, não diâmetro_externo)";
  std::string grain_key = minimal;
  grain_key.replace(grain_key.find("diametro_externo"), 16, "diâmetro_externo");
  std::string table = minimal;
  table.replace(table.find("[grao]"), 6, "[grão]");
  EXPECT_EQ(refusal(grain_key), "m.toml, linha 9: " + accents);
  EXPECT_EQ(refusal(table), "m.toml, linha 7: " + accents);
  EXPECT_EQ(refusal("# comentário\n\"\"\" \\\n  ção\"\"\" = 1\nà = 2\n"), "m.toml, linha 4: " + accents);
  // Texts, comments and quoted keys keep their accents.
  std::string texts = minimal;
  texts.replace(texts.find("titulo = \"M\""), 12, "# Motor de teste, grão BATES\ntitulo = \"Motor ção\" # ok é\n"
                                                   "\"ção\" = '''é\n\"ã\"'''");
  EXPECT_EQ(refusal(texts), "m.toml, linha 3: chave desconhecida \"ção\" no arquivo; a mais próxima é \"grao\"");
  texts = minimal;
  texts.replace(texts.find("titulo = \"M\""), 12, "titulo = \"\"\"ção \\\"\"\" é\\\n  ã\"\"\" # ê");
  EXPECT_EQ(tervol::trimmed(run_of(texts).title), "ção \"\"\" éã");
}

// Inputs the fuzz target found: characters outside ASCII where toml++ 3.3
// asked whether they are whitespace and reached a switch without their case.
TEST(named_motor, fuzz_findings_are_refused) {
  const std::string findings[] = {
      "[propelenp\xC3\x93lvora b \"KNSB fino\"\n",
      std::string("tquadros_a_caditulo = +N\0\0KS\x04" "B\0\0\x04mm\"\0\xEF\xBB\x94\0\0\0pe", 41),
      "titulo = x\xC3\xA3\n",
      "a = 1\xE3\x80\x81\n",
      "a = [1,\xEF\xB4\x80]\n",
      // A unit over several lines, shown on one.
      minimal + "[simulacao]\npasso_tempo = \"\"\"1\n\tm\\u0000s\"\"\"\n",
  };
  for (const std::string& bytes : findings) {
    SCOPED_TRACE(bytes);
    const std::string what = refusal(bytes);
    EXPECT_NE(what, "<accepted>");
    for (char c : what) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << what;
  }
}

TEST(named_motor, file_names_ending_in_toml) {
  EXPECT_TRUE(tervol::is_named_motor_file("motor.toml"));
  EXPECT_TRUE(tervol::is_named_motor_file("dir/M.TOML"));
  EXPECT_TRUE(tervol::is_named_motor_file(".toml"));
  EXPECT_FALSE(tervol::is_named_motor_file("motor.par"));
  EXPECT_FALSE(tervol::is_named_motor_file("toml"));
  EXPECT_FALSE(tervol::is_named_motor_file("motor.toml.bak"));
}

}  // namespace

namespace tervol {
namespace {

const std::string grain_and_nozzle =
    "[grao]\ntipo = 6\ndiametro_externo = \"50 mm\"\ndiametro_alma = \"20 mm\"\ncomprimento = 0.1\n"
    "[bocal]\ndiametro_garganta = \"12 mm\"\n";

run_input run_of(const std::string& propellant, const std::string& rest = grain_and_nozzle) {
  return run_input_of(read_named_motor(in_memory_text{"titulo = \"M\"\n" + propellant + rest, "motor.toml"}));
}

// The model each kind of motor runs: the four original propellants (with a
// and n, a table or ranges) keep the original balance and search; with
// nothing beyond the 25 values they have no named part. A library or user
// propellant runs the corrected balance and the bracketed search.
TEST(run_input_of, the_model_of_each_motor) {
  const run_input original = run_of("[propelente]\nnome = \"KNSu 65/35\"\ndensidade = 1750\na = 1e-4\nn = 0.3\n");
  EXPECT_TRUE(is_original_model(original.model));
  EXPECT_FALSE(original.named);
  EXPECT_EQ(original.params.prop, 0);

  const run_input exit = run_of("[propelente]\nnome = \"KNSu 70/30\"\ndensidade = 1750\na = 1e-4\nn = 0.3\n",
                                grain_and_nozzle + "diametro_saida = \"30 mm\"\neficiencia = 0.9\n");
  EXPECT_EQ(exit.model.balance, mass_balance::original);
  EXPECT_EQ(exit.model.search, pressure_search::relaxed_secant);
  EXPECT_EQ(exit.params.prop, 3);
  EXPECT_EQ(*exit.model.nozzle.exit_diameter, 0.03);
  EXPECT_EQ(exit.model.nozzle.efficiency, 0.9);
  EXPECT_EQ(exit.model.nozzle.divergent_half_angle, 15);
  EXPECT_TRUE(exit.named);

  const run_input ranged = run_of(
      "[propelente]\nnome = \"KNSu 65/35\"\ndensidade = 1750\n[[propelente.faixa]]\npressao_min = 0\n"
      "pressao_max = \"10 MPa\"\na = \"8 mm/s/MPa^n\"\nn = 0.3\n");
  EXPECT_EQ(ranged.model.balance, mass_balance::original);
  ASSERT_EQ(ranged.model.ranges.size(), 1u);
  EXPECT_TRUE(ranged.named);

  const run_input library = run_of("[propelente]\nnome = \"knsb FINO\"\n");
  EXPECT_EQ(library.model.balance, mass_balance::corrected);
  EXPECT_EQ(library.model.search, pressure_search::bracketed);
  ASSERT_TRUE(library.model.propellant);
  EXPECT_TRUE(library.named);
}

// A library propellant takes 95 % of its ideal density, its constants and its
// ranges (in SI units) unless the file gives its own; a user propellant's k2
// is its k unless given.
TEST(run_input_of, values_of_library_and_user_propellants) {
  const run_input knsb = run_of("[propelente]\nnome = \"KNSB fino\"\n");
  const constant_propellant& p = *knsb.model.propellant;
  EXPECT_EQ(p.density, 0.95 * 1841);
  EXPECT_EQ(knsb.params.propellant_density, p.density);
  EXPECT_EQ(p.k, 1.1361);
  EXPECT_EQ(p.k2, 1.042);
  EXPECT_EQ(p.M, 39.90);
  EXPECT_EQ(p.T0, 1600);
  ASSERT_EQ(knsb.model.ranges.size(), 5u);
  EXPECT_EQ(knsb.model.ranges[0].p_min, 101000);
  EXPECT_NEAR(knsb.model.ranges[0].a, 10.7076837980331e-3 * std::pow(1e-6, 0.6247), 1e-18);

  const run_input own = run_of("[propelente]\nnome = \"KNSU\"\ndensidade = \"1.8 g/cm3\"\nk = 1.14\n"
                               "temperatura_chama = \"1700 K\"\na = 8e-5\nn = 0.32\n");
  EXPECT_EQ(own.model.propellant->density, 1800);
  EXPECT_EQ(own.model.propellant->k, 1.14);
  EXPECT_EQ(own.model.propellant->k2, 1.14);  // k given, k_bifasico not: the expansion takes k
  EXPECT_EQ(own.model.propellant->T0, 1700);
  EXPECT_EQ(own.model.propellant->M, 41.98);
  EXPECT_TRUE(own.model.ranges.empty());  // one law over all pressures
  EXPECT_EQ(own.params.a, 8e-5);

  const run_input user = run_of("[propelente]\nnome = \"Meu KNSB\"\ndensidade = 1780\nk = 1.13\n"
                                "massa_molar = \"40 g/mol\"\ntemperatura_chama = 1620\ntabela = \"t.txt\"\n");
  EXPECT_EQ(user.model.propellant->k2, 1.13);
  EXPECT_EQ(user.params.tab_pq, 1);
  EXPECT_EQ(user.params.burn_rate_table_name, "t.txt");
}

// A propellant of one's own is refused, naming the line, for ranges that
// overlap, are reversed or have no width, a law given two ways, k or k2 not
// above 1, M or T0 not positive, and the pressures of a calibrating firing
// given one without the other or the higher first.
TEST(run_input_of, refusals_of_a_users_propellant) {
  const std::string user = "[propelente]\nnome = \"Meu\"\ndensidade = 1800\nk = 1.13\nmassa_molar = 40\n"
                           "temperatura_chama = 1650\n";
  auto range = [](const char* low, const char* high) {
    return std::string("[[propelente.faixa]]\npressao_min = \"") + low + "\"\npressao_max = \"" + high +
           "\"\na = \"8 mm/s/MPa^n\"\nn = 0.3\n";
  };
  struct refusal {
    const char* name;
    std::string propellant;
    std::string message;
  };
  const refusal cases[] = {
      {"overlap", user + range("0.1 MPa", "2 MPa") + range("3 MPa", "5 MPa") + range("1.5 MPa", "3 MPa"),
       "motor.toml, linha 18: [[propelente.faixa]]: a faixa de 1.500E+06 a 3.000E+06 Pa sobrepõe a da linha 8 "
       "(1.000E+05 a 2.000E+06 Pa)"},
      {"reversed", user + range("2 MPa", "1 MPa"),
       "motor.toml, linha 8: [[propelente.faixa]]: a faixa deve ir de uma pressão zero ou positiva a uma maior "
       "(2.000E+06 a 1.000E+06 Pa)"},
      {"zero width", user + range("2 MPa", "2 MPa"),
       "motor.toml, linha 8: [[propelente.faixa]]: a faixa deve ir de uma pressão zero ou positiva a uma maior "
       "(2.000E+06 a 2.000E+06 Pa)"},
      {"two laws", user + "a = 1e-4\nn = 0.3\n" + range("0.1 MPa", "2 MPa"),
       "motor.toml, linha 8: [propelente] a: a lei da taxa de queima já vem de [[propelente.faixa]]; dê-a de um "
       "modo só"},
      {"k", "[propelente]\nnome = \"Meu\"\ndensidade = 1800\nk = 1\nmassa_molar = 40\ntemperatura_chama = 1650\n"
            "a = 1e-4\nn = 0.3\n",
       "motor.toml, linha 5: [propelente] k: deve ser maior que 1 e menor que 5/3 (1.667, o de um gás monoatômico); "
       "encontrado 1.000E+00"},
      // No gas has a ratio of 5/3 or more: 1.7 gave an exhaust faster than any propellant's.
      {"k at 5/3", "[propelente]\nnome = \"Meu\"\ndensidade = 1800\nk = 1.6666666666666667\nmassa_molar = 40\n"
                   "temperatura_chama = 1650\na = 1e-4\nn = 0.3\n",
       "motor.toml, linha 5: [propelente] k: deve ser maior que 1 e menor que 5/3 (1.667, o de um gás monoatômico); "
       "encontrado 1.667E+00"},
      {"k2", user + "k_bifasico = 0.99\na = 1e-4\nn = 0.3\n",
       "motor.toml, linha 8: [propelente] k_bifasico: deve ser maior que 1 e menor que 5/3 (1.667, o de um gás "
       "monoatômico); encontrado 9.900E-01"},
      {"M", "[propelente]\nnome = \"Meu\"\ndensidade = 1800\nk = 1.1\nmassa_molar = 0\ntemperatura_chama = 1650\n"
            "a = 1e-4\nn = 0.3\n",
       "motor.toml, linha 6: [propelente] massa_molar: o valor deve ser positivo (0.000E+00)"},
      {"T0", "[propelente]\nnome = \"Meu\"\ndensidade = 1800\nk = 1.1\nmassa_molar = 40\n"
             "temperatura_chama = \"-5 K\"\na = 1e-4\nn = 0.3\n",
       "motor.toml, linha 7: [propelente] temperatura_chama: o valor deve ser positivo (-5.000E+00)"},
      {"firing's pressures, one of the two", user + "pressao_ensaio_min = \"2 MPa\"\na = 1e-4\nn = 0.3\n",
       "motor.toml, linha 8: [propelente] pressao_ensaio_min: falta pressao_ensaio_max; as pressões do ensaio que "
       "calibrou o propelente vêm em par"},
      {"firing's pressures reversed",
       user + "pressao_ensaio_min = \"5 MPa\"\npressao_ensaio_max = \"2 MPa\"\na = 1e-4\nn = 0.3\n",
       "motor.toml, linha 9: [propelente] pressao_ensaio_min e pressao_ensaio_max: a faixa do ensaio deve ir de uma "
       "pressão positiva a uma maior (5.000E+06 a 2.000E+06 Pa)"},
      {"library k below 1 from the file", "[propelente]\nnome = \"KNDX\"\nk = 1.2\nk_bifasico = 1\n",
       "motor.toml, linha 5: [propelente] k_bifasico: deve ser maior que 1 e menor que 5/3 (1.667, o de um gás "
       "monoatômico); encontrado 1.000E+00"},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      run_of(c.propellant);
      ADD_FAILURE() << "accepted";
    } catch (const run_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// A stack's segments may burn propellants of their own: one that names the
// motor's propellant burns it (no mixture); different constant-property
// propellants each take their place, the motor's first. One of the four
// original fits burns only with itself; a segment's propellant is read and
// refused as the motor's, naming its own table and line.
TEST(run_input_of, propellants_of_the_segments) {
  auto segment = [](const std::string& own) {
    return "[[segmento]]\ndiametro_externo = \"38 mm\"\ndiametro_alma = \"12 mm\"\ncomprimento = \"60 mm\"\n" + own;
  };
  const std::string nozzle = "[bocal]\ndiametro_garganta = \"10 mm\"\n";
  const std::string knsb = "[propelente]\nnome = \"KNSB fino\"\n";
  const std::string knsu = "[propelente]\nnome = \"KNSu 65/35\"\ndensidade = 1750\na = 1e-4\nn = 0.3\n";

  const run_input same = run_of(knsb, segment("[segmento.propelente]\nnome = \"KNSB fino\"\n") + segment("") + nozzle);
  EXPECT_TRUE(same.model.mixture.empty());
  const run_input same_original =
      run_of(knsu, segment("[segmento.propelente]\nnome = \"KNSu 65/35\"\ndensidade = 1750\na = 1e-4\nn = 0.3\n") +
                       segment("") + nozzle);
  EXPECT_TRUE(same_original.model.mixture.empty());

  const run_input mixed =
      run_of(knsb, segment("[segmento.propelente]\nnome = \"KNDX\"\n") + segment("") +
                       segment("[segmento.propelente]\nnome = \"KNDX\"\n") +
                       segment("[segmento.propelente]\nnome = \"KNER\"\ndensidade = \"1.7 g/cm3\"\na = 1e-4\nn = 0.4\n") +
                       nozzle);
  ASSERT_EQ(mixed.model.mixture.size(), 3u);
  EXPECT_EQ(mixed.model.mixture[0].propellant.name, "KNSB fino");
  EXPECT_EQ(mixed.model.mixture[1].propellant.name, "KNDX");
  EXPECT_EQ(mixed.model.mixture[1].propellant.density, 0.95 * 1879);
  EXPECT_EQ(mixed.model.mixture[2].propellant.density, 1700);
  EXPECT_TRUE(mixed.model.mixture[2].propellant.ranges.empty());
  EXPECT_EQ(mixed.model.mixture[2].a, 1e-4);
  EXPECT_EQ(mixed.model.segment_propellant, (std::vector<std::size_t>{1, 0, 1, 2}));

  struct refusal {
    const char* name;
    std::string file;
    std::string message;
  };
  const refusal cases[] = {
      {"an original fit with a library propellant",
       knsu + segment("[segmento.propelente]\nnome = \"KNDX\"\n") + nozzle,
       "motor.toml, linha 12: [segmento.propelente] nome: o segmento 1 queima \"KNDX\" e o motor \"KNSu 65/35\"; "
       "os ajustes de KNSu 65/35 descrevem só a parcela de gás dele, e numa pilha só se misturam propelentes de "
       "propriedades constantes"},
      {"an original fit under a library propellant",
       knsb + segment("") + segment("[segmento.propelente]\nnome = \"KNSu 70/30\"\ndensidade = 1750\na = 1e-4\nn = 0.3\n") +
           nozzle,
       "motor.toml, linha 13: [segmento.propelente] nome: o segmento 2 queima \"KNSu 70/30\" e o motor \"KNSB fino\"; "
       "os ajustes de KNSu 70/30 descrevem só a parcela de gás dele, e numa pilha só se misturam propelentes de "
       "propriedades constantes"},
      {"the same fit at another law",
       knsu + segment("[segmento.propelente]\nnome = \"KNSu 65/35\"\ndensidade = 1750\na = 2e-4\nn = 0.3\n") + nozzle,
       "motor.toml, linha 12: [segmento.propelente] nome: o segmento 1 queima \"KNSu 65/35\" e o motor \"KNSu 65/35\"; "
       "os ajustes de KNSu 65/35 descrevem só a parcela de gás dele, e numa pilha só se misturam propelentes de "
       "propriedades constantes"},
      {"the gas of an original fit", knsu + segment("[segmento.propelente]\nnome = \"KNSu 65/35\"\ndensidade = 1750\n"
                                                    "a = 1e-4\nn = 0.3\nk = 1.2\n") + nozzle,
       "motor.toml, linha 16: [segmento.propelente] k: as propriedades de KNSu 65/35 vêm dos ajustes do modelo "
       "original; retire esta chave"},
      {"a key missing", knsb + segment("[segmento.propelente]\nnome = \"Meu\"\ndensidade = 1800\nk = 1.13\n") + nozzle,
       "motor.toml, linha 8: [segmento.propelente] a: chave obrigatória ausente"},
      {"a name not in the library", knsb + segment("[segmento.propelente]\nnome = \"KNDZ\"\n") + nozzle,
       "motor.toml, linha 9: [segmento.propelente] nome: \"KNDZ\" não é um propelente da biblioteca; o mais próximo é "
       "\"KNDX\" (com outro nome, o propelente é seu e as chaves o definem por inteiro, e falta [segmento.propelente] "
       "densidade)"},
      {"two laws", knsb + segment("[segmento.propelente]\nnome = \"KNDX\"\na = 1e-4\nn = 0.3\n"
                                  "[[segmento.propelente.faixa]]\npressao_min = 0\npressao_max = \"10 MPa\"\n"
                                  "a = 1e-4\nn = 0.3\n") + nozzle,
       "motor.toml, linha 10: [segmento.propelente] a: a lei da taxa de queima já vem de "
       "[[segmento.propelente.faixa]]; dê-a de um modo só"},
      {"a density not positive", knsb + segment("[segmento.propelente]\nnome = \"KNDX\"\ndensidade = 0\n") + nozzle,
       "motor.toml, linha 10: [segmento.propelente] densidade: o valor deve ser positivo (0.000E+00)"},
      {"a density in g/cm3 without its unit",
       knsb + segment("[segmento.propelente]\nnome = \"KNDX\"\ndensidade = 1.8\n") + nozzle,
       "motor.toml, linha 10: [segmento.propelente] densidade: 1.8 kg/m3 não é a massa específica de um propelente "
       "sólido, que fica entre 100 kg/m3 (mais leve que a cortiça) e 23000 kg/m3 (o ósmio, o sólido mais denso); um "
       "número sem unidade está em kg/m3: para 1.8 g/cm3, escreva \"1.8 g/cm3\""},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      run_of(c.file, "");
      ADD_FAILURE() << "accepted";
    } catch (const run_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace tervol

// The refusals of the title that names the output files and of the activation
// step of the activation-front grain, and of a stack of segments that does not
// fit its chamber or of which nothing burns.
#include "input/refusals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "records/error.h"
#include "records/text.h"
#include "support.h"

namespace tervol {
namespace {

using tervol_test::tube_params;

run_parameters titled(const std::string& title) {
  run_parameters params;
  params.title = make_text(title);
  params.line_of[parameter_field::title] = 1;
  params.parameter_file_name = make_text("motor.par");
  return params;
}

TEST(check_title, a_title_with_a_directory_separator_is_refused_naming_its_line) {
  for (const char* title : {"../x", "a/b", "a\\b", "x/"}) {
    run_parameters params = titled(title);
    params.parameter_file_name = make_text("  motor.par");
    params.line_of[parameter_field::title] = 3;
    try {
      check_title(params);
      ADD_FAILURE() << title << " accepted";
    } catch (const run_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("motor.par, linha 3: ", 0), 0u) << e.what();
    }
  }
  EXPECT_NO_THROW(check_title(titled("  Motor d'Ouro 1  ")));
}

TEST(check_title, a_title_with_a_control_byte_is_refused_naming_the_byte) {
  struct control_case {
    std::string title;
    const char* reported;  // a part of the report
  };
  const control_case cases[] = {
      {std::string("A\0B", 3), "'A?B' contém um caractere de controle (byte 0x00 na posição 2)"},
      {"Motor\t1", "(byte 0x09 na posição 6)"},
      {"x\x7f", "(byte 0x7F na posição 2)"},
      {"\x1b[31mvermelho", "'?[31mvermelho'"},
      {"linha\rnova", "(byte 0x0D"},
  };
  for (const control_case& c : cases) {
    try {
      check_title(titled(c.title));
      ADD_FAILURE() << c.reported << " accepted";
    } catch (const run_error& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("motor.par, linha 1: o título '", 0), 0u) << what;
      EXPECT_NE(what.find(c.reported), std::string::npos) << what;
      EXPECT_EQ(what.find_first_of(std::string("\0\t\r\x1b\x7f", 5)), std::string::npos) << what;
    }
  }
  // Bytes of UTF-8 text are no control bytes.
  EXPECT_NO_THROW(check_title(titled("Ejeção à máxima")));
}

TEST(check_activation_front, rejects_an_activation_step_that_gives_no_valid_node_count) {
  struct row {
    double rate, dt, L;
    const char* message;
  };
  const row rows[] = {
      {0, 0.001, 0.2,
       "motor.par, linha 9: taxa de ativação vezes passo de tempo deve ser positiva "
       "(activation_rate = 0.000E+00, time_step = 1.000E-03)"},
      {-30, 0.001, 0.2, "motor.par, linha 9: taxa de ativação vezes passo de tempo deve ser positiva"},
      {30, 0, 0.2, "motor.par, linha 9: taxa de ativação vezes passo de tempo deve ser positiva"},
      {1e-9, 0.001, 1, "motor.par, linha 9: o comprimento do grão dividido por taxa de ativação"},
      {30, 0.001, NAN, "motor.par, linha 9: o comprimento do grão dividido por taxa de ativação"},
  };
  for (const row& r : rows) {
    run_parameters p = tube_params(4);
    p.activation_rate = r.rate;
    p.time_step = r.dt;
    p.grain_length = r.L;
    std::string message;
    try {
      check_activation_front(p);
    } catch (const run_error& e) {
      message = e.what();
    }
    EXPECT_EQ(message.rfind(r.message, 0), 0u) << message;
    p.grain_type = 2;  // only the activation-front grain has an activation step
    EXPECT_NO_THROW(check_activation_front(p));
  }
}

TEST(check_activation_front, accepts_the_node_counts_a_run_can_hold) {
  for (double rate : {30.0, 1e-4, 1e6}) {
    run_parameters p = tube_params(4);
    p.activation_rate = rate;
    p.time_step = 0.001;
    p.grain_length = 0.2;
    EXPECT_NO_THROW(check_activation_front(p)) << rate;
  }
}

}  // namespace
}  // namespace tervol

namespace tervol {
namespace {

// A stack refused names the segment (1 the forward one) and its line, and
// says what does not fit; a stack that fills its chamber exactly is run.
TEST(check_segment_stack, refusals_name_the_segment) {
  auto segment = [](double De, double Di, double L, double gap, long line, unsigned faces = face_port | face_forward | face_aft) {
    segment_description s;
    s.outer_diameter = De;
    s.core_diameter = Di;
    s.length = L;
    s.spacing = gap;
    s.line = line;
    s.faces = faces;
    return s;
  };
  struct stack_case {
    const char* name;
    std::vector<segment_description> segments;
    std::optional<double> chamber_diameter;
    std::optional<double> chamber_length;
    std::string message;  // empty: run
  };
  const stack_case cases[] = {
      {"fits exactly", {segment(0.048, 0.018, 0.075, 0.003, 5), segment(0.048, 0.018, 0.075, 0.003, 11),
                        segment(0.048, 0.02, 0.075, 0, 17)},
       0.048, 0.231, ""},
      {"defaults", {segment(0.048, 0.018, 0.075, 0.003, 5), segment(0.05, 0.018, 0.075, 0.01, 11)}, {}, {}, ""},
      {"wider than the chamber", {segment(0.048, 0.018, 0.075, 0, 5), segment(0.0485, 0.018, 0.075, 0, 11)}, 0.048,
       {},
       "m.toml, linha 11: [[segmento]] 2: o segmento 2 tem diâmetro externo de 48.5 mm, maior que o diâmetro "
       "interno da câmara (48 mm)"},
      {"longer than the chamber", {segment(0.048, 0.018, 0.3, 0, 5)}, {}, 0.25,
       "m.toml, linha 5: [[segmento]] 1: o segmento 1 tem 300 mm de comprimento, mais que o comprimento da câmara "
       "(250 mm)"},
      {"stack longer than the chamber",
       {segment(0.048, 0.018, 0.075, 0.003, 5), segment(0.048, 0.018, 0.075, 0.003, 11),
        segment(0.048, 0.02, 0.075, 0, 17)},
       {}, 0.2,
       "m.toml, linha 17: [[segmento]] 3: o segmento 3 e o seu espaçamento terminam a 231 mm da cabeça da câmara, "
       "além do comprimento da câmara (200 mm): a pilha não cabe na câmara"},
      {"the last gap", {segment(0.048, 0.018, 0.1, 0.01, 5)}, {}, 0.105,
       "m.toml, linha 5: [[segmento]] 1: o segmento 1 e o seu espaçamento terminam a 110 mm da cabeça da câmara, "
       "além do comprimento da câmara (105 mm): a pilha não cabe na câmara"},
      {"nothing burns", {segment(0.048, 0, 0.05, 0, 5, face_port), segment(0.048, 0, 0.05, 0, 9, face_port)}, {}, {},
       "m.toml, linha 5: [[segmento]]: nada na pilha queima: os segmentos são maciços (sem alma) e só a alma "
       "queimaria"},
      {"a solid end burner", {segment(0.048, 0, 0.05, 0, 5, face_aft)}, {}, {}, ""},
  };
  for (const stack_case& c : cases) {
    SCOPED_TRACE(c.name);
    motor_description m;
    m.file_name = "m.toml";
    m.segments = c.segments;
    m.chamber.inner_diameter = c.chamber_diameter;
    m.chamber.length = c.chamber_length;
    if (c.message.empty()) {
      EXPECT_NO_THROW(check_segment_stack(m));
      continue;
    }
    try {
      check_segment_stack(m);
      ADD_FAILURE() << "accepted";
    } catch (const run_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace tervol

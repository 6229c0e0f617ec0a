// The refusals of the title that names the output files and of the activation
// step of the activation-front grain.
#include "input/refusals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

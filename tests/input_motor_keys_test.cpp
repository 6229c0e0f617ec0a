#include "input/motor_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/named_motor.h"
#include "records/error.h"

namespace tervol {
namespace {

motor_description read(const std::string& text) { return read_named_motor(in_memory_text{text, "motor.toml"}); }

const std::string bates = R"(titulo = "Motor 1"
[propelente]
nome = "knsu 65/35"
densidade = "1.75 g/cm3"
a = 1.007e-4
n = 0.319
[grao]
tipo = 6
diametro_externo = "50 mm"
diametro_alma = "2 cm"
comprimento = "100 mm"
[bocal]
diametro_garganta = "12 mm"
)";

const std::string stack = R"(titulo = "Pilha"
[propelente]
nome = "KNSB fino"
densidade = "1750 kg/m3"
[[segmento]]
diametro_externo = "48 mm"
diametro_alma = "18 mm"
comprimento = "75 mm"
[[segmento]]
diametro_externo = "48 mm"
diametro_alma = "20 mm"
comprimento = "75 mm"
[bocal]
diametro_garganta = "12 mm"
)";

// A key read from its text and set in the motor lands where the motor keeps
// it, segments counted from 1, and counts as given.
TEST(motor_keys, set_where_the_motor_keeps_it) {
  motor_description m = read(bates);
  const numeric_key throat = find_numeric_key(m, "bocal.diametro_garganta", "--varrer");
  ASSERT_TRUE(throat.kind.has_value());
  EXPECT_EQ(*throat.kind, quantity::length);
  set_key_value(m, throat, read_key_value(m, throat, "6.5mm", "--varrer"));
  EXPECT_EQ(m.nozzle.throat_diameter, 0.0065);
  EXPECT_EQ(read_key_value(m, throat, "0.0065", "--varrer"), 0.0065);  // a number alone is in m, as in the file

  const numeric_key a = find_numeric_key(m, "propelente.a", "--varrer");
  set_key_value(m, a, read_key_value(m, a, "8.26 mm/s/MPa^n", "--varrer"));
  EXPECT_NEAR(*m.propellant.a, 1.007e-4, 1e-7);  // the unit takes the motor's n

  const numeric_key relax = find_numeric_key(m, "simulacao.relaxacao", "--varrer");
  EXPECT_FALSE(relax.kind.has_value());
  set_key_value(m, relax, read_key_value(m, relax, "0.3", "--varrer"));
  EXPECT_EQ(m.simulation.relax, 0.3);
  EXPECT_EQ(m.lines.count("simulacao.relaxacao"), 1u);

  motor_description s = read(stack);
  const numeric_key core = find_numeric_key(s, "segmento.2.diametro_alma", "--varrer");
  set_key_value(s, core, read_key_value(s, core, "22 mm", "--varrer"));
  EXPECT_EQ(s.segments[1].core_diameter, 0.022);
  EXPECT_EQ(s.segments[0].core_diameter, 0.018);
}

// Names that are no key of this motor, or that it does not read, and values
// that are not of the key's kind, are refused naming the argument.
TEST(motor_keys, refusals) {
  struct row {
    const std::string* motor;
    std::string key;
    std::string words;
  };
  const std::vector<row> rows = {
      {&bates, "bocal.diametro_gargant", "a mais próxima é 'bocal.diametro_garganta'"},
      {&bates, "titulo", "não é uma chave numérica"},
      {&bates, "grao.tipo", "não é uma chave numérica"},
      {&bates, "segmento.1.diametro_alma", "o motor não tem [[segmento]]"},
      {&stack, "grao.diametro_alma", "o motor não tem [grao]"},
      {&stack, "segmento.3.diametro_alma", "o motor tem 2 segmentos"},
      {&stack, "segmento.0.diametro_alma", "não é uma chave numérica"},
      {&bates, "grao.taxa_ativacao", "o grão tipo 6 não usa esta chave"},
      {&bates, "grao.diametro_cone_2", "o grão tipo 6 não usa esta chave"},
      {&bates, "propelente.k", "vêm dos ajustes do modelo original"},
      {&bates, "camara.comprimento", "só vale para uma pilha de segmentos"},
      {&bates, "bocal.semiangulo_divergente", "só vale com diametro_saida"},
      {&bates, "limites.pressao_maxima", "um limite só muda os avisos"},
      {&bates, "limites.pressao_max", "a mais próxima é 'limites.pressao_maxima'"},
      {&stack, "propelente.a", "não tem a e n próprios; a taxa de queima de KNSB fino vem da biblioteca"},
      {&stack, "propelente.n", "não tem a e n próprios"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.key);
    const motor_description m = read(*r.motor);
    try {
      find_numeric_key(m, r.key, "--varrer");
      ADD_FAILURE() << "not refused";
    } catch (const run_error& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("--varrer: ", 0), 0u) << what;
      EXPECT_NE(what.find(r.words), std::string::npos) << what;
    }
  }
  const motor_description m = read(bates);
  const numeric_key throat = find_numeric_key(m, "bocal.diametro_garganta", "--varrer");
  EXPECT_THROW(read_key_value(m, throat, "6 kg", "--varrer"), run_error);
  EXPECT_THROW(read_key_value(m, throat, "", "--varrer"), run_error);
  const numeric_key relax = find_numeric_key(m, "simulacao.relaxacao", "--varrer");
  EXPECT_THROW(read_key_value(m, relax, "0.3mm", "--varrer"), run_error);
}

}  // namespace
}  // namespace tervol

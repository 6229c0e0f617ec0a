// The run of a named motor: which model it runs and with which values, and the
// refusals of a propellant of one's own, each before anything is written.
#include "input/named_motor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "records/error.h"
#include "records/reader.h"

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

// The 25-value form of a named motor: the run parameters of one that the 25
// values can say, a refusal by key of anything else.
TEST(original_form, only_what_the_25_values_say) {
  const std::string original = "[propelente]\nnome = \"KNSu 65/35\"\ndensidade = 1750\na = 1e-4\nn = 0.3\n";
  auto form = [](const std::string& propellant, const std::string& rest = grain_and_nozzle) {
    return original_form(read_named_motor(in_memory_text{"titulo = \"M\"\n" + propellant + rest, "motor.toml"}));
  };
  EXPECT_EQ(form(original).a, 1e-4);
  const std::pair<std::string, std::string> refused[] = {
      {"[propelente]\nnome = \"KNSB fino\"\n",
       "motor.toml, linha 3: [propelente] nome = \"KNSB fino\": um propelente que não é dos quatro: o arquivo de 25 "
       "valores não diz isso"},
  };
  for (const auto& [propellant, message] : refused) {
    try {
      form(propellant);
      ADD_FAILURE() << "accepted";
    } catch (const run_error& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
  try {
    form(original, grain_and_nozzle + "diametro_saida = 0.03\n");
    ADD_FAILURE() << "accepted";
  } catch (const run_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "motor.toml, linha 14: [bocal] diametro_saida: o bocal de saída fixa: o arquivo de 25 valores não diz isso");
  }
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
// above 1, and M or T0 not positive.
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
       "motor.toml, linha 5: [propelente] k: deve ser maior que 1"},
      {"k2", user + "k_bifasico = 0.99\na = 1e-4\nn = 0.3\n",
       "motor.toml, linha 8: [propelente] k_bifasico: deve ser maior que 1"},
      {"M", "[propelente]\nnome = \"Meu\"\ndensidade = 1800\nk = 1.1\nmassa_molar = 0\ntemperatura_chama = 1650\n"
            "a = 1e-4\nn = 0.3\n",
       "motor.toml, linha 6: [propelente] massa_molar: o valor deve ser positivo (0.000E+00)"},
      {"T0", "[propelente]\nnome = \"Meu\"\ndensidade = 1800\nk = 1.1\nmassa_molar = 40\n"
             "temperatura_chama = \"-5 K\"\na = 1e-4\nn = 0.3\n",
       "motor.toml, linha 7: [propelente] temperatura_chama: o valor deve ser positivo (-5.000E+00)"},
      {"library k below 1 from the file", "[propelente]\nnome = \"KNDX\"\nk = 1.2\nk_bifasico = 1\n",
       "motor.toml, linha 5: [propelente] k_bifasico: deve ser maior que 1"},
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

}  // namespace
}  // namespace tervol

// The results file and the echo of the parameters it opens with: every record
// in order for a small hand-made run, the records left out
// without a loaded mass, and the quotients with a zero divisor.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "records/text.h"
#include "reports/parameter_echo.h"
#include "reports/results.h"
#include "support.h"

namespace {

using namespace tervol_test;

class results_file : public ::testing::Test {
 protected:
  // The results are read back by the relative path output/, so the scratch directory has to be the
  // working directory.
  scratch_dir dir_{"results", scratch_dir::working};
};

// "     " + label + the value right-justified in 15 bytes.
std::string summary(const std::string& label, const std::string& value) {
  // The value may have at most 15 bytes: the subtraction is unsigned, and a longer one would wrap
  // to an enormous count and throw. "1.7500" has 6 bytes and gets 9 blanks.
  return "     " + label + std::string(15 - value.size(), ' ') + value;
}

// Fields not set here keep the defaults of run_parameters. The title's leading blank must vanish
// both from the echo and from the file name.
tervol::run_parameters small_motor() {
  tervol::run_parameters params;
  params.title = tervol::make_text(" Motor 1");
  params.throat_diameter = 0.01;
  params.grain_type = 2;
  params.time_step = 0.001;
  params.prop = 0;
  return params;
}

TEST_F(results_file, results_file_holds_every_record_in_order) {
  tervol::run_parameters params = small_motor();
  tervol::run_totals totals;
  totals.burnout_time = 1.5;
  totals.end_time = 1.75;
  totals.mean_thrust = 75.3125;
  totals.max_thrust = 120.5;
  totals.total_impulse = 160;
  totals.mean_pressure = 0;
  totals.max_pressure = 2.5e6;
  totals.mass_flow_sum = 100;  // with the step of 1 ms: 0.1 kg ejected
  tervol::write_results(params, totals, run_constants_of(params), 0.2);

  const std::string bytes = read_file("output/Motor 1_resultados.txt");
  ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  auto r = crlf_records(bytes);
  ASSERT_EQ(r.size(), 61u);

  EXPECT_EQ(r[0], "");
  EXPECT_EQ(r[1], "::: PARAMETROS DE ENTRADA DA SIMULAÇÃO :::");
  EXPECT_EQ(r[2], "");
  EXPECT_EQ(r[3], "'Motor 1' :: Titulo (Até 128 caracteres)");
  EXPECT_EQ(r[4], " 1.000E-02 :: Diâmetro da garganta (m)");
  EXPECT_EQ(r[34], "         0 :: prop: 0=KNSu 65/35, 1=Polvora Bandeirante (150/50/20), 2=KNSu 60/40, 3=KNSu 70/30");

  const std::vector<std::string> rest = {
      "",
      "::: RESULTADOS DA SIMULAÇÃO :::",
      "",
      "",
      "",
      "     1.000000000000000E-01 = Massa de gás ejetada ",
      "",
      "     2.000000000000000E-01 = Massa total embarcada de propelente no motor ",
      "",
      "",
      "",
      "CLASSE: G - 75.31",
      "",
      summary("Tempo de queima total (s)     = ", "1.7500"),
      summary("Tempo de despressurização (s) = ", ".2500"),
      summary("Tervol médio (N)              = ", "75.3125"),
      summary("Tervol máximo (N)             = ", "120.5000"),
      summary("Impulso total (N.s)           = ", "160.0000"),
      summary("Pressão média (bar)           = ", ".0000"),
      summary("Pressão máxima (bar)          = ", "25.0000"),
      summary("Impulso específico (s)        = ", "163.1546"),  // 160 / (g0 * 0.1 kg)
      summary("Velocidade de ejeção efetiva média (m/s)  = ", "1600.0000"),
      "",
      "     :: Parâmetros baseados na massa de propelente embarcada (real) :: ",
      summary("Impulso específico (s)        = ", "81.5773"),  // 160 / (0.2 kg * g0)
      summary("Velocidade de ejeção efetiva média (m/s)  = ", "800.0000"),
  };
  for (std::size_t k = 0; k < rest.size(); ++k) EXPECT_EQ(r[35 + k], rest[k]) << "record " << 35 + k;
  EXPECT_EQ(r[58].size(), 72u);
}

TEST_F(results_file, no_loaded_mass_and_no_rows_leave_out_the_masses_and_show_zero_quotients) {
  tervol::run_parameters params = small_motor();
  params.grain_type = 11;
  tervol::run_totals totals;  // no row written: every total zero
  tervol::write_results(params, totals, run_constants_of(params), std::nullopt);

  auto r = crlf_records(read_file("output/Motor 1_resultados.txt"));
  ASSERT_EQ(r.size(), 54u);
  EXPECT_EQ(r[36], "::: RESULTADOS DA SIMULAÇÃO :::");
  EXPECT_EQ(r[37], "");
  EXPECT_EQ(r[38], "");
  EXPECT_EQ(r[39], "CLASSE: Micro - .00");
  EXPECT_EQ(r[40], "");
  EXPECT_EQ(r[48], summary("Impulso específico (s)        = ", ".0000"));
  EXPECT_EQ(r[49], summary("Velocidade de ejeção efetiva média (m/s)  = ", ".0000"));
  EXPECT_EQ(r[52], summary("Impulso específico (s)        = ", ".0000"));
  EXPECT_EQ(r[53], summary("Velocidade de ejeção efetiva média (m/s)  = ", ".0000"));
}

struct collected : tervol::record_sink {
  std::vector<std::string> records;
  // The view does not own its bytes, so they are copied into a string that outlives the call.
  void put_record(std::string_view bytes) override { records.emplace_back(bytes); }
};

TEST(write_parameter_echo, writes_the_32_records_of_the_echo) {
  tervol::run_parameters p;
  p.title = tervol::make_text("  Motor 1");
  p.throat_diameter = 0.012;
  p.grain_outer_diameter = 0.05;
  p.grain_core_diameter = 0.02;
  p.grain_length = 0.1;
  p.grain_type = 8;
  p.freq = 0;
  p.activation_rate = 0;
  // The two diameters have different values so that a swap would show: the echo gives diameter 1
  // first, in record 17, although it is read after diameter 2.
  p.cone_diameter_2 = 0.03;  // read ninth
  p.cone_diameter_1 = 0.01;  // read tenth
  // A value that occurs nowhere else in the parameters. The last loop searches the records for it
  // as 7.770E+00, since the echo has no record for the plug length.
  p.plug_length = 7.77;
  p.propellant_density = 1750;
  // A negative value puts its sign in the column that is blank for a positive one, so the number
  // keeps its width of 10 bytes.
  p.a = -1.5e-5;
  p.n = 0.319;
  // Four significant digits are printed, so 101325 appears rounded as 1.013E+05.
  p.atmospheric_pressure = 101325;
  p.time_step = 0.001;
  p.max_steps = 100000;
  p.max_iterations = 200;
  p.tolerance = 1;
  p.relax = 0.25;
  p.ho = 1.0e4;
  p.Cd = 0.95;
  p.Et = 0.95;
  p.tab_pq = 1;
  p.prop = 3;

  collected sink;
  tervol::write_parameter_echo(sink, p);
  const std::vector<std::string>& r = sink.records;
  // The expectations below index by record number, so a short echo has to stop the test here.
  ASSERT_EQ(r.size(), 32u);
  // In record 6, "1 =" begins after 20 bytes: 10 for the number, 4 for " :: " and 6 for "grao  ".
  // The further grain types are set under it.
  const std::string blanks20(20, ' ');
  // A selection of the records, numbered from 1, hence the subtraction when indexing. It covers
  // the different number formats, the continued list of grain types and the last record.
  const struct {
    std::size_t record;  // from 1
    std::string bytes;
  } expected[] = {
      {1, "'Motor 1' :: Titulo (Até 128 caracteres)"},
      {2, " 1.200E-02 :: Diâmetro da garganta (m)"},
      {5, " 1.000E-01 :: Comprimento do grão (m)"},
      {6, "         8 :: grao  1 = cilíndrico (queima cigarro), "},
      {7, blanks20 + "2 = tubular (queima interna), "},
      {10, blanks20 + "5 = Cilindrico com superfície externa (externa+coroas) desinibidas, "},
      {14, blanks20 + "9 = Queima de tronco de cone (coroas desinibidas) "},
      {15, "         0 :: P/ grao tipo 4: Frequencia para criacao da animacao gif (freq = 0 para desabilitar)"},
      {16, " 0.000E+00 :: P/ grao tipo 4: Taxa de ativação do grão-propelente (m/s)"},
      {17, " 1.000E-02 :: P/ grao tipo 8 ou 9: Diâmetro 1 do tronco de cone "},
      {18, " 3.000E-02 :: P/ grao tipo 8 ou 9: Diâmetro 2 do tronco de cone "},
      {19, " 1.750E+03 :: Massa específica do propelente antes da queima(kg/m3)"},
      {20, "-1.500E-05 :: a = m/s/Pa, Parâmetros da taxa de queima do propelente r=a*p^n"},
      {22, " 1.013E+05 :: Pressão atmosférica (Pa)"},
      {24, "    100000 :: Numero máximo de passos no tempo"},
      {25, "       200 :: Numero máximo de iterações para o ponto do calculado"},
      {27, " 2.500E-01 :: relax  = Fator de relaxamento do metodo da bisseção"},
      {28, " 1.000E+04 :: ho  = Passo inicial do chute "},
      {31, "         1 :: tab_pq = 0: Não usa tabela dos paràmetros da taxa de queima, 1: usa"},
      {32, "         3 :: prop: 0=KNSu 65/35, 1=Polvora Bandeirante (150/50/20), 2=KNSu 60/40, 3=KNSu 70/30"},
  };
  for (const auto& e : expected) EXPECT_EQ(r[e.record - 1], e.bytes) << "record " << e.record;
  for (const std::string& record : r) EXPECT_EQ(record.find("7.770E+00"), std::string::npos) << record;
}

}  // namespace

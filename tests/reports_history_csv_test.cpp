// The time history as CSV: read back by an RFC 4180 reader, its header names
// each column with its SI unit and every row holds the step's own values bit
// for bit, with the port flux of the design check, the propellant left and
// the motor's centre of gravity.
#include "reports/history_csv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "csv_reading.h"
#include "grain/grain.h"
#include "support.h"

namespace {

using namespace tervol_test;

class history_csv_file : public ::testing::Test {
 protected:
  scratch_dir dir_{"csv", scratch_dir::working};
};

// Rows of a grain burning at `rate` m/s for `burning` steps and then
// emptying (r = 0, the grain frozen), with the port flux the march gives
// them, written through the CSV sink.
std::vector<tervol::step_record> write_rows(tervol::run_parameters& params, tervol::grain_state& grain, int burning,
                                            int tail, double rate,
                                            const std::optional<tervol::case_figures>& motor_case = std::nullopt) {
  tervol::history_csv csv(params, grain, motor_case);
  std::vector<tervol::step_record> rows;
  for (int i = 1; i <= burning + tail; ++i) {
    tervol::step_record s;
    s.i = i;
    s.tempo = i * params.time_step;
    s.r = i <= burning ? rate : 0;
    if (i <= burning) {
      grain.free_volume_prev = grain.free_volume;
      grain.x += s.r * params.time_step;
      tervol::grain_advance(grain, params, {s.r, s.r * params.time_step}, i);
    } else if (i == burning + 1) {
      tervol::stop_burning(grain);
    }
    tervol::port_fluxes_of(grain, params, s.port_flux);
    s.x = grain.x;
    s.Fd = 100.0 / 3 * i;
    s.p = 1e6 + 0.1 * i;
    s.K = tervol::burning_area_of(grain) / 7.85e-5;
    s.fmt = 0.1 / 7 * i;
    csv.put_step(s, grain);
    rows.push_back(s);
  }
  csv.close();
  return rows;
}

TEST_F(history_csv_file, reads_back_as_the_rows_in_si_units) {
  tervol::run_parameters params = tube_params(2);
  tervol::grain_state grain = tervol::grain_setup(params);
  const double loaded = *tervol::loaded_propellant_mass(params);
  const std::vector<tervol::step_record> rows = write_rows(params, grain, 40, 5, 0.01);

  const std::string bytes = read_file("output/teste.csv");
  const csv_file f = read_csv_file(bytes);
  EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
  EXPECT_EQ(f.header, (std::vector<std::string>{"tempo (s)", "empuxo (N)", "pressao na camara (Pa)", "Kn (-)",
                                                "vazao no bocal (kg/s)", "fluxo de massa no fim da alma (kg/(m2.s))",
                                                "distancia queimada (m)", "propelente restante (kg)",
                                                "centro de gravidade do motor (m)"}));
  for (unsigned char c : bytes) ASSERT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
  ASSERT_EQ(f.rows.size(), rows.size());
  double left_before = loaded;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    SCOPED_TRACE(k);
    const tervol::step_record& s = rows[k];
    const std::vector<std::string>& r = f.rows[k];
    // Every value reads back as the very double of the step.
    const double same[] = {s.tempo, s.Fd, s.p, s.K, s.fmt};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(csv_value(r[c]), same[c]) << r[c];
    EXPECT_EQ(csv_value(r[6]), s.x);
    // The port flux: propellant burning upstream of the port's end, per
    // second, over its section; none once nothing burns.
    const double port = 0.02 + 2 * s.x;  // the port's diameter
    const double upstream = std::numbers::pi * port * 0.1;
    const double section = std::numbers::pi * port * port / 4;
    EXPECT_NEAR(csv_value(r[5]), s.r > 0 ? 1800 * s.r * upstream / section : 0.0, 1e-9 * 1800 * 0.01 * 40);
    // The propellant left: the tube of 50 by 20 + 2x mm, never rising; the
    // grain's middle is the motor's centre.
    const double left = csv_value(r[7]);
    EXPECT_NEAR(left, 1800 * std::numbers::pi * (0.05 * 0.05 - port * port) / 4 * 0.1, 1e-9);
    EXPECT_LE(left, left_before);
    left_before = left;
    EXPECT_EQ(csv_value(r[8]), 0.05);
  }
  EXPECT_GT(csv_value(f.rows[39][5]), 0);
  EXPECT_EQ(f.rows.back()[5], "0");
}

// No port: no flux; no loaded mass: neither propellant nor centre; a value
// that is no number: an empty field. With a case the centre is the motor's:
// the case at the motor's middle, the propellant where the grain stands.
TEST_F(history_csv_file, leaves_empty_what_the_motor_has_not) {
  EXPECT_EQ(tervol::csv_number(std::nan("")), "");
  EXPECT_EQ(tervol::csv_number(-tervol_test::inf), "");
  EXPECT_EQ(tervol::csv_number(1.5e-05), "1.5e-05");
  EXPECT_EQ(tervol::csv_number(0.001), "0.001");

  tervol::run_parameters solid = tube_params(5);
  tervol::grain_state grain = tervol::grain_setup(solid);
  tervol::case_figures motor_case;
  motor_case.length = 0.3;
  motor_case.empty_mass = 0.5;
  write_rows(solid, grain, 3, 1, 0.01, motor_case);
  csv_file f = read_csv_file(read_file("output/teste.csv"));
  EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
  ASSERT_EQ(f.rows.size(), 4u);
  for (const std::vector<std::string>& r : f.rows) {
    EXPECT_EQ(r[5], "");
    const double left = csv_value(r[7]);
    EXPECT_NEAR(csv_value(r[8]), (0.5 * 0.15 + left * 0.05) / (0.5 + left), 1e-12);
  }

  tervol::run_parameters odd = tube_params(11);
  grain = tervol::grain_setup(odd);
  write_rows(odd, grain, 2, 0, 0.01);
  f = read_csv_file(read_file("output/teste.csv"));
  EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
  ASSERT_EQ(f.rows.size(), 2u);
  EXPECT_EQ(f.rows[0][7], "");
  EXPECT_EQ(f.rows[0][8], "");
}

// The reader itself finds what breaks RFC 4180 as the file uses it.
TEST(strict_csv_reader, finds_each_broken_rule) {
  const std::string sound = "a (s),b (N)\r\n1,2\r\n\"3,5\",\"x\"\"y\"\r\n";
  const csv_file f = read_csv_file(sound);
  EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
  ASSERT_EQ(f.rows.size(), 2u);
  EXPECT_EQ(f.rows[1], (std::vector<std::string>{"3,5", "x\"y"}));
  EXPECT_TRUE(std::isnan(csv_value("1,5")));
  EXPECT_TRUE(std::isnan(csv_value("")));
  for (const char* broken : {"a,b\n1,2\n", "a,b\r\n1,2", "a,b\r\n1,2,3\r\n", "a,b\r\n\"1,2\r\n", "a,b\r\n1\"2,3\r\n"}) {
    EXPECT_FALSE(read_csv_file(broken).problems.empty()) << broken;
  }
}

}  // namespace

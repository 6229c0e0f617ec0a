// The RockSim motor file: the strict reader itself; the propellant left as the
// run's curve holds it (bounded memory, never rising); and the file of a
// synthetic burn beside the RASP file of the same motor.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "eng_reading.h"
#include "grain/grain.h"
#include "records/text.h"
#include "reports/eng.h"
#include "reports/propellant_curve.h"
#include "reports/rse.h"
#include "rse_reading.h"
#include "support.h"

namespace {

using namespace tervol_test;

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

const std::string sound_rse =
    "<engine-database>\r\n"
    "  <engine-list>\r\n"
    "    <engine mfg=\"tervol\" code=\"H101\" dia=\"54\" len=\"200\" initWt=\"788.6\" propWt=\"288.6\" "
    "delays=\"4,6.5\" auto-calc-mass=\"0\" auto-calc-cg=\"0\" avgThrust=\"101.07\" peakThrust=\"110.6\" "
    "Itot=\"200.27\" burn-time=\"1.98\" Isp=\"70.75\">\r\n"
    "      <comments>tervol: Motor 1</comments>\r\n"
    "      <data>\r\n"
    "        <eng-data t=\"0.0000\" f=\"0.000\" m=\"788.6\" cg=\"80.05\"/>\r\n"
    "        <eng-data t=\"0.0010\" f=\"34.191\" m=\"788.5\" cg=\"80.10\"/>\r\n"
    "        <eng-data t=\"1.0000\" f=\"80.500\" m=\"600.0\" cg=\"90.00\"/>\r\n"
    "        <eng-data t=\"2.0000\" f=\"0.000\" m=\"500.0\" cg=\"100.00\"/>\r\n"
    "      </data>\r\n"
    "    </engine>\r\n"
    "  </engine-list>\r\n"
    "</engine-database>\r\n";

TEST(strict_rocksim_reader, finds_each_broken_rule) {
  EXPECT_TRUE(read_rse_file(sound_rse).problems.empty()) << ::testing::PrintToString(read_rse_file(sound_rse).problems);
  const std::string also_sound[] = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- tervol -->\r\n" + sound_rse,
      replaced(sound_rse, "tervol: Motor 1", "A &amp; B &#60;&#x3E;"),
      replaced(sound_rse, "delays=\"4,6.5\"", "delays='P'"),
  };
  for (const std::string& bytes : also_sound) {
    EXPECT_TRUE(read_rse_file(bytes).problems.empty()) << bytes << ::testing::PrintToString(read_rse_file(bytes).problems);
  }
  struct broken_case {
    const char* rule;
    std::string bytes;
  };
  const std::string launch = "        <eng-data t=\"0.0000\" f=\"0.000\" m=\"788.6\" cg=\"80.05\"/>\r\n";
  const broken_case cases[] = {
      {"element not closed", replaced(sound_rse, "      </data>\r\n", "")},
      {"wrong closing tag", replaced(sound_rse, "</engine-list>", "</engine-lists>")},
      {"unquoted attribute", replaced(sound_rse, "dia=\"54\"", "dia=54")},
      {"repeated attribute", replaced(sound_rse, "dia=\"54\"", "dia=\"54\" dia=\"54\"")},
      {"attributes run together", replaced(sound_rse, "dia=\"54\" len", "dia=\"54\"len")},
      {"bare ampersand", replaced(sound_rse, "tervol: Motor 1", "A & B")},
      {"unknown reference", replaced(sound_rse, "tervol: Motor 1", "&eacute;")},
      {"'<' in a value", replaced(sound_rse, "code=\"H101\"", "code=\"H<101\"")},
      {"content after the root", sound_rse + "<engine-database/>\r\n"},
      {"comment with a double dash", "<!-- a -- b -->\r\n" + sound_rse},
      {"two engines", replaced(sound_rse, "  </engine-list>", "    <engine/>\r\n  </engine-list>")},
      {"another root", replaced(replaced(sound_rse, "<engine-database>", "<engines>"), "</engine-database>",
                                "</engines>")},
      {"propWt above initWt", replaced(sound_rse, "propWt=\"288.6\"", "propWt=\"800\"")},
      {"no Isp", replaced(sound_rse, " Isp=\"70.75\"", "")},
      {"a size of zero", replaced(sound_rse, "dia=\"54\"", "dia=\"0\"")},
      {"mass computed by the simulator", replaced(sound_rse, "auto-calc-mass=\"0\"", "auto-calc-mass=\"1\"")},
      {"centre computed by the simulator", replaced(sound_rse, " auto-calc-cg=\"0\"", "")},
      {"delays by dashes", replaced(sound_rse, "delays=\"4,6.5\"", "delays=\"4-6.5\"")},
      {"exponent in a mass", replaced(sound_rse, "m=\"600.0\"", "m=\"6e2\"")},
      {"m above initWt", replaced(sound_rse, "m=\"788.5\"", "m=\"790.0\"")},
      {"m rising", replaced(sound_rse, "m=\"600.0\"", "m=\"788.6\"")},
      {"last m not initWt - propWt", replaced(sound_rse, "m=\"500.0\"", "m=\"510.0\"")},
      {"cg beyond len", replaced(sound_rse, "cg=\"90.00\"", "cg=\"200.01\"")},
      {"negative cg", replaced(sound_rse, "cg=\"90.00\"", "cg=\"-1\"")},
      {"point without cg", replaced(sound_rse, " cg=\"90.00\"", "")},
      {"times not increasing", replaced(sound_rse, "t=\"1.0000\"", "t=\"0.0010\"")},
      {"no closing zero", replaced(sound_rse, "t=\"2.0000\" f=\"0.000\"", "t=\"2.0000\" f=\"1.000\"")},
      {"zero inside", replaced(sound_rse, "f=\"80.500\"", "f=\"0\"")},
      {"no data", sound_rse.substr(0, sound_rse.find("      <data>")) +
                      sound_rse.substr(sound_rse.find("      </data>\r\n") + 15)},
      {"a point out of its data", replaced(sound_rse, "      <data>\r\n" + launch, launch + "      <data>\r\n")},
      {"no launch point", replaced(sound_rse, launch, "")},
      {"launch point after 0", replaced(sound_rse, "t=\"0.0000\"", "t=\"0.0005\"")},
      {"thrust at launch", replaced(sound_rse, "f=\"0.000\"", "f=\"1.000\"")},
      {"launch mass not initWt", replaced(sound_rse, "m=\"788.6\"", "m=\"788.60\"")},
      {"launch cg beyond len", replaced(sound_rse, "cg=\"80.05\"", "cg=\"200.5\"")},
      {"bare line feeds", replaced(sound_rse, "<engine-database>\r\n", "<engine-database>\n")},
      {"not ASCII", replaced(sound_rse, "Motor 1", "Motor n\xC2\xBA 1")},
  };
  for (const broken_case& c : cases) {
    EXPECT_FALSE(read_rse_file(c.bytes).problems.empty()) << c.rule;
  }
}

// ---------------------------------------------------------------------------
// The propellant left along a run.

using std::numbers::pi;

// Type 2, the port alone: what is left at burned distance x, kg.
double port_grain_left(const tervol::run_parameters& p, double x) {
  const double Re = p.grain_outer_diameter / 2, Rin = std::min(p.grain_core_diameter / 2 + x, Re);
  return p.propellant_density * pi * (Re * Re - Rin * Rin) * p.grain_length;
}

// A million rows of a port grain burning at a steady rate out to the casing
// are held in at most store_limit rows and the latest, and the curve between
// them stays on the grain's own mass; it never rises.
TEST(propellant_curve, holds_a_million_rows_and_follows_them) {
  tervol::run_parameters p = tube_params(2);
  tervol::grain_state grain = tervol::grain_setup(p);
  tervol::propellant_curve curve(p, grain);
  const std::int32_t rows = 1000000;
  const double dt = 1e-6, web = 0.015;
  for (std::int32_t i = 1; i <= rows; ++i) {
    tervol::step_record step;
    step.i = i;
    step.tempo = i * dt;
    grain.x = web * i / rows;
    curve.put_step(step, grain);
  }
  EXPECT_LE(curve.held(), tervol::propellant_curve::store_limit + 1);
  const double loaded = *tervol::loaded_propellant_mass(p);
  EXPECT_DOUBLE_EQ(curve.at(0).mass, loaded);
  EXPECT_EQ(curve.at(rows * dt).mass, 0);
  EXPECT_EQ(curve.at(2 * rows * dt).mass, 0);  // after the last row, the last row's
  double before = loaded;
  for (int k = 1; k < 1000; ++k) {
    const double t = rows * dt * k / 1000 + dt / 3;  // between rows
    const tervol::propellant_at left = curve.at(t);
    EXPECT_NEAR(left.mass, port_grain_left(p, web * t / (rows * dt)), 1e-6 * loaded) << t;
    EXPECT_LE(left.mass, before) << t;
    EXPECT_DOUBLE_EQ(left.centre, p.grain_length / 2);
    before = left.mass;
  }
}

// A row whose grain says more propellant than the row before keeps the row
// before's; a row no later than the last is not taken.
TEST(propellant_curve, never_grows_back) {
  tervol::run_parameters p = tube_params(2);
  tervol::grain_state grain = tervol::grain_setup(p);
  tervol::propellant_curve curve(p, grain);
  const double xs[] = {0.002, 0.004, 0.003, 0.005};
  for (int k = 0; k < 4; ++k) {
    tervol::step_record step;
    step.tempo = 0.001 * (k + 1);
    grain.x = xs[k];
    curve.put_step(step, grain);
  }
  tervol::step_record late;
  late.tempo = 0.002;
  grain.x = 0;
  curve.put_step(late, grain);
  EXPECT_EQ(curve.at(0.003).mass, port_grain_left(p, 0.004));
  EXPECT_EQ(curve.at(0.004).mass, port_grain_left(p, 0.005));
  EXPECT_EQ(curve.at(0.1).mass, port_grain_left(p, 0.005));
}

// ---------------------------------------------------------------------------
// The RockSim file of a synthetic burn.

class rse_file_test : public ::testing::Test {
 protected:
  scratch_dir dir_{"rse", scratch_dir::working};
};

// A port grain burning out in one second under a thrust that rises, holds and
// falls, fed to the thrust curve and the propellant curve as the march feeds
// them.
struct burn {
  tervol::run_parameters params = tube_params(2);
  tervol::grain_state grain = tervol::grain_setup(params);
  tervol::thrust_curve thrust;
  tervol::propellant_curve propellant{params, grain};
  tervol::run_totals totals;

  burn() {
    const double dt = 1e-3;
    for (std::int32_t i = 1; i <= 1100; ++i) {
      tervol::step_record step;
      step.i = i;
      step.tempo = i * dt;
      const double t = step.tempo;
      step.Fd = t < 0.05 ? 2000 * t : t < 1 ? 100 : std::max(0.0, 100 - 1000 * (t - 1));
      grain.x = std::min(t, 1.0) * 0.015;
      thrust.put_step(step);
      propellant.put_step(step, grain);
      totals.total_impulse += step.Fd * dt;
      totals.end_time = t;
      if (t > 1 && step.Fd <= 0.3) break;
    }
    totals.mean_thrust = totals.total_impulse / totals.end_time;
  }
};

TEST_F(rse_file_test, has_the_points_of_the_rasp_file_with_mass_and_centre) {
  const burn b;
  tervol::motor_file_case motor_case;
  motor_case.motor_diameter = 0.054;
  motor_case.motor_length = 0.2;
  motor_case.empty_mass = 0.45;
  motor_case.delays = {7, 3, 5, 3};  // written sorted and each once
  const double loaded = *tervol::loaded_propellant_mass(b.params);
  ASSERT_EQ(tervol::write_eng_file(b.params, b.totals, b.thrust, loaded, motor_case), std::nullopt);
  ASSERT_EQ(tervol::write_rse_file(b.params, b.totals, b.thrust, b.propellant, loaded, motor_case), std::nullopt);
  const motor_file eng = read_motor_file(read_file("output/teste.eng"));
  const rse_file rse = read_rse_file(read_file("output/teste.rse"));
  EXPECT_TRUE(eng.problems.empty()) << ::testing::PrintToString(eng.problems);
  EXPECT_TRUE(rse.problems.empty()) << ::testing::PrintToString(rse.problems);

  // The RASP header: designation, 54 mm, 200 mm, the delays, the propellant
  // and the total mass, kg.
  ASSERT_EQ(eng.header.size(), 7u);
  EXPECT_EQ(eng.header[1], "54");
  EXPECT_EQ(eng.header[2], "200");
  EXPECT_EQ(eng.header[3], "3-5-7");
  EXPECT_NEAR(number(eng.header[4]), loaded, 5e-6);
  EXPECT_NEAR(number(eng.header[5]), loaded + 0.45, 5e-6);
  EXPECT_NE(std::find(eng.comments.begin(), eng.comments.end(),
                      "; Massa vazia do motor (kg) = 0.45000; massa total (kg) = " + eng.header[5]),
            eng.comments.end());

  // The same motor in both files, masses in g.
  EXPECT_EQ(rse.engine.at("code"), eng.header[0]);
  EXPECT_EQ(rse.engine.at("mfg"), "tervol");
  EXPECT_EQ(rse.engine.at("dia"), "54");
  EXPECT_EQ(rse.engine.at("len"), "200");
  EXPECT_EQ(rse.engine.at("delays"), "3,5,7");
  EXPECT_NEAR(number(rse.engine.at("propWt")), 1000 * loaded, 5e-4);
  EXPECT_NEAR(number(rse.engine.at("initWt")), 1000 * (loaded + 0.45), 5e-4);
  EXPECT_NEAR(number(rse.engine.at("Itot")), b.totals.total_impulse, 5e-5);
  EXPECT_NEAR(number(rse.engine.at("Isp")), b.totals.total_impulse / (loaded * 9.80665), 0.005);

  // At launch the loaded motor (its mass is initWt, as the reader checks),
  // with its centre between the grain's middle (50 mm from the forward end)
  // and the case's (100 mm); then the same points, to the byte, each with the
  // mass of the case and of the grain left at its time.
  EXPECT_EQ(rse.launch.t_text, "0.0000");
  EXPECT_NEAR(rse.launch.cg, (0.45 * 0.1 + loaded * 0.05) / (0.45 + loaded) * 1000, 0.005);
  ASSERT_EQ(rse.points.size(), eng.points.size());
  const std::vector<std::string> records = file_records("output/teste.eng");
  const std::size_t first_point = records.size() - eng.points.size();
  for (std::size_t k = 0; k < rse.points.size(); ++k) {
    const rse_point& r = rse.points[k];
    SCOPED_TRACE(r.t_text);
    EXPECT_EQ("   " + r.t_text + " " + r.f_text, records[first_point + k]);
    const double left = port_grain_left(b.params, std::min(r.t, 1.0) * 0.015);
    EXPECT_NEAR(r.m, 1000 * (0.45 + left), 0.002 * 1000 * loaded);
    const double cg = (0.45 * 0.1 + left * 0.05) / (0.45 + left) * 1000;
    EXPECT_NEAR(r.cg, cg, 0.01);
  }
  EXPECT_EQ(rse.points.back().m, 450);
  EXPECT_EQ(rse.points.back().cg, 100);
}

// Without a massa_vazia the files say the mass is the propellant's alone; the
// grain's size stands for the motor's.
TEST_F(rse_file_test, case_without_mass_or_size_takes_the_grain) {
  const burn b;
  const double loaded = *tervol::loaded_propellant_mass(b.params);
  const tervol::motor_file_case bare;
  ASSERT_EQ(tervol::write_eng_file(b.params, b.totals, b.thrust, loaded, bare), std::nullopt);
  ASSERT_EQ(tervol::write_rse_file(b.params, b.totals, b.thrust, b.propellant, loaded, bare), std::nullopt);
  const motor_file eng = read_motor_file(read_file("output/teste.eng"));
  const rse_file rse = read_rse_file(read_file("output/teste.rse"));
  EXPECT_TRUE(rse.problems.empty()) << ::testing::PrintToString(rse.problems);
  ASSERT_EQ(eng.header.size(), 7u);
  EXPECT_EQ(eng.header[1] + " " + eng.header[2] + " " + eng.header[3], "50 100 P");
  EXPECT_EQ(eng.header[4], eng.header[5]);
  EXPECT_NE(std::find(eng.comments.begin(), eng.comments.end(),
                      "; Falta a massa vazia do motor ([camara] massa_vazia): a massa total e so a do propelente, e "
                      "a simulacao de voo sai otimista"),
            eng.comments.end());
  EXPECT_EQ(rse.engine.at("initWt"), rse.engine.at("propWt"));
  EXPECT_EQ(rse.engine.at("delays"), "P");
  EXPECT_EQ(rse.points.back().m, 0);
  for (const rse_point& r : rse.points) EXPECT_EQ(r.cg, 50) << r.t_text;  // the grain's middle, then the motor's
}

// No RockSim file without a case (a stale one goes, silently), nor for a run
// that gets no motor file (a stale one goes, and the warning says why).
TEST_F(rse_file_test, written_only_for_a_motor_with_a_case) {
  const burn b;
  const double loaded = *tervol::loaded_propellant_mass(b.params);
  write_file("output/teste.rse", "of an earlier run");
  EXPECT_EQ(tervol::write_rse_file(b.params, b.totals, b.thrust, b.propellant, loaded, std::nullopt), std::nullopt);
  EXPECT_FALSE(fs::exists("output/teste.rse"));

  write_file("output/teste.rse", "of an earlier run");
  EXPECT_EQ(tervol::write_rse_file(b.params, b.totals, b.thrust, b.propellant, std::nullopt, tervol::motor_file_case{}),
            "o arquivo de motor ./output/teste.rse não foi gravado: o tipo de grão 2 não tem massa de propelente; o de "
            "um ensaio anterior sai com os arquivos desta execução");
  EXPECT_FALSE(fs::exists("output/teste.rse"));
  const tervol::thrust_curve silent;
  EXPECT_EQ(tervol::write_rse_file(b.params, b.totals, silent, b.propellant, loaded, tervol::motor_file_case{}),
            "o arquivo de motor ./output/teste.rse não foi gravado: nenhum passo teve empuxo");
}

}  // namespace

// The named motor's additions to the results file and the summary picture:
// the "Projeto" lines of the propellant and nozzle, and the findings of the
// newer models' checks at their thresholds.
#include "reports/project.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tervol {
namespace {

propellant_nozzle_figures fixed_exit_figures() {
  propellant_nozzle_figures f;
  f.c_star = 931.7;
  f.c_star_ideal = 885.2;
  f.mean_pressure = 12.7656e5;
  f.Cf_ideal = 1.3955;
  f.Cf_delivered = 1.2186;
  f.exit_diameter = 0.03;
  f.exit_pressure_known = true;
  f.min_exit_pressure = 0.2368e5;
  f.max_exit_pressure = 0.4529e5;
  f.optimal_exit_diameter = 0.02144;
  return f;
}

TEST(project, lines_of_the_propellant_and_nozzle) {
  EXPECT_EQ(project_line("Cf ideal na pressão média", 1.39554, 4, ""), "     Cf ideal na pressão média = 1.3955");
  const std::vector<std::string> fixed = propellant_nozzle_lines(fixed_exit_figures());
  const std::vector<std::string> expected = {
      "     Velocidade característica c* entregue = 931.7 m/s",
      "     Velocidade característica c* ideal = 885.2 m/s",
      "     Pressão média na câmara = 12.7656 bar",
      "     Cf ideal na pressão média = 1.3955",
      "     Cf entregue na pressão média = 1.2186",
      "     Diâmetro de saída = 30.00 mm",
      "     Pressão de saída mínima = 0.2368 bar",
      "     Pressão de saída máxima = 0.4529 bar",
      "     Diâmetro de saída ótimo na pressão média = 21.44 mm",
  };
  EXPECT_EQ(fixed, expected);
  propellant_nozzle_figures ideal = fixed_exit_figures();
  ideal.exit_diameter.reset();
  ideal.c_star_ideal.reset();
  const std::vector<std::string> lines = propellant_nozzle_lines(ideal);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[4], "     Pressão de saída = a atmosférica (expansão ideal em todo passo)");
}

// Each finding at and just past its threshold: separation for more than 5 % of
// the burn (only with a fixed exit), a mass check off by more than 0.5 %, any
// step outside the burn-rate data, and steps without pressure only for the
// bracketed search (the relaxed secant's are told by design_warnings).
TEST(project, findings_at_their_thresholds) {
  run_input input;
  input.params.time_step = 1e-3;
  input.model.search = pressure_search::bracketed;
  const run_totals none;
  propellant_nozzle_figures f = fixed_exit_figures();
  mass_check mass;
  mass.loaded = 1;
  mass.ejected = 1.005;
  mass.difference_share = 0.005;
  f.separated_share = 0.05;
  EXPECT_TRUE(model_warnings(input, none, f, mass).empty());

  f.separated_share = 0.0501;
  mass.difference_share = -0.0051;
  run_totals totals;
  totals.unconverged_steps = 2;
  totals.first_unconverged_step = 7;
  totals.first_unconverged_time = 0.007;
  totals.steps_outside_data = 40;
  totals.first_outside_time = 0.001;
  totals.farthest_outside = 1.5e6;
  totals.farthest_outside_pressure = 12.2e6;
  totals.farthest_above = true;
  const std::vector<design_warning> w = model_warnings(input, totals, f, mass);
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[0].brief, "Sem pressão em 2 passos, o primeiro o passo 7");
  EXPECT_NE(w[1].line.find("por 0.040 s da queima"), std::string::npos) << w[1].line;
  EXPECT_NE(w[1].line.find("no máximo 1.50 MPa acima da faixa mais alta (em 12.20 MPa)"), std::string::npos)
      << w[1].line;
  EXPECT_EQ(w[2].brief, "Descolamento na saída em 5.0 % da queima");
  EXPECT_EQ(w[3].brief, "Massa não fecha: diferença de -0.51 %");

  input.model.search = pressure_search::relaxed_secant;
  f.exit_diameter.reset();
  EXPECT_EQ(model_warnings(input, totals, f, std::nullopt).size(), 1u);  // only the data's range

  // A departure never shows as a figure that rounds to zero.
  totals.farthest_above = false;
  const std::pair<double, const char*> departures[] = {
      {5e3, "no máximo 0.01 MPa abaixo"}, {4.9e3, "no máximo 4.90 kPa abaixo"},
      {5, "no máximo 0.01 kPa abaixo"}, {1.5, "no máximo 1.50 Pa abaixo"}, {1e-3, "no máximo menos de 0.01 Pa abaixo"}};
  for (const auto& [by, text] : departures) {
    totals.farthest_outside = by;
    const std::string line = model_warnings(input, totals, f, std::nullopt).at(0).line;
    EXPECT_NE(line.find(text), std::string::npos) << line;
  }
}

// A stack whose segments burn propellants of their own names the segment and
// the propellant whose data the pressure left the farthest.
TEST(project, a_pressure_outside_the_data_names_the_segment_and_its_propellant) {
  run_input input;
  input.params.time_step = 1e-3;
  motor_description m;
  m.propellant.name = "KNSB fino";
  m.segments.resize(2);
  m.segments[1].propellant.emplace().name = "KNDX";
  input.named = m;
  run_totals totals;
  totals.steps_outside_data = 3;
  totals.farthest_outside = 2e5;
  totals.farthest_outside_pressure = 11.4e6;
  totals.farthest_above = true;
  for (const auto& [segment, whose] : {std::pair<std::int32_t, std::string>{2, " do segmento 2 (KNDX) por"},
                                       {1, " do segmento 1 (KNSB fino) por"}, {0, " por"}}) {
    totals.farthest_outside_segment = segment;
    const std::string line = model_warnings(input, totals, fixed_exit_figures(), std::nullopt).at(0).line;
    EXPECT_NE(line.find("fora das faixas de dados da taxa de queima" + whose), std::string::npos)
        << line;
  }
}

}  // namespace
}  // namespace tervol

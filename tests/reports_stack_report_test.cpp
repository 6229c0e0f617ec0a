// The stack's share of the results file and the summary picture: the echo
// of its segments, its Projeto lines where a figure has no value (a solid aft
// segment, a segment that does not burn or did not burn out), and the Kn
// figures of the burning rows.
#include "reports/stack_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "grain/grain.h"
#include "support.h"

namespace tervol {
namespace {

TEST(stack_echo, each_segment_numbered_then_the_chamber) {
  motor_description m;
  segment_description s;
  s.outer_diameter = 0.048;
  s.core_diameter = 0.018;
  s.length = 0.075;
  s.spacing = 0.003;
  m.segments = {s, s};
  m.segments[1].faces = face_outer | face_aft;
  m.segments[1].spacing = 0;
  m.chamber.motor_diameter = 0.054;
  tervol_test::record_log sink;
  write_stack_echo(sink, m);
  const std::vector<std::string> expected = {
      " 4.800E-02 :: [[segmento]] 1 diametro_externo (m)",
      " 1.800E-02 :: [[segmento]] 1 diametro_alma (m)",
      " 7.500E-02 :: [[segmento]] 1 comprimento (m)",
      "'alma, dianteira, traseira' :: [[segmento]] 1 faces",
      " 3.000E-03 :: [[segmento]] 1 espacamento (m)",
      " 4.800E-02 :: [[segmento]] 2 diametro_externo (m)",
      " 1.800E-02 :: [[segmento]] 2 diametro_alma (m)",
      " 7.500E-02 :: [[segmento]] 2 comprimento (m)",
      "'externa, traseira' :: [[segmento]] 2 faces",
      " 0.000E+00 :: [[segmento]] 2 espacamento (m)",
      " 4.800E-02 :: [camara] diametro_interno (m)",  // the widest segment
      " 1.530E-01 :: [camara] comprimento (m)",       // the segments and gaps
      " 5.400E-02 :: [camara] diametro_motor (m)",
      " 1.530E-01 :: [camara] comprimento_motor (m)",
  };
  EXPECT_EQ(sink.records, expected);
}

TEST(stack_project, figures_without_a_value_say_why) {
  stack_figures f;
  f.initial_Kn = 150;
  f.peak_Kn = 210.04;
  f.final_Kn = 99.96;
  f.volume_loading = 0.8;
  f.web_burnout = {1.5, std::nullopt, std::nullopt};
  f.burns = {true, false, true};
  const std::vector<std::string> expected = {
      "     Kn inicial = 150.0",
      "     Kn máximo = 210.0",
      "     Kn final = 100.0",
      "     Razão alma/garganta inicial = o segmento 3 (o último) não tem alma",
      "     Razão alma/garganta mínima = nenhum segmento tem alma",
      "     Fluxo de massa máximo na alma = nenhuma alma levou gás",
      "     Carregamento volumétrico = 80.00 %",
      "     Fim do web do segmento 1 = 1.5000 s",
      "     Fim do web do segmento 2 = nada nele queima",
      "     Fim do web do segmento 3 = não chegou durante a simulação",
  };
  EXPECT_EQ(stack_project_lines(f), expected);
  // The picture gives the span of the burnouts, and says when a segment that
  // burns had not burned out.
  const std::vector<summary_figure> box = stack_summary(f);
  ASSERT_FALSE(box.empty());
  EXPECT_EQ(box.back().label, "Fim do web (parte)");
  EXPECT_EQ(box.back().value, "1.500 s");
  f.web_burnout[2] = 1.25;
  EXPECT_EQ(stack_summary(f).back().label, "Fim do web");
  EXPECT_EQ(stack_summary(f).back().value, "1.250 a 1.500 s");
}

// A shaped segment's web thickness and slivers from its stack as set up: a
// moon burner inhibited on its ends leaves, when its port touches the case,
// the case less the port's circle grown to it (closed form); a segment whose
// ends burn out before keeps the circle's single line. The lines say the
// thickness, when the port reached it and the share with its end.
TEST(stack_project, a_shaped_segment_gives_its_web_thickness_and_slivers) {
  motor_description m;
  segment_description moon;
  moon.outer_diameter = 0.036;
  moon.core_diameter = 0.01;
  moon.length = 0.12;
  moon.faces = face_port;
  moon.form = "lua";
  moon.port.form = port_form::moon;
  moon.port.eccentricity = 0.01;
  m.segments = {moon};
  m.nozzle.throat_diameter = 0.006;
  run_parameters params;
  params.time_step = 1e-3;
  const run_constants constants = run_constants_of(params);
  grain_state grain = grain_setup(m);
  grain.segments[0].thickness_step = 387;
  grain.segments[0].burnout_step = 2949;
  const stack_figures f = stack_figures_of(grain, params, constants, grain.Ab, kn_monitor(), std::nullopt);
  ASSERT_EQ(f.slivers.size(), 1u);
  ASSERT_TRUE(f.slivers[0]);
  const double Re = 0.018, e = 0.01, Ri = 0.005;
  const double pi = std::numbers::pi;
  EXPECT_NEAR(f.slivers[0]->web, Re - e - Ri, 1e-6 * Re);
  EXPECT_NEAR(f.slivers[0]->last, Re + e - Ri, 1e-12);
  const double loaded = pi * (Re * Re - Ri * Ri);
  EXPECT_NEAR(f.slivers[0]->share, pi * (Re * Re - (Re - e) * (Re - e)) / loaded, 1e-5);
  const std::vector<std::string> lines = stack_project_lines(f);
  const std::vector<std::string> tail(lines.end() - 3, lines.end());
  char share[32];
  std::snprintf(share, sizeof share, "%.2f", f.slivers[0]->share * 100);
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "     Espessura do web do segmento 1 = 3.00 mm (a alma chega à câmara; as lascas queimam até "
                      "23.00 mm)",
                      "     Fim do web do segmento 1 = 0.3870 s",
                      "     Lascas do segmento 1 (propelente queimado após o fim do web) = " + std::string(share) +
                          " %, até t = 2.9490 s"}));
  EXPECT_EQ(stack_summary(f).back().value, "0.387 s");  // the box's web ends with the thickness

  // Short, burning on both ends: the ends meet first, and nothing is left.
  m.segments[0].length = 0.004;
  m.segments[0].faces = face_port | face_forward | face_aft;
  const stack_figures ends = stack_figures_of(grain_setup(m), params, constants, 0, kn_monitor(), std::nullopt);
  ASSERT_TRUE(ends.slivers[0]);
  EXPECT_EQ(ends.slivers[0]->web, 0.002);
  EXPECT_EQ(ends.slivers[0]->share, 0.0);
  EXPECT_NE(stack_project_lines(ends).end()[-3].find("(sem lascas)"), std::string::npos);
}

// Kn of the burning rows only: the row in which the last segment burned out
// (no area left) and the depressurisation rows do not count.
TEST(kn_monitor, peak_and_last_of_the_rows_that_burn) {
  grain_state burning;
  burning.segments.resize(1);
  burning.Ab = 0.01;
  grain_state spent = burning;
  spent.Ab = 0;
  kn_monitor kn;
  auto row = [](double r, double K) {
    step_record s;
    s.r = r;
    s.K = K;
    return s;
  };
  kn.put_step(row(0.005, 180), burning);
  kn.put_step(row(0.006, 240), burning);
  kn.put_step(row(0.005, 120), burning);
  kn.put_step(row(0.004, 0), spent);
  kn.put_step(row(0, 0), spent);
  EXPECT_EQ(kn.peak(), 240);
  EXPECT_EQ(kn.last(), 120);
}

}  // namespace
}  // namespace tervol

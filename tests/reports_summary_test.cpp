// The design checks (port-to-throat ratio, port mass flux, the
// warnings and their limits) and the summary script with its plotter run.
#include "reports/summary.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <cstdlib>
#include <string>
#include <vector>

#include "grain/grain.h"
#include "records/sinks.h"
#include "records/text.h"
#include "reports/table.h"
#include "support.h"

namespace tervol {
namespace {

using namespace tervol_test;

using std::numbers::pi;

// The motor of the port tests, titled "Motor 1".
run_parameters motor(std::int32_t grain_type) {
  run_parameters p = port_motor(grain_type);
  p.title = make_text("Motor 1");
  return p;
}

TEST(port_to_throat_ratio, at_ignition) {
  struct row {
    std::int32_t type;
    double D1, D2;
    std::optional<double> ratio;
  };
  const row rows[] = {
      {2, 0, 0, 4.0}, {3, 0, 0, 4.0}, {4, 0, 0, 4.0}, {6, 0, 0, 4.0}, {7, 0, 0, 4.0},  // (20 mm / 10 mm)^2
      {8, 0.01, 0.03, 9.0}, {9, 0.03, 0.01, 9.0}, {10, 0.01, 0.03, 9.0},              // the wide end
      {10, 0, 0.03, std::nullopt}, {1, 0, 0, std::nullopt}, {5, 0, 0, std::nullopt}, {11, 0, 0, std::nullopt},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.type);
    run_parameters p = motor(r.type);
    p.cone_diameter_1 = r.D1;
    p.cone_diameter_2 = r.D2;
    const std::optional<double> ratio = initial_port_to_throat_ratio(p, run_constants_of(p));
    ASSERT_EQ(ratio.has_value(), r.ratio.has_value());
    if (ratio) {
      EXPECT_NEAR(*ratio, *r.ratio, 1e-12);
    }
  }
}

// The monitor takes the port flux of each burning row, as the march finds it
// from the row's own burn rate and the grain as the march left it, and
// ignores the rows of the depressurisation phase.
TEST(port_flux_monitor, peak_of_the_burning_rows) {
  run_parameters p = motor(2);
  grain_state g = burned(p);
  port_flux_monitor monitor;
  EXPECT_FALSE(monitor.peak().has_value());

  step_record step;
  auto row = [&](double tempo, double r, double x) {
    step.tempo = tempo;
    step.r = r;
    g.x = x;
    g.r = r;
    port_fluxes_of(g, p, step.port_flux);
    monitor.put_step(step, g);
  };
  row(0.001, 0.010, 0.002);
  row(0.002, 0.012, 0.002);
  row(0.003, 0.011, 0.003);
  row(0.004, 0.0, 0.003);  // depressurisation
  // For a port-burning tube: rho r 2 pi R L / (pi R^2) = 2 rho r L / R.
  ASSERT_TRUE(monitor.peak().has_value());
  EXPECT_NEAR(monitor.peak()->flux, 2 * 1750 * 0.012 * 0.1 / 0.012, 1e-9);
  EXPECT_EQ(monitor.peak()->time, 0.002);

  run_parameters solid = motor(1);
  grain_state s = burned(solid);
  port_flux_monitor none;
  s.r = 0.01;
  port_fluxes_of(s, solid, step.port_flux);
  none.put_step(step, s);
  step.r = 0.01;
  none.put_step(step, s);
  EXPECT_FALSE(none.peak().has_value());
}

run_totals sound_totals();
std::vector<std::string> lines_of(const std::vector<design_warning>& warnings);

// A stack is watched at each segment's aft end: the peak is where the gas of
// the segments forward of it meets the narrowest port, and the warning names
// that segment; the port-to-throat ratio is the aft segment's.
TEST(port_flux_monitor, a_stack_names_the_segment_of_its_peak) {
  segment_description wide;
  wide.outer_diameter = 0.05;
  wide.core_diameter = 0.024;
  wide.length = 0.1;
  segment_description narrow = wide;
  narrow.core_diameter = 0.012;
  motor_description m;
  m.segments = {wide, narrow, wide};  // the middle port carries two segments' gas through a quarter of the area
  run_parameters p = motor(0);
  p.propellant_density = 1750;
  p.throat_diameter = 0.01;
  grain_state g = grain_setup(m);
  port_flux_monitor monitor;
  step_record step;
  step.tempo = 0.001;
  step.r = 0.01;
  g.x += step.r * p.time_step;
  grain_advance(g, p, {step.r, step.r * p.time_step}, 1);
  port_fluxes_of(g, p, step.port_flux);
  monitor.put_step(step, g);
  ASSERT_TRUE(monitor.peak().has_value());
  EXPECT_EQ(monitor.peak()->segment, 2u);
  run_totals t = sound_totals();
  const std::vector<std::string> lines =
      lines_of(design_warnings(g, p, run_constants_of(p), t, monitor.peak(), {}, true));
  ASSERT_EQ(lines.size(), 1u);  // the aft port, 24 mm on a 10 mm throat, is wide enough
  EXPECT_NE(lines[0].find(" kg/(m²·s) no fim do segmento 2 em t = 0.0010 s, acima de 1406"), std::string::npos)
      << lines[0];
}

run_totals sound_totals() {
  run_totals t;
  t.total_impulse = 235.17;
  t.mean_thrust = 165.27;
  t.max_thrust = 181.68;
  t.end_time = 1.423;
  t.max_pressure = 2.52e6;
  t.mass_flow_sum = 171.6;
  return t;
}

std::vector<std::string> lines_of(const std::vector<design_warning>& warnings) {
  std::vector<std::string> lines;
  for (const design_warning& w : warnings) lines.push_back(w.line);
  return lines;
}

// Each limit is passed only when strictly exceeded (or, for the ratio, not
// reached); the lines carry the run's figures.
TEST(design_warnings, one_line_per_finding_at_its_limit) {
  const std::string pressure_line =
      "a pressão máxima na câmara é de 10.35 MPa (103.5 bar), acima de 10.34 MPa (1500 psi): confira se o tubo, "
      "as tampas e a sua fixação suportam essa pressão com folga";
  const std::string ratio_line =
      "a razão entre a seção da alma e a da garganta é de 1.96 no início da queima, abaixo de 2: o gás corre "
      "depressa demais na alma, o que traz queima erosiva e um pico de pressão na ignição; aumente o diâmetro "
      "da alma";
  const std::string flux_line =
      "o fluxo de massa na alma chega a 1500 kg/(m²·s) em t = 0.0120 s, acima de 1406 kg/(m²·s) (2 lb/(in²·s)): "
      "espere queima erosiva, que este cálculo não inclui, e uma pressão real maior que a calculada; aumente o "
      "diâmetro da alma ou encurte o grão";
  const std::string one_step_line =
      "a busca da pressão não convergiu em 1 passo da queima (em t = 0.0030 s): nesses passos a pressão ficou "
      "igual à atmosférica e o empuxo zero; no primeiro, partindo de 1.01 bar, a busca parou em 12.00 bar com o "
      "balanço de massa do passo em 2.50 mg: a busca não chegou ao equilíbrio em iteracoes_max = 200 iterações";
  const std::string steps_line =
      "a busca da pressão não convergiu em 12 passos da queima (o primeiro em t = 0.9000 s): nesses passos a "
      "pressão ficou igual à atmosférica e o empuxo zero; no primeiro, partindo de 1.01 bar, a busca parou em "
      "12.00 bar com o balanço de massa do passo em 2.50 mg: a busca não chegou ao equilíbrio em iteracoes_max = "
      "200 iterações";

  struct row {
    const char* name;
    double max_pressure;
    double throat_diameter;
    std::int32_t grain_type;
    std::optional<flux_peak> flux;
    std::int64_t unconverged;
    double first_unconverged;
    std::vector<std::string> lines;
  };
  const std::vector<row> rows = {
      {"sound", 2.52e6, 0.01, 2, flux_peak{500, 0.01}, 0, 0, {}},
      {"pressure at the limit", 10.34e6, 0.01, 2, std::nullopt, 0, 0, {}},
      {"pressure above", 10.35e6, 0.01, 2, std::nullopt, 0, 0, {pressure_line}},
      {"ratio exactly 2", 2.52e6, 0.02 / std::sqrt(2.0), 2, std::nullopt, 0, 0, {}},
      {"ratio below 2", 2.52e6, 0.0143, 6, std::nullopt, 0, 0, {ratio_line}},
      {"no port, no ratio", 2.52e6, 0.0143, 1, std::nullopt, 0, 0, {}},
      {"flux at the limit", 2.52e6, 0.01, 2, flux_peak{1406, 0.012}, 0, 0, {}},
      {"flux above", 2.52e6, 0.01, 2, flux_peak{1500, 0.012}, 0, 0, {flux_line}},
      {"one step without a pressure", 2.52e6, 0.01, 2, std::nullopt, 1, 0.003, {one_step_line}},
      {"all at once, in order", 10.35e6, 0.0143, 6, flux_peak{1500, 0.012}, 12, 0.9,
       {pressure_line, ratio_line, flux_line, steps_line}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    run_parameters p = motor(r.grain_type);
    p.throat_diameter = r.throat_diameter;
    run_totals t = sound_totals();
    t.max_pressure = r.max_pressure;
    t.unconverged_steps = r.unconverged;
    t.first_unconverged_time = r.first_unconverged;
    t.first_unconverged_start = 101325;
    t.first_unconverged_trial = 1.2e6;
    t.first_unconverged_residual = 2.5e-6;
    const auto warnings = design_warnings(p, run_constants_of(p), t, r.flux);
    EXPECT_EQ(lines_of(warnings), r.lines);
    for (const design_warning& w : warnings) EXPECT_FALSE(w.brief.empty());
  }
}

// A motor's own limits ([limites]) replace the defaults in the checks, and a
// finding says whose its limit is: the user's, or the default of a motor
// whose [limites] leaves it out. A motor without [limites] keeps the wording
// above.
TEST(design_warnings, own_limits_and_whose_they_are) {
  const std::string check_the_case = ": confira se o tubo, as tampas e a sua fixação suportam essa pressão com folga";
  const std::string wider_port =
      ": o gás corre depressa demais na alma, o que traz queima erosiva e um pico de pressão na ignição; aumente o "
      "diâmetro da alma";
  const std::string erosive =
      ": espere queima erosiva, que este cálculo não inclui, e uma pressão real maior que a calculada; aumente o "
      "diâmetro da alma ou encurte o grão";
  struct row {
    const char* name;
    design_limits limits;
    double max_pressure;
    double throat_diameter;  // over the 20 mm port of a type 6 grain
    std::optional<flux_peak> flux;
    std::vector<std::string> lines;
    std::vector<std::string> briefs;
  };
  const design_limit standard_pressure{chamber_pressure_limit, limit_origin::standard};
  const std::vector<row> rows = {
      {"own pressure below the default", {{8e6, limit_origin::given}}, 9e6, 0.01, std::nullopt,
       {"a pressão máxima na câmara é de 9.00 MPa (90.0 bar), acima de 8.00 MPa, o limite informado em [limites] "
        "pressao_maxima" + check_the_case},
       {"Pressão máxima de 9.00 MPa, acima de 8.00 MPa (limite informado)"}},
      {"own pressure above the default", {{12e6, limit_origin::given}}, 11e6, 0.01, std::nullopt, {}, {}},
      {"the default in a motor with [limites]", {standard_pressure}, 10.35e6, 0.01, std::nullopt,
       {"a pressão máxima na câmara é de 10.35 MPa (103.5 bar), acima de 10.34 MPa (1500 psi), o limite padrão (o do "
        "seu motor vai em [limites] pressao_maxima)" + check_the_case},
       {"Pressão máxima de 10.35 MPa, acima de 10.34 MPa (padrão)"}},
      {"own least ratio below the port's", {standard_pressure, {1406}, {2.5, limit_origin::given}}, 2.52e6, 0.0125,
       std::nullopt, {}, {}},
      {"own least ratio", {standard_pressure, {1406}, {2.75, limit_origin::given}}, 2.52e6, 0.0125, std::nullopt,
       {"a razão entre a seção da alma e a da garganta é de 2.56 no início da queima, abaixo de 2.75, o mínimo "
        "informado em [limites] razao_alma_garganta_minima" + wider_port},
       {"Alma/garganta no início: 2.56, abaixo de 2.75 (limite informado)"}},
      {"own least ratio, lower than the default", {{chamber_pressure_limit}, {1406}, {1.5, limit_origin::given}},
       2.52e6, 0.0143, std::nullopt, {}, {}},
      {"own flux limit", {standard_pressure, {1000, limit_origin::given}}, 2.52e6, 0.01, flux_peak{1200, 0.012},
       {"o fluxo de massa na alma chega a 1200 kg/(m²·s) em t = 0.0120 s, acima de 1000 kg/(m²·s), o limite "
        "informado em [limites] fluxo_maximo" + erosive},
       {"Fluxo de massa na alma de 1200 kg/(m²·s), acima de 1000 (limite informado)"}},
      {"the default flux in a motor with [limites]", {standard_pressure, {1406, limit_origin::standard}}, 2.52e6, 0.01,
       flux_peak{1500, 0.012},
       {"o fluxo de massa na alma chega a 1500 kg/(m²·s) em t = 0.0120 s, acima de 1406 kg/(m²·s) (2 lb/(in²·s)), o "
        "limite padrão (o do seu motor vai em [limites] fluxo_maximo)" + erosive},
       {"Fluxo de massa na alma de 1500 kg/(m²·s), acima de 1406 (padrão)"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    run_parameters p = motor(6);
    p.throat_diameter = r.throat_diameter;
    run_totals t = sound_totals();
    t.max_pressure = r.max_pressure;
    const auto warnings = design_warnings(p, run_constants_of(p), t, r.flux, {}, true, r.limits);
    EXPECT_EQ(lines_of(warnings), r.lines);
    std::vector<std::string> briefs;
    for (const design_warning& w : warnings) briefs.push_back(w.brief);
    EXPECT_EQ(briefs, r.briefs);
  }
}

// The checks that name a cause: a motor that does not pressurise (by its Kn,
// a burn rate not above zero in the file or a table row, a tiny burn rate), a
// port narrower than the throat, a narrow port behind a throat that is too
// large, and what a failed pressure search showed.
TEST(design_warnings, the_cause_the_run_shows) {
  const std::string dead = "a pressão máxima na câmara é de 1.28 bar, menos que o dobro da atmosférica (2.03 bar): o "
                           "motor não vai funcionar como projetado; ";
  const std::string kn_cause = "o Kn inicial é de 52 e o máximo de 61, e este propelente precisa de Kn entre 257 e "
                               "475 para 3 a 7 MPa: a garganta é grande demais para a área de queima; diminua o "
                               "diâmetro da garganta";
  const std::string choke_large_throat =
      "a seção da alma é menor que a da garganta no início da queima (razão de 0.69): o escoamento bloqueia na "
      "alma, não na garganta, e este cálculo, que o supõe na garganta, não vale para o começo da queima; diminua o "
      "diâmetro da garganta";
  const std::string choke = "a seção da alma é menor que a da garganta no início da queima (razão de 0.69): o "
                            "escoamento bloqueia na alma, não na garganta, e este cálculo, que o supõe na garganta, "
                            "não vale para o começo da queima; aumente o diâmetro da alma ou diminua o da garganta";
  const std::string large_throat =
      "a razão entre a seção da alma e a da garganta é de 1.56 no início da queima, abaixo de 2, com Kn inicial de "
      "52 e máximo de 61, abaixo de 257: a garganta é grande demais; diminua o diâmetro da garganta, e não aumente o "
      "da alma, que baixaria ainda mais o Kn";
  const std::string unconverged = "a busca da pressão não convergiu em 3 passos da queima (o primeiro em t = 0.0010 "
                                  "s): nesses passos a pressão ficou igual à atmosférica e o empuxo zero; no primeiro, "
                                  "partindo de 1.01 bar, ";
  struct row {
    const char* name;
    double max_pressure;
    double throat_diameter;
    double core_diameter;
    std::int32_t tab_pq;
    double initial_Kn;
    double peak_burn_rate;
    std::optional<double> nonpositive_a;
    std::int64_t unconverged;
    double trial;
    double residual;
    std::int64_t far_rows;
    std::vector<std::string> lines;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<row> rows = {
      {"sound", 25e5, 0.008, 0.02, 0, 190, 8e-3, std::nullopt, 0, 0, 0, 0, {}},
      {"just pressurises", 2 * 101325.0, 0.008, 0.02, 0, 190, 8e-3, std::nullopt, 0, 0, 0, 0, {}},
      {"a throat too large, the port choked", 1.28e5, 0.012, 0.01, 0, 52, 2e-3, std::nullopt, 0, 0, 0, 0,
       {dead + kn_cause, choke_large_throat}},
      {"a port narrower than the throat at a sound Kn", 25e5, 0.012, 0.01, 0, 300, 8e-3, std::nullopt, 0, 0, 0, 0,
       {choke}},
      {"a narrow port behind a throat too large", 12e5, 0.016, 0.02, 0, 52, 4e-3, std::nullopt, 0, 0, 0, 0,
       {large_throat}},
      {"a = 0 in the file", 1.0133e5, 0.008, 0.02, 0, 190, 0, 0.0, 0, 0, 0, 0,
       {"a pressão máxima na câmara é de 1.01 bar, menos que o dobro da atmosférica (2.03 bar): o motor não vai "
        "funcionar como projetado; a taxa de queima é nula ou negativa (a = 0.000e+00 no arquivo): o grão não "
        "queima; corrija a"}},
      {"a < 0 in a table row", 1.0133e5, 0.008, 0.02, 1, 190, 0, -1e-5, 0, 0, 0, 0,
       {"a pressão máxima na câmara é de 1.01 bar, menos que o dobro da atmosférica (2.03 bar): o motor não vai "
        "funcionar como projetado; a taxa de queima é nula ou negativa (a = -1.000e-05 na linha da tabela tomada "
        "em p = 1.01 bar): o grão não queima; corrija a tabela"}},
      {"a tiny burn rate", 1.0133e5, 0.008, 0.02, 0, 190, 2e-6, std::nullopt, 0, 0, 0, 0,
       {"a pressão máxima na câmara é de 1.01 bar, menos que o dobro da atmosférica (2.03 bar): o motor não vai "
        "funcionar como projetado; a taxa de queima não passa de 0.0020 mm/s: o grão mal queima; confira a e n (a "
        "em m/s/Pa^n)"}},
      {"no pressure holds the step", 25e5, 0.008, 0.02, 0, 190, 8e-3, std::nullopt, 3, 0.99e5, -1.76e-6, 0,
       {unconverged + "a busca parou em 0.99 bar com o balanço de massa do passo em -1.76 mg: nessa pressão sai "
                      "pela garganta mais gás do que a superfície em queima produz, sinal de que o passo não tem "
                      "equilíbrio acima da atmosférica"}},
      {"a trial that is not a number", 25e5, 0.008, 0.02, 0, 190, 8e-3, std::nullopt, 3, nan, nan, 0,
       {unconverged + "a busca chegou a uma pressão tentada cujo balanço de massa não é um número: a secante "
                      "saltou para pressões em que o balanço não tem valor (o guia, na seção dos ajustes da busca, "
                      "mostra como passo_inicial, relaxacao e iteracoes_max a guiam)"}},
      {"a dead motor whose search failed", 1.0133e5, 0.008, 0.02, 0, 300, 8e-3, std::nullopt, 3, 0.99e5, -1.76e-6, 0,
       {"a pressão máxima na câmara é de 1.01 bar, menos que o dobro da atmosférica (2.03 bar): o motor não vai "
        "funcionar como projetado; a busca da pressão falhou em 3 passos da queima (veja o aviso da busca): o motor "
        "pode pressurizar, mas este cálculo não o mostra",
        unconverged + "a busca parou em 0.99 bar com o balanço de massa do passo em -1.76 mg: nessa pressão sai "
                      "pela garganta mais gás do que a superfície em queima produz, sinal de que o passo não tem "
                      "equilíbrio acima da atmosférica"}},
      {"a table row far from the step", 25e5, 0.008, 0.02, 1, 190, 8e-3, std::nullopt, 3, 12e5, 3e-6, 2,
       {unconverged + "a busca parou em 12.00 bar com o balanço de massa do passo em 3.00 mg; em 2 deles a taxa de "
                      "queima veio de uma linha da tabela longe da pressão do passo (no primeiro desses, a linha de "
                      "50.00 bar, num passo que partiu de 4.00 bar): acrescente à tabela linhas nessa faixa de "
                      "pressão"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    run_parameters p = motor(2);
    p.throat_diameter = r.throat_diameter;
    p.grain_core_diameter = r.core_diameter;
    p.tab_pq = r.tab_pq;
    run_totals t = sound_totals();
    t.row_count = 1000;
    t.max_pressure = r.max_pressure;
    t.unconverged_steps = r.unconverged;
    t.first_unconverged_time = 0.001;
    t.first_unconverged_start = 101325;
    t.first_unconverged_trial = r.trial;
    t.first_unconverged_residual = r.residual;
    t.unconverged_far_row_steps = r.far_rows;
    t.first_far_row_pressure = 50e5;
    t.first_far_row_start = 4e5;
    design_facts facts;
    facts.initial_Kn = r.initial_Kn;
    facts.peak_Kn = r.initial_Kn < 100 ? r.initial_Kn + 9 : r.initial_Kn;
    facts.design_Kn_low = 257.2;
    facts.design_Kn_high = 475.4;
    facts.peak_burn_rate = r.peak_burn_rate;
    facts.nonpositive_a = r.nonpositive_a;
    facts.nonpositive_a_pressure = 101325;
    const auto warnings = design_warnings(p, run_constants_of(p), t, std::nullopt, facts);
    EXPECT_EQ(lines_of(warnings), r.lines);
    for (const design_warning& w : warnings) EXPECT_FALSE(w.brief.empty());
  }

  // A progressive grain whose Kn is low at ignition only: its highest Kn holds
  // the design pressure, so the throat is not blamed and the core advice stands.
  run_parameters p = motor(2);
  p.throat_diameter = 0.016;
  run_totals t = sound_totals();
  t.row_count = 1000;
  design_facts facts;
  facts.initial_Kn = 52;
  facts.peak_Kn = 300;
  facts.design_Kn_low = 257.2;
  facts.design_Kn_high = 475.4;
  facts.peak_burn_rate = 8e-3;
  EXPECT_EQ(lines_of(design_warnings(p, run_constants_of(p), t, std::nullopt, facts)),
            std::vector<std::string>{"a razão entre a seção da alma e a da garganta é de 1.56 no início da queima, "
                                     "abaixo de 2: o gás corre depressa demais na alma, o que traz queima erosiva e "
                                     "um pico de pressão na ignição; aumente o diâmetro da alma"});
}

TEST(summary_figures, values_with_units) {
  const run_parameters p = motor(6);
  const run_constants c = run_constants_of(p);
  const std::vector<summary_figure> expected = {
      {"Impulso total", "235.17 N·s"},      {"Classe", "H"},
      {"Empuxo médio (toda a execução)", "165.27 N"}, {"Empuxo máximo", "181.68 N"},
      {"Tempo de queima total", "1.423 s"}, {"Pressão máxima (absoluta)", "25.20 bar"},
      {"Isp (massa embarcada)", "83.1 s"},  // on the loaded mass: 235.17 / (0.2886 * g0)
  };
  const auto figures = summary_figures(p, sound_totals(), c, 0.2886);
  ASSERT_EQ(figures.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(figures[k].label, expected[k].label);
    EXPECT_EQ(figures[k].value, expected[k].value);
  }

  // No loaded mass: the specific impulse on the ejected gas (dt * flow sum).
  const auto gas = summary_figures(p, sound_totals(), c, std::nullopt);
  EXPECT_EQ(gas.back().label, "Isp (massa de gás)");
  EXPECT_EQ(gas.back().value, "139.7 s");

  // Classes as the results file names them, past M the next letters; a run
  // without rows shows "-" for what it cannot divide.
  run_totals t = sound_totals();
  for (auto [J, name] : {std::pair{0.2, "Micro"}, {0.5, "1/4 A"}, {160.0, "G"}, {10240.5, "N"}}) {
    t.total_impulse = J;
    EXPECT_EQ(summary_figures(p, t, c, 0.2886)[1].value, name) << J;
  }
  run_totals empty;
  EXPECT_EQ(summary_figures(p, empty, c, std::nullopt).back().value, "- s");

  // An absurd time step makes absurd figures: three digits and the exponent,
  // not three hundred digits.
  run_totals absurd = sound_totals();
  absurd.max_thrust = 1.5e300;
  absurd.end_time = 2.0e9;
  const auto huge = summary_figures(p, absurd, c, 0.2886);
  EXPECT_EQ(huge[3].value, "1.50e+300 N");
  EXPECT_EQ(huge[4].value, "2.00e+09 s");
}

// The grain's figures of the box, whole numbers but the ratio; "-" where the
// grain has no port or no burning row.
TEST(grain_summary, kn_port_and_flux) {
  design_facts facts;
  facts.initial_Kn = 190.7;
  facts.peak_Kn = 228.1;
  const std::vector<summary_figure> shown = grain_summary(facts, 6.25, flux_peak{443.4, 0.5});
  const std::vector<summary_figure> expected = {
      {"Kn inicial / máx.", "191 / 228"}, {"Alma/garganta inicial", "6.25"}, {"Fluxo máx. na alma", "443 kg/(m²·s)"}};
  ASSERT_EQ(shown.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(shown[k].label, expected[k].label);
    EXPECT_EQ(shown[k].value, expected[k].value);
  }
  const std::vector<summary_figure> none = grain_summary(design_facts{}, std::nullopt, std::nullopt);
  ASSERT_EQ(none.size(), 3u);
  EXPECT_EQ(none[0].value, "- / -");
  EXPECT_EQ(none[1].value, "-");
  EXPECT_EQ(none[2].value, "-");
}

TEST(wrapped, breaks_at_blanks_counting_characters) {
  struct row {
    const char* text;
    std::size_t width;
    std::vector<std::string> lines;
  };
  const row rows[] = {
      {"a bb ccc", 4, {"a bb", "ccc"}},
      {"ção ção", 3, {"ção", "ção"}},  // 3 characters, 5 bytes each
      {"curto", 40, {"curto"}},
      {"palavracomprida x", 5, {"palavracomprida", "x"}},
      {"  dois   blancos ", 40, {"dois blancos"}},
      {"", 10, {}},
  };
  for (const row& r : rows) EXPECT_EQ(wrapped(r.text, r.width), r.lines) << r.text;
}

// A fresh working directory with output/ and temp/.
class summary_files : public ::testing::Test {
 protected:
  scratch_dir dir_{"summary", scratch_dir::working};
};

std::vector<summary_figure> some_figures() { return {{"Impulso total", "235.17 N·s"}, {"Classe", "H"}}; }

TEST_F(summary_files, every_line_one_record_with_the_title_as_plain_text) {
  run_parameters p = motor(6);
  p.title = make_text("  D'Ouro\r" + std::string(100, 'x') + "^_{}");
  const std::string T = "D''Ouro\r" + std::string(100, 'x') + "^_{}";  // as in the file names
  const std::string shown = "D''Ouro " + std::string(100, 'x') + "^_{}";
  write_summary_script("output/s.gnu", p, some_figures(), "H165",
                       {{"linha", "Pressão máxima de 10.35 MPa, acima de 10.34 MPa"}});
  const std::vector<std::string> records = crlf_records(read_file("output/s.gnu"));
  ASSERT_GE(records.size(), 10u);
  EXPECT_EQ(records[0], "set term png nocrop enhanced size 1280, 720");
  EXPECT_EQ(records[1], "set out './output/" + T + "_resumo.png'");
  EXPECT_EQ(records[2], "set encoding utf8");
  EXPECT_EQ(records[3], "set label '" + shown + "' at screen 0.500, 0.950 center font ',13' noenhanced");
  EXPECT_EQ(records[4],
            "set label 'H165 (classe e empuxo médio da queima NFPA 1125)' at screen 0.500, 0.895 center font ',16' "
            "noenhanced");
  EXPECT_EQ(records.back(), "plot './output/" + T + ".txt' using 2:3 axes x1y1 title 'Empuxo' with lines linetype -1 "
                            "linewidth 2, './output/" + T +
                                ".txt' using 2:5 axes x1y2 title 'Pressão' with lines linewidth 2 linecolor rgb "
                                "'#c0392b'");
  std::vector<std::string> labels;
  for (const std::string& r : records) {
    if (r.rfind("set label ", 0) != 0) continue;
    EXPECT_TRUE(r.size() > 11 && r.substr(r.size() - 11) == " noenhanced") << r;
    labels.push_back(r.substr(10, r.find("' at ") - 9));
  }
  const std::vector<std::string> expected = {
      "'" + shown + "'", "'H165 (classe e empuxo médio da queima NFPA 1125)'", "'Impulso total'", "'235.17 N·s'", "'Classe'", "'H'", "'Avisos de projeto:'",
      "'• Pressão máxima de 10.35 MPa, acima de'", "'  10.34 MPa'"};
  EXPECT_EQ(labels, expected);
}

TEST_F(summary_files, a_sound_motor_says_so) {
  write_summary_script("output/s.gnu", motor(6), some_figures(), "H165", {});
  EXPECT_NE(read_file("output/s.gnu").find("set label 'Nenhum aviso de projeto' "), std::string::npos);
}

// The script is complete and closed before the plotter runs on it, with its
// path (blank and all) as the one argument.
TEST_F(summary_files, plotter_runs_on_the_closed_script) {
  const fs::path log = dir_.path() / "plotter.log";
  const path_first plotter(stand_in_plotter(dir_.path(), logging_plotter(log)));

  draw_summary(motor(6), some_figures(), "H165", {});
  const std::string script = read_file("output/Motor 1_resumo.gnu");
  EXPECT_EQ(read_file(log), "run 1 [./output/Motor 1_resumo.gnu]\n" + script);
}

// With the real plotter: a title that its text markup would take apart, and
// every warning in the box, give a picture and not one message.
TEST_F(summary_files, the_plotter_draws_it_without_a_message) {
  if (!plotter_on_path()) GTEST_SKIP() << "gnuplot is not on PATH";
  run_parameters p = motor(6);
  p.title = make_text("Motor_d'Ouro ^{2}");
  const run_constants c = run_constants_of(p);
  time_history_table table(p);
  step_record step;
  for (int i = 1; i <= 20; ++i) {
    step.i = i;
    step.tempo = i * 0.01;
    step.Fd = i * (21 - i);
    step.p = 1e5 * i;
    table.put_step(step);
  }
  table.close();
  run_totals t = sound_totals();
  t.max_pressure = 11e6;
  t.unconverged_steps = 3;
  t.first_unconverged_time = 0.01;
  p.throat_diameter = 0.02;
  const auto warnings = design_warnings(p, run_constants_of(p), t, flux_peak{2000, 0.01});
  ASSERT_EQ(warnings.size(), 4u);
  testing::internal::CaptureStderr();
  draw_summary(p, summary_figures(p, t, c, 0.2886), "H165", warnings);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  const std::string png = read_file("output/Motor_d'Ouro ^{2}_resumo.png");
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

}  // namespace
}  // namespace tervol

// The one assembly of a run: the figures of the sweep are the run's whatever
// sinks it is given, and a factor on the burn-rate law runs the motor as the
// motor whose law has that factor written into it, without touching the
// motor it was given.
#include "driver/motor_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "ballistics/performance.h"
#include "grain/grain.h"
#include "input/named_motor.h"
#include "port_shapes.h"
#include "records/reader.h"
#include "support.h"

namespace tervol {
namespace {

using namespace tervol_test;

// The port burner of the unit tests as a 25-value motor, and a stack of two
// BATES segments of a library propellant (KNSB fino, burn rate by ranges).
run_input original_motor() {
  run_input in;
  in.params = knsu_motor();
  return in;
}

run_input stack_motor() {
  motor_description m;
  m.file_name = "pilha.toml";
  m.title = "Pilha";
  m.propellant.name = "KNSB fino";
  m.propellant.library = true;
  m.segments = {segment(0.048, 0.018, 0.075, face_port | face_forward | face_aft, 0.003),
                segment(0.048, 0.018, 0.075, face_port | face_forward | face_aft)};
  m.nozzle.throat_diameter = 0.012;
  return run_input_of(m);
}

run_figures figures_at(const run_input& input, const burn_rate_laws& laws) {
  motor_run run(input, laws);
  collected_steps rows;
  unread_console console;
  run.march(rows, console);
  EXPECT_EQ(static_cast<std::int64_t>(rows.rows.size()), run.totals().row_count);
  return run.figures();
}

void expect_same_figures(const run_figures& a, const run_figures& b) {
  EXPECT_EQ(a.totals.total_impulse, b.totals.total_impulse);
  EXPECT_EQ(a.totals.max_pressure, b.totals.max_pressure);
  EXPECT_EQ(a.totals.end_time, b.totals.end_time);
  EXPECT_EQ(a.designation, b.designation);
  EXPECT_EQ(a.initial_Kn, b.initial_Kn);
  EXPECT_EQ(a.peak_port_flux, b.peak_port_flux);
  EXPECT_EQ(a.warnings, b.warnings);
}

TEST(motor_run, the_sweeps_figures_are_the_runs_whatever_its_sinks) {
  for (const run_input& input : {original_motor(), stack_motor()}) {
    SCOPED_TRACE(input.named ? "stack" : "25 values");
    expect_same_figures(run_figures_of(input, no_table), figures_at(input, burn_rate_laws_of(input, no_table)));
  }
}

// a x 1.1 on the law: the run of the motor whose a (or every range's a) is
// 1.1 times its own, bit for bit, and the motor given stays as it was.
TEST(motor_run, a_factor_on_the_law_is_the_motor_with_that_factor) {
  for (run_input input : {original_motor(), stack_motor()}) {
    SCOPED_TRACE(input.named ? "stack" : "25 values");
    const burn_rate_laws scaled = {burn_rate_laws_of(input, no_table).front().with_factor_on_a(1.1)};
    motor_run run(input, scaled);
    collected_steps rows;
    unread_console console;
    run.march(rows, console);
    EXPECT_EQ(run.input().params.a, input.params.a);
    EXPECT_EQ(run.input().model.ranges.size(), input.model.ranges.size());

    run_input written = input;
    written.params.a = written.params.a * 1.1;
    for (burn_rate_range& r : written.model.ranges) r.a = r.a * 1.1;
    const run_figures expected = run_figures_of(written, no_table);
    expect_same_figures(run.figures(), expected);
    EXPECT_GT(run.totals().max_pressure, run_figures_of(input, no_table).totals.max_pressure);
  }
}

// ---- Segments of propellants of their own.

// A stack of [[segmento]] tables (each with its [segmento.propelente], if
// any) under the motor's [propelente] and `rest` (the nozzle, the case), as
// the run takes it. The search closes to a micropascal, so that two runs of
// the same gas differ by no more than its arithmetic.
run_input stack_of(const std::string& propellant, const std::vector<std::string>& segments,
                   const std::string& rest = "[bocal]\ndiametro_garganta = \"10 mm\"\ndiametro_saida = \"22 mm\"\n") {
  std::string text = "titulo = \"P\"\n[propelente]\n" + propellant;
  for (const std::string& s : segments) text += "[[segmento]]\n" + s;
  text += rest + "[simulacao]\ntolerancia = 1e-6\n";
  return run_input_of(read_named_motor(in_memory_text{text, "p.toml"}));
}

struct marched {
  std::vector<step_record> rows;
  run_totals totals;
  std::optional<double> loaded_mass;
  std::optional<mass_check> mass;
};

marched march_of(const run_input& input) {
  motor_run run(input, burn_rate_laws_of(input, no_table));
  collected_steps rows;
  unread_console console;
  run.march(rows, console);
  return {rows.rows, run.totals(), run.loaded_mass(),
          mass_check_of(run.params(), run.input().model, run.totals(), run.loaded_mass())};
}

// Every row's every figure and the run's totals within `relative`.
void expect_same_run(const marched& a, const marched& b, double relative) {
  auto near = [relative](double x, double y, const char* what, std::int32_t i) {
    EXPECT_NEAR(x, y, relative * std::max(std::abs(x), std::abs(y)) + 1e-300) << what << " at row " << i;
  };
  ASSERT_EQ(a.rows.size(), b.rows.size());
  for (std::size_t k = 0; k < a.rows.size(); ++k) {
    const step_record& x = a.rows[k];
    const step_record& y = b.rows[k];
    ASSERT_EQ(x.i, y.i);
    near(x.Fd, y.Fd, "Fd", x.i);
    near(x.r, y.r, "r", x.i);
    near(x.p, y.p, "p", x.i);
    near(x.K, y.K, "K", x.i);
    near(x.fmt, y.fmt, "fmt", x.i);
    near(x.Ve, y.Ve, "Ve", x.i);
    near(x.x, y.x, "x", x.i);
    near(x.Cf, y.Cf, "Cf", x.i);
    near(x.Is, y.Is, "Is", x.i);
    near(x.a, y.a, "a", x.i);
    near(x.n, y.n, "n", x.i);
  }
  near(a.totals.total_impulse, b.totals.total_impulse, "impulse", 0);
  near(a.totals.max_pressure, b.totals.max_pressure, "peak pressure", 0);
  near(a.totals.mean_pressure, b.totals.mean_pressure, "mean pressure", 0);
  near(a.totals.burnout_time, b.totals.burnout_time, "burnout", 0);
  near(a.totals.end_time, b.totals.end_time, "end", 0);
  near(a.totals.stored_gas_end, b.totals.stored_gas_end, "stored gas", 0);
}

const std::string knsb = "nome = \"KNSB fino\"\n";
// KNSB fino under a name of its own: the same propellant, which the run
// takes as another one and mixes with it.
const std::string own_knsb =
    "nome = \"Meu KNSB\"\ndensidade = 1748.95\nk = 1.1361\nk_bifasico = 1.042\nmassa_molar = 39.90\n"
    "temperatura_chama = 1600\n"
    "[[segmento.propelente.faixa]]\npressao_min = 0.101e6\npressao_max = 0.806715e6\na = \"10.7076837980331 mm/s/MPa^n\"\nn = 0.6247\n"
    "[[segmento.propelente.faixa]]\npressao_min = 0.806715e6\npressao_max = 1.50311e6\na = \"8.76328007101773 mm/s/MPa^n\"\nn = -0.3142\n"
    "[[segmento.propelente.faixa]]\npressao_min = 1.50311e6\npressao_max = 3.79225e6\na = \"7.85216579497841 mm/s/MPa^n\"\nn = -0.013\n"
    "[[segmento.propelente.faixa]]\npressao_min = 3.79225e6\npressao_max = 7.0329e6\na = \"3.90676830413905 mm/s/MPa^n\"\nn = 0.5354\n"
    "[[segmento.propelente.faixa]]\npressao_min = 7.0329e6\npressao_max = 10.67346e6\na = \"9.65320361987685 mm/s/MPa^n\"\nn = 0.0638\n";
const std::string bates = "diametro_externo = \"38 mm\"\ndiametro_alma = \"14 mm\"\ncomprimento = \"60 mm\"\n";

// The motor's propellant named again by its segments, or taken as another
// propellant of the same values that the chamber mixes with it, runs as the
// stack of one propellant: two segments and three alike.
TEST(motor_run, the_same_propellant_named_by_its_segments_runs_as_one) {
  const std::string named = "[segmento.propelente]\n" + knsb;
  const std::string own = "[segmento.propelente]\n" + own_knsb;
  struct row {
    const char* name;
    std::vector<std::string> segments;
    std::vector<std::string> named_segments;
  };
  const row rows[] = {
      {"two, named", {bates, bates}, {bates + named, bates + named}},
      {"two, mixed", {bates, bates}, {bates + own, bates}},
      {"three, named", {bates, bates, bates}, {bates + named, bates + named, bates + named}},
      {"three, mixed", {bates, bates, bates}, {bates, bates + own, bates + own}},
      {"three, all own", {bates, bates, bates}, {bates + own, bates + own, bates + own}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const run_input one = stack_of(knsb, r.segments);
    const run_input each = stack_of(knsb, r.named_segments);
    const std::string name = r.name;
    EXPECT_EQ(each.model.mixture.empty(), name.ends_with("named"));
    const marched expected = march_of(one);
    const marched got = march_of(each);
    expect_same_run(got, expected, 1e-9);
    ASSERT_TRUE(got.mass);
    EXPECT_NEAR(got.mass->difference_share, expected.mass->difference_share, 1e-9);
    EXPECT_NEAR(*got.loaded_mass, *expected.loaded_mass, 1e-12 * *expected.loaded_mass);
  }
}

// A boost segment of which nothing burns (solid, only its port said to
// burn) leaves the chamber the sustainer's gas alone: the run is the
// sustainer's in a chamber that the boost segment does not take up.
TEST(motor_run, an_inhibited_boost_leaves_the_sustainer_alone) {
  const std::string sustainer = "diametro_externo = \"38 mm\"\ndiametro_alma = \"12 mm\"\ncomprimento = \"90 mm\"\n"
                                "faces = [\"alma\", \"dianteira\"]\n";
  const std::string boost = "diametro_externo = \"38 mm\"\ncomprimento = \"40 mm\"\nfaces = [\"alma\"]\n"
                            "[segmento.propelente]\nnome = \"KNDX\"\n";
  const std::string nozzle = "[bocal]\ndiametro_garganta = \"9 mm\"\n";
  const run_input both =
      stack_of(knsb, {boost, sustainer}, "[camara]\ndiametro_interno = \"38 mm\"\ncomprimento = \"150 mm\"\n" + nozzle);
  const run_input alone =
      stack_of(knsb, {sustainer}, "[camara]\ndiametro_interno = \"38 mm\"\ncomprimento = \"110 mm\"\n" + nozzle);
  ASSERT_EQ(both.model.mixture.size(), 2u);
  expect_same_run(march_of(both), march_of(alone), 1e-9);
}

// A KNDX boost ahead of a KNSB sustainer: each propellant's mass is loaded
// at its own density, and the burned mass of both closes the mass check.
TEST(motor_run, a_boost_sustain_motor_closes_its_mass) {
  const std::string boost = "diametro_externo = \"38 mm\"\ndiametro_alma = \"18 mm\"\ncomprimento = \"60 mm\"\n"
                            "espacamento = \"3 mm\"\n[segmento.propelente]\nnome = \"KNDX\"\n";
  const std::string sustainer = "diametro_externo = \"38 mm\"\ndiametro_alma = \"10 mm\"\ncomprimento = \"80 mm\"\n"
                                "faces = [\"alma\", \"dianteira\"]\n";
  const run_input input =
      stack_of(knsb, {boost, sustainer}, "[bocal]\ndiametro_garganta = \"7 mm\"\ndiametro_saida = \"18 mm\"\n");
  const marched run = march_of(input);
  ASSERT_TRUE(run.mass);
  EXPECT_LE(std::abs(run.mass->difference_share), 0.005);
  // Each segment's volume at its own propellant's density.
  const std::vector<stack_propellant>& mixture = input.model.mixture;
  ASSERT_EQ(mixture.size(), 2u);
  const grain_state grain = grain_setup(*input.named);
  const double expected = mixture[1].propellant.density * loaded_volume_of(grain.segments[0]) +
                          mixture[0].propellant.density * loaded_volume_of(grain.segments[1]);
  EXPECT_NEAR(*run.loaded_mass, expected, 1e-12 * expected);
  EXPECT_NEAR(run.totals.burned_mass_by_propellant[0] + run.totals.burned_mass_by_propellant[1],
              run.totals.burned_mass, 1e-12 * run.totals.burned_mass);
  // The boost generates the most gas at first, and the sustainer once the
  // boost is gone: the row shows the law of the one that generates most.
  const burn_rate_laws laws = burn_rate_laws_of(input, no_table);
  const step_record& first = run.rows.front();
  EXPECT_EQ(first.n, laws[1].at(input.params.atmospheric_pressure).coefficients.n);
  const step_record& last = run.rows[static_cast<std::size_t>(run.totals.burning_rows) - 2];
  EXPECT_EQ(last.n, laws[0].at(run.rows[static_cast<std::size_t>(run.totals.burning_rows) - 3].p).coefficients.n);
  EXPECT_GT(run.totals.max_pressure, 3e6);
}

// A segment's own propellant may take its law from a burn-rate table of its
// own: a table of one row is that row's a and n at every pressure.
TEST(motor_run, a_segment_burns_at_a_table_of_its_own) {
  scratch_dir dir("segment-table", scratch_dir::working);
  {
    std::ofstream table("pq.txt");
    table << "p(Pa) n a\n1.0E+08 0.35 9.0E-05\n";
  }
  const std::string own = "[segmento.propelente]\nnome = \"Meu\"\ndensidade = 1800\nk = 1.13\nmassa_molar = 42\n"
                          "temperatura_chama = 1700\n";
  const run_input table = stack_of(knsb, {bates + own + "tabela = \"pq.txt\"\n", bates});
  const run_input power = stack_of(knsb, {bates + own + "a = 9.0E-05\nn = 0.35\n", bates});
  ASSERT_EQ(table.model.mixture.size(), 2u);
  expect_same_run(march_of(table), march_of(power), 0);
}

// A motor of one 48 mm segment of `shape`, 100 mm long, burning on its port
// and both ends, of KNSB fino at a density of 1750 kg/m3, its throat giving a
// Kn of 250 at ignition.
run_input shaped_motor(const port_shape& shape) {
  motor_description m;
  m.file_name = "forma.toml";
  m.title = "Forma";
  m.propellant.name = "KNSB fino";
  m.propellant.library = true;
  m.propellant.density = 1750;
  segment_description s = segment(shape.outer_diameter, shape.core_diameter, 0.1, face_port | face_forward | face_aft);
  s.form = std::string(port_form_name(shape.form));
  s.port = shape;
  m.segments = {s};
  m.nozzle.throat_diameter = 0.01;
  const double Ab = grain_setup(m).Ab;
  m.nozzle.throat_diameter = std::sqrt(4 * (Ab / 250) / std::numbers::pi);
  return run_input_of(m);
}

// Every shape in a whole run: the loaded mass is the exact area of the
// propellant (the case less the port as cast and the support) times the
// length and the density, and the gas ejected closes the mass balance.
TEST(motor_run, a_shaped_segment_loads_its_exact_propellant_and_burns_all_of_it) {
  for (const tervol_test::named_shape& sample : tervol_test::sample_shapes()) {
    SCOPED_TRACE(sample.name);
    const port_shape& shape = sample.shape;
    const double Re = shape.outer_diameter / 2;
    const double Rs = shape.support_diameter / 2;
    const double exact = 1750 * (std::numbers::pi * (Re * Re - Rs * Rs) - tervol_test::cast_area(shape)) * 0.1;
    motor_run run(shaped_motor(shape), burn_rate_laws_of(shaped_motor(shape), no_table));
    collected_steps rows;
    unread_console console;
    run.march(rows, console);
    ASSERT_TRUE(run.loaded_mass());
    EXPECT_NEAR(*run.loaded_mass(), exact, 5e-4 * exact);
    const double ejected = run.params().time_step * run.totals().mass_flow_sum;
    EXPECT_NEAR(ejected, exact, 5e-3 * exact);
  }
}

// A drawn regular polygon of 256 sides runs as the circle it is inscribed
// in, within a part in a thousand.
TEST(motor_run, a_polygon_of_many_sides_runs_as_its_circle) {
  port_shape circle;
  circle.outer_diameter = 0.048;
  circle.core_diameter = 0.02;
  port_shape polygon = circle;
  polygon.form = port_form::outline;
  polygon.core_diameter = 0;
  polygon.outline = tervol_test::regular_polygon(256, 0.01);
  run_input round = shaped_motor(circle);
  run_input drawn = shaped_motor(polygon);
  drawn.params.throat_diameter = round.params.throat_diameter;
  drawn.named->nozzle.throat_diameter = round.params.throat_diameter;
  drawn = run_input_of(*drawn.named);
  const run_figures a = run_figures_of(round, no_table);
  const run_figures b = run_figures_of(drawn, no_table);
  for (auto [x, y] : {std::pair{a.totals.total_impulse, b.totals.total_impulse},
                      std::pair{a.totals.max_pressure, b.totals.max_pressure},
                      std::pair{a.totals.mean_pressure, b.totals.mean_pressure},
                      std::pair{a.totals.end_time, b.totals.end_time}, std::pair{a.initial_Kn, b.initial_Kn}})
    EXPECT_NEAR(y, x, 1e-3 * x);
}

}  // namespace
}  // namespace tervol

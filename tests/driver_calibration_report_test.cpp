// The report of a calibration, on results written by hand: the whole report
// of a firing with pressure, every figure met; then the lines that change
// for a thrust-only firing, a fitted a and n, and each reason a figure is
// not met.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "driver/calibration_report.h"

namespace tervol {
namespace {

firing_figures figures(double impulse, double burn_time, double mean_F, double peak_F, double mean_p, double peak_p) {
  firing_figures f{};
  f.total_impulse = impulse;
  f.burn = {0.05, 0.05 + burn_time};
  f.burn_time = burn_time;
  f.mean_thrust = mean_F;
  f.peak_thrust = peak_F;
  f.mean_pressure = mean_p;
  f.peak_pressure = peak_p;
  return f;
}

calibration_result with_pressure() {
  calibration_result r;
  r.firing_file = "ensaio.csv";
  r.with_pressure = true;
  r.measured = figures(250, 1.0, 240, 300, 30e5, 35e5);
  r.measured_burnout = 0.98;
  r.started_from_burnout = true;
  r.delivered_cstar = 900.5;
  r.ideal_cstar = 950;
  r.delivered_thrust_coefficient = 1.05;
  r.model_thrust_coefficient = 1.14;
  r.pressure_low = 28e5;
  r.pressure_high = 33e5;
  r.before.factors = {0.95, 1.0, 1.0, {}};
  r.before.figures = figures(275, 1.25, 220, 280, 27e5, 31e5);
  r.before.burnout = 1.2;
  r.before.thrust_shape_error = 0.1;
  r.before.pressure_shape_error = 0.08;
  r.after.factors = {0.9, 0.92, 1.1, {}};
  r.after.figures = figures(250.5, 1.002, 240.25, 301, 30.03e5, 35.1e5);
  r.after.burnout = 0.97;
  r.after.thrust_shape_error = 0.0125;
  r.after.pressure_shape_error = 0.009;
  return r;
}

TEST(calibration_report, firing_with_pressure) {
  const std::vector<std::string> expected = {
      "::: CALIBRAÇÃO PELO ENSAIO ESTÁTICO :::",
      "",
      "     Ensaio: ensaio.csv, empuxo e pressão da câmara",
      "",
      "     :: Fatores encontrados ::",
      "     eficiencia_temperatura         =          0.9000   (antes 0.9500)",
      "     eficiencia                     =          0.9200   (antes 1.0000)",
      "     fator em a                     =          1.1000   (em todas as faixas; n mantido)",
      "     c* entregue (m/s)              =        900.5000   (ideal 950.0000)",
      "     Cf entregue                    =          1.0500   (do modelo 1.1400)",
      "     Pressões do ensaio (bar)       =         28.0000 a 33.0000",
      "",
      "     :: Ensaio e simulação, antes e depois da calibração ::",
      "     figura                                  medido         antes        depois  antes/medido depois/medido",
      "     Impulso total (N.s)                   250.0000      275.0000      250.5000        1.1000        1.0020",
      "     Pressão máxima (bar)                   35.0000       31.0000       35.1000        0.8857        1.0029",
      "     Pressão média (bar)                    30.0000       27.0000       30.0300        0.9000        1.0010",
      "     Tempo de queima (s)                     1.0000        1.2500        1.0020        1.2500        1.0020",
      "     Empuxo máximo (N)                     300.0000      280.0000      301.0000        0.9333        1.0033",
      "     Empuxo médio (N)                      240.0000      220.0000      240.2500        0.9167        1.0010",
      "     Fim da alma desde a ignição (s)         0.9800        1.2000        0.9700        1.2245        0.9898",
      "     Erro de forma do empuxo (%)                  -       10.0000        1.2500             -             -",
      "     Erro de forma da pressão (%)                 -        8.0000        0.9000             -             -",
      "",
      "     Impulso total, tempo de queima e pressão média reproduzidos a 0.5 % do ensaio.",
  };
  EXPECT_EQ(calibration_report(with_pressure()), expected);
}

// Whether `lines` holds `line`.
bool holds(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(calibration_report, what_changes_with_the_firing_and_the_misses) {
  calibration_result thrust_only = with_pressure();
  thrust_only.with_pressure = false;
  thrust_only.measured.mean_pressure = NAN;
  thrust_only.measured.peak_pressure = NAN;
  thrust_only.delivered_cstar = NAN;
  thrust_only.started_from_burnout = false;
  thrust_only.after.factors.Et = 0.95;
  thrust_only.misses = {{matched_figure::burn_time, 1.0, 0.8, miss_reason::unresponsive, {}}};

  calibration_result fitted = with_pressure();
  fitted.fit_n = true;
  fitted.started_from_burnout = false;  // no start from the burnout with a and n fitted
  // r = 8.26 mm/s at 1 MPa with n = 0.5: a = 8.26e-3 / 1000 m/s/Pa^0.5, and
  // a factor of 1.25 on it.
  fitted.after.factors.a_factor = 1.25;
  fitted.after.factors.fitted = burn_rate_fit{8.26e-6 / 1.25, 0.5, 28e5, 33e5};
  fitted.misses = {
      {matched_figure::total_impulse, 250, 240, miss_reason::coupled,
       {matched_figure::burn_time, matched_figure::mean_pressure}},
      {matched_figure::mean_pressure, 30e5, 31e5, miss_reason::unconverged, {}},
  };

  const struct {
    const char* name;
    const calibration_result& result;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  } cases[] = {
      {"thrust only",
       thrust_only,
       {"     Ensaio: ensaio.csv, só empuxo: a eficiencia_temperatura fica a do motor",
        "     eficiencia_temperatura         =          0.9500   (mantida)",
        "     Pressões simuladas (bar)       =         28.0000 a 33.0000",
        "     Pressão média (bar)                          -       27.0000       30.0300             -             -",
        "     Não atendido: o tempo de queima, simulado 0.8000 s contra 1.0000 s do ensaio (razão 0.8000): nenhum "
        "fator o move; com cada fator mudado em 1 %, muda menos de 0.01 %.",
        "     O fim da queima da alma não se vê no ensaio ou na simulação: o fator em a partiu do tempo de queima."},
       {"     Cf entregue                    =          1.0500   (do modelo 1.1400)",
        "     Erro de forma da pressão (%)                 -        8.0000        0.9000             -             -",
        "     Impulso total e tempo de queima reproduzidos a 0.5 % do ensaio."}},
      {"a and n fitted, two misses",
       fitted,
       {"     a (mm/s/MPa^n)                 =          8.2600   (ajustado)",
        "     n                              =          0.5000   (ajustado)",
        "     Não atendido: o impulso total, simulado 240.0000 N·s contra 250.0000 N·s do ensaio (razão 0.9600): os "
        "fatores só o movem junto com o tempo de queima e a pressão média, e não há fatores que atendam a todos.",
        "     Não atendido: a pressão média, simulada 31.0000 bar contra 30.0000 bar do ensaio (razão 1.0333): o "
        "refinamento parou antes de atendê-la; a simulação não responde de forma suave aos fatores.",
        "     a e n ajustados só nas pressões do ensaio, de 28.0000 a 33.0000 bar: fora delas a lei não foi medida."},
       {"     fator em a                     =          1.1000   (em todas as faixas; n mantido)",
        "     Impulso total, tempo de queima e pressão média reproduzidos a 0.5 % do ensaio.",
        "     O fim da queima da alma não se vê no ensaio ou na simulação: o fator em a partiu do tempo de queima."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> lines = calibration_report(c.result);
    for (const std::string& line : c.present) EXPECT_TRUE(holds(lines, line)) << line;
    for (const std::string& line : c.absent) EXPECT_FALSE(holds(lines, line)) << line;
  }
}

}  // namespace
}  // namespace tervol

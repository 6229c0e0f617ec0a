#include "reports/eng.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "grain/grain.h"
#include "platform/os.h"
#include "records/sinks.h"
#include "records/text.h"
#include "reports/curve_fit.h"
#include "reports/decimal_text.h"
#include "reports/designation.h"
#include "reports/names.h"

namespace tervol {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

double parsed(const std::string& text) {
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

// A positive value with `decimals` decimals, or with as many more (up to 12)
// as it takes not to read as zero: a simulator refuses a motor whose sizes or
// masses are zero.
std::string positive_text(double v, int decimals) {
  std::string text = fixed(v, decimals);
  while (v > 0 && decimals < 12 && !(parsed(text) > 0)) text = fixed(v, ++decimals);
  return text;
}

// Millimetres from metres, whole or with one decimal: 28.5, 29.
std::string millimetres(double metres) {
  const double mm = std::round(metres * 1000 * 10) / 10;
  if (!std::isfinite(mm)) return "0";
  if (mm == 0) return positive_text(metres * 1000, 2);
  return fixed(mm, mm == std::trunc(mm) ? 0 : 1);
}

// Thrust text: three decimals, six below 0.1 N so that no thrust point reads
// as a zero (no point of the curve lies below a micro-newton).
std::string thrust_text(double F) { return fixed(F, F >= 0.1 || F == 0 ? 3 : 6); }

// Decimals that show every multiple of the time step as it is (4 at least, 9
// at most): 4 for 1 ms, 7 for 0.1 us, 6 for 25 us.
int step_decimals(double time_step) {
  int d = 4;
  if (!(std::isfinite(time_step) && time_step > 0)) return d;
  double scale = 1e4;  // exact powers of ten, the same on every platform
  for (; d < 9; ++d, scale *= 10) {
    const double scaled = time_step * scale;
    if (std::fabs(scaled - std::round(scaled)) <= 1e-6 * scaled) break;
  }
  return d;
}

// The times as text, with the fewest decimals from `decimals` on that keep
// them above zero and strictly increasing, consecutive ones at least
// eng_min_spacing apart once written. Should even twelve decimals not do (a
// time too large for its spacing to show), the points that would break the
// rule are dropped, the closing zero kept.
std::vector<std::string> time_texts(std::vector<curve_point>& points, int decimals) {
  std::vector<std::string> texts(points.size());
  const double least_gap = eng_min_spacing * (1 - 1e-9);
  for (int d = decimals; d <= 12; ++d) {
    bool spaced = true;
    double prev = -infinity;
    for (std::size_t k = 0; k < points.size(); ++k) {
      texts[k] = fixed(points[k].t, d);
      const double v = parsed(texts[k]);
      if (!(v > 0) || !(v - prev >= least_gap)) spaced = false;
      prev = v;
    }
    if (spaced) return texts;
  }
  std::vector<curve_point> kept_points;
  std::vector<std::string> kept_texts;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const double v = parsed(texts[k]);
    const bool closing = k + 1 == points.size();
    while (closing && !kept_texts.empty() && !(v - parsed(kept_texts.back()) >= least_gap)) {
      kept_texts.pop_back();
      kept_points.pop_back();
    }
    if (v > 0 && (kept_texts.empty() || v - parsed(kept_texts.back()) >= least_gap)) {
      kept_points.push_back(points[k]);
      kept_texts.push_back(texts[k]);
    }
  }
  points = kept_points;
  return kept_texts;
}

// The title as it stands in a comment: printable ASCII kept, every other
// character (a UTF-8 sequence counts once, a control byte too) shown as '?'.
std::string ascii_title(std::string_view title) {
  std::string out;
  for (std::size_t k = 0; k < title.size(); ++k) {
    const auto byte = static_cast<unsigned char>(title[k]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
      continue;
    }
    out += '?';
    if (byte >= 0xC0) {
      while (k + 1 < title.size() && (static_cast<unsigned char>(title[k + 1]) & 0xC0) == 0x80) ++k;
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> write_eng_file(const run_parameters& params, const run_totals& totals, const thrust_curve& curve,
                           std::optional<double> loaded_mass) {
  const std::string name = output_name(params, ".eng");
  // A simulator refuses a motor without a positive mass or without thrust. A
  // motor file of the same name from an earlier run would stand for another
  // motor beside this run's results: it goes.
  auto no_file = [&](const std::string& why) {
    std::string text = "o arquivo de motor " + name + " não foi gravado: " + why;
    if (remove_file(name)) text += "; o de um ensaio anterior foi removido";
    return text;
  };
  if (!loaded_mass) {
    return no_file("o tipo de grão " + std::to_string(params.grain_type) + " não tem massa de propelente");
  }
  if (!(std::isfinite(*loaded_mass) && *loaded_mass > 0)) {
    return no_file("a massa de propelente embarcada não é positiva");
  }
  if (!curve.has_thrust()) return no_file("nenhum passo teve empuxo");
  const double J = totals.total_impulse;
  if (!(std::isfinite(J) && J > 0)) return no_file("o impulso total não é positivo");

  const std::vector<curve_vertex> polyline = curve.polyline(params.time_step);
  std::vector<curve_point> points = eng_points(polyline, J);
  const std::vector<std::string> times = time_texts(points, step_decimals(params.time_step));
  const nfpa_burn burn = nfpa_burn_of(polyline);

  const double mass = *loaded_mass;
  const double length = grain_length_of(params);

  text_file file(name);
  file.put_record("; tervol: curva de empuxo do motor no formato RASP");
  file.put_record("; Titulo: " + ascii_title(trimmed(params.title)));
  file.put_record("; Impulso total (N.s) = " + fixed(J, 4));
  file.put_record("; Empuxo medio (N) = " + fixed(totals.mean_thrust, 4));
  file.put_record("; Empuxo maximo (N) = " + fixed(curve.peak(), 4));
  file.put_record("; Tempo de queima total (s) = " + fixed(totals.end_time, 4));
  file.put_record("; Queima NFPA 1125 (empuxo de 5 % do maximo ou mais): de " + fixed(burn.start, 4) + " a " +
                  fixed(burn.end, 4) + " s, empuxo medio (N) = " + fixed(burn.average, 4));
  file.put_record("; Massa total embarcada de propelente (kg) = " + positive_text(mass, 5));
  if (totals.end == march_end::burn_cut) {
    file.put_record("; Curva cortada: a queima nao terminou em max_steps = " + std::to_string(params.max_steps) +
                    " passos");
  } else if (totals.end == march_end::tail_off_cut) {
    file.put_record("; Curva cortada: a despressurizacao nao terminou em max_steps = " +
                    std::to_string(params.max_steps) + " passos");
  }
  file.put_record("; Pontos: tempo (s) e empuxo (N); impulso dos pontos, por trapezios a partir de (0, 0) = " +
                  fixed(curve_impulse(points), 4) + " N.s");
  file.put_record(eng_designation(J, burn.average) + " " + millimetres(params.grain_outer_diameter) + " " +
                  millimetres(length) + " P " + positive_text(mass, 5) + " " + positive_text(mass, 5) + " tervol");
  for (std::size_t k = 0; k < points.size(); ++k) {
    file.put_record("   " + times[k] + " " + thrust_text(points[k].F));
  }
  file.close();
  return std::nullopt;
}

}  // namespace tervol

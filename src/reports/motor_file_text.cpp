#include "reports/motor_file_text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "records/sinks.h"
#include "reports/curve_fit.h"
#include "reports/decimal_text.h"

namespace tervol {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

double parsed(const std::string& text) {
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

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

}  // namespace

std::optional<std::string> why_no_motor_file(const run_parameters& params, const run_totals& totals,
                                             const thrust_curve& curve, std::optional<double> loaded_mass) {
  if (!loaded_mass) return "o tipo de grão " + std::to_string(params.grain_type) + " não tem massa de propelente";
  if (!(std::isfinite(*loaded_mass) && *loaded_mass > 0)) return "a massa de propelente embarcada não é positiva";
  if (!curve.has_thrust()) return "nenhum passo teve empuxo";
  const double J = totals.total_impulse;
  if (!(std::isfinite(J) && J > 0)) return "o impulso total não é positivo";
  return std::nullopt;
}

std::string motor_file_not_written(const std::string& name, const std::string& why) {
  std::string text = "o arquivo de motor " + name + " não foi gravado: " + why;
  // Removed when this run's files take their places (at once without a set
  // of files; a failed run leaves it with the rest).
  if (withdraw_output(name)) text += "; o de um ensaio anterior sai com os arquivos desta execução";
  return text;
}

motor_file_points motor_file_points_of(const run_parameters& params, const run_totals& totals,
                                       const thrust_curve& curve) {
  const std::vector<curve_vertex> polyline = curve.polyline(params.time_step);
  motor_file_points out;
  out.points = eng_points(polyline, totals.total_impulse);
  out.times = time_texts(out.points, step_decimals(params.time_step));
  out.burn = nfpa_burn_of(polyline);
  return out;
}

motor_file_masses motor_file_masses_of(const run_totals& totals, double loaded, double left) {
  if (totals.end != march_end::burn_cut || !(left > 0)) return {loaded, 0};
  const double unburned = left < loaded ? left : loaded;
  return {loaded - unburned, unburned};
}

std::string positive_text(double v, int decimals) {
  std::string text = fixed(v, decimals);
  while (v > 0 && decimals < 12 && !(parsed(text) > 0)) text = fixed(v, ++decimals);
  return text;
}

std::string mass_text(double v, int decimals) {
  auto significant = [](const std::string& text) {
    int digits = 0;
    bool leading = true;
    for (char c : text) {
      if (c < '0' || c > '9') continue;
      if (c != '0') leading = false;
      if (!leading) ++digits;
    }
    return digits;
  };
  std::string text = fixed(v, decimals);
  while (v > 0 && decimals < 12 && significant(text) < 4) text = fixed(v, ++decimals);
  return text;
}

std::string millimetres(double metres) {
  const double mm = std::round(metres * 1000 * 10) / 10;
  if (!std::isfinite(mm)) return "0";
  if (mm == 0) return positive_text(metres * 1000, 2);
  return fixed(mm, mm == std::trunc(mm) ? 0 : 1);
}

std::string thrust_text(double F) { return fixed(F, F >= 0.1 || F == 0 ? 3 : 6); }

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

}  // namespace tervol

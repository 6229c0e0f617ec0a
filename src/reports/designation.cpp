#include "reports/designation.h"

#include <algorithm>
#include <cmath>

#include "reports/decimal_text.h"
#include "reports/impulse_class.h"

namespace tervol {

nfpa_burn nfpa_burn_of(std::span<const curve_vertex> polyline) {
  nfpa_burn burn;
  double peak = 0;
  for (const curve_vertex& v : polyline) peak = std::max(peak, v.F);
  if (!(peak > 0) || polyline.size() < 2) return burn;
  const double level = 0.05 * peak;
  std::size_t first = 0;
  while (polyline[first].F < level) ++first;
  std::size_t last = polyline.size() - 1;
  while (polyline[last].F < level) --last;

  // Where the polyline crosses the level, before the first and after the last
  // vertex at or above it.
  burn.start = polyline[first].t;
  if (first > 0) {
    const curve_vertex& p = polyline[first - 1];
    const curve_vertex& q = polyline[first];
    burn.start = p.t + (level - p.F) * (q.t - p.t) / (q.F - p.F);
  }
  burn.end = polyline[last].t;
  if (last + 1 < polyline.size()) {
    const curve_vertex& p = polyline[last];
    const curve_vertex& q = polyline[last + 1];
    burn.end = p.t + (p.F - level) * (q.t - p.t) / (p.F - q.F);
  }
  burn.impulse = (polyline[first].t - burn.start) * (level + polyline[first].F) / 2 +
                 (polyline[last].impulse - polyline[first].impulse) +
                 (burn.end - polyline[last].t) * (polyline[last].F + level) / 2;
  const double span = burn.end - burn.start;
  burn.average = span > 0 ? burn.impulse / span : peak;
  return burn;
}

std::string eng_designation(double J, double F) {
  const double rounded = std::round(F);
  return eng_class_letter(J) + (std::isfinite(rounded) && rounded > 0 ? fixed(rounded, 0) : "0");
}

std::string motor_designation(const run_totals& totals, const thrust_curve& curve, double time_step) {
  return eng_designation(totals.total_impulse, nfpa_burn_of(curve.polyline(time_step)).average);
}

}  // namespace tervol

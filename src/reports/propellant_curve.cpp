#include "reports/propellant_curve.h"

#include <algorithm>
#include <cmath>

namespace tervol {

propellant_curve::propellant_curve(const run_parameters& params, const grain_state& grain) : params_(params) {
  samples_.reserve(store_limit);
  samples_.push_back(sample_of(0, grain));
}

propellant_curve::sample propellant_curve::sample_of(double t, const grain_state& grain) const {
  const double mass = propellant_left(grain, params_).value_or(0);
  return {t, mass, mass * propellant_mass_centre(grain, params_)};
}

void propellant_curve::put_step(const step_record& step, const grain_state& grain) {
  const sample& before = has_latest_ ? latest_ : samples_.back();
  const double t = step.tempo;
  if (!(std::isfinite(t) && t > before.t)) return;  // only rows later than the last count
  sample s = sample_of(t, grain);
  if (!(s.mass <= before.mass)) {
    // The propellant left stands where it stood.
    s.moment = before.mass > 0 ? before.moment : 0;
    s.mass = before.mass;
  }
  ++rows_;
  if (rows_ % stride_ != 0) {
    latest_ = s;
    has_latest_ = true;
    return;
  }
  has_latest_ = false;
  samples_.push_back(s);
  if (samples_.size() < store_limit) return;
  // Keep the rows at even places (time 0 among them): every 2 * stride rows.
  std::size_t kept = 0;
  for (std::size_t k = 0; k < samples_.size(); k += 2) samples_[kept++] = samples_[k];
  if (samples_.size() % 2 == 0) {
    latest_ = samples_.back();  // the latest row, dropped from the store, stays the latest
    has_latest_ = true;
  }
  samples_.resize(kept);
  stride_ *= 2;
}

propellant_at propellant_curve::at(double t) const {
  auto centre = [](const sample& s) { return s.mass > 0 ? s.moment / s.mass : 0.0; };
  const sample& last = has_latest_ ? latest_ : samples_.back();
  if (!(t < last.t)) return {last.mass, centre(last)};
  if (!(t > samples_.front().t)) return {samples_.front().mass, centre(samples_.front())};
  // The held rows before and after t; latest_ follows the store.
  auto after = std::upper_bound(samples_.begin(), samples_.end(), t,
                                [](double time, const sample& s) { return time < s.t; });
  const sample& b = after == samples_.end() ? last : *after;
  const sample& a = *(after - 1);
  const double w = (t - a.t) / (b.t - a.t);
  const double mass = a.mass + (b.mass - a.mass) * w;
  const double moment = a.moment + (b.moment - a.moment) * w;
  return {mass, mass > 0 ? moment / mass : centre(b)};
}

}  // namespace tervol

#include "ballistics/burn_rate_law.h"

#include <utility>

#include "propellant/burn_rate.h"

namespace tervol {

burn_rate_law burn_rate_law::power(double a, double n) { return burn_rate_law(kind::power, a, n); }

burn_rate_law burn_rate_law::table(const burn_rate_table& table, double a, double n) {
  burn_rate_law law(kind::table, a, n);
  law.table_ = &table;
  return law;
}

burn_rate_law burn_rate_law::table(std::shared_ptr<const burn_rate_table> table, double a, double n) {
  burn_rate_law law(kind::table, a, n);
  law.table_ = table.get();
  law.kept_ = std::move(table);
  return law;
}

burn_rate_law burn_rate_law::ranges(std::vector<burn_rate_range> ranges) {
  burn_rate_law law(kind::ranges, 0, 0);
  law.ranges_ = std::move(ranges);
  return law;
}

burn_rate_law burn_rate_law::with_factor_on_a(double factor) const {
  burn_rate_law scaled = *this;
  scaled.factor_ = factor_ * factor;
  return scaled;
}

rate_in_force burn_rate_law::at(double p) const {
  rate_in_force in_force;
  switch (kind_) {
    case kind::power:
      in_force.coefficients = {a_, n_};
      break;
    case kind::table:
      if (const std::optional<burn_rate_row> row = burn_rate_lookup(*table_, p)) {
        in_force.coefficients = {row->a, row->n};
        in_force.row_pressure = row->pressure;
      } else {
        in_force.coefficients = {a_, n_};
      }
      break;
    case kind::ranges: {
      const range_in_force r = burn_rate_range_at(ranges_, p);
      in_force.coefficients = {r.a, r.n};
      in_force.position = r.position;
      in_force.outside_by = r.outside_by;
      break;
    }
  }
  in_force.coefficients.a = in_force.coefficients.a * factor_;
  return in_force;
}

double burn_rate_law::rate(double p) const {
  const rate_coefficients c = at(p).coefficients;
  return burn_rate(c.a, c.n, p);
}

burn_rate_law burn_rate_law_of(const run_parameters& params, const burn_rate_table& table, const motor_model& model) {
  if (!model.ranges.empty()) return burn_rate_law::ranges(model.ranges);
  if (params.tab_pq == 1) return burn_rate_law::table(table, params.a, params.n);
  return burn_rate_law::power(params.a, params.n);
}

}  // namespace tervol

namespace tervol {

burn_rate_law burn_rate_law_of(const stack_propellant& p, std::shared_ptr<const burn_rate_table> table) {
  if (!p.propellant.ranges.empty()) return burn_rate_law::ranges(p.propellant.ranges);
  if (table) return burn_rate_law::table(std::move(table), p.a, p.n);
  return burn_rate_law::power(p.a, p.n);
}

}  // namespace tervol

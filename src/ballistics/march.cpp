#include "ballistics/march.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ballistics/chamber_solver.h"
#include "ballistics/gas_mixture.h"
#include "propellant/constant_property.h"
#include "records/format.h"

namespace tervol {

namespace {

// Below this many times the ambient pressure the chamber is at its ignition
// or at the end of its tail-off: published burn-rate data start above the
// ambient (Nakka's at 0.101 or 0.103 MPa), and a pressure there below the
// lowest range has not left the data.
constexpr double ignition_pressure_ratio = 2.0;

// Whether a step's pressure counts as outside the burn-rate data.
bool leaves_the_data(const rate_in_force& r, double p_prev, double atmospheric_pressure) {
  if (r.position == range_position::inside) return false;
  return !(r.position == range_position::below && p_prev < ignition_pressure_ratio * atmospheric_pressure);
}

// Whether the law in force at p_prev leaves its data; the farthest of the
// run is kept, with the segment whose propellant it is (0: the motor's).
bool outside_the_data(const rate_in_force& in_force, double p_prev, double atmospheric_pressure, run_totals& totals,
                      std::int32_t segment) {
  if (!leaves_the_data(in_force, p_prev, atmospheric_pressure)) return false;
  if (in_force.outside_by > totals.farthest_outside) {
    totals.farthest_outside = in_force.outside_by;
    totals.farthest_outside_pressure = p_prev;
    totals.farthest_above = in_force.position == range_position::above;
    totals.farthest_outside_segment = segment;
  }
  return true;
}

// Counts a burning step outside the burn-rate data.
void count_step_outside(run_totals& totals, const step_record& step) {
  if (totals.steps_outside_data == 0) totals.first_outside_time = step.tempo;
  ++totals.steps_outside_data;
}

// The a and n of a law in force, into the step's.
void show_law(const rate_in_force& in_force, step_record& step) {
  step.a = in_force.coefficients.a;
  step.n = in_force.coefficients.n;
}

// The law in force for a step at p_prev, into the step's a and n and the
// totals' (a burning step outside the law's ranges is counted there too).
rate_in_force law_for_step(const burn_rate_law& law, double p_prev, double atmospheric_pressure, step_record& step,
                           run_totals& totals, bool burning) {
  const rate_in_force in_force = law.at(p_prev);
  if (burning && outside_the_data(in_force, p_prev, atmospheric_pressure, totals, 0)) count_step_outside(totals, step);
  show_law(in_force, step);
  totals.a_in_force = step.a;
  totals.n_in_force = step.n;
  return in_force;
}

// A table row is far from a pressure when its own is more than twice, or less
// than half, that pressure.
bool far_from(double row_pressure, double p) { return row_pressure > 2 * p || 2 * row_pressure < p; }

// Counts a step whose search found no pressure; the first one keeps when it
// was, where its search started, and its last trial with the balance there.
void count_step_without_pressure(run_totals& totals, const step_record& step, double p_prev,
                                 const chamber_solver& chamber) {
  if (totals.unconverged_steps == 0) {
    totals.first_unconverged_time = step.tempo;
    totals.first_unconverged_step = step.i;
    totals.first_unconverged_start = p_prev;
    totals.first_unconverged_trial = chamber.last_trial_pressure();
    totals.first_unconverged_residual = chamber.last_residual();
  }
  ++totals.unconverged_steps;
}

void put_row(step_sink& rows, const step_record& step, const grain_state& grain, run_totals& totals) {
  rows.put_step(step, grain);
  ++totals.row_count;
}

// The propellants of a stack whose segments burn their own
// (motor_model::mixture; segment_state::law indexes them), as the march
// keeps them: each one's gas, density and loaded volume, what each
// generates in a step (no more than its segments have left), and the
// chamber's gas, the mixture of that.
class stack_propellants {
 public:
  stack_propellants(const motor_model& model, const grain_state& grain)
      : gases_(mixture_gases(model.mixture)), mixer_(gases_) {
    for (const stack_propellant& p : model.mixture) density_.push_back(p.propellant.density);
    loaded_.assign(gases_.size(), 0);
    burned_.assign(gases_.size(), 0);
    step_volume_.assign(gases_.size(), 0);
    mass_.assign(gases_.size(), 0);
    burned_mass_.assign(gases_.size(), 0);
    first_segment_.assign(gases_.size(), 0);
    if (gases_.empty()) return;
    for (std::size_t k = 0; k < grain.segments.size(); ++k) {
      const segment_state& s = grain.segments[k];
      loaded_[s.law] += loaded_volume_of(s);
      if (first_segment_[s.law] == 0) first_segment_[s.law] = static_cast<std::int32_t>(k + 1);
    }
  }

  double loaded_volume() const {
    double v = 0;
    for (double l : loaded_) v = v + l;
    return v;
  }

  // The gas of ignition: the mixture that the segments generate as they
  // start, each at the burn rate of its law (m/s, by law).
  constant_gas ignition_gas(const grain_state& grain, std::span<const double> rates) {
    std::fill(mass_.begin(), mass_.end(), 0.0);
    for (const segment_state& s : grain.segments) mass_[s.law] += density_[s.law] * s.Ab * rates[s.law];
    return mixer_.mix(mass_, gases_.front());
  }

  // What a step burned, after its update: the gas mass generated (kg), the
  // propellant volume (m3), and the segment that generated the most (the
  // count of segments when none generated).
  struct generation {
    double mass;
    double volume;
    std::size_t most;
  };
  generation generate(const grain_state& grain) {
    std::fill(step_volume_.begin(), step_volume_.end(), 0.0);
    std::size_t most = grain.segments.size();
    double most_mass = 0;
    for (std::size_t k = 0; k < grain.segments.size(); ++k) {
      const segment_state& s = grain.segments[k];
      step_volume_[s.law] += s.step_burned;
      const double m = density_[s.law] * s.step_burned;
      if (m > most_mass) {
        most_mass = m;
        most = k;
      }
    }
    generation g{0, 0, most};
    for (std::size_t i = 0; i < gases_.size(); ++i) {
      const double left = loaded_[i] - burned_[i];
      const double v = !(left > 0) ? 0.0 : step_volume_[i] < left ? step_volume_[i] : left;
      burned_[i] += v;
      mass_[i] = density_[i] * v;
      burned_mass_[i] += mass_[i];
      g.mass += mass_[i];
      g.volume += v;
    }
    return g;
  }

  // The gas of the chamber after the latest step: the mixture of what it
  // generated, or `previous` when it generated nothing.
  constant_gas gas(const constant_gas& previous) const { return mixer_.mix(mass_, previous); }

  std::size_t count() const { return gases_.size(); }
  // The first segment of the stack that burns `propellant`, from 1.
  std::int32_t first_segment(std::size_t propellant) const { return first_segment_[propellant]; }
  const std::vector<double>& burned_mass() const { return burned_mass_; }
  bool generated(std::size_t propellant) const { return mass_[propellant] > 0; }

 private:
  std::vector<constant_gas> gases_;
  std::vector<double> density_;  // kg/m3
  std::vector<double> loaded_;   // m3, by propellant
  std::vector<double> burned_;   // m3 so far
  std::vector<double> step_volume_;
  std::vector<double> mass_;     // kg generated in the latest step
  std::vector<double> burned_mass_;  // kg so far
  std::vector<std::int32_t> first_segment_;  // by propellant, from 1
  gas_mixer mixer_;
};

}  // namespace

// The propellant volume a step of the newer models burns: what the grain
// counts (the mean of the burning area before and after the update times the
// distance the faces receded), and no more than the grain has left (a last
// step that passes the web burns only the rest).
double burned_volume(double burned, std::optional<double> loaded_volume, const run_totals& totals) {
  if (!loaded_volume) return burned;
  const double left = *loaded_volume - totals.burned_volume;
  if (!(left > 0)) return 0;
  return burned < left ? burned : left;
}

// The row's share of the newer models' figures.
void add_exit(run_totals& totals, const step_record& step, const step_solution& solved, double pa, double dt,
              bool burning) {
  if (step.fmt > 0) totals.flow_pressure_integral += step.p * dt;
  if (!burning) return;
  ++totals.burning_rows;
  if (!solved.exit.choked) return;
  const double pe = solved.exit.pe;
  if (totals.exit_pressure_rows == 0 || pe < totals.min_exit_pressure) totals.min_exit_pressure = pe;
  if (totals.exit_pressure_rows == 0 || pe > totals.max_exit_pressure) totals.max_exit_pressure = pe;
  ++totals.exit_pressure_rows;
  if (pe < separation_ratio * pa) ++totals.separated_rows;
}

run_totals time_march(const run_parameters& params, const burn_rate_laws& laws, grain_state& grain,
                      const run_constants& constants, step_sink& rows, record_sink& console) {
  return time_march(params, laws, grain, constants, rows, console, original_motor_model());
}

run_totals time_march(const run_parameters& params, const burn_rate_laws& laws, grain_state& grain,
                      const run_constants& constants, step_sink& rows, record_sink& console,
                      const motor_model& model) {
  const burn_rate_law& law = laws.front();  // the motor's
  const bool original = is_original_model(model);
  const double pa = params.atmospheric_pressure;
  const double dt = params.time_step;
  const std::int64_t max_steps = params.max_steps;

  run_totals totals;
  totals.a_in_force = params.a;
  totals.n_in_force = params.n;
  step_record step;
  chamber_solver chamber(params, constants, model);
  // A stack whose segments burn propellants of their own: the chamber's gas
  // is the mixture of what they generate, from the gas of ignition on.
  const bool mixed = !model.mixture.empty();
  stack_propellants propellants(model, grain);
  // The burn rate of each law in the step, m/s, and the law in force.
  std::vector<double> law_rates(laws.size());
  std::vector<rate_in_force> law_in_force(laws.size());
  if (mixed) {
    for (std::size_t k = 0; k < laws.size(); ++k) law_rates[k] = chamber.burn_rate_at(pa, laws[k].at(pa).coefficients);
    chamber.set_gas(propellants.ignition_gas(grain, law_rates));
  }
  // The newer models burn no more propellant than the grain holds (a stack: its segments).
  const std::optional<double> loaded_mass = loaded_propellant_mass(grain, params);
  const std::optional<double> loaded_volume =
      mixed ? std::optional<double>(propellants.loaded_volume())
      : loaded_mass ? std::optional<double>(*loaded_mass / params.propellant_density) : std::nullopt;
  if (!original) totals.stored_gas_start = chamber.stored_gas(pa, grain.initial_free_volume);
  // The gas stored before the step, kg, at the gas the chamber had then.
  double stored_before = totals.stored_gas_start;
  // The law, and the segment, that generated the most gas in the latest step.
  std::size_t law_shown = 0;
  std::size_t segment_shown = 0;
  step.p = pa;
  step.x = grain.x;
  double p_prev = pa;

  // Burning phase.
  std::int64_t last_burning_step = 0;
  bool burned_out = false;
  for (std::int64_t i = 1; i <= max_steps; ++i) {
    last_burning_step = i;
    grain.free_volume_prev = grain.free_volume;
    step.tempo = static_cast<double>(i) * dt;
    const rate_in_force in_force = law_for_step(law, p_prev, pa, step, totals, !mixed);
    step.r = chamber.burn_rate_at(p_prev, in_force.coefficients);
    law_rates[0] = step.r;
    for (std::size_t k = 1; k < laws.size(); ++k) {
      law_in_force[k] = laws[k].at(p_prev);
      law_rates[k] = chamber.burn_rate_at(p_prev, law_in_force[k].coefficients);
    }
    law_in_force[0] = in_force;
    const double dx = step.r * dt;
    grain.x = grain.x + dx;
    step.x = grain.x;
    step.i = static_cast<std::int32_t>(i);
    if (!grain_advance(grain, params, {step.r, dx, law_rates}, step.i)) {  // the activation front has burned out
      burned_out = true;
      break;
    }
    port_fluxes_of(grain, params, step.port_flux);
    double burned = 0;
    std::optional<double> generated;
    if (mixed) {
      const stack_propellants::generation g = propellants.generate(grain);
      burned = g.volume;
      generated = g.mass;
      chamber.set_gas(propellants.gas(*chamber.gas()));
      // The row shows the law, the rate and the burned distance of the
      // segment that generated the most gas (in the step before, when none did).
      if (g.most < grain.segments.size()) {
        segment_shown = g.most;
        law_shown = grain.segments[g.most].law;
      }
      show_law(law_in_force[law_shown], step);
      step.r = law_rates[law_shown];
      step.x = grain.segments[segment_shown].x;
      bool outside = false;
      for (std::size_t k = 0; k < propellants.count(); ++k)
        if (propellants.generated(k))
          outside = outside_the_data(law_in_force[k], p_prev, pa, totals, propellants.first_segment(k)) || outside;
      if (outside) count_step_outside(totals, step);
    } else if (!original) {
      burned = burned_volume(grain.step_burned_volume, loaded_volume, totals);
    }
    const step_solution solved = chamber.solve(
        step, p_prev,
        {burning_area_of(grain), free_volume_of(grain), grain.free_volume_prev, burned, generated,
         mixed ? std::optional<double>(stored_before) : std::nullopt},
        in_force.coefficients);
    totals.burned_volume += burned;
    if (mixed) {
      totals.burned_mass += *generated;
      stored_before = chamber.stored_gas(step.p, free_volume_of(grain));
    }
    if (!original) grain.burned_volume = totals.burned_volume;
    if (!solved.pressure_found) {
      count_step_without_pressure(totals, step, p_prev, chamber);
      if (in_force.row_pressure && far_from(*in_force.row_pressure, p_prev)) {
        if (totals.unconverged_far_row_steps == 0) {
          totals.first_far_row_pressure = *in_force.row_pressure;
          totals.first_far_row_start = p_prev;
        }
        ++totals.unconverged_far_row_steps;
      }
    }
    if (!original) add_exit(totals, step, solved, pa, dt, true);

    totals.total_impulse += step.Fd * dt;
    totals.mass_flow_sum += step.fmt;
    if (step.Fd >= totals.max_thrust) totals.max_thrust = step.Fd;
    if (step.p >= totals.max_pressure) totals.max_pressure = step.p;
    if (step.p > pa) totals.pressure_time_integral += step.p * dt;
    put_row(rows, step, grain, totals);

    const burn_end end = burn_end_test(grain, params);
    if (end.ends) {
      if (!end.line.empty()) write_free_form(console, {end.line});
      burned_out = true;
      break;
    }
    // The newer models end the burn when the grain's propellant is gone, also
    // where a grain's formulas would go on giving it a burning area (the cone
    // ports once they reach the casing).
    if (!original && loaded_volume && !(totals.burned_volume < *loaded_volume)) {
      totals.propellant_exhausted = true;
      burned_out = true;
      break;
    }
    p_prev = step.p;
  }

  write_free_form(console, {" ::: DESPRESSURIZOU :::"});
  if (!burned_out) totals.end = march_end::burn_cut;

  if (!depressurises(grain)) {
    totals.end_time = step.tempo;
    totals.burnout_time = totals.end_time;
  } else {
    // Depressurisation phase: nothing burns; the chamber keeps the free volume it
    // had before the last burning step and empties through the nozzle.
    totals.burnout_time = step.tempo;
    stop_burning(grain);
    port_fluxes_of(grain, params, step.port_flux);  // nothing burns: the same for every row
    step.r = 0;
    step.dp = 0;
    // A fixed exit's thrust says nothing of the chamber (an over-expanded exit
    // gives none while pressure is left): its tail-off runs until the chamber
    // is back at the ambient pressure, within the search's tolerance.
    const bool ends_at_ambient = model.nozzle.exit_diameter.has_value();
    bool tail_off_ended = false;
    step_record before;
    for (std::int64_t j = last_burning_step + 1; j <= max_steps; ++j) {
      before = step;
      p_prev = step.p;
      const rate_in_force in_force = law_for_step(law, p_prev, pa, step, totals, false);
      if (law_shown != 0) show_law(laws[law_shown].at(p_prev), step);
      step.i = static_cast<std::int32_t>(j);
      step.tempo = static_cast<double>(j) * dt;
      const step_solution solved = chamber.solve(
          step, p_prev, {burning_area_of(grain), free_volume_of(grain), grain.free_volume_prev}, in_force.coefficients);
      // With nothing burning the chamber can only empty. The relaxed secant,
      // which ends on its step, can stop above the previous pressure once the
      // chamber is within a few pascals of the ambient: such a step of a fixed
      // exit has met the ambient as closely as the search resolves it, and the
      // phase ends before it, without its row.
      if (ends_at_ambient && step.p > p_prev) {
        step = before;
        tail_off_ended = true;
        break;
      }
      // The bracketed search counts a tail-off step without a pressure too;
      // for the relaxed secant such a step stands at the ambient and ends the
      // phase, as in the original model.
      if (!original && model.search == pressure_search::bracketed && !solved.pressure_found)
        count_step_without_pressure(totals, step, p_prev, chamber);
      if (!original) add_exit(totals, step, solved, pa, dt, false);

      totals.total_impulse += step.Fd * dt;
      totals.mass_flow_sum += step.fmt;
      put_row(rows, step, grain, totals);

      if (ends_at_ambient ? !(step.p - pa > params.tolerance) : step.Fd <= tail_off_thrust) {
        tail_off_ended = true;
        break;
      }
    }
    if (burned_out && !tail_off_ended) totals.end = march_end::tail_off_cut;
    totals.end_time = step.tempo;
  }

  if (!original) {
    totals.stored_gas_end = chamber.stored_gas(step.p, grain.free_volume);
  }
  if (mixed) totals.burned_mass_by_propellant = propellants.burned_mass();

  // A run in which no step began has no duration; its means are taken as 0
  // rather than 0 / 0.
  if (totals.end_time != 0) {
    totals.mean_pressure = totals.pressure_time_integral / totals.end_time;
    totals.mean_thrust = totals.total_impulse / totals.end_time;
  }
  return totals;
}

}  // namespace tervol

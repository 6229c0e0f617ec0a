// The propellant left in the motor along the run, collected row by row in
// bounded memory beside the thrust curve: the mass curve of the RockSim motor
// file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "grain/grain.h"
#include "model/run_parameters.h"
#include "model/step.h"

namespace tervol {

// Propellant left at a time: its mass and where it stands.
struct propellant_at {
  double mass = 0;    // kg
  double centre = 0;  // m from the grain's forward end
};

// Collects propellant_left and propellant_mass_centre of the grain at every
// row. The propellant left never grows back: a row whose grain says more than
// the row before keeps the row before's mass. Every row is held until
// store_limit are; then every other one is dropped and from there on only
// every second row taken, and so on, so that a run of any length is held in
// at most store_limit rows, evenly spaced in time, and the latest row besides.
class propellant_curve : public step_sink {
 public:
  static constexpr std::size_t store_limit = 8192;

  // Starts from the grain as set up for the burn, at time 0.
  propellant_curve(const run_parameters& params, const grain_state& grain);

  void put_step(const step_record& step, const grain_state& grain) override;

  // The propellant left at time t (s): linear between the rows held, the first
  // row's before it (time 0: the loaded mass), the latest row's after it. All
  // zero for a grain without a loaded mass.
  propellant_at at(double t) const;

  // Rows held, the latest one included.
  std::size_t held() const { return samples_.size() + (has_latest_ ? 1 : 0); }

 private:
  struct sample {
    double t;
    double mass;    // kg
    double moment;  // kg m, about the grain's forward end
  };
  sample sample_of(double t, const grain_state& grain) const;

  const run_parameters& params_;
  std::vector<sample> samples_;
  sample latest_{0, 0, 0};
  bool has_latest_ = false;  // latest_ is not among samples_
  std::int64_t rows_ = 0;
  std::int64_t stride_ = 1;  // rows between two held ones
};

}  // namespace tervol

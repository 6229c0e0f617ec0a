// A small KNSu 65/35 motor for the ballistics tests and benchmarks: a tube of
// 50 mm by 20 mm, 100 mm long, burning in its port, on a 10 mm throat, with the
// solver settings of a normal run.
#pragma once

#include <numbers>

#include "model/run_parameters.h"

namespace tervol_test {

inline tervol::run_parameters knsu_motor() {
  tervol::run_parameters p;
  p.throat_diameter = 0.01;
  p.grain_outer_diameter = 0.05;
  p.grain_core_diameter = 0.02;
  p.grain_length = 0.1;
  p.grain_type = 2;
  p.propellant_density = 1800;
  p.a = 8.26e-5;
  p.n = 0.319;
  p.atmospheric_pressure = 101325;
  p.time_step = 1e-3;
  p.max_steps = 100000;
  p.max_iterations = 200;
  p.tolerance = 1;
  p.relax = 0.25;
  p.ho = 1e4;
  p.Cd = 0.95;
  p.Et = 0.95;
  p.tab_pq = 0;
  p.prop = 0;
  return p;
}

inline tervol::run_constants constants_for(const tervol::run_parameters& p) {
  tervol::run_constants c;
  c.throat_area = std::numbers::pi * p.throat_diameter * p.throat_diameter / 4;
  return c;
}

}  // namespace tervol_test

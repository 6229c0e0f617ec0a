// The time march of the example motor in copies of the model whose power and
// logarithms come from elsewhere: one with the C library's pow and log10 (the
// yardstick of the march's speed, not of its bytes), and one that records the
// arguments of every call while it uses the correctly rounded functions. Each
// copy is the model's own source compiled again in a namespace of its own.
#pragma once

#include <cstdint>
#include <vector>

namespace march_variant {

struct totals {
  std::int64_t steps = 0;
  std::int64_t iterations = 0;  // of the pressure searches
  double total_impulse = 0;
};

// Arguments of the calls a march makes, in call order.
struct calls {
  std::vector<double> pow_x, pow_y;
  std::vector<double> log10_x;
};

}  // namespace march_variant

namespace tervol_glibc {
// The example motor marched with `time_step` (s), its rows discarded.
march_variant::totals run_march(double time_step);
}  // namespace tervol_glibc

namespace tervol_recorded {
// The same march, recording into `calls`.
march_variant::totals run_march(double time_step, march_variant::calls& calls);
}  // namespace tervol_recorded

namespace tervol {
// The same march with the program's own model.
march_variant::totals run_march(double time_step);
}  // namespace tervol

// The model's power and logarithms for the recording copy of the march
// (compiled with `tervol` defined as tervol_recorded): each call is noted and
// answered by the program's correctly rounded functions, reached through the
// bridge functions of the benchmark.
#include "march_variant.h"
#include "numeric/elementary.h"

extern "C" double tervol_bench_pow(double x, double y);
extern "C" double tervol_bench_log(double x);
extern "C" double tervol_bench_log10(double x);

namespace tervol {

extern march_variant::calls* recorder;

double cr_pow(double x, double y) {
  if (recorder != nullptr) {
    recorder->pow_x.push_back(x);
    recorder->pow_y.push_back(y);
  }
  return tervol_bench_pow(x, y);
}

double cr_log(double x) { return tervol_bench_log(x); }

double cr_log10(double x) {
  if (recorder != nullptr) recorder->log10_x.push_back(x);
  return tervol_bench_log10(x);
}

// A base is only its value here: every power and logarithm of it is the plain
// function's.
power_base power_base_of(double x) { return {x, 0, 0, 0, false}; }
power_base power_base_of_quotient(const power_base& num, const power_base& den) {
  return {num.x / den.x, 0, 0, 0, false};
}
double cr_pow(const power_base& base, double y) { return cr_pow(base.x, y); }
double cr_log10(const power_base& base) { return cr_log10(base.x); }

}  // namespace tervol

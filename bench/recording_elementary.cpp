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

}  // namespace tervol

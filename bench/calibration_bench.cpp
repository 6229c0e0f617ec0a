// The calibration of the worked example's motor by its static firing
// (examples/calibracao: the firing with pressure, noise, a tare and a second
// at rest), as tervol --calibrar does it but for the files: the firing read,
// the motor as fired run once for what the calibration needs, and the
// calibration itself, its candidates on every core (Calibration/0) or on one
// (Calibration/1). The target is under a second on every core; the counter
// `candidates` is how many motors one calibration ran.
#include <benchmark/benchmark.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "driver/calibration_run.h"
#include "input/measured_curve.h"
#include "input/named_motor.h"

namespace {

using namespace tervol;

std::string example_file(const char* name) {
  std::ifstream in(std::string(TERVOL_SOURCE_DIR) + "/examples/calibracao/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Calibration(benchmark::State& state) {
  const calibration_subject subject =
      calibration_subject_of(read_named_motor(in_memory_text{example_file("motor.toml"), "motor.toml"}));
  const std::string firing = example_file("ensaio.csv");
  const std::size_t tasks = state.range(0) == 0 ? std::max(1u, std::thread::hardware_concurrency()) : 1;
  std::atomic<long> candidates{0};
  const candidate_runner all = calibration_candidates(subject, tasks, "ensaio.csv");
  const candidate_runner counted = [&](const std::vector<calibration_factors>& batch) {
    candidates += static_cast<long>(batch.size());
    return all(batch);
  };
  for (auto _ : state) {
    const measured_curve curve = read_measured_curve(in_memory_text{firing, "ensaio.csv"});
    const calibration_result r = calibrate(calibration_request_of(subject, curve, "ensaio.csv", false), counted);
    benchmark::DoNotOptimize(r.after.factors.Et);
  }
  state.counters["candidates"] = static_cast<double>(candidates) / static_cast<double>(state.iterations());
  state.counters["tasks"] = static_cast<double>(tasks);
}
BENCHMARK(Calibration)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

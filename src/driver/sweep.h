// The sweep of one numeric key of a motor: the motor run at evenly spaced
// values of the key, in parallel, with one row of figures per value in
// "./output/" + T + "_varredura.txt", on the console and in the picture
// "./output/" + T + "_varredura.png"; and the search, within the sweep's
// range, for the value at which one figure meets a target. No run's own
// table or other files are written, and no file of the user's is changed.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "driver/run.h"
#include "model/burn_rate_table.h"
#include "model/motor.h"
#include "model/run_input.h"
#include "model/run_parameters.h"

namespace tervol {

// The figures a target can name: "pressao_maxima", "kn_inicial",
// "impulso_total", "empuxo_medio".
enum class target_figure { peak_pressure, initial_kn, total_impulse, mean_thrust };

struct sweep_target {
  target_figure figure = target_figure::peak_pressure;
  double value = 0;  // Pa, -, N s, N
  std::string text;  // as given
};

// What the command line asks: "--varrer CHAVE=INICIO:FIM:PONTOS", "--tarefas N"
// (0: one per core) and "--alvo FIGURA=VALOR". The values keep their texts;
// their units are known once the motor is read.
struct sweep_request {
  std::string key;
  std::string start;
  std::string end;
  std::size_t points = 0;
  std::size_t tasks = 0;
  std::optional<std::string> target;  // "FIGURA=VALOR"
};

// Reads the arguments after the program name; `argv[first]` is "--varrer" or
// another of the sweep's options. Throws run_error naming the argument that is
// wrong.
sweep_request read_sweep_request(int argc, const char* const* argv, int first);

// The value of `figure` in `figures`.
double figure_value(const run_figures& figures, target_figure figure);

// `points` values from `start` to `end`, evenly spaced, the ends exact.
std::vector<double> sweep_values(double start, double end, std::size_t points);

// Runs `variants` (each already checked as runnable) on `tasks` threads (at
// least one, never more than the variants) and returns their figures in the
// order of the variants. Each thread holds one run at a time.
std::vector<run_figures> run_variants(const std::vector<run_input>& variants, const burn_rate_table& table,
                                      std::size_t tasks);
// The same for `count` variants, each made by `variant_at(k)` on the thread
// that runs it and dropped once its figures are kept. A thread that cannot be
// started is done without: the variants run on the others, or on the calling
// thread when none started.
std::vector<run_figures> run_variants(std::size_t count, const std::function<run_input(std::size_t)>& variant_at,
                                      const burn_rate_table& table, std::size_t tasks);

// The motor that "tervol.in" names, as a named motor (a 25-value motor in the
// named form that runs it byte for byte), with the burn-rate table it reads.
struct swept_motor {
  motor_description motor;
  run_parameters params;  // of the motor as read
  burn_rate_table table;
};
swept_motor read_swept_motor();

// The run of `motor` with `key` set to `value` (its parameters and model, as
// a run of tervol reads them); the parameter file's name and lines stay those
// of `base`. Throws run_error when the motor with this value cannot run.
run_input variant_parameters(const motor_description& motor, const std::string& key, double value,
                             const run_parameters& base, const burn_rate_table& table);

// The whole sweep in the working directory; returns the exit status (0, or 1
// after a line on stderr).
int run_sweep(const sweep_request& request);

}  // namespace tervol

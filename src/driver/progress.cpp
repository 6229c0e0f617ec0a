#include "driver/progress.h"

#include <algorithm>
#include <cstdio>

#include "records/sinks.h"

namespace tervol {

namespace {

constexpr std::chrono::milliseconds rewrite_interval{100};

// The burned distance at which the grain has burned through, by grain type:
// the smallest of the distances its burning faces can travel.
double web_of(const grain_state& grain, const run_parameters& params) {
  const double L = params.grain_length;
  const double Re = grain.Re, Ri = grain.Ri;
  switch (params.grain_type) {
    case 1: return L;                             // one end face
    case 5: return std::min(Re, L / 2);           // outer surface and both ends
    case 6: return std::min(Re - Ri, L / 2);      // port and both ends
    case 7: return std::min(Re - Ri, L);          // port and one end
    case 8: case 9: case 10: return Re - grain.Rmin;  // the narrow end of the cone reaches Re
    default: return grain.burn_limit;             // 2, 3: the port's own limit
  }
}

}  // namespace

std::string progress_text(const step_record& step, double burned_share) {
  char line[96];
  if (burned_share < 0) {
    std::snprintf(line, sizeof line, "passo %d  t = %.4f s  despressurização", static_cast<int>(step.i), step.tempo);
  } else {
    const double percent = std::clamp(burned_share, 0.0, 1.0) * 100;
    std::snprintf(line, sizeof line, "passo %d  t = %.4f s  queimado %3.0f %%", static_cast<int>(step.i), step.tempo,
                  percent);
  }
  return line;
}

progress_meter::progress_meter(const grain_state& grain, const run_parameters& params, bool shown)
    : grain_(grain), grain_type_(params.grain_type), web_(web_of(grain, params)), shown_(shown) {}

double progress_meter::burned_share(const step_record& step) const {
  // The depressurisation phase burns nothing and has no burning area.
  if (step.r == 0 && grain_.Ab == 0) return -1;
  if (grain_type_ == 4) return grain_.ativacao > 0 ? static_cast<double>(grain_.burnout_node) / grain_.ativacao : 0;
  return web_ > 0 ? step.x / web_ : 0;
}

void progress_meter::put_step(const step_record& step) {
  if (!shown_) return;
  const auto now = std::chrono::steady_clock::now();
  if (started_ && now - last_ < rewrite_interval) return;
  started_ = true;
  last_ = now;
  show_transient_line(progress_text(step, burned_share(step)));
}

void progress_meter::finish() {
  if (shown_) erase_transient_line();
}

}  // namespace tervol

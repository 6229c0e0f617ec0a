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
  switch (kind_of_grain(params)) {
    case grain_kind::cigarette: return L;                                  // one end face
    case grain_kind::solid_cylinder: return std::min(Re, L / 2);           // outer surface and both ends
    case grain_kind::tube_port_ends: return std::min(Re - Ri, L / 2);      // port and both ends
    case grain_kind::tube_port_one_end: return std::min(Re - Ri, L);       // port and one end
    case grain_kind::cone:
    case grain_kind::cone_ends:
    case grain_kind::cone_plug: return Re - grain.Rmin;  // the narrow end of the cone reaches Re
    default: return grain.burn_limit;                    // 2, 3: the port's own limit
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
    : grain_(grain), grain_kind_(kind_of_grain(params)), web_(web_of(grain, params)), shown_(shown) {}

double progress_meter::burned_share(const step_record& step) const {
  // The depressurisation phase burns nothing and has no burning area.
  if (step.r == 0 && grain_.Ab == 0) return -1;
  if (grain_kind_ == grain_kind::activation_front) {
    return grain_.ativacao > 0 ? static_cast<double>(grain_.burnout_node) / grain_.ativacao : 0;
  }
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

#include "driver/progress.h"

#include <algorithm>
#include <cstdio>

#include "records/sinks.h"

namespace tervol {

namespace {

constexpr std::chrono::milliseconds rewrite_interval{100};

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

progress_meter::progress_meter(bool shown) : shown_(shown) {}

void progress_meter::put_step(const step_record& step, const grain_state& grain) {
  if (!shown_) return;
  const auto now = std::chrono::steady_clock::now();
  if (started_ && now - last_ < rewrite_interval) return;
  started_ = true;
  last_ = now;
  // The depressurisation phase burns nothing and has no burning area.
  const bool tail_off = step.r == 0 && burning_area_of(grain) == 0;
  show_transient_line(progress_text(step, tail_off ? -1 : burned_web_share(grain)));
}

void progress_meter::finish() {
  if (shown_) erase_transient_line();
}

}  // namespace tervol

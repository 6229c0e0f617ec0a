// The parts of the operating-system layer that are the same on every platform:
// the registry of the temporary files an interruption removes, and the warning
// for a missing plotter.
#include "platform/os.h"

#include <cstring>

#include "platform/interrupt_slots.h"

namespace tervol {

namespace interrupt_slots {

char paths[count][path_size];
std::atomic<int> used[count];
std::atomic<int> transient_width{0};
std::atomic<int> plotter_process{0};
char numbered_prefix[numbered_part_size];
char numbered_suffix[numbered_part_size];
std::atomic<int> numbered_count{0};
std::atomic<int> outputs{0};
std::atomic<int> holding{0};

static_assert(std::atomic<int>::is_always_lock_free);

}  // namespace interrupt_slots

int enter_temporary(const std::string& path) {
  using namespace interrupt_slots;
  if (path.size() >= path_size) return -1;
  for (int k = 0; k < count; ++k) {
    if (used[k].load() != 0) continue;
    std::memcpy(paths[k], path.c_str(), path.size() + 1);
    used[k].store(1);
    return k;
  }
  return -1;
}

void leave_temporary(int slot) {
  if (slot >= 0 && slot < interrupt_slots::count) interrupt_slots::used[slot].store(0);
}

void set_numbered_temporaries(const std::string& prefix, const std::string& suffix, int count) {
  using namespace interrupt_slots;
  if (prefix.size() >= numbered_part_size || suffix.size() >= numbered_part_size) return;
  numbered_count.store(0);
  std::memcpy(numbered_prefix, prefix.c_str(), prefix.size() + 1);
  std::memcpy(numbered_suffix, suffix.c_str(), suffix.size() + 1);
  numbered_count.store(count < 0 ? 0 : count > 99999 ? 99999 : count);
}

void note_output_state(output_state state) {
  // Once mixed, a run stays mixed.
  if (interrupt_slots::outputs.load() != static_cast<int>(output_state::mixed))
    interrupt_slots::outputs.store(static_cast<int>(state));
}

void set_transient_line_width(int width) { interrupt_slots::transient_width.store(width > 0 ? width : 0); }

std::string plotter_missing_warning() {
  return std::string("o programa de gráficos '") + plotter_program() +
         "' não pôde ser iniciado; os gráficos não serão gerados";
}

}  // namespace tervol

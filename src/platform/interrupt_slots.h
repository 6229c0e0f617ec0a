// The temporary files an interruption removes, shared by the registry and the
// handler of each platform. Lock-free atomics only, so that a signal handler
// (or Windows' console-event thread) may read them at any moment.
#pragma once

#include <atomic>
#include <cstddef>

namespace tervol::interrupt_slots {

inline constexpr int count = 64;  // a run holds about 25 at most: its waiting files, the staging directory, the lock
inline constexpr std::size_t path_size = 1024;

// paths[k] is complete before used[k] becomes 1, and used[k] is 0 again
// before paths[k] is written anew.
extern char paths[count][path_size];
extern std::atomic<int> used[count];
extern std::atomic<int> transient_width;
// The process id of the plotter while it runs (0 when none runs): an
// interruption stops it and waits for it.
extern std::atomic<int> plotter_process;

// Numbered files prefix + five digits + suffix, from 1 to numbered_count
// (at most 99999), that the handler removes too: the frames of an animation.
inline constexpr std::size_t numbered_part_size = 256;
extern char numbered_prefix[numbered_part_size];
extern char numbered_suffix[numbered_part_size];
extern std::atomic<int> numbered_count;

// Writes into `name` (numbered_part_size * 2 + 8 bytes) the numbered file k.
inline void numbered_name(char* name, int k) {
  std::size_t n = 0;
  for (const char* p = numbered_prefix; *p != '\0'; ++p) name[n++] = *p;
  for (int d = 10000; d > 0; d /= 10) name[n++] = static_cast<char>('0' + (k / d) % 10);
  for (const char* p = numbered_suffix; *p != '\0'; ++p) name[n++] = *p;
  name[n] = '\0';
}

// How far the run's files in ./output/ have taken the places of the earlier
// ones (output_state of os.h): the line the handler writes says so.
extern std::atomic<int> outputs;
// Set while the run switches its output set (interruptions held): the
// console-event thread of Windows waits for it to end.
extern std::atomic<int> holding;

// Lines the handler writes: "tervol: " and the reason, ending in a line feed,
// one for each output_state.
inline constexpr char message[] =
    "tervol: execução interrompida; os arquivos incompletos foram apagados e os de "
    "execuções anteriores ficaram como estavam\n";
inline constexpr char message_in_place[] =
    "tervol: execução interrompida; os arquivos desta execução já estavam todos no lugar\n";
inline constexpr char message_mixed[] =
    "tervol: execução interrompida; os arquivos incompletos foram apagados, mas parte dos arquivos de "
    "execuções anteriores já tinha sido substituída pelos desta execução\n";

// The line for the state now, and its length.
inline const char* interrupted_message(std::size_t& size) {
  switch (outputs.load()) {
    case 1: size = sizeof message_in_place - 1; return message_in_place;
    case 2: size = sizeof message_mixed - 1; return message_mixed;
    default: size = sizeof message - 1; return message;
  }
}

}  // namespace tervol::interrupt_slots

// The temporary files an interruption removes, shared by the registry and the
// handler of each platform. Lock-free atomics only, so that a signal handler
// (or Windows' console-event thread) may read them at any moment.
#pragma once

#include <atomic>
#include <cstddef>

namespace tervol::interrupt_slots {

inline constexpr int count = 32;
inline constexpr std::size_t path_size = 1024;

// paths[k] is complete before used[k] becomes 1, and used[k] is 0 again
// before paths[k] is written anew.
extern char paths[count][path_size];
extern std::atomic<int> used[count];
extern std::atomic<int> transient_width;
// The process id of the plotter while it runs (0 when none runs): an
// interruption stops it and waits for it.
extern std::atomic<int> plotter_process;

// Line the handler writes: "tervol: " and the reason, ending in a line feed.
inline constexpr char message[] =
    "tervol: execução interrompida; os arquivos incompletos foram apagados e os de "
    "execuções anteriores ficaram como estavam\n";

}  // namespace tervol::interrupt_slots

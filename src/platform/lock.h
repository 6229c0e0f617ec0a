// The lock that keeps a second run out of a directory while one is writing in
// it: an exclusive lock on a lock file, held until the process ends (the
// system releases it then, however the run ends).
#pragma once

#include <string>

namespace tervol {

enum class lock_status { taken, held_by_another_process, failed };

// Opens `path` (creating it, empty, when missing; a link there is not
// followed) and takes its lock without waiting. `failed` leaves the reason as
// an errno value in `error`.
lock_status lock_for_this_process(const std::string& path, int& error);

}  // namespace tervol

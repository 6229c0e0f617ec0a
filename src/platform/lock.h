// The lock that keeps a second run out of a directory while one is writing in
// it: an exclusive lock on a lock file, held until the run gives it up or the
// process ends (the system releases it then, however the run ends).
#pragma once

#include <string>

namespace tervol {

enum class lock_status { taken, held_by_another_process, failed };

// Opens `path` (creating it, empty, when missing; a link there is not
// followed) and takes its lock without waiting. `failed` leaves the reason as
// an errno value in `error`. The lock file is removed when the lock is given
// up, and also by an interruption; a lock file left by a run that was killed
// is simply taken over.
lock_status lock_for_this_process(const std::string& path, int& error);

// Removes the lock file and gives the lock up; nothing when none is held.
void give_up_lock();

}  // namespace tervol

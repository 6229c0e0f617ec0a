// The run's lock on POSIX systems: flock(2) on the lock file, whose descriptor
// stays open (and out of child processes) until the process ends.
#include "platform/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace tervol {

lock_status lock_for_this_process(const std::string& path, int& error) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) {
    error = errno;
    return lock_status::failed;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return lock_status::taken;
  error = errno;
  close(fd);
  return error == EWOULDBLOCK ? lock_status::held_by_another_process : lock_status::failed;
}

}  // namespace tervol

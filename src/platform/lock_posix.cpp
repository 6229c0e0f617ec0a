// The run's lock on POSIX systems: flock(2) on the lock file, whose descriptor
// stays open (and out of child processes) until the lock is given up. The file
// is removed while still locked; a run that opened it just before and locks it
// just after finds that its file is no longer the one of that name, and starts
// again with the new one, so that two runs never both hold "the" lock.
#include "platform/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/interrupt.h"

namespace tervol {

namespace {

int lock_fd = -1;
int lock_slot = -1;
std::string lock_path;

}  // namespace

lock_status lock_for_this_process(const std::string& path, int& error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
      error = errno;
      return lock_status::failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      error = errno;
      close(fd);
      return error == EWOULDBLOCK ? lock_status::held_by_another_process : lock_status::failed;
    }
    struct stat held {}, named {};
    if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      lock_fd = fd;
      lock_path = path;
      lock_slot = enter_temporary(path);  // an interruption removes it with the others
      return lock_status::taken;
    }
    close(fd);  // removed by the run that held it: try the file of that name now
  }
  error = EAGAIN;
  return lock_status::failed;
}

void give_up_lock() {
  if (lock_fd < 0) return;
  unlink(lock_path.c_str());
  leave_temporary(lock_slot);
  close(lock_fd);
  lock_fd = -1;
  lock_slot = -1;
}

}  // namespace tervol

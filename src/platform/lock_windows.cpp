// The run's lock on Windows: LockFileEx on the first byte of a hidden lock
// file opened for deletion on close, so that the file goes away with the last
// handle to it, when the lock is given up or the process ends in any way.
#include "platform/lock.h"

#include <windows.h>

#include "platform/windows_errors.h"

namespace tervol {

namespace {

HANDLE lock_handle = INVALID_HANDLE_VALUE;

}  // namespace

lock_status lock_for_this_process(const std::string& path, int& error) {
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = errno_of_windows_error(GetLastError());
    return lock_status::failed;
  }
  OVERLAPPED start{};
  if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &start)) {
    lock_handle = handle;
    return lock_status::taken;
  }
  const DWORD reason = GetLastError();
  CloseHandle(handle);
  if (reason == ERROR_LOCK_VIOLATION || reason == ERROR_IO_PENDING) return lock_status::held_by_another_process;
  error = errno_of_windows_error(reason);
  return lock_status::failed;
}

void give_up_lock() {
  if (lock_handle == INVALID_HANDLE_VALUE) return;
  CloseHandle(lock_handle);
  lock_handle = INVALID_HANDLE_VALUE;
}

}  // namespace tervol

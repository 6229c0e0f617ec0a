// Files on Windows: CreateFileA with CREATE_NEW (fails on any existing name),
// shared for deletion so that an interruption can remove the file while it is
// open, and MoveFileExA, which replaces the target.
#include "platform/files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/windows_errors.h"

namespace tervol {

// The interface in files.h promises errno values, while the Win32 calls report their own codes
// through GetLastError. Several codes share one errno: a sharing violation becomes EACCES, as a
// denied access does. A code without a case becomes EIO, so its exact reason is lost.
int errno_of_windows_error(unsigned long windows_error) {
  switch (windows_error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_INVALID_NAME: return EINVAL;
    default: return EIO;
  }
}

bool remove_file(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

std::FILE* create_new_file(const std::string& path, int& error) {
  // The null security attributes keep the handle from being inherited by child processes. While it
  // is open, others may read or delete the file but not open it for writing.
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = errno_of_windows_error(GetLastError());
    return nullptr;
  }
  // On success the descriptor owns the handle, so from here on _close replaces CloseHandle.
  const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    DeleteFileA(path.c_str());
    error = EMFILE;
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "wb");
  if (file == nullptr) {
    _close(fd);
    DeleteFileA(path.c_str());
    error = EMFILE;
  }
  return file;
}

bool replace_file(const std::string& from, const std::string& to, int& error) {
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy,
  // which would not be one step.
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  error = errno_of_windows_error(GetLastError());
  return false;
}

}  // namespace tervol

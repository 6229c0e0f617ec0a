// The operating-system layer on Windows.
//  - Console: the C runtime opens standard output and standard error in text
//    mode, which would turn every LF into CR LF; binary mode keeps the run's
//    bytes as they are. The Portuguese texts are UTF-8, so a console window is
//    switched to the UTF-8 code page for the run and given its own back at the
//    end.
//  - Files: CreateFileA with CREATE_NEW (fails on any existing name), shared
//    for deletion so that an interruption can remove the file while it is
//    open, and MoveFileExA, which replaces the target.
//  - Interruptions: Ctrl-C, Ctrl-Break and the closing of the console window
//    reach a console control handler, which runs in a thread of its own while
//    the run goes on. The temporary files are open with delete sharing, so
//    DeleteFileA marks them and they vanish when the process ends.
//  - Lock: LockFileEx on the first byte of a hidden lock file opened for
//    deletion on close, so that the file goes away with the last handle to it,
//    when the lock is given up or the process ends in any way.
//  - Plotter: the program ".\gnuplot\gnuplot.exe" beside the working
//    directory's files is started directly by CreateProcessA (no command
//    interpreter, so no character of the title has a meaning to a shell), with
//    the script path quoted as one argument, in a job that is killed when
//    its handle closes (when the run ends, however it ends); the run waits
//    for it to end and takes its exit code. Its standard output and error go to a hidden file
//    read back at its end. It runs in the working directory itself: the
//    staging directory of POSIX systems needs links that Windows grants only
//    to administrators.
#include "platform/os.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/interrupt_slots.h"

namespace tervol {

namespace {

// The reason of a failed Windows call (GetLastError) as the errno value the
// error reports are worded from.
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

}  // namespace

// ---------------------------------------------------------------------------
// Console.

namespace {

UINT original_output_code_page = 0;

void restore_output_code_page() {
  if (original_output_code_page != 0) SetConsoleOutputCP(original_output_code_page);
}

}  // namespace

void prepare_console() {
  std::fflush(stdout);
  std::fflush(stderr);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  const UINT current = GetConsoleOutputCP();  // 0 when there is no console
  if (current != 0 && current != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
    original_output_code_page = current;
    std::atexit(restore_output_code_page);
  }
}

// _isatty would also say yes for the NUL device; only a console has a mode.
bool stderr_is_terminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

// ---------------------------------------------------------------------------
// Files.

input_opening open_input_file(const std::string& path) {
  input_opening opening;
  // FILE_FLAG_BACKUP_SEMANTICS opens a directory too, so that it is named as such.
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    opening.error = errno_of_windows_error(GetLastError());
    return opening;
  }
  const DWORD type = GetFileType(handle);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool disk = type == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info);
  if (!disk || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    opening.kind = disk                      ? input_kind::directory
                   : type == FILE_TYPE_PIPE ? input_kind::fifo
                   : type == FILE_TYPE_CHAR ? input_kind::device
                                            : input_kind::other;
    CloseHandle(handle);
    return opening;
  }
  opening.size = (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    opening.error = EMFILE;
    return opening;
  }
  opening.file = _fdopen(fd, "rb");
  if (opening.file == nullptr) {
    _close(fd);
    opening.error = EMFILE;
  }
  return opening;
}

bool remove_file(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

std::FILE* create_new_file(const std::string& path, int& error) {
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = errno_of_windows_error(GetLastError());
    return nullptr;
  }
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
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  error = errno_of_windows_error(GetLastError());
  return false;
}

// ---------------------------------------------------------------------------
// Interruptions.

namespace {

void write_all(HANDLE out, const char* bytes, DWORD size) {
  while (size > 0) {
    DWORD n = 0;
    if (!WriteFile(out, bytes, size, &n, nullptr) || n == 0) return;
    bytes += n;
    size -= n;
  }
}

BOOL WINAPI end_interrupted_run(DWORD event) {
  using namespace interrupt_slots;
  // A switch of the output set under way ends first (a few milliseconds).
  while (holding.load() != 0) Sleep(1);
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  const int width = transient_width.load();
  if (width > 0) {
    static const char blanks[] = "                                                                                ";
    write_all(err, "\r", 1);
    for (int left = width; left > 0; left -= static_cast<int>(sizeof blanks - 1))
      write_all(err, blanks, left < static_cast<int>(sizeof blanks - 1) ? left : sizeof blanks - 1);
    write_all(err, "\r", 1);
  }
  for (int k = 0; k < count; ++k)
    if (used[k].load() != 0) DeleteFileA(paths[k]);
  char numbered[numbered_part_size * 2 + 8];
  for (int k = 1, last = numbered_count.load(); k <= last; ++k) {
    numbered_name(numbered, k);
    DeleteFileA(numbered);
  }
  std::size_t size = 0;
  const char* line = interrupted_message(size);
  write_all(err, line, static_cast<DWORD>(size));
  TerminateProcess(GetCurrentProcess(), event == CTRL_C_EVENT ? 130 : 143);
  return TRUE;
}

}  // namespace

void install_interrupt_handling() { SetConsoleCtrlHandler(end_interrupted_run, TRUE); }

// The console events reach a thread of their own, which cannot be blocked:
// its handler waits for the switch to end.
void hold_interruptions() { interrupt_slots::holding.store(1); }

void allow_interruptions() { interrupt_slots::holding.store(0); }

// ---------------------------------------------------------------------------
// Lock.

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

// ---------------------------------------------------------------------------
// Plotter.

namespace {

// The executable itself: CreateProcessA adds no ".exe" to an application name.
constexpr const char* plotter_executable = ".\\gnuplot\\gnuplot.exe";

}  // namespace

const char* plotter_program() { return ".\\gnuplot\\gnuplot"; }

plotter_run run_plotter(const std::string& script_path, const plotter_setting& setting) {
  // The console's records and any pending diagnostics must reach the console
  // before the plotter starts.
  std::fflush(nullptr);
  plotter_run result;

  // argv[0] is the program path as the child's runtime reads it, argv[1] the
  // script path, blanks and all.
  const std::string line = quoted_argument(plotter_program()) + " " + quoted_argument(script_path);
  std::vector<char> command_line(line.begin(), line.end());
  command_line.push_back('\0');

  // What the plotter says goes into a file of its own, read back at its end.
  SECURITY_ATTRIBUTES inherited{};
  inherited.nLength = sizeof inherited;
  inherited.bInheritHandle = TRUE;
  // Whatever a run left at its name goes first (an empty directory too).
  if (!DeleteFileA(setting.capture_path.c_str())) RemoveDirectoryA(setting.capture_path.c_str());
  HANDLE capture = CreateFileA(setting.capture_path.c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited, CREATE_NEW,
                               FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (capture == INVALID_HANDLE_VALUE) {
    result.status = plotter_capture_failed;
    result.capture_error = errno_of_windows_error(GetLastError());
    return result;
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = capture;
  startup.hStdError = capture;
  // The plotter runs in a job that ends with its last handle, this process's
  // own: whatever ends the run (a kill included) ends the plotter and what it
  // started. Without a job (refused by the system) it runs all the same.
  HANDLE job = CreateJobObjectA(nullptr, nullptr);
  if (job != nullptr) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
      CloseHandle(job);
      job = nullptr;
    }
  }
  PROCESS_INFORMATION child{};
  const char* directory = setting.working_directory.empty() ? nullptr : setting.working_directory.c_str();
  if (!CreateProcessA(plotter_executable, command_line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                      directory, &startup, &child)) {
    CloseHandle(capture);
    if (job != nullptr) CloseHandle(job);
    return result;
  }
  if (job != nullptr) AssignProcessToJobObject(job, child.hProcess);
  ResumeThread(child.hThread);
  CloseHandle(child.hThread);

  const double limit_ms = setting.time_limit_seconds * 1000.0;
  const DWORD wait_ms = limit_ms >= 4.0e9 ? INFINITE - 1 : static_cast<DWORD>(limit_ms);
  result.status = -1;
  if (WaitForSingleObject(child.hProcess, wait_ms) == WAIT_OBJECT_0) {
    DWORD code = 0;
    if (GetExitCodeProcess(child.hProcess, &code)) result.status = static_cast<int>(code);
  } else {
    TerminateProcess(child.hProcess, 1);
    WaitForSingleObject(child.hProcess, INFINITE);
    result.timed_out = true;
  }
  CloseHandle(child.hProcess);
  if (job != nullptr) CloseHandle(job);  // stops what the plotter left running

  SetFilePointer(capture, 0, nullptr, FILE_BEGIN);
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(capture, buffer, sizeof buffer, &n, nullptr) && n > 0) result.messages.append(buffer, n);
  CloseHandle(capture);
  return result;
}

bool plotter_staging_supported() { return false; }

bool write_durable_file(const std::string& path, std::string_view bytes, int& error) {
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = errno_of_windows_error(GetLastError());
    return false;
  }
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    if (!WriteFile(handle, bytes.data() + done, want, &n, nullptr) || n == 0) {
      ok = false;
      error = errno_of_windows_error(GetLastError());
    }
    done += n;
  }
  if (ok && !FlushFileBuffers(handle)) ok = false, error = errno_of_windows_error(GetLastError());
  CloseHandle(handle);
  if (!ok) DeleteFileA(path.c_str());
  return ok;
}

bool create_private_directory(const std::string& path, int& error) {
  if (CreateDirectoryA(path.c_str(), nullptr)) return true;
  error = errno_of_windows_error(GetLastError());
  return false;
}

bool link_to(const std::string&, const std::string&, bool, int& error) {
  error = ENOSYS;
  return false;
}

bool remove_directory(const std::string& path) { return RemoveDirectoryA(path.c_str()) || DeleteFileA(path.c_str()); }

}  // namespace tervol

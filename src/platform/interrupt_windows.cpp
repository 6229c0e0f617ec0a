// Interruptions on Windows: Ctrl-C, Ctrl-Break and the closing of the console
// window reach a console control handler, which runs in a thread of its own
// while the run goes on. The temporary files are open with delete sharing, so
// DeleteFileA marks them and they vanish when the process ends.
#include "platform/interrupt.h"

#include <windows.h>

#include "platform/interrupt_slots.h"

namespace tervol {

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
  write_all(err, message, sizeof message - 1);
  TerminateProcess(GetCurrentProcess(), event == CTRL_C_EVENT ? 130 : 143);
  return TRUE;
}

}  // namespace

void install_interrupt_handling() { SetConsoleCtrlHandler(end_interrupted_run, TRUE); }

}  // namespace tervol

// The console on Windows: the C runtime opens standard output and standard
// error in text mode, which would turn every LF into CR LF; binary mode keeps
// the run's bytes as they are. The Portuguese texts are UTF-8, so a console
// window is switched to the UTF-8 code page for the run and given its own back
// at the end.
#include "platform/console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace tervol {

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

}  // namespace tervol

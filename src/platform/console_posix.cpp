// The console on POSIX systems: the streams already pass bytes through unchanged.
#include "platform/console.h"

#include <unistd.h>

namespace tervol {

void prepare_console() {}

bool stderr_is_terminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace tervol

// The console on POSIX systems: the streams already pass bytes through unchanged.
#include "platform/console.h"

namespace tervol {

void prepare_console() {}

}  // namespace tervol

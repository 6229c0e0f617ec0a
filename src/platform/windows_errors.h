// The reason of a failed Windows call (GetLastError) as the errno value the
// error reports are worded from. Used by the Windows sources only.
#pragma once

namespace tervol {

int errno_of_windows_error(unsigned long windows_error);

}  // namespace tervol

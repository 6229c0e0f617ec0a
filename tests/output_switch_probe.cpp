// The test build of tervol whose switch of its output set stops at a chosen
// step, so that a test can interrupt it exactly there: the environment
// variable TERVOL_TEST_SWITCH_STOP holds "TERM:k" (a SIGTERM raised after step
// k, while the switch holds interruptions off) or "KILL:k" (the process
// killed outright after step k). Linked before the program's libraries, this
// definition takes the place of the program's own, which does nothing; the
// program itself never reads the variable.
#include <signal.h>

#include <cstdlib>
#include <string>

#include "platform/os.h"

namespace tervol {

void after_output_switch_step(int step) {
  const char* stop = std::getenv("TERVOL_TEST_SWITCH_STOP");
  if (stop == nullptr) return;
  const std::string text = stop;
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || std::atoi(text.c_str() + colon + 1) != step) return;
  raise(text.substr(0, colon) == "KILL" ? SIGKILL : SIGTERM);
}

}  // namespace tervol

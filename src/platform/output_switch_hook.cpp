// The hook of the switch of an output set, alone in its file: a test build of
// the program links a definition of its own before the platform library, and
// this one is then never taken.
#include "platform/os.h"

namespace tervol {

void after_output_switch_step(int) {}

}  // namespace tervol

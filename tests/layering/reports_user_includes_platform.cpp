// Must not compile: the reports use the operating system in their sources
// only, so a user of the reports does not see it through them.
#include "platform/os.h"
#include "reports/summary.h"

// Must not compile: grain/ sees only model/ and itself, and the operating
// system is the driver's and the reports' business.
#include "grain/grain.h"
#include "platform/os.h"

// Compiles: grain/ may include model/ and itself (the control of the two
// probes that must not compile).
#include "grain/grain.h"
#include "model/run_parameters.h"
#include "model/step.h"

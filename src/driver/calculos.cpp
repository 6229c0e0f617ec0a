// tervol: internal ballistics of a small solid-propellant rocket motor. The
// program takes no arguments; everything comes from files in the working
// directory (see README.md).
#include "driver/run.h"

int main() { return tervol::run_tervol(); }

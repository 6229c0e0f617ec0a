// tervol: internal ballistics of a small solid-propellant rocket motor. The
// program takes no arguments but --help and --version; everything comes from
// files in the working directory (see README.md).
#include "driver/arguments.h"
#include "driver/run.h"

int main(int argc, char** argv) {
  if (const auto status = tervol::handle_arguments(argc, argv)) return *status;
  return tervol::run_tervol();
}

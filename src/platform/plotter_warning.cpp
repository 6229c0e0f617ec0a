/*
 * A file-local flag that is never reset keeps repeated plotter failures from repeating the notice.
 */
#include "platform/plotter_warning.h"

#include <cstdio>

#include "platform/process.h"

namespace tervol {

namespace {

// Not synchronized, so calls must not run concurrently.
bool plotter_warning_given = false;

}  // namespace

void warn_plotter_missing() {
  if (plotter_warning_given) return;
  plotter_warning_given = true;
  std::fprintf(stderr,
               "tervol: aviso: o programa de gráficos '%s' não pôde ser iniciado; "
               "os gráficos não serão gerados\n",
               plotter_program);
  std::fflush(stderr);
}

}  // namespace tervol

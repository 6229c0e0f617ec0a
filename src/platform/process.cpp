/*
 * Builds the bare warning text, without the "tervol: aviso:" prefix or newline.
 */
#include "platform/process.h"

namespace tervol {

std::string plotter_missing_warning() {
  return std::string("o programa de gráficos '") + plotter_program +
         "' não pôde ser iniciado; os gráficos não serão gerados";
}

}  // namespace tervol

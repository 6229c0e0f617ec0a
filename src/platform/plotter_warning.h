// The one warning of a run whose plotter cannot be started, shared by the
// process code of every platform.
#pragma once

namespace tervol {

// Prints, on the first call of the run only, one Portuguese line on stderr
// saying that the plotter could not be started and no pictures will be drawn.
void warn_plotter_missing();

}  // namespace tervol

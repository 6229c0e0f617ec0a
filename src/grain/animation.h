// The burning-front animation of the activation-front grain: frame files of the
// node radii in "./temp/", the grain outline, the animation script and its
// plotter run, and the removal of the files this run wrote in "./temp/".
#pragma once

#include <cstdint>
#include <string>

#include "grain/grain.h"
#include "model/run_parameters.h"

namespace tervol {

// Fills grain.frame_name with the five-digit text of frame k; from 100000 on the
// text is left as it was.
void set_frame_name(grain_state& grain, std::int32_t k);

// The next frame file "./temp/NNNNN.txt": one line per node and a closing line.
void write_frame(grain_state& grain);

// "./temp/grao.txt", the script "./output/" + T + "plot_gif.gnu" and one
// plotter run that makes "./output/" + T + "progresso.gif".
void write_animation(grain_state& grain, const run_parameters& params);

// Removes the frame files and the outline this run wrote, and nothing else.
void remove_animation_files(const grain_state& grain);

}  // namespace tervol

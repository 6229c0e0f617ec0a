// The burning-front animation of the activation-front grain: a frame file of
// the node radii in "./temp/" every freq burning steps, then the grain outline,
// the animation script "./output/" + T + "plot_gif.gnu" and its plotter run,
// which makes "./output/" + T + "progresso.gif", and at the end the removal of
// the files this run wrote in "./temp/".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "grain/grain.h"
#include "model/run_parameters.h"
#include "model/step.h"

namespace tervol {

// Fills `text` (128 bytes) with the five digits of frame k, leading zeros
// included; from 100000 on (and below 1) the text is left as it was.
void set_frame_name(std::string& text, std::int32_t k);

// Watches the rows of the march beside the table: after the row of every
// burning step i with freq > 0 and i a multiple of freq, the next frame file
// "./temp/NNNNN.txt" with the node radii the grain has at that row, one line
// per node and a closing line at L.
class front_animation : public step_sink {
 public:
  explicit front_animation(const run_parameters& params);
  void put_step(const step_record& step, const grain_state& grain) override;

  // "./temp/grao.txt" (the outline of `grain`'s port and casing), the
  // animation script of the frames written so far, and one plotter run on it
  // (draw_picture: its warnings come with the end of the plot phase).
  void write_animation(const grain_state& grain);
  // Removes the frame files and the outline this run wrote, and nothing else.
  void remove_files();

  std::int32_t frame_count() const { return frame_count_; }

 private:
  void write_frame(const grain_state& grain);

  const run_parameters& params_;
  std::int32_t frame_count_ = 0;  // frames written so far
  bool outline_written_ = false;  // "./temp/grao.txt" written by this run
  int outline_slot_ = -1;         // the outline among the files an interruption removes
};

}  // namespace tervol

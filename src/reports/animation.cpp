// The burning-front animation of the activation-front grain: one frame file of
// node radii every freq steps, then the grain outline, the gnuplot script that
// draws every frame over the outline as one picture of an animated gif, and the
// plotter run. Afterwards only the files this run wrote in "./temp/" are removed.
#include "reports/animation.h"

#include <algorithm>
#include <cstddef>

#include "platform/os.h"
#include "records/format.h"
#include "records/sinks.h"
#include "records/text.h"
#include "reports/names.h"
#include "reports/plots.h"

namespace tervol {

namespace {

// Frame numbers beyond this keep the text of this one.
constexpr std::int32_t last_frame_number = 99999;

std::string frame_path(std::int32_t k) {
  std::string name = make_text("");
  set_frame_name(name, std::min(k, last_frame_number));
  return temp_name(trimmed(name) + ".txt");
}

std::string outline_path() { return temp_name("grao.txt"); }

}  // namespace

void set_frame_name(std::string& text, std::int32_t k) {
  static const compiled_format one_digit = compile_format("(\"0000\",I1)");
  static const compiled_format two_digits = compile_format("(\"000\",I2)");
  static const compiled_format three_digits = compile_format("(\"00\",I3)");
  static const compiled_format four_digits = compile_format("(\"0\",I4)");
  static const compiled_format five_digits = compile_format("(I5)");

  const compiled_format* format = nullptr;
  if (k >= 1 && k <= 9) {
    format = &one_digit;
  } else if (k >= 10 && k <= 99) {
    format = &two_digits;
  } else if (k >= 100 && k <= 999) {
    format = &three_digits;
  } else if (k >= 1000 && k <= 9999) {
    format = &four_digits;
  } else if (k >= 10000 && k <= last_frame_number) {
    format = &five_digits;
  }
  if (format == nullptr) return;
  const item items[] = {item(k)};
  write_to_text(text, *format, items);
}

front_animation::front_animation(const run_parameters& params) : params_(params) {}

void front_animation::put_step(const step_record& step, const grain_state& grain) {
  if (params_.freq > 0 && step.i % params_.freq == 0) write_frame(grain);
}

void front_animation::write_frame(const grain_state& grain) {
  // Frames from 100000 on are written over frame 99999's file. A frame counts
  // once it is written, so that a failed one (a directory in its place) is
  // never removed as this run's.
  const std::int32_t k = frame_count_ + 1;
  text_file frame(frame_path(k));
  const std::int32_t n = grain.node_count;
  for (std::int32_t j = 1; j <= n; ++j) {
    write_free_form(frame, {(j - 1) * grain.node_spacing, grain.node_radius[j - 1]});
  }
  // The closing line takes the outline to the end of the grain at L.
  write_free_form(frame, {n * grain.node_spacing, grain.node_radius[n - 1]});
  frame.close();
  frame_count_ = k;
  // An interruption from here on removes the frames too.
  set_numbered_temporaries(temp_name(""), ".txt", std::min(frame_count_, last_frame_number));
}

void front_animation::write_animation(const grain_state& grain) {
  const double L = params_.grain_length;
  const double Ri = grain.Ri;
  const double Re = grain.Re;

  {
    text_file outline(outline_path());
    outline_written_ = true;
    write_free_form(outline, {0.0, Ri});
    write_free_form(outline, {L, Ri});
    write_free_form(outline, {L, Re});
    write_free_form(outline, {0.0, Re});
    write_free_form(outline, {0.0, Ri});
    outline.close();
    outline_slot_ = enter_temporary(outline_path());
  }

  const std::string script_path = output_name(params_, "plot_gif.gnu");
  {
    text_file script(script_path);
    write_plot_preamble(script, "set terminal gif animate delay 10 size 1280, 720",
                        output_name(params_, "progresso.gif"), "set xlabel 'x (m)'", "set ylabel 'r (m)'");
    const compiled_format range = compile_format("(A,F13.4,A,F13.4,A)");
    write_formatted(script, range, {"set xrange [", -0.001, ":", L + 0.001, "]"});
    write_formatted(script, range, {"set yrange [", -0.001, ":", Re + 0.001, "]"});
    // One plot command per frame; each becomes one picture of the gif.
    for (std::int32_t k = 1; k <= frame_count_; ++k) {
      write_free_form(script, {"plot '" + frame_path(k) + "' using 1:2 title 'Frente de chama' \\"});
      write_free_form(script, {", '" + outline_path() + "' using 1:2 title 'Grão-propelente' lw 2 "});
    }
    script.close();
  }

  // Two minutes, and a fifth of a second more for each frame.
  draw_picture(script_path, output_name(params_, "progresso.gif"), 120.0 + 0.2 * frame_count_);
}

void front_animation::remove_files() {
  const std::int32_t last = std::min(frame_count_, last_frame_number);
  for (std::int32_t k = 1; k <= last; ++k) remove_file(frame_path(k));
  set_numbered_temporaries(temp_name(""), ".txt", 0);
  if (outline_written_) remove_file(outline_path());
  leave_temporary(outline_slot_);
  outline_slot_ = -1;
}

}  // namespace tervol

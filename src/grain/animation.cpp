// The burning-front animation of the activation-front grain: one frame file of
// node radii every freq steps, then the grain outline, the gnuplot script that
// draws every frame over the outline as one picture of an animated gif, and the
// plotter run. Afterwards only the files this run wrote in "./temp/" are removed.
#include "grain/animation.h"

#include <algorithm>
#include <cstddef>

#include "platform/files.h"
#include "platform/process.h"
#include "records/format.h"
#include "records/sinks.h"
#include "records/text.h"

namespace tervol {

namespace {

// Frame numbers beyond this keep the text of this one.
constexpr std::int32_t last_frame_number = 99999;

// Fills `text` (128 bytes) with the five digits of frame k, leading zeros
// included; leaves it as it was for k outside 1..99999.
void frame_number_text(std::string& text, std::int32_t k) {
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

std::string frame_path(const std::string& frame_name) { return "./temp/" + trimmed(frame_name) + ".txt"; }

const char* const outline_path = "./temp/grao.txt";

}  // namespace

void set_frame_name(grain_state& grain, std::int32_t k) { frame_number_text(grain.frame_name, k); }

void write_frame(grain_state& grain) {
  grain.frame_count = grain.frame_count + 1;
  set_frame_name(grain, grain.frame_count);

  text_file frame(frame_path(grain.frame_name));
  const std::int32_t n = grain.ativacao;
  for (std::int32_t j = 1; j <= n; ++j) {
    write_free_form(frame, {(j - 1) * grain.delta_grao, grain.node_radius[j - 1]});
  }
  // The closing line takes the outline to the end of the grain at L.
  write_free_form(frame, {n * grain.delta_grao, grain.node_radius[n - 1]});
  frame.close();
}

void write_animation(grain_state& grain, const run_parameters& params) {
  const double L = params.grain_length;
  const double Ri = grain.Ri;
  const double Re = grain.Re;
  const std::string T = trimmed(params.title);

  {
    text_file outline(outline_path);
    grain.outline_written = true;
    write_free_form(outline, {0.0, Ri});
    write_free_form(outline, {L, Ri});
    write_free_form(outline, {L, Re});
    write_free_form(outline, {0.0, Re});
    write_free_form(outline, {0.0, Ri});
    outline.close();
  }

  const std::string script_path = "./output/" + T + "plot_gif.gnu";
  {
    text_file script(script_path);
    write_free_form(script, {"set terminal gif animate delay 10 size 1280, 720"});
    // One record whatever the title's length, as in the plot scripts: a blank,
    // then the whole text.
    write_formatted(script, "(1X,A)", {"set out './output/" + apostrophes_doubled(T) + "progresso.gif'"});
    write_free_form(script, {"set style data lines"});
    write_free_form(script, {"set grid"});
    write_free_form(script, {"set xlabel 'x (m)'"});
    write_free_form(script, {"set ylabel 'r (m)'"});
    const compiled_format range = compile_format("(A,F13.4,A,F13.4,A)");
    write_formatted(script, range, {"set xrange [", -0.001, ":", L + 0.001, "]"});
    write_formatted(script, range, {"set yrange [", -0.001, ":", Re + 0.001, "]"});
    // One plot command per frame; each becomes one picture of the gif.
    for (std::int32_t k = 1; k <= grain.frame_count; ++k) {
      set_frame_name(grain, k);
      write_free_form(script,
                      {"plot './temp/" + trimmed(grain.frame_name) + ".txt' using 1:2 title 'Frente de chama' \\"});
      write_free_form(script, {", './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 "});
    }
    script.close();
  }

  // The plotter flushes the console before it starts; a missing one is
  // reported once in the run.
  if (run_plotter(script_path) == plotter_not_started) warn_once(plotter_missing_warning());
}

void remove_animation_files(const grain_state& grain) {
  // Frames from 100000 on were written over frame 99999's file.
  const std::int32_t last = std::min(grain.frame_count, last_frame_number);
  std::string name = make_text("");
  for (std::int32_t k = 1; k <= last; ++k) {
    frame_number_text(name, k);
    remove_file(frame_path(name));
  }
  if (grain.outline_written) remove_file(outline_path);
}

}  // namespace tervol

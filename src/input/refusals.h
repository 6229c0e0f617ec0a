// Refusals of values that a run cannot be named or set up with, beside those of
// validation.h: the title that names the output files, and the activation step
// of the activation-front grain. The driver calls them before any file is
// written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/motor.h"
#include "model/run_parameters.h"

namespace tervol {

// The sizes of a motor that its motor files print (the motor's outer diameter
// and length, m): below the smallest a motor file shows it as 0 mm, beyond the
// largest its header runs to hundreds of digits. A zero keeps its meaning where
// it has one (no grain) and is not held to them.
inline constexpr double smallest_motor_size = 1e-4;
inline constexpr double largest_motor_size = 100;
bool is_motor_size(double metres);
// The refusal's words: "deve estar entre 0.1 mm e 100 m (os arquivos de motor o
// escrevem em mm)".
std::string motor_size_range_text();

// Throws run_error, naming the parameter file and the title's line, when the
// trimmed title is empty (the output files would be hidden ones, "./output/.txt"),
// holds a "/" or "\" (the output files would leave "./output/") or a control
// byte (below 32, or 127: a NUL would cut every name short).
void check_title(const run_parameters& params);

// Throws run_error naming `file` and `line` when `text` holds a control byte
// (below 32, or 127: a line end or an escape would reach the outputs raw):
// `label` + " '" + the text + "' contém um caractere de controle (byte 0xNN na
// posição K); " + `use` + " e só pode conter caracteres visíveis".
void check_visible_text(const std::string& file, long line, std::string_view label, std::string_view text,
                        std::string_view use);

// For the activation-front grain (type 4) only: throws run_error, naming the
// activation rate's line, when activation_rate * time_step is not positive or
// gives a node count (trunc(L / (activation_rate * time_step)) + 1) that is not
// finite or does not fit a 32-bit integer.
void check_activation_front(const run_parameters& params);

// The frames of the activation-front grain's animation in "./temp/": at most
// most_frames of them, and most_frame_bytes in all. A run writes one every
// freq burning steps, and the burn takes at most max_steps steps; each frame
// holds one line of 52 bytes per node and a closing one.
inline constexpr std::int64_t most_frames = 10000;
inline constexpr std::int64_t most_frame_bytes = 1000000000;  // 1 GB

// For the activation-front grain with freq > 0 only (after
// check_activation_front): throws run_error naming freq's line (the key
// quadros_a_cada of a named file) when the frames that max_steps steps could
// write pass either bound, with the least freq that keeps within both.
void check_animation_frames(const run_parameters& params);

// The values of one segment, `number` counting from 1: throws run_error,
// naming `file` and the segment's line, for an outer diameter or a length not
// above zero or not a motor size (is_motor_size), a core that is negative or
// not narrower than the segment, and a negative spacing.
void check_segment(const std::string& file, const segment_description& segment, std::size_t number);

// For a stack of segments only: throws run_error, naming the segment (1 for
// the forward one) and its line, for a segment wider than the chamber's inner
// diameter or longer than the chamber, for a stack that with its gaps does not
// fit the chamber's length (naming the first segment that ends beyond it),
// and for a stack of which nothing burns (a solid segment has no port to
// burn), after each segment's own values (check_segment). The chamber's
// defaults (model/chamber.h) always hold the stack.
void check_segment_stack(const motor_description& motor);

}  // namespace tervol

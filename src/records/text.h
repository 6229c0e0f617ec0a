// Fixed-length texts as the parameter file holds them (128 bytes padded with
// blanks) and the helpers that turn them into pieces of file names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/text_length.h"

namespace tervol {

// `s` cut to `length` bytes, or padded with blanks up to it.
std::string make_text(std::string_view s, std::size_t length = parameter_text_length);

// Bytes up to and including the last one that is not a blank; 0 when all blank.
std::size_t trimmed_length(std::string_view t);

// The text without its leading and trailing blanks (byte 32 only): how a text
// enters a file name or a command line.
std::string trimmed(std::string_view t);

// A text as an error report quotes it, on one line: control bytes shown as
// '?', at most `max` bytes, cut before a whole UTF-8 character and followed by
// "..." when cut.
std::string report_text(std::string_view t, std::size_t max = 60);

// The text with each control byte (below 32, or 127) written as "\xNN", so
// that it stays one line and sends no escape sequence to a terminal.
std::string control_bytes_escaped(std::string_view t);

// The edit distance between two texts (insertions, deletions and changes of
// one byte each), for the nearest known name of a misspelt one.
std::size_t edit_distance(std::string_view a, std::string_view b);

// The characters of a UTF-8 text: its bytes less the continuation bytes, as a
// column of a fixed-width table counts them.
std::size_t characters(std::string_view t);

// The text padded with blanks to `width` characters: before it (right
// aligned) or after it (left aligned); a longer text as it stands.
std::string right_aligned(std::string_view t, std::size_t width);
std::string left_aligned(std::string_view t, std::size_t width);

// The text as it stands inside a single-quoted string of a plot script: each
// apostrophe doubled, so the text can never end the string.
std::string apostrophes_doubled(std::string_view t);

}  // namespace tervol

// The length of the texts of the parameter files: each is held in this many
// bytes, padded with blanks.
#pragma once

#include <cstddef>

namespace tervol {

inline constexpr std::size_t parameter_text_length = 128;

}  // namespace tervol

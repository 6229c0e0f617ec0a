// The named motor file as text: what is refused before the TOML library reads
// it (nesting deeper than any motor needs, two byte-order marks, a byte
// outside ASCII outside strings and comments), and the library's own syntax
// faults, told in Portuguese.
#pragma once

#include <string>
#include <string_view>

#include "input/named_tree.h"

namespace tervol {

// Throws run_error, naming `file` and the line, for a text nested deeper than
// a motor file may be, one that starts with two byte-order marks, and an
// accented letter or any byte outside ASCII where TOML allows none.
void check_named_text(std::string_view text, const std::string& file);

// Throws the run_error of a text that the TOML library refused: a decimal
// comma, a key or a table written twice (a list of tables written with single
// brackets), text that is no UTF-8, any other syntax fault by its column.
[[noreturn]] void refuse_named_syntax(std::string_view text, const toml_syntax_fault& fault, const std::string& file);

}  // namespace tervol
